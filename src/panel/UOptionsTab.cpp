/*
 * Builds the options page. Every check box, the title line and the two grid spin boxes are bound
 * to one field of the session's live settings through the UPanelControls helpers, so the page has
 * no save step. The default font is the one value not bound that way. btnFontClick edits it
 * through the session's font dialog, and ShowDefaultFont redraws lblFont_ from the settings at
 * start and whenever one of the three font fields changes.
 */
#include "panel/UOptionsTab.h"

#include "panel/UPanelControls.h"
#include "platform/UQtColors.h"
#include "platform/UQtText.h"
#include "session/UTNotesSession.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TOptionsTab::TOptionsTab(TNotesSession& session)
    : Session_(session), lblFont_(Named<QLabel>("lblFont")) {
    setObjectName(QStringLiteral("tabOptions"));
    TLiveSettings& live = session.Live();
    // Binds a check box to one bool field of the live settings, named by a pointer to member.
    const auto check = [&live](const char* name, const QString& caption,
                               bool TAppSettings::*field) {
        return BoundCheckBox(name, caption, live, field);
    };
    const auto group = [this](const char* name, const QString& caption) {
        return Named<QGroupBox>(name, caption, this);
    };
    // Narrow margins and no spacing, shared by all four group boxes.
    const auto tight = [](QLayout* layout) {
        layout->setContentsMargins(6, 2, 6, 3);
        layout->setSpacing(0);
    };

    QGroupBox* gbApplication = group("gbApplication", tr(" 应用程序设置 "));
    auto* application = new QVBoxLayout(gbApplication);
    tight(application);
    QLineEdit* edtNotesTitle = BoundLineEdit("edtNotesTitle", live, &TAppSettings::NotesTitle);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(tr("Notes标题:"), gbApplication));
    titleRow->addWidget(edtNotesTitle, 1);
    application->addLayout(titleRow);
    auto* hint = Named<QLabel>("lblTitleHint", tr("使用 $id$ 插入Note编号"));
    // The hint is greyed through its palette's text colour.
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    hint->setPalette(grey);
    application->addWidget(hint);
    application->addWidget(
        check("chkStartup", tr("在Windows启动时启动应用程序"), &TAppSettings::Startup));
    application->addWidget(
        check("chkConfirmDeletes", tr("删除 Notes 前确认"), &TAppSettings::ConfirmDeletes));

    QGroupBox* gbGraphics = group("gbGraphics", tr(" 图形设置 "));
    auto* graphics = new QGridLayout(gbGraphics);
    tight(graphics);
    graphics->addWidget(
        check("chkRandomColor", tr("每个新的 Note 显示随机的颜色"), &TAppSettings::RandomColor), 0,
        0);
    graphics->addWidget(check("chkWinXPShadow", tr("Notes 显示阴影（只有XP，需要重新启动）"),
                              &TAppSettings::WinXPShadow),
                        1, 0);
    auto* btnFont = Named<QPushButton>("btnFont", tr("更改默认字体"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(btnFont);
    fontRow->addWidget(lblFont_, 1);
    graphics->addLayout(fontRow, 2, 0);
    graphics->addWidget(new QLabel(tr("当最小化显示时:"), gbGraphics), 0, 1);
    graphics->addWidget(check("chkShowReadOnly", tr("只读/指示器"), &TAppSettings::ShowReadOnly), 1,
                        1);
    graphics->addWidget(check("chkShowOnTop", tr("保持最前面的指示器"), &TAppSettings::ShowOnTop),
                        2, 1);
    // Only column 0, with its check boxes and the font row, takes spare width.
    graphics->setColumnStretch(0, 1);

    QGroupBox* gbSnap = group("gbSnap", tr(" 网格对齐 "));
    auto* snap = new QVBoxLayout(gbSnap);
    tight(snap);
    snap->addWidget(check("chkSnapGrid", tr("屏幕网格线对齐"), &TAppSettings::SnapGrid));
    snap->addWidget(check("chkSnapEdges", tr("屏幕上的边缘对齐"), &TAppSettings::SnapEdges));
    snap->addWidget(check("chkSnapNotes", tr("对齐到其他 Notes"), &TAppSettings::SnapNotes));

    QGroupBox* gbGrid = group("gbGrid", tr(" 网格设置 "));
    auto* grid = new QHBoxLayout(gbGrid);
    tight(grid);
    // QT_TR_NOOP only marks the captions for translation; tr translates them when the labels are
    // made.
    for (const auto& [label, name, field] :
         {std::tuple{QT_TR_NOOP("水平"), "spnGridX", &TAppSettings::GridX},
          std::tuple{QT_TR_NOOP("垂直"), "spnGridY", &TAppSettings::GridY}}) {
        auto* spin = Named<QSpinBox>(name);
        BindGridSpacing(*spin, live, field);
        grid->addWidget(new QLabel(tr(label), gbGrid));
        grid->addWidget(spin, 1);
    }

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(gbSnap);
    right->addWidget(gbGrid);
    // The application group and the snap-and-grid column share the top row at a 3 : 2 width ratio.
    // The graphics group spans both columns below them.
    auto* page = new QGridLayout(this);
    page->setContentsMargins(3, 3, 3, 3);
    page->setSpacing(2);
    page->addWidget(gbApplication, 0, 0);
    page->addLayout(right, 0, 1);
    page->addWidget(gbGraphics, 1, 0, 1, 2);
    page->setColumnStretch(0, 3);
    page->setColumnStretch(1, 2);

    // Shown once now, because the Changed connection only fires on later changes.
    ShowDefaultFont();
    connect(&live, &TLiveSettings::Changed, this, [this](const TSettingField& field) {
        if (field == TSettingField(&TAppSettings::DefaultFontName) ||
            field == TSettingField(&TAppSettings::DefaultFontSize) ||
            field == TSettingField(&TAppSettings::DefaultFontColor))
            ShowDefaultFont();
    });
    connect(btnFont, &QPushButton::clicked, this,
            [this] { Session_.Run([this] { btnFontClick(); }); });
}

void TOptionsTab::btnFontClick() {
    const TAppSettings& settings = Session_.Settings();
    // The dialog starts from the current default name, size and colour.
    TFontChoice font{settings.DefaultFontName, settings.DefaultFontSize, settings.DefaultFontColor};
    // Only an accepted dialog changes the default. lblFont_ is redrawn only through the Changed
    // connection in the constructor.
    if (Session_.Dialogs().ChooseFont(font))
        Session_.SetDefaultFont(font);
}

void TOptionsTab::ShowDefaultFont() {
    const TAppSettings& settings = Session_.Settings();
    QFont font(DecodeText(settings.DefaultFontName));
    // A size of 0 or less keeps the label's own point size, but the text still shows the number,
    // as in "Courier 0pt".
    if (settings.DefaultFontSize > 0)
        font.setPointSize(settings.DefaultFontSize);
    lblFont_->setFont(font);
    QPalette palette = lblFont_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(settings.DefaultFontColor));
    lblFont_->setPalette(palette);
    // The caption is built in the stored encoding and decoded once: name "Courier" and size 10
    // give "Courier 10pt".
    lblFont_->setText(DecodeText(settings.DefaultFontName + " " +
                                 std::to_string(settings.DefaultFontSize) + "pt"));
}
