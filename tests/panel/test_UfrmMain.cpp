/*
 * Drives the main control panel TfrmMain through a Panel fixture that starts a whole session in
 * its own folders. The fixture records what the program asks of the desktop, the screens, the file
 * and font dialogs and the message boxes. Tests find widgets, actions and menus by object name and
 * check captions, places and menu order. They also check that commands reach the session: creating
 * and saving notes, exiting, hiding and showing the panel, arranging notes and following monitor
 * changes. The settings file, index and note files are then read back from disk, so each test sees
 * both what was written and what was left alone.
 */
#include "panel/UfrmMain.h"

#include "Fakes.h"
#include "PanelRun.h"
#include "TestApplication.h"
#include "note/UScreenFunctions.h"
#include "panel/UfrmAbout.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"
#include "storage/URandom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PanelLayout, WindowTabsAndButtons) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    // 402 by 297 is the panel size that the placement tests below also use to bound its position.
    EXPECT_EQ(main.size(), QSize(402, 297));

    // Pairs of object name and tab caption in tab order; the loop compares both at each index.
    const char* tabs[][2] = {{"tabOptions", "常规选项"},
                             {"tabNetwork", "网络"},
                             {"tabNotes", "Vorn-Notes"},
                             {"tabAppearance", "外观"},
                             {"tabLog", "日志"}};
    ASSERT_EQ(Child<QTabWidget>(main, "pcMain")->count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(tabs[i][0]);
        EXPECT_EQ(Child<QTabWidget>(main, "pcMain")->widget(i)->objectName(),
                  QString::fromLatin1(tabs[i][0]));
        EXPECT_EQ(Child<QTabWidget>(main, "pcMain")->tabText(i), QString::fromUtf8(tabs[i][1]));
    }
    EXPECT_EQ(Child<QTabWidget>(main, "pcMain")->currentIndex(), 0);

    EXPECT_EQ(Child<QPushButton>(main, "btnExit")->text(), QStringLiteral("退出应用程序(&X)"));
    EXPECT_TRUE(Child<QPushButton>(main, "btnExit")->font().bold());
    // Only the exit button is drawn in dark red, 0x80 red with no green or blue, and has no
    // tooltip. The hide button is black and carries a tooltip.
    EXPECT_EQ(Child<QPushButton>(main, "btnExit")->palette().color(QPalette::ButtonText),
              QColor(0x80, 0, 0));
    EXPECT_TRUE(Child<QPushButton>(main, "btnExit")->toolTip().isEmpty());
    EXPECT_EQ(Child<QPushButton>(main, "btnHide")->text(), QStringLiteral("隐藏控制面板(&H)"));
    EXPECT_TRUE(Child<QPushButton>(main, "btnHide")->font().bold());
    EXPECT_EQ(Child<QPushButton>(main, "btnHide")->palette().color(QPalette::ButtonText),
              QColor(Qt::black));
    EXPECT_EQ(Child<QPushButton>(main, "btnHide")->toolTip(),
              QStringLiteral("隐藏此控制面板并继续运行程序"));
    // the exit button at the left of the bottom bar, the hide button at its right
    EXPECT_LT(Child<QPushButton>(main, "btnExit")->geometry().right(),
              Child<QPushButton>(main, "btnHide")->geometry().left());
    // The buttons sit in a bar 33 pixels high. mapTo turns the hide button's origin into panel
    // coordinates, which puts the bar below the tab widget's bottom edge.
    EXPECT_EQ(Child<QPushButton>(main, "btnHide")->parentWidget()->height(), 33);
    EXPECT_GT(Child<QPushButton>(main, "btnHide")->mapTo(&main, QPoint(0, 0)).y(),
              Child<QTabWidget>(main, "pcMain")->geometry().bottom());

    // The log is read-only, always shows both scroll bars and lies on the log page.
    EXPECT_TRUE(Child<QPlainTextEdit>(main, "memLog")->isReadOnly());
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memLog")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memLog")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(
        Child<QWidget>(main, "tabLog")->isAncestorOf(Child<QPlainTextEdit>(main, "memLog")));
}

TEST(PanelLayout, ControlCaptionsAndPlaces) {
    Panel run;
    ASSERT_TRUE(run.started);
    // Each row names a button, its caption, the group box that must contain it and whether it is
    // hidden. A second table then places each group box on its tab page.
    const struct {
        const char* name;
        const char* caption;
        const char* group; // the group box holding it
        bool hidden;
    } rows[] = {
        {"chkStartup", "在Windows启动时启动应用程序", "gbApplication", false},
        {"chkConfirmDeletes", "删除 Notes 前确认", "gbApplication", false},
        {"chkRandomColor", "每个新的 Note 显示随机的颜色", "gbGraphics", false},
        {"chkWinXPShadow", "Notes 显示阴影（只有XP，需要重新启动）", "gbGraphics", false},
        {"chkShowReadOnly", "只读/指示器", "gbGraphics", false},
        {"chkShowOnTop", "保持最前面的指示器", "gbGraphics", false},
        {"btnFont", "更改默认字体", "gbGraphics", false},
        {"chkSnapGrid", "屏幕网格线对齐", "gbSnap", false},
        {"chkSnapEdges", "屏幕上的边缘对齐", "gbSnap", false},
        {"chkSnapNotes", "对齐到其他 Notes", "gbSnap", false},
        {"btnListen", "监听(&L)", "gbIdentity", false},
        {"btnStop", "停止(&S)", "gbIdentity", false},
        {"chkPlayWav1", "当一个 Vorn-Note 收到时播放这个WAV文件：", "gbNotice", false},
        {"btnWav1", "...", "gbNotice", false},
        {"chkPlayWav2", "当接到 Vorn-Note 聊天时播放这个 WAV 文件:-", "gbNotice", true},
        {"btnWav2", "...", "gbNotice", true},
        {"chkBringToFront", "将从网络收到的 Note 置于最前显示", "gbNotice", false},
        {"chkRemoveStayOnTop", "当属性窗口被激活时删除“StayOnTop”", "gbNotice", true},
        {"btnDesktopWallpaper", "桌面的壁纸最接近的颜色", "gpTop", false},
        {"btnDarker", "变暗", "gpTop", false},
        {"btnBrighter", "高亮", "gpTop", false},
        {"btnApplyGradient", "适用于所有 Notes 的渐变颜色", "gpGradients", false},
        {"btnRandomizeColors", "随机渐变", "gpGradients", false},
        {"btnGradientFromNotes", "从 Notes 渐变", "gpGradients", false},
        {"btnUpdate", "更新文本", "pnlNoteDetails", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A name that is not found stops the whole test at the ASSERT below, not just this row,
        // because ASSERT returns from the test body.
        auto* button = run.Find<QAbstractButton>(row.name);
        auto* group = run.Find<QWidget>(row.group);
        ASSERT_TRUE(button && group);
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption));
        EXPECT_TRUE(group->isAncestorOf(button));
        // isHidden reports only the widget's own hidden flag, so the check holds even though most
        // tab pages are not on show.
        EXPECT_EQ(button->isHidden(), row.hidden);
    }
    const char* groups[][3] = {{"gbApplication", " 应用程序设置 ", "tabOptions"},
                               {"gbGraphics", " 图形设置 ", "tabOptions"},
                               {"gbSnap", " 网格对齐 ", "tabOptions"},
                               {"gbGrid", " 网格设置 ", "tabOptions"},
                               {"gbIdentity", " 监听端口标识 ", "tabNetwork"},
                               {"gbNotice", " 通知 ", "tabNetwork"},
                               {"gpTop", " 颜色 ", "tabAppearance"},
                               {"gpGradients", " 渐变 ", "tabAppearance"}};
    for (const auto& row : groups) {
        SCOPED_TRACE(row[0]);
        auto* group = run.Find<QGroupBox>(row[0]);
        auto* page = run.Find<QWidget>(row[2]);
        ASSERT_TRUE(group && page);
        EXPECT_EQ(group->title(), QString::fromUtf8(row[1]));
        EXPECT_TRUE(page->isAncestorOf(group));
    }
    TfrmMain& main = run.Main();
    // The stop button starts disabled; the WAV2 field is hidden like its check box and button.
    EXPECT_FALSE(Child<QPushButton>(main, "btnStop")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(main, "btnWav1")->toolTip(), QStringLiteral("检查声音"));
    EXPECT_TRUE(Child<QLineEdit>(main, "edtWAV2")->isHidden());
    EXPECT_TRUE(run.Find<QGroupBox>("gbGrid")->isAncestorOf(Child<QSpinBox>(main, "spnGridX")));
    EXPECT_TRUE(run.Find<QGroupBox>("gbGrid")->isAncestorOf(Child<QSpinBox>(main, "spnGridY")));
    EXPECT_TRUE(run.Find<QGroupBox>("gbApplication")
                    ->isAncestorOf(Child<QLineEdit>(main, "edtNotesTitle")));
    EXPECT_TRUE(
        run.Find<QGroupBox>("gbIdentity")->isAncestorOf(Child<QLineEdit>(main, "edtIdentity")));
    EXPECT_TRUE(run.Find<QGroupBox>("gbIdentity")->isAncestorOf(Child<QLineEdit>(main, "edtPort")));
    // The gradient strip has a fixed size of 375 by 35 and lies in the gradients group.
    EXPECT_EQ(Child<QWidget>(main, "pbGradient")->size(), QSize(375, 35));
    EXPECT_TRUE(
        run.Find<QGroupBox>("gpGradients")->isAncestorOf(Child<QWidget>(main, "pbGradient")));
    // the notes list, the splitter and the details pane on the notes tab
    EXPECT_TRUE(Child<QWidget>(main, "tabNotes")->isAncestorOf(Child<QSplitter>(main, "splNotes")));
    EXPECT_EQ(Child<QSplitter>(main, "splNotes")->widget(0), Child<QListView>(main, "lbNotes"));
    EXPECT_EQ(Child<QSplitter>(main, "splNotes")->widget(1),
              Child<QWidget>(main, "pnlNoteDetails"));
    // The notes tab is made current first so that the list is laid out before its width of 91 is
    // checked.
    Child<QTabWidget>(main, "pcMain")->setCurrentWidget(Child<QWidget>(main, "tabNotes"));
    EXPECT_EQ(Child<QListView>(main, "lbNotes")->width(), 91);
    for (QWidget* detail : std::initializer_list<QWidget*>{
             Child<QLabel>(main, "lblPos"), Child<QLabel>(main, "lblSize"),
             Child<QPlainTextEdit>(main, "memContents")})
        EXPECT_TRUE(Child<QWidget>(main, "pnlNoteDetails")->isAncestorOf(detail));
    EXPECT_TRUE(Child<QLabel>(main, "lblPos")->font().bold());
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memContents")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);

    // Label texts go into a set, so duplicates collapse and count is 0 or 1. Each check therefore
    // proves only that some label shows the text.
    std::set<QString> labels;
    for (const QLabel* label : main.findChildren<QLabel*>())
        labels.insert(label->text());
    for (const char* text : {"Notes标题:", "使用 $id$ 插入Note编号", "当最小化显示时:", "水平",
                             "垂直", "用户名:", "(无空格) ！", "监听端口:", "位置:", "尺寸:",
                             "在渐变单击选择使用颜色，渐变，然后单击应用按钮来绘制的所有 notes。"})
        EXPECT_EQ(labels.count(QString::fromUtf8(text)), 1u) << text;
}

TEST(PanelMenus, ItemsInOrder) {
    Panel run;
    ASSERT_TRUE(run.started);
    // Renders a menu as a list of names: "-" for a separator, the submenu's object name for a
    // submenu entry, otherwise the action's object name.
    const auto names = [](const QMenu* menu) {
        std::vector<std::string> list;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                list.push_back("-");
            else if (action->menu() != nullptr)
                list.push_back(action->menu()->objectName().toStdString());
            else
                list.push_back(action->objectName().toStdString());
        }
        return list;
    };
    using Names = std::vector<std::string>;
    // mmMinimizeAndGroup appears as one entry inside mmArrange and is also checked as a menu of
    // its own, so its three items are covered.
    const std::pair<const char*, Names> menus[] = {
        {"mmFile",
         {"cmHideControlPanel", "-", "cmCreateVornNote", "cmCreateVornChat", "-",
          "mmUndeleteVornNote", "mmOpenNotesFolderinWindowsExplorer", "-", "mmExit"}},
        {"mmSearch", {"cmFind", "cmReplace"}},
        {"mmArrange",
         {"cmMinimizeAll", "cmMaximizeAll", "-", "cmBringAllNotestoFront", "mmMinimizeAndGroup",
          "-", "cmShowLostNotes"}},
        {"mmMinimizeAndGroup",
         {"cmArrangeInaCluster", "cmArrangeHorizontally", "cmArrangeVertically"}},
        {"mmSettings", {"cmChooseTrayIcon"}},
        {"mmHelp", {"cmQuickHelp", "cmMakerHomepage", "-", "cmCheckforUpdates", "-", "cmAbout"}},
        {"pmTray",
         {"pmAppLabel", "-", "pmShowControlPanel", "pmChooseTrayIcon", "-", "pmCreateVornNote",
          "pmCreateVornChat", "pmSaveAllNotesnow", "-", "cmExit2"}},
    };
    for (const auto& [name, expected] : menus) {
        SCOPED_TRACE(name);
        const QMenu* menu = run.Find<QMenu>(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(names(menu), expected);
    }
    Names bar;
    for (const QAction* action : Child<QMenuBar>(run.Main(), "mmMain")->actions())
        bar.push_back(action->menu()->objectName().toStdString());
    EXPECT_EQ(bar, (Names{"mmFile", "mmSearch", "mmArrange", "mmSettings", "mmHelp"}));
    // The bar holds the five top menus in order, and the tray icon's context menu is the pmTray
    // menu checked above.
    EXPECT_EQ(Child<QSystemTrayIcon>(run.Main(), "TrayIcon")->contextMenu(),
              Child<QMenu>(run.Main(), "pmTray"));
}

TEST(PanelMenus, CaptionsShortcutsAndHiddenItems) {
    Panel run;
    ASSERT_TRUE(run.started);
    // An empty shortcut text makes an empty QKeySequence, so those rows check that the action has
    // no shortcut. The chat and replace items exist but are hidden, and the tray label is shown
    // but disabled.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
        bool enabled; // Qt reports every hidden action as disabled
    } rows[] = {
        {"cmHideControlPanel", "隐藏控制面板(&H)", "", true, true},
        {"cmCreateVornNote", "创建 Vorn-Note(&N)", "F4", true, true},
        {"cmCreateVornChat", "&创建 Vorn-Chat", "F6", false, false},
        {"mmUndeleteVornNote", "取消删除 VornNote", "", true, true},
        {"mmOpenNotesFolderinWindowsExplorer", "在 Windows 资源管理器中打开Notes文件夹", "", true,
         true},
        {"mmExit", "退出应用程序(&X)", "", true, true},
        {"cmFind", "查找(&F)...", "", true, true},
        {"cmReplace", "替换(&R)...", "", false, false},
        {"cmMinimizeAll", "最小化所有(&N)", "", true, true},
        {"cmMaximizeAll", "最大化所有(&X)", "", true, true},
        {"cmBringAllNotestoFront", "使所有 Notes 置顶(&B)", "", true, true},
        {"cmArrangeInaCluster", "在群集中(&C)", "", true, true},
        {"cmArrangeHorizontally", "水平(&H)", "", true, true},
        {"cmArrangeVertically", "垂直(&V)", "", true, true},
        {"cmShowLostNotes", "显示丢失的 Notes (&S)", "", true, true},
        {"cmChooseTrayIcon", "选择托盘图标(&C)", "", true, true},
        {"cmQuickHelp", "快速帮助（HTML）(&Q)", "", true, true},
        {"cmMakerHomepage", "Qwerl软件首页(&C)...", "", true, true},
        {"cmCheckforUpdates", "检查更新(&U)...", "", true, true},
        {"pmAppLabel", "Vorn v2.04b", "", true, false},
        {"pmShowControlPanel", "&显示控制面板", "F2", true, true},
        {"pmChooseTrayIcon", "选择任务栏图标(&I)...", "", true, true},
        {"pmCreateVornNote", "创建 Vorn-Note(&N)-", "", true, true},
        {"pmCreateVornChat", "&创建 Vorn-Chat", "", false, false},
        {"pmSaveAllNotesnow", "现在保存配置!(&S)", "", true, true},
        {"cmExit2", "退出应用程序(&X)", "", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QAction* action = run.Find<QAction>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
        EXPECT_EQ(action->isVisible(), row.visible);
        EXPECT_EQ(action->isEnabled(), row.enabled);
    }
    // The about item's caption is checked only for the product name and its accelerator.
    const QString about = run.Find<QAction>("cmAbout")->text();
    EXPECT_TRUE(about.contains(QStringLiteral("Vorn")));
    EXPECT_TRUE(about.contains(QStringLiteral("(&A)")));
    // Looks each named menu up and returns the titles in the order given.
    const auto titles = [&run](std::initializer_list<const char*> names) {
        std::vector<QString> list;
        for (const char* name : names)
            list.push_back(run.Find<QMenu>(name)->title());
        return list;
    };
    EXPECT_EQ(
        titles({"mmFile", "mmSearch", "mmArrange", "mmMinimizeAndGroup", "mmSettings", "mmHelp"}),
        (std::vector<QString>{QStringLiteral("文件(&F)"), QStringLiteral("搜索(&S)"),
                              QStringLiteral("排列(&A)"), QStringLiteral("最小化和组的所有 Notes"),
                              QStringLiteral("设置(&E)"), QStringLiteral("帮助(&H)")}));
}

TEST(PanelCommands, CarriedOutByTheProgram) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();

    // Three ways of making a note are tried: the menu item, the tray item and a double click on
    // the tray icon.
    run.Find<QAction>("cmCreateVornNote")->trigger();
    run.Find<QAction>("pmCreateVornNote")->trigger();
    // The double click is raised directly as the tray icon's activated signal, as no real tray
    // event can be produced here.
    Q_EMIT Child<QSystemTrayIcon>(main, "TrayIcon")->activated(QSystemTrayIcon::DoubleClick);
    ASSERT_EQ(run.Session().Notes().size(), 3u);
    // The third note, id 3, has a file that reads back empty right after it is made.
    EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), 3)), "");

    // the save command writes the index, not the settings
    const std::string before = ReadFixture(run.IndexPath());
    run.Find<QAction>("pmSaveAllNotesnow")->trigger();
    EXPECT_NE(ReadFixture(run.IndexPath()), before);
    EXPECT_NE(ReadFixture(run.IndexPath()).find("id=\"3\""), std::string::npos);
    // The settings file still holds only the starting identity line with CRLF line ends, so saving
    // touched the index alone.
    EXPECT_EQ(ReadFixture(run.IniPath()), "[Strings]\r\nsIdentity=tester\r\n");

    run.Find<QAction>("cmReplace")->trigger();
    EXPECT_EQ(run.Prompt.Messages, std::vector<std::string>{"Feature not implemented yet!"});

    int exits = 0;
    // each saves everything and ends the session; no event loop runs to be ended
    QObject::connect(&run.Session(), &TNotesSession::Ended, [&exits] { ++exits; });
    Child<QPushButton>(main, "btnExit")->click();
    run.Find<QAction>("mmExit")->trigger();
    run.Find<QAction>("cmExit2")->trigger();
    EXPECT_EQ(exits, 3);
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

TEST(PanelCommands, ExitSavesEverything) {
    Panel run;
    ASSERT_TRUE(run.started);
    // The box is changed just before exiting, so its value must reach the settings file by the
    // time exit returns.
    Child<QCheckBox>(run.Main(), "chkRandomColor")->setChecked(true);
    Child<QPushButton>(run.Main(), "btnExit")->click();
    // ClosingForReal separates this exit from the close box, which only hides the panel and leaves
    // the session running.
    EXPECT_TRUE(run.Session().ClosingForReal());
    EXPECT_NE(ReadFixture(run.IniPath()).find("bRandomColor=1"), std::string::npos);
}

TEST(PanelLog, LinesOfTheSessionAndOfTheNetworkGoToTheLogTab) {
    Panel run;
    ASSERT_TRUE(run.started);
    // Lines from the session and from the network go to the same log, in the order emitted and
    // joined by newlines; the non-ASCII text must survive unchanged.
    Q_EMIT run.Session().LogLine("Über den Compositor");
    Q_EMIT run.Network().LogLine("LCS=peer");
    EXPECT_EQ(Child<QPlainTextEdit>(run.Main(), "memLog")->toPlainText(),
              QStringLiteral("Über den Compositor\nLCS=peer"));
}

TEST(PanelPlace, HideRemembersAndShowReturns) {
    Panel run;
    ASSERT_TRUE(run.started);
    run.Desktop.Tray = true; // hiding behind the tray
    TfrmMain& main = run.Main();
    ASSERT_TRUE(main.isVisible()); // no tray on the test platform: shown at start
    main.MovePanel(200, 150);
    // Hiding stores the on-screen place, 200 and 150, as LastX and LastY. It then parks the panel
    // at x 8 * 1024 with y unchanged, off the test screens, and hides it.
    main.HideControlPanel();
    EXPECT_EQ(run.Settings().LastX, 200);
    EXPECT_EQ(run.Settings().LastY, 150);
    EXPECT_EQ(main.PanelPlace(), QPoint(8 * 1024, 150));
    EXPECT_FALSE(main.isVisible());

    // Showing moves the panel back to the remembered place.
    main.ShowControlPanel();
    EXPECT_EQ(main.PanelPlace(), QPoint(200, 150));
    EXPECT_TRUE(main.isVisible());

    // from the tray menu as well
    main.HideControlPanel();
    // The tray menu's show item returns the panel to the same place.
    run.Find<QAction>("pmShowControlPanel")->trigger();
    EXPECT_EQ(main.PanelPlace(), QPoint(200, 150));
}

// Without a tray a hidden panel could never come back: hiding and the close box put it on the
// taskbar instead, and showing it brings it back from there.
TEST(PanelPlace, WithoutATrayThePanelIsMinimisedInsteadOfHidden) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    ASSERT_TRUE(main.isVisible()) << "without a tray the panel is shown at start";
    // The place is taken before hiding. The loop runs the hide button and then the close box, and
    // each must leave the panel visible, minimised and unmoved.
    const QPoint place = main.PanelPlace();
    for (const auto& hide : std::vector<std::function<void()>>{
             [&] { run.Find<QPushButton>("btnHide")->click(); }, [&] { main.close(); }}) {
        hide();
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(main.isMinimized());
        EXPECT_EQ(main.PanelPlace(), place) << "it stays where it was";
        main.ShowControlPanel();
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(main.isMinimized());
    }
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

// A Wayland compositor keeps a minimised window minimised whatever the program asks, and says
// nothing of it: showing the panel maps it anew, shown or not.
TEST(PanelPlace, WhereTheCompositorPlacesWindowsShowingMapsThePanelAnew) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    // Counts only the hide events the program causes itself; spontaneous ones from the window
    // system are ignored, and the filter never consumes an event.
    struct THidden : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            Count += event->type() == QEvent::Hide && !event->spontaneous() ? 1 : 0;
            return false;
        }
    } hidden;
    main.installEventFilter(&hidden);
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor);
        // With the flag off, showing just restores the minimised panel and no hide event is seen.
        // With it on, each of the two ShowControlPanel calls hides and reshows the window, giving
        // a count of 2.
        run.Screens.Compositor = compositor;
        hidden.Count = 0;
        main.HideCommand(); // no tray: minimised
        main.ShowControlPanel();
        // The second call on a panel already shown checks that mapping anew happens on every call,
        // not only when the panel was minimised.
        main.ShowControlPanel();
        EXPECT_EQ(hidden.Count, compositor ? 2 : 0);
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(main.isMinimized());
    }
}

TEST(PanelPlace, OffScreenPointGivesARandomPlaceOnThePrimaryScreen) {
    const struct {
        const char* what;
        bool hideTwice;     // hidden while already off screen
        bool removeMonitor; // the panel was on a second monitor that is gone
    } rows[] = {{"hidden twice", true, false}, {"monitor removed", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Panel run;
        ASSERT_TRUE(run.started);
        run.Desktop.Tray = true; // hiding behind the tray
        TfrmMain& main = run.Main();
        // A second monitor to the right of the first; bounds and work area both span x 1024 to
        // 2048 and y 0 to 768.
        run.Screens.List.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}});
        std::set<std::pair<int, int>> places;
        // Twelve seeds must give more than six distinct places, which shows that the new place
        // depends on the random seed and is not fixed.
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            RandomSeed(seed);
            // x 1500 lies on the second monitor and x 200 on the first.
            main.MovePanel(row.removeMonitor ? 1500 : 200, 150);
            main.HideControlPanel();
            // A second hide while parked would store the parked x, 8192, as the last place, which
            // lies off every screen.
            if (row.hideTwice)
                main.HideControlPanel();
            // Removing the second monitor while hidden leaves the stored x 1500 off every screen.
            // The monitor is put back afterwards so the next seed starts again with two.
            if (row.removeMonitor)
                run.Screens.List.resize(1);
            main.ShowControlPanel();
            if (row.removeMonitor)
                run.Screens.List.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}});
            // x must stay within 0 to 1024 - 402 - 1 = 621 and y within 0 to 768 - 297 - 1 = 470,
            // so the whole panel fits the first 1024 by 768 screen.
            EXPECT_GE(main.x(), 0);
            EXPECT_LE(main.x(), 1024 - 402 - 1);
            EXPECT_GE(main.y(), 0);
            EXPECT_LE(main.y(), 768 - 297 - 1);
            // The random place is also stored as the last place.
            EXPECT_EQ(main.PanelPlace(), QPoint(run.Settings().LastX, run.Settings().LastY));
            places.insert({main.x(), main.y()});
        }
        EXPECT_GT(places.size(), 6u);
    }
}

TEST(PanelPlace, CloseRequestHidesAndSavesSettingsOnly) {
    Panel run;
    ASSERT_TRUE(run.started);
    run.Desktop.Tray = true; // hiding behind the tray
    TfrmMain& main = run.Main();
    // The note is changed and marked modified, but its file keeps the text AddNote wrote. The file
    // check below therefore shows that the close did not save notes.
    TfrmNote* note = run.AddNote(50, 60);
    ASSERT_NE(note, nullptr);
    note->SetText("changed");
    note->SetModified(true);
    const std::string index = ReadFixture(run.IndexPath());
    main.MovePanel(220, 140);
    Child<QCheckBox>(main, "chkSnapNotes")->setChecked(true);

    // close returns false because the close is refused: the panel is only parked and hidden, and
    // the session does not end.
    EXPECT_FALSE(main.close());
    EXPECT_FALSE(run.Session().ClosingForReal());
    EXPECT_EQ(main.PanelPlace(), QPoint(8 * 1024, 140));
    const std::string ini = ReadFixture(run.IniPath());
    // The settings file holds the place, 220 and 140, and the snap option. The index and the note
    // file are unchanged, and the note stays modified.
    EXPECT_NE(ini.find("iLastX=220"), std::string::npos);
    EXPECT_NE(ini.find("iLastY=140"), std::string::npos);
    EXPECT_NE(ini.find("bSnapNotes=1"), std::string::npos);
    EXPECT_EQ(ReadFixture(run.IndexPath()), index);
    EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), note->NoteId())), "text");
    EXPECT_TRUE(note->IsModified());

    // the hide command does the same
    main.ShowControlPanel();
    main.MovePanel(230, 130);
    run.Find<QAction>("cmHideControlPanel")->trigger();
    EXPECT_EQ(main.PanelPlace(), QPoint(8 * 1024, 130));
    EXPECT_NE(ReadFixture(run.IniPath()).find("iLastX=230"), std::string::npos);
    main.ShowControlPanel();
    main.MovePanel(240, 120);
    Child<QPushButton>(main, "btnHide")->click();
    EXPECT_NE(ReadFixture(run.IniPath()).find("iLastX=240"), std::string::npos);
    EXPECT_EQ(ReadFixture(run.IndexPath()), index);
}

TEST(PanelOptions, SnapBoxesExcludeGridSnapping) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    QCheckBox* grid = Child<QCheckBox>(main, "chkSnapGrid");
    QCheckBox* edges = Child<QCheckBox>(main, "chkSnapEdges");
    QCheckBox* notes = Child<QCheckBox>(main, "chkSnapNotes");
    // Each row starts with all three boxes unchecked and then applies its steps in order. The rows
    // show that grid snapping and the other two exclude each other both ways, while edges and
    // notes can be on together.
    const struct {
        const char* what;
        std::vector<std::pair<QCheckBox*, bool>> steps;
        bool grid, edges, notes;
    } rows[] = {
        {"grid after both others",
         {{edges, true}, {notes, true}, {grid, true}},
         true,
         false,
         false},
        {"edges after grid",
         {{edges, true}, {notes, true}, {grid, true}, {edges, true}},
         false,
         true,
         false},
        {"notes after grid", {{grid, true}, {notes, true}}, false, false, true},
        {"edges and notes together", {{notes, true}, {edges, true}}, false, true, true},
        {"unchecking grid leaves the others", {{grid, true}, {grid, false}}, false, false, false},
        {"unchecking edges leaves notes",
         {{edges, true}, {notes, true}, {edges, false}},
         false,
         false,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (QCheckBox* box : {grid, edges, notes})
            box->setChecked(false);
        for (const auto& [box, on] : row.steps)
            box->setChecked(on);
        EXPECT_EQ(grid->isChecked(), row.grid);
        EXPECT_EQ(edges->isChecked(), row.edges);
        EXPECT_EQ(notes->isChecked(), row.notes);
    }
}

TEST(PanelArrange, MinimizeRestoreAndLostNotes) {
    Panel run;
    ASSERT_TRUE(run.started);
    // with no notes nothing happens
    run.Find<QAction>("cmMinimizeAll")->trigger();
    run.Find<QAction>("cmShowLostNotes")->trigger();
    EXPECT_TRUE(run.Session().Notes().empty());

    TfrmNote* a = run.AddNote(10, 10);
    TfrmNote* b = run.AddNote(300, 200);
    TfrmNote* c = run.AddNote(600, 400);
    ASSERT_TRUE(a && b && c);
    // b is minimised before Minimize All, which must leave it minimised rather than toggle it
    // back.
    b->Minimize();
    run.Find<QAction>("cmMinimizeAll")->trigger();
    for (TfrmNote* note : {a, b, c}) {
        EXPECT_TRUE(note->IsMinimized());
        // A minimised note's height shrinks to MinimizedSize.
        EXPECT_EQ(note->height(), TfrmNote::MinimizedSize);
    }
    a->Restore();
    run.Find<QAction>("cmMaximizeAll")->trigger();
    for (TfrmNote* note : {a, b, c}) {
        EXPECT_FALSE(note->IsMinimized());
        // Maximize All restores every note to 128 by 128, a included, although it had already been
        // restored.
        EXPECT_EQ(note->size(), QSize(128, 128));
    }

    const std::vector<TMonitor> monitors = run.Screens.Monitors();
    a->move(3000, 100);
    c->move(-500, -500);
    const QPoint stays = b->pos();
    // a's expected place comes from MoveOntoScreen for its 128 by 128 rectangle at 3000, 100,
    // whose right edge is 3128 and bottom edge 228.
    const TPoint aPlace = MoveOntoScreen(monitors, {3000, 100, 3128, 228});
    run.Find<QAction>("cmShowLostNotes")->trigger();
    EXPECT_EQ(a->pos(), QPoint(aPlace.X, aPlace.Y));
    // b was already on screen and keeps its place; c, at -500, -500, only has to end up wholly on
    // some monitor.
    EXPECT_EQ(b->pos(), stays);
    for (TfrmNote* note : {a, b, c})
        EXPECT_TRUE(RectOnScreen(monitors, note->x(), note->y(), note->width(), note->height()));
}

// The arrange menu's commands go on past a note whose file cannot be written (read-only, full
// disk): one error box, the other notes saved, the program running.
TEST(PanelArrange, NoteThatCannotBeSavedGivesOneErrorAndTheOthersAreSaved) {
    Panel run;
    ASSERT_TRUE(run.started);
    std::vector<TfrmNote*> notes{run.AddNote(10, 10), run.AddNote(300, 200), run.AddNote(600, 400)};
    run.Session().SaveAllNotesNow();
    for (TfrmNote* note : notes)
        note->SetText("changed " + std::to_string(note->NoteId()));
    const std::string stuck = NoteFileName(run.Folder.Path(), notes[0]->NoteId());
    // With only the owner's read permission, writing the first note's file fails.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(stuck), QFile::ReadOwner));

    run.Find<QAction>("cmMinimizeAll")->trigger();
    ASSERT_EQ(run.Prompt.Errors.size(), 1u);
    // There is exactly one error and it names the file that could not be written. That note stays
    // modified, while the other two are minimised and their files hold their new text.
    EXPECT_NE(run.Prompt.Errors[0].find(stuck), std::string::npos) << run.Prompt.Errors[0];
    EXPECT_TRUE(notes[0]->IsModified());
    for (TfrmNote* note : {notes[1], notes[2]}) {
        EXPECT_TRUE(note->IsMinimized());
        EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), note->NoteId())), note->Text());
    }
    // and the panel still answers
    run.Find<QAction>("cmMaximizeAll")->trigger();
    // A later command still runs and adds no second error.
    EXPECT_FALSE(notes[1]->IsMinimized());
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
}

// Two monitors side by side; then the right one is unplugged, or the left one shrinks. The
// screen signals only say that something changed; the monitors come from the fake.
TEST(PanelScreens, NotesAndPanelFollowTheMonitors) {
    // Each monitor is given as bounds and then work area; each work area stops 30 pixels above the
    // bottom of its bounds.
    const TMonitor left{{0, 0, 1024, 768}, {0, 0, 1024, 738}};
    const TMonitor right{{1024, 0, 2048, 768}, {1024, 0, 2048, 738}};
    const TMonitor smaller{{0, 0, 800, 600}, {0, 0, 800, 570}};
    struct Row {
        const char* what;
        std::vector<TMonitor> after;
        std::function<void()> signal;
        bool panelShown;
    };
    EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Each row gives the monitors left after the change, the signal that announces it and whether
    // the panel is shown; in the second row the panel is hidden before the change.
    const std::vector<Row> rows{
        {"unplugged, panel shown",
         {left},
         [screen] { Q_EMIT qGuiApp->screenRemoved(screen); },
         true},
        {"unplugged, panel hidden",
         {left},
         [screen] { Q_EMIT screen->geometryChanged(screen->geometry()); },
         false},
        {"work area shrinks",
         {smaller},
         [screen] { Q_EMIT screen->availableGeometryChanged(screen->availableGeometry()); },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Panel run;
        ASSERT_TRUE(run.started);
        run.Desktop.Tray = true; // hiding behind the tray
        TfrmMain& main = run.Main();
        run.Screens.List = {left, right};
        TfrmNote* stays = run.AddNote(100, 100);
        TfrmNote* onRight = run.AddNote(1500, 200);
        TfrmNote* corner = run.AddNote(700, 500); // off the smaller monitor only
        ASSERT_TRUE(stays && onRight && corner);
        // The panel starts at 1300, 300, on the right monitor, so both unplugging rows have to
        // move it.
        main.MovePanel(1300, 300);
        main.show();
        if (!row.panelShown)
            main.HideControlPanel();

        run.Screens.List = row.after;
        row.signal();
        row.signal(); // one unplugging sends several signals
        // Any reaction the program queued for the signals runs before the checks.
        QCoreApplication::processEvents();

        for (TfrmNote* note : {stays, onRight, corner})
            EXPECT_TRUE(
                RectOnScreen(row.after, note->x(), note->y(), note->width(), note->height()))
                << note->x() << "," << note->y();
        // A note that is already on the remaining monitor does not move.
        EXPECT_EQ(stays->pos(), QPoint(100, 100));
        const TMonitor& area = row.after.front();
        // After unplugging, the right-hand note moves to the nearest work area, x 1024 - 128 =
        // 896, keeping y 200, and the corner note fits and stays put. When the area shrinks, the
        // corner note moves to 800 - 128 = 672 and 570 - 128 = 442.
        if (row.after.front().Bounds.Right == 1024) {
            EXPECT_EQ(onRight->pos(), QPoint(1024 - 128, 200)); // the nearest work area
            EXPECT_EQ(corner->pos(), QPoint(700, 500));
        } else {
            EXPECT_EQ(corner->pos(), QPoint(800 - 128, 570 - 128));
        }
        EXPECT_EQ(main.isVisible(), row.panelShown);
        if (row.panelShown) {
            // wholly on the work area, frame and all, against its right edge, and remembered
            const QRect frame = main.frameGeometry();
            EXPECT_TRUE(
                RectOnScreen(row.after, frame.x(), frame.y(), frame.width(), frame.height()));
            // The frame's right edge meets the work area's right edge, so the frame and not just
            // the client area is kept on screen.
            EXPECT_EQ(frame.x() + frame.width(), area.WorkArea.Right);
            EXPECT_EQ(QPoint(run.Settings().LastX, run.Settings().LastY), main.PanelPlace());
        } else {
            // A hidden panel's remembered place becomes centred on the first monitor's bounds. For
            // a 402 by 297 panel on 1024 by 768 that is (1024 - 402) / 2 = 311 and (768 - 297) / 2
            // = 235, with integer division.
            const QPoint centre((area.Bounds.Right - main.width()) / 2,
                                (area.Bounds.Bottom - main.height()) / 2);
            EXPECT_EQ(QPoint(run.Settings().LastX, run.Settings().LastY), centre);
        }
    }
}

TEST(PanelTray, HintMenuAndIcon) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    EXPECT_EQ(Child<QSystemTrayIcon>(main, "TrayIcon")->toolTip(), QStringLiteral("Vorn v2.04b"));
    EXPECT_FALSE(Child<QAction>(main, "pmAppLabel")->isEnabled());

    // Reads one pixel of the tray icon drawn at 16 by 16.
    const auto pixel = [&main](int x, int y) {
        return Child<QSystemTrayIcon>(main, "TrayIcon")
            ->icon()
            .pixmap(16, 16)
            .toImage()
            .pixelColor(x, y);
    };
    const QColor builtInBody = pixel(8, 10);
    EXPECT_GT(builtInBody.red(), 200); // yellow
    EXPECT_GT(builtInBody.green(), 200);
    EXPECT_LT(builtInBody.blue(), 150);
    // The strip at y 2 is darker than the body at y 10.
    EXPECT_LT(pixel(8, 2).value(), builtInBody.value()); // the darker title strip

    const std::string file = run.Folder.File("tray.png");
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    // Setting the tray icon path through the live settings changes the icon at once, without a
    // restart.
    run.Session().Live().Set(&TAppSettings::TrayIcon, file);
    EXPECT_EQ(pixel(8, 10), QColor(255, 0, 0));

    // A path that does not exist brings the built-in icon back.
    run.Session().Live().Set(&TAppSettings::TrayIcon, run.Folder.File("missing.png"));
    EXPECT_EQ(pixel(8, 10), builtInBody);
}

// Counts the paint events of each note's title bar.
class TitlePaints : public QObject {
public:
    // Installs itself as event filter on each note's child named pb. Painted answers per note, in
    // the order given here, whether a paint event reached that child since the last Clear.
    explicit TitlePaints(const std::vector<TfrmNote*>& notes) {
        for (TfrmNote* note : notes) {
            QWidget* title = note->findChild<QWidget*>(QStringLiteral("pb"));
            title->installEventFilter(this);
            Titles_.push_back(title);
        }
    }
    std::vector<bool> Painted() const {
        std::vector<bool> painted;
        for (QWidget* title : Titles_)
            painted.push_back(Painted_.count(title) > 0);
        return painted;
    }
    void Clear() { Painted_.clear(); }

protected:
    // Never consumes the event, so the title still paints normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted_.insert(watched);
        return false;
    }

private:
    std::vector<QWidget*> Titles_;
    std::set<QObject*> Painted_;
};

TEST(PanelOptions, TitleEditRepaintsEveryNoteAndIndicatorBoxesTheRolledUpOnes) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    TfrmNote* open = run.AddNote(10, 10);
    TfrmNote* rolled = run.AddNote(300, 10);
    ASSERT_TRUE(open && rolled);
    rolled->Minimize();
    QCoreApplication::processEvents(); // the windows are exposed
    TitlePaints paints({open, rolled});
    // Changing the title template repaints both title bars. Toggling the read-only or stay-on-top
    // indicators repaints only the minimised note.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<bool> painted;
    } rows[] = {
        {"title template",
         [&] { Child<QLineEdit>(main, "edtNotesTitle")->setText(QStringLiteral("Note $id$")); },
         {true, true}},
        {"read-only marks",
         [&] { Child<QCheckBox>(main, "chkShowReadOnly")->toggle(); },
         {false, true}},
        {"stay-on-top marks",
         [&] { Child<QCheckBox>(main, "chkShowOnTop")->toggle(); },
         {false, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        paints.Clear();
        row.change();
        EXPECT_EQ(paints.Painted(), row.painted);
    }
    // $id$ in the template is replaced by the note's number.
    EXPECT_EQ(open->TitleText(), QStringLiteral("Note %1").arg(open->NoteId()));
}

TEST(PanelOptions, StartupBoxWritesAndRemovesTheAutostartEntry) {
    const std::string ini = "[Strings]\r\nsIdentity=tester\r\n[Booleans]\r\nbStartup=1\r\n";
    Panel run(ini);
    ASSERT_TRUE(run.started);
    // The autostart entry is a desktop file in the fixture's autostart folder.
    const std::string entry = run.Autostart.File("vorn.desktop");
    // written at the start because the setting is on
    const std::string text = ReadFixture(entry);
    EXPECT_NE(text.find("Exec=" + QCoreApplication::applicationFilePath().toStdString()),
              std::string::npos);
    EXPECT_NE(text.find("Comment=Vorn - Qwerl Software"), std::string::npos);

    // Unchecking removes the entry and checking writes it again. Unchecking once the file is
    // already gone leaves no error.
    Child<QCheckBox>(run.Main(), "chkStartup")->setChecked(false);
    EXPECT_FALSE(FileExists(entry));
    Child<QCheckBox>(run.Main(), "chkStartup")->setChecked(true);
    EXPECT_TRUE(FileExists(entry));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(entry)));
    Child<QCheckBox>(run.Main(), "chkStartup")->setChecked(false); // nothing to remove
    EXPECT_FALSE(FileExists(entry));
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

// The page that each command opened: a file address of an existing file, and its fragment.
std::pair<std::string, std::string> OpenedPage(const std::string& address) {
    // StrictMode rejects invalid characters such as a raw blank, so isValid fails unless the
    // address is properly encoded.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << address;
    EXPECT_TRUE(url.isLocalFile()) << address;
    // Only EXPECT is used here, because ASSERT needs a function that returns void and this helper
    // returns a value.
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << address;
    return {url.toLocalFile().toStdString(), url.fragment().toStdString()};
}

TEST(PanelOptions, AutostartEntryCarriesTheVornHomeTheProgramWasStartedWith) {
    const std::string ini = "[Strings]\r\nsIdentity=tester\r\n[Booleans]\r\nbStartup=1\r\n";
    {
        // Given a notes home with a blank in it, Exec sets the home variable through env, quoted
        // as one argument. Without one, Exec is just the program path.
        Panel run(ini, "/data/my notes/");
        ASSERT_TRUE(run.started);
        const std::string program = QCoreApplication::applicationFilePath().toStdString();
        const std::string text = ReadFixture(run.Autostart.File("vorn.desktop"));
        EXPECT_NE(text.find("\nExec=env \"VORN_HOME=/data/my notes/\" " + program + "\n"),
                  std::string::npos)
            << text;
    }
    {
        Panel run(ini);
        ASSERT_TRUE(run.started);
        const std::string program = QCoreApplication::applicationFilePath().toStdString();
        const std::string text = ReadFixture(run.Autostart.File("vorn.desktop"));
        EXPECT_NE(text.find("\nExec=" + program + "\n"), std::string::npos) << text;
    }
}

TEST(PanelCommands, FolderAndHelpPage) {
    Panel run;
    ASSERT_TRUE(run.started);
    // The help page is installed beside the program, in a folder with a blank in its name.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(run.Program.File("help"))));
    const std::string page = run.Program.File("help/index.html");
    WriteFixture(page, "<html></html>");
    const std::string notes = run.Folder.Path() + "vornnotes";
    run.Find<QAction>("mmOpenNotesFolderinWindowsExplorer")->trigger();
    run.Find<QAction>("cmQuickHelp")->trigger();
    run.Find<QAction>("cmMakerHomepage")->trigger();
    run.Find<QAction>("cmCheckforUpdates")->trigger();
    // The About box's link, clicked while the box is open.
    QString shownLink;
    // The about box is modal, so its dialog loop blocks inside trigger. This zero-delay timer runs
    // in that loop, reads the link, clicks it and accepts the box.
    QTimer::singleShot(0, &run.Main(), [&shownLink] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shownLink = about->lblWeb->text();
        // The link's own argument is ignored: the address opened is the help page, as the fifth
        // recorded open shows.
        Q_EMIT about->lblWeb->linkActivated(QStringLiteral("ignored"));
        about->accept();
    });
    run.Find<QAction>("cmAbout")->trigger();
    // Five opens, in order: the notes folder, then the help page for quick help, the maker page,
    // updates and the about link. The four pages all resolve to the installed file and differ only
    // in fragment.
    ASSERT_EQ(run.Desktop.Opened.size(), 5u);
    EXPECT_EQ(run.Desktop.Opened[0], notes);
    for (size_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(OpenedPage(run.Desktop.Opened[i]).first, page);
    }
    EXPECT_EQ(OpenedPage(run.Desktop.Opened[1]).second, "");
    EXPECT_EQ(OpenedPage(run.Desktop.Opened[2]).second, "");
    EXPECT_EQ(OpenedPage(run.Desktop.Opened[3]).second, "updates");
    EXPECT_EQ(OpenedPage(run.Desktop.Opened[4]).second, "");
    // The href holds the page's fully encoded file address, while the label text also shows the
    // plain path.
    EXPECT_TRUE(shownLink.contains(
        QStringLiteral("href=\"%1\"")
            .arg(QUrl::fromLocalFile(QString::fromStdString(page)).toString(QUrl::FullyEncoded))))
        << shownLink.toStdString();
    EXPECT_TRUE(shownLink.contains(QString::fromStdString(page))) << shownLink.toStdString();
    EXPECT_TRUE(run.Prompt.Messages.empty());

    // only the folder's failure is reported
    run.Desktop.Succeeds = false;
    for (const char* item : {"mmOpenNotesFolderinWindowsExplorer", "cmQuickHelp", "cmMakerHomepage",
                             "cmCheckforUpdates"})
        run.Find<QAction>(item)->trigger();
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{"Cannot open Folder \"" + notes + "\""});
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

TEST(PanelCommands, HelpPageThatIsNotInstalledIsSaidSo) {
    Panel run;
    ASSERT_TRUE(run.started);
    run.Find<QAction>("cmQuickHelp")->trigger();
    run.Find<QAction>("cmCheckforUpdates")->trigger();
    // When the help file is missing, nothing is opened and each of the two commands shows the same
    // message.
    EXPECT_TRUE(run.Desktop.Opened.empty());
    const std::string message =
        "The help page \"" + run.Program.File("help/index.html") + "\" is not installed.";
    EXPECT_EQ(run.Prompt.Messages, (std::vector<std::string>{message, message}));
}

TEST(PanelTray, ChosenIconIsShownAndStoredUnlessItCannotBeLoaded) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    const auto pixel = [&main] {
        return Child<QSystemTrayIcon>(main, "TrayIcon")
            ->icon()
            .pixmap(16, 16)
            .toImage()
            .pixelColor(8, 10);
    };
    const QColor builtIn = pixel();
    // The icon folder starts as tray_icons inside the notes folder.
    EXPECT_EQ(run.Settings().ICODir, run.Folder.Path() + "tray_icons");

    // cancelled
    run.Find<QAction>("cmChooseTrayIcon")->trigger();
    // With no files queued, the dialog is cancelled. It opened with the icon folder, an icon
    // filter written as description|pattern pairs, and ico as the default extension.
    ASSERT_EQ(run.Dialogs.Opened.size(), 1u);
    EXPECT_EQ(run.Dialogs.Opened[0].InitialDir, run.Folder.Path() + "tray_icons");
    EXPECT_EQ(run.Dialogs.Opened[0].Filter, "图标文件 (*.ico)|*.ico|所有文件 (*.*)|*.*");
    EXPECT_EQ(run.Dialogs.Opened[0].DefaultExt, "ico");
    EXPECT_EQ(pixel(), builtIn);

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(run.Folder.File("icons"))));
    const std::string bad = run.Folder.File("icons/broken.ico");
    // A file that is not an image gives one error and leaves the icon, the setting and the
    // settings file unchanged.
    WriteFixture(bad, "not an image");
    run.Dialogs.Files = {bad};
    run.Find<QAction>("pmChooseTrayIcon")->trigger();
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_EQ(pixel(), builtIn);
    EXPECT_TRUE(run.Settings().TrayIcon.empty());
    EXPECT_EQ(ReadFixture(run.IniPath()), "[Strings]\r\nsIdentity=tester\r\n");

    const std::string good = run.Folder.File("icons/green.png");
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(good)));
    run.Dialogs.Files = {good};
    run.Find<QAction>("pmChooseTrayIcon")->trigger();
    EXPECT_EQ(pixel(), QColor(0, 255, 0));
    EXPECT_EQ(run.Settings().TrayIcon, good);
    // A good choice makes the icon folder the chosen file's folder, with a trailing slash, and
    // writes both values to the settings file.
    EXPECT_EQ(run.Settings().ICODir, run.Folder.File("icons/"));
    const std::string saved = ReadFixture(run.IniPath());
    EXPECT_NE(saved.find("sTrayIcon=" + good), std::string::npos);
    EXPECT_NE(saved.find("sICODir=" + run.Folder.File("icons/")), std::string::npos);
}

TEST(PanelOptions, DefaultFontFromTheFontDialog) {
    Panel run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    EXPECT_EQ(Child<QLabel>(main, "lblFont")->text(), QStringLiteral("MS Sans Serif 8pt"));
    Child<QPushButton>(main, "btnFont")->click(); // cancelled
    ASSERT_EQ(run.Dialogs.FontsShown.size(), 1u);
    EXPECT_EQ(run.Dialogs.FontsShown[0].Name, "MS Sans Serif");
    EXPECT_EQ(run.Dialogs.FontsShown[0].Size, 8);
    // Cancelling the font dialog writes nothing to the settings file.
    EXPECT_EQ(ReadFixture(run.IniPath()), "[Strings]\r\nsIdentity=tester\r\n");

    // The colour 0x0000FF is shown as red (255, 0, 0) and saved as 255, so red sits in the low
    // byte of this value.
    run.Dialogs.Fonts = {{"DejaVu Serif", 12, 0x0000FF}};
    Child<QPushButton>(main, "btnFont")->click();
    EXPECT_EQ(Child<QLabel>(main, "lblFont")->text(), QStringLiteral("DejaVu Serif 12pt"));
    EXPECT_EQ(Child<QLabel>(main, "lblFont")->font().pointSize(), 12);
    EXPECT_EQ(Child<QLabel>(main, "lblFont")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    const std::string saved = ReadFixture(run.IniPath());
    for (const char* line :
         {"sDefaultFontName=DejaVu Serif", "iDefaultFontSize=12", "iDefaultFontColor=255"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    // notes made from now on use it
    TfrmNote* note = run.Session().Factory().CreateNewNote("");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->BodyFont().pointSize(), 12);
    EXPECT_EQ(note->FontColor(), 0x0000FF);
}

} // namespace
