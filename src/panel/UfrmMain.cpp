#include "panel/UfrmMain.h"

#include "note/UScreenFunctions.h"
#include "panel/UAppearanceTab.h"
#include "panel/UNetworkTab.h"
#include "panel/UNotesTab.h"
#include "panel/UOptionsTab.h"
#include "panel/UOutboxView.h"
#include "panel/UPanelControls.h"
#include "panel/UTray.h"
#include "panel/UfrmAbout.h"
#include "panel/UfrmFind.h"
#include "panel/UfrmSend.h"
#include "platform/UProduct.h"
#include "platform/UQtText.h"
#include "session/UTNetworkService.h"
#include "session/UTNotesSession.h"
#include "storage/URandom.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

TfrmMain::TfrmMain(TNotesSession& session, TNetworkService& network)
    : Session_(session), Network_(network), SendView_(std::make_unique<TSendView>()),
      pcMain_(Named<QTabWidget>("pcMain", this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorn v2.04b"));
    setFixedSize(PanelClientWidth, PanelClientHeight);
    // A fixed window: no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont panelFont(QStringLiteral("WenQuanYi Micro Hei"));
    panelFont.setPointSize(8);
    setFont(panelFont);

    pcMain_->addTab(new TOptionsTab(session), tr("常规选项"));
    pcMain_->addTab(new TNetworkTab(session, network), tr("网络"));
    pcMain_->addTab(new TNotesTab(session), QStringLiteral("Vorn-Notes"));
    pcMain_->addTab(new TAppearanceTab(session), tr("外观"));
    auto* tabLog = Named<QWidget>("tabLog");
    auto* memLog = Named<QPlainTextEdit>("memLog", tabLog);
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* logLayout = new QVBoxLayout(tabLog);
    logLayout->setContentsMargins(2, 2, 2, 2);
    logLayout->addWidget(new TOutboxView(session, network.Outbox(), tabLog));
    logLayout->addWidget(memLog, 1);
    pcMain_->addTab(tabLog, tr("日志"));
    pcMain_->setCurrentIndex(0);
    const auto log = [memLog](const std::string& line) {
        memLog->appendPlainText(DecodeText(line));
        // Lines are read from their start: the cursor at the end of a long one would scroll the
        // view to that end.
        QTextCursor cursor = memLog->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock);
        memLog->setTextCursor(cursor);
    };
    connect(&network, &TNetworkService::LogLine, memLog, log);
    connect(&session, &TNotesSession::LogLine, memLog, log);

    auto* btnExit = Named<QPushButton>("btnExit", tr("退出应用程序(&X)"));
    // The button and the File menu's entry may differ: the button shares its Alt key with the menu
    // bar.
    auto* btnHide = Named<QPushButton>("btnHide", tr("隐藏控制面板(&H)", "button"));
    btnHide->setToolTip(tr("隐藏此控制面板并继续运行程序"));
    QFont bold = panelFont;
    bold.setBold(true);
    for (QPushButton* push : {btnExit, btnHide}) {
        push->setFont(bold);
        QPalette palette = push->palette();
        palette.setColor(QPalette::ButtonText, push == btnExit ? QColor(0x80, 0, 0) : Qt::black);
        push->setPalette(palette);
    }
    connect(btnExit, &QPushButton::clicked, this, [this] { Session_.ExitCommand(); });
    connect(btnHide, &QPushButton::clicked, this, [this] { HideCommand(); });
    auto* bottom = Named<QWidget>("pnlBottom", this);
    bottom->setFixedHeight(33);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    bottomLayout->addWidget(btnExit);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(btnHide);

    BuildMenus();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(findChild<QMenuBar*>(QStringLiteral("mmMain")));
    root->addWidget(pcMain_, 1);
    root->addWidget(bottom);
    new TTray(*this, session);
    WatchScreens();

    network.SetSendView(*SendView_);
    SendView_->Discovery = &network.Discovery();
    connect(&session, &TNotesSession::ShowPanelRequested, this, [this] { ShowControlPanel(); });
    // What only the panel knows goes into the settings when they are stored.
    connect(&session, &TNotesSession::SettingsStoring, this, [this] {
        const QPoint place = PanelPlace();
        if (PointOnScreen(Session_.Screens().Monitors(), place.x(), place.y()))
            RememberPlace(place);
    });
    // F4 makes a note from every window of the program, the notes included; each note holds the
    // action too, as a shortcut counts only while one of its widgets is visible.
    connect(&session.Registry(), &TNoteRegistry::Added, this, [this](int row) {
        Session_.Notes()[static_cast<size_t>(row)]->addAction(cmCreateVornNote_);
    });
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::AddCommand(QMenu* menu, const char* name, const QString& caption,
                              std::function<void()> command, const QKeySequence& key) {
    return AddCommandItem(*menu, name, caption, Session_, std::move(command), key);
}

void TfrmMain::BuildMenus() {
    auto* mmMain = Named<QMenuBar>("mmMain", this);
    const auto menu = [](QWidget* parent, const char* name, const QString& caption) {
        return Named<QMenu>(name, caption, parent);
    };
    const auto never = [](QAction* action) {
        action->setVisible(false);
        action->setEnabled(false);
    };
    TNotesSession& session = Session_;

    QMenu* file = menu(mmMain, "mmFile", tr("文件(&F)"));
    AddCommand(file, "cmHideControlPanel", tr("隐藏控制面板(&H)"), [this] { HideCommand(); });
    file->addSeparator();
    cmCreateVornNote_ = AddCommand(
        file, "cmCreateVornNote", tr("创建 Vorn-Note(&N)"),
        [&session] { session.CreateNewNoteCommand(); }, Qt::Key_F4);
    cmCreateVornNote_->setShortcutContext(Qt::ApplicationShortcut);
    never(
        AddCommand(file, "cmCreateVornChat", tr("&创建 Vorn-Chat"), {}, QKeySequence(Qt::Key_F6)));
    file->addSeparator();
    AddCommand(file, "mmUndeleteVornNote", tr("取消删除 VornNote"),
               [&session] { session.UndeleteCommand(); });
    AddCommand(file, "mmOpenNotesFolderinWindowsExplorer",
               tr("在 Windows 资源管理器中打开Notes文件夹"),
               [&session] { session.OpenNotesFolder(); });
    file->addSeparator();
    AddCommand(file, "mmExit", tr("退出应用程序(&X)"), [&session] { session.ExitCommand(); });
    mmMain->addMenu(file);

    QMenu* search = menu(mmMain, "mmSearch", tr("搜索(&S)"));
    AddCommand(search, "cmFind", tr("查找(&F)..."), [this] { ShowFindDialog(); });
    AddCommand(search, "cmReplace", tr("替换(&R)..."), [&session] {
        session.Prompt().ShowMessage(tr("Feature not implemented yet!").toStdString());
    })->setVisible(false);
    mmMain->addMenu(search);

    QMenu* arrange = menu(mmMain, "mmArrange", tr("排列(&A)"));
    AddCommand(arrange, "cmMinimizeAll", tr("最小化所有(&N)"),
               [&session] { session.MinimizeAllNotes(); });
    AddCommand(arrange, "cmMaximizeAll", tr("最大化所有(&X)"),
               [&session] { session.RestoreAllNotes(); });
    arrange->addSeparator();
    AddCommand(arrange, "cmBringAllNotestoFront", tr("使所有 Notes 置顶(&B)"),
               [this] { BringAllNotesToFront(); });
    QMenu* group = menu(arrange, "mmMinimizeAndGroup", tr("最小化和组的所有 Notes"));
    AddCommand(group, "cmArrangeInaCluster", tr("在群集中(&C)"),
               [&session] { session.ArrangeNotes(&ArrangeInCluster); });
    AddCommand(group, "cmArrangeHorizontally", tr("水平(&H)"),
               [&session] { session.ArrangeNotes(&ArrangeHorizontally); });
    AddCommand(group, "cmArrangeVertically", tr("垂直(&V)"),
               [&session] { session.ArrangeNotes(&ArrangeVertically); });
    arrange->addMenu(group);
    arrange->addSeparator();
    AddCommand(arrange, "cmShowLostNotes", tr("显示丢失的 Notes (&S)"),
               [&session] { session.ShowLostNotes(); });
    mmMain->addMenu(arrange);

    QMenu* settings = menu(mmMain, "mmSettings", tr("设置(&E)"));
    AddCommand(settings, "cmChooseTrayIcon", tr("选择托盘图标(&C)"),
               [&session] { session.ChooseTrayIcon(); });
    mmMain->addMenu(settings);

    QMenu* help = menu(mmMain, "mmHelp", tr("帮助(&H)"));
    AddCommand(help, "cmQuickHelp", tr("快速帮助（HTML）(&Q)"), [&session] {
        // All three open the help page installed beside the program; there is no web site.
        session.OpenHelpPage();
    });
    AddCommand(help, "cmMakerHomepage", tr("Qwerl软件首页(&C)..."),
               [&session] { session.OpenHelpPage(); });
    help->addSeparator();
    AddCommand(help, "cmCheckforUpdates", tr("检查更新(&U)..."),
               [&session] { session.OpenHelpPage(HelpUpdatesSection); });
    help->addSeparator();
    AddCommand(help, "cmAbout", tr("关于 Vorn v2.04b 中文版(&A)..."), [this] {
        TfrmAbout about(QString::fromStdString(Session_.HelpPageUrl()), this);
        connect(&about, &TfrmAbout::LinkOpened, this,
                [this] { Session_.Run([this] { Session_.OpenHelpPage(); }); });
        about.exec();
    });
    mmMain->addMenu(help);
}

void TfrmMain::ShowFindDialog() {
    if (dlgFind_ == nullptr) {
        dlgFind_ = new TfrmFind(this);
        dlgFind_->setObjectName(QStringLiteral("dlgFind"));
        connect(dlgFind_, &TfrmFind::FindNext, this, [this](const QString& text, bool matchCase) {
            Session_.Run([&] { Session_.FindInNotes(EncodeText(text), matchCase); });
        });
    }
    dlgFind_->Execute();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (Session_.ClosingForReal()) {
        event->accept();
        return;
    }
    event->ignore(); // only the exit command ends the program
    HideCommand();
}

void TfrmMain::PlaceAtStart() {
    KeepPanelPlaceOnScreen();
    MovePanel(Session_.Settings().LastX, Session_.Settings().LastY);
    // Without a tray the panel is the only way in, so it is shown where it is.
    if (Session_.Desktop().HasSystemTray())
        HideControlPanel();
    else
        show();
    pcMain_->setCurrentIndex(0);
}

// The panel's place is that of its client area. The window manager's frame is unknown while
// the panel is unmapped, and a place read with the frame but set without it would creep.
QPoint TfrmMain::PanelPlace() const {
    return geometry().topLeft();
}

void TfrmMain::MovePanel(int32_t left, int32_t top) {
    setGeometry(left, top, width(), height());
}

void TfrmMain::RememberPlace(QPoint place) {
    Session_.Live().Set(&TAppSettings::LastX, place.x());
    Session_.Live().Set(&TAppSettings::LastY, place.y());
}

void TfrmMain::HideControlPanel() {
    RememberPlace(PanelPlace());
    // Without a tray nothing could bring a hidden panel back: it waits on the taskbar instead.
    if (!Session_.Desktop().HasSystemTray()) {
        showMinimized();
        return;
    }
    MovePanel(8 * Session_.Screens().PrimaryScreenSize().Width, PanelPlace().y());
    // Window managers pull a window moved off the screens back onto their edge, so the panel
    // is also unmapped; its widgets, menus and settings live on.
    hide();
}

void TfrmMain::HideCommand() {
    HideControlPanel();
    Session_.Run([this] { Session_.SaveSettings(); });
}

void TfrmMain::ShowControlPanel() {
    const TAppSettings& settings = Session_.Settings();
    if (!PointOnScreen(Session_.Screens().Monitors(), settings.LastX, settings.LastY)) {
        const TScreenSize screen = Session_.Screens().PrimaryScreenSize();
        const int32_t left = RandomInt(screen.Width - width());
        RememberPlace({left, RandomInt(screen.Height - height())});
    }
    MovePanel(settings.LastX, settings.LastY);
    // Wayland neither tells a program that its window was minimised nor lets it bring one back
    // or to the front: the panel is mapped anew, which the compositor shows on top.
    if (Session_.Screens().CompositorPlacesWindows() && isVisible())
        hide();
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TfrmMain::BringAllNotesToFront() {
    Session_.Registry().BringAllToFront();
    raise();
    activateWindow();
}

void TfrmMain::KeepPanelPlaceOnScreen() {
    const TAppSettings& settings = Session_.Settings();
    if (PointOnScreen(Session_.Screens().Monitors(), settings.LastX, settings.LastY))
        return;
    const TScreenSize screen = Session_.Screens().PrimaryScreenSize();
    RememberPlace({(screen.Width - width()) / 2, (screen.Height - height()) / 2});
}

void TfrmMain::ScreensChanged() {
    Session_.ShowLostNotes();
    // A hidden panel waits off the monitors on purpose; only its remembered place matters. A
    // shown one comes wholly onto the nearest work area, frame and all, as a lost note does.
    if (isVisible()) {
        const std::vector<TMonitor> monitors = Session_.Screens().Monitors();
        const QRect frame = frameGeometry();
        if (!RectOnScreen(monitors, frame.x(), frame.y(), frame.width(), frame.height())) {
            const TPoint place =
                MoveOntoScreen(monitors, {frame.left(), frame.top(), frame.left() + frame.width(),
                                          frame.top() + frame.height()});
            const QPoint client = PanelPlace() + QPoint(place.X, place.Y) - frame.topLeft();
            MovePanel(client.x(), client.y());
        }
        RememberPlace(PanelPlace());
    }
    KeepPanelPlaceOnScreen();
}

void TfrmMain::WatchScreens() {
    // The screen list and work areas settle only after these signals, and one unplugging
    // sends several of them: the notes are looked at once, from the event loop.
    const auto changed = [this] {
        if (ScreensChangePending_)
            return;
        ScreensChangePending_ = true;
        QTimer::singleShot(0, this, [this] {
            ScreensChangePending_ = false;
            Session_.Run([this] { ScreensChanged(); });
        });
    };
    const auto watch = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
}
