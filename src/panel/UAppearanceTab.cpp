/*
 * Builds the Appearance tab: one group of buttons that take or shift the notes' colours, and one
 * group around a preview strip of the session's gradient, with buttons that apply, randomize or
 * derive it. Every button and every choosing click on the strip runs its command through
 * session.Run. The strip is painted and clicked through this tab's event filter rather than its
 * own handlers. It is repainted whenever the session emits GradientChanged.
 */
#include "panel/UAppearanceTab.h"

#include "panel/UPanelControls.h"
#include "platform/UQtColors.h"
#include "session/UColorSchemes.h"
#include "session/UTNotesSession.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TAppearanceTab::TAppearanceTab(TNotesSession& session)
    : Session_(session), pbGradient_(Named<QWidget>("pbGradient")) {
    setObjectName(QStringLiteral("tabAppearance"));
    // Each button runs one command of the session.
    const auto button = [&session](const char* name, const QString& caption,
                                   std::function<void()> command) {
        auto* push = Named<QPushButton>(name, caption);
        QObject::connect(push, &QPushButton::clicked, push,
                         [&session, command] { session.Run(command); });
        return push;
    };

    auto* gpTop = Named<QGroupBox>("gpTop", tr(" 颜色 "), this);
    auto* top = new QHBoxLayout(gpTop);
    // Stretch factor 1 gives the spare width to the wallpaper button; the two shift buttons keep
    // their size hints.
    top->addWidget(button("btnDesktopWallpaper", tr("桌面的壁纸最接近的颜色"),
                          [&session] { session.TakeDesktopColors(); }),
                   1);
    // The darker and brighter buttons pass -5 and +5 to ShiftNoteColors.
    top->addWidget(button("btnDarker", tr("变暗"), [&session] { session.ShiftNoteColors(-5); }));
    top->addWidget(button("btnBrighter", tr("高亮"), [&session] { session.ShiftNoteColors(+5); }));

    auto* gpGradients = Named<QGroupBox>("gpGradients", tr(" 渐变 "), this);
    auto* bevel = new QFrame(gpGradients);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The fixed 375-pixel width is what DrawGradient passes as the column count, so the strip
    // never rescales with the panel.
    pbGradient_->setFixedSize(375, 35);
    auto* strip = new QHBoxLayout(bevel);
    // A one-pixel margin keeps the strip inside the sunken bevel's frame line.
    strip->setContentsMargins(1, 1, 1, 1);
    strip->addWidget(pbGradient_);
    auto* hint = new QLabel(
        tr("在渐变单击选择使用颜色，渐变，然后单击应用按钮来绘制的所有 notes。"), gpGradients);
    hint->setWordWrap(true);
    auto* gradients = new QGridLayout(gpGradients);
    gradients->addWidget(bevel, 0, 0, 1, 2, Qt::AlignHCenter);
    gradients->addWidget(button("btnApplyGradient", tr("适用于所有 Notes 的渐变颜色"),
                                [&session] {
                                    // The start and end are read when the button is clicked, so
                                    // the gradient last chosen on the strip is the one applied.
                                    session.ApplyGradient(session.GradientStart(),
                                                          session.GradientEnd());
                                }),
                         1, 0, Qt::AlignLeft);
    gradients->addWidget(
        button("btnRandomizeColors", tr("随机渐变"), [&session] { session.RandomizeGradient(); }),
        1, 1, Qt::AlignRight);
    gradients->addWidget(hint, 2, 0);
    gradients->addWidget(button("btnGradientFromNotes", tr("从 Notes 渐变"),
                                [&session] { session.GradientFromNotes(); }),
                         2, 1, Qt::AlignRight | Qt::AlignTop);
    gradients->setColumnStretch(0, 1);
    // The strip is as wide as the panel allows: narrow side margins keep all of its columns
    // inside the group.
    const QMargins margins = gradients->contentsMargins();
    gradients->setContentsMargins(3, margins.top(), 3, margins.bottom());

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(gpTop);
    page->addWidget(gpGradients);
    page->addStretch(1);

    // The strip is painted column by column on every paint, without a buffer of its own.
    pbGradient_->setAttribute(Qt::WA_OpaquePaintEvent);
    // Routes the strip's paint and mouse-release events to eventFilter below.
    pbGradient_->installEventFilter(this);
    connect(&session, &TNotesSession::GradientChanged, pbGradient_,
            [this] { pbGradient_->update(); });
}

bool TAppearanceTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbGradient_) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(pbGradient_);
            DrawGradient(painter);
            // Returning true skips the strip's own paint handling. Because of WA_OpaquePaintEvent
            // nothing is cleared first, so DrawGradient must cover every pixel.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A press on the strip may end anywhere; only a release over it chooses.
            if (pbGradient_->rect().contains(point)) {
                // Which end is chosen comes from GradientEndAt, given the release's x and the
                // strip's width. The end is captured by value so the queued command keeps it.
                const TGradientEnd end = GradientEndAt(point.x(), pbGradient_->width());
                Session_.Run([this, end] { Session_.ChooseGradientEnd(end); });
            }
            // Releases outside the strip are consumed as well, and choose nothing. Presses and
            // other events reach the base class.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Draws one vertical line per returned colour at x equal to its index, from row 0 to height - 1.
// For example, the 35-pixel-high strip gets lines from y 0 to 34.
void TAppearanceTab::DrawGradient(QPainter& painter) const {
    const int height = pbGradient_->height();
    const std::vector<TColor> columns = GradientPreviewColumns(
        Session_.GradientStart(), Session_.GradientEnd(), pbGradient_->width());
    for (size_t i = 0; i < columns.size(); ++i) {
        const int x = static_cast<int>(i);
        painter.setPen(ToQColor(columns[i]));
        painter.drawLine(x, 0, x, height - 1);
    }
}
