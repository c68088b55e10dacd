// The program as an English-speaking user sees it: the English translation from the build,
// chosen from the system locale as at start.
#include "PanelRun.h"
#include "platform/UQtLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <map>

namespace {

// English as the desktop session sets it, before Qt reads the locale.
struct English : Panel {
    static Panel* Start() {
        qputenv("LANG", "en_US.UTF-8");
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            qunsetenv(name);
        EnsureApplication();
        static const QString language =
            InstallTranslations(QString::fromUtf8(VORN_TRANSLATIONS_DIR));
        EXPECT_EQ(language, QStringLiteral("en"));
        return new Panel;
    }
};

bool LooksUntranslated(const QString& text) {
    static const QRegularExpression foreign(
        QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]|Windows|XP|Explorer"));
    return foreign.match(text).hasMatch();
}

// Every caption, tooltip and menu entry a user can see in and below `root`.
QStringList VisibleTexts(const QObject& root) {
    QStringList texts;
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QLabel* label : root.findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* group : root.findChildren<QGroupBox*>())
        texts << group->title();
    for (const QAction* action : root.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    for (const QTabWidget* tabs : root.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    return texts;
}

// The mnemonic letter of a caption ("Save &all" -> 'a'), 0 for none; "&&" is a plain "&".
QChar Mnemonic(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

// Every visible entry of `menu` has a mnemonic of its own; submenus likewise.
void ExpectMnemonics(const QMenu& menu) {
    std::map<QChar, QString> taken;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        const QString caption = action->text();
        const QChar letter = Mnemonic(caption);
        EXPECT_FALSE(letter.isNull()) << menu.objectName().toStdString() << ": "
                                      << caption.toStdString() << " has no mnemonic";
        if (letter.isNull())
            continue;
        const auto [place, fresh] = taken.emplace(letter, caption);
        EXPECT_TRUE(fresh) << menu.objectName().toStdString() << ": " << caption.toStdString()
                           << " and " << place->second.toStdString() << " share a mnemonic";
        if (action->menu() != nullptr)
            ExpectMnemonics(*action->menu());
    }
}

TEST(English, ThePanelTheTrayMenuAndTheNoteMenuSpeakEnglishAsALinuxProgram) {
    std::unique_ptr<Panel> run(English::Start());
    ASSERT_TRUE(run->started);
    TfrmNote* note = run->AddNote(100, 100);
    ASSERT_NE(note, nullptr);

    auto* tabs = run->Find<QTabWidget>("pcMain");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles.join(QLatin1Char('|')),
              QStringLiteral("General|Network|Vorn-Notes|Appearance|Log"));
    EXPECT_EQ(run->Find<QAbstractButton>("chkStartup")->text(),
              QStringLiteral("Start Vorn when I log in"));
    EXPECT_EQ(run->Find<QAction>("mmOpenNotesFolderinWindowsExplorer")->text(),
              QStringLiteral("&Open notes folder"));
    EXPECT_EQ(Child<QAction>(note->NoteMenu(), "pmDelete")->text(),
              QStringLiteral("&Delete this note\tCtrl+F4"));
    EXPECT_EQ(run->Find<QAction>("pmCreateVornNote")->text(), QStringLiteral("New &note"));

    QStringList seen = VisibleTexts(run->Main()) + VisibleTexts(note->NoteMenu());
    for (const QString& text : seen)
        EXPECT_FALSE(LooksUntranslated(text)) << text.toStdString();
}

TEST(English, EveryMenuEntryHasAMnemonicOfItsOwn) {
    std::unique_ptr<Panel> run(English::Start());
    ASSERT_TRUE(run->started);
    TfrmNote* note = run->AddNote(100, 100);
    ASSERT_NE(note, nullptr);
    for (const QAction* top : run->Find<QMenuBar>("mmMain")->actions())
        ExpectMnemonics(*top->menu());
    ExpectMnemonics(*run->Find<QMenu>("pmTray"));
    ExpectMnemonics(note->NoteMenu());
    ExpectMnemonics(*run->Find<QMenu>("ppmNotes"));

    // The panel's window: the menu bar's titles and the buttons share one set of Alt keys.
    std::map<QChar, QString> taken;
    QStringList captions;
    for (const QAction* top : run->Find<QMenuBar>("mmMain")->actions())
        captions << top->text();
    for (const char* name : {"btnExit", "btnHide"})
        captions << run->Find<QAbstractButton>(name)->text();
    for (const QString& caption : captions) {
        const QChar letter = Mnemonic(caption);
        ASSERT_FALSE(letter.isNull()) << caption.toStdString();
        EXPECT_TRUE(taken.emplace(letter, caption).second) << caption.toStdString();
    }
}

TEST(English, MnemonicsAndShortcutsWorkInTheTranslatedMenus) {
    std::unique_ptr<Panel> run(English::Start());
    ASSERT_TRUE(run->started);
    TfrmNote* note = run->AddNote(100, 100);
    ASSERT_NE(note, nullptr);
    const size_t before = run->Session().Notes().size();

    // A letter in the open tray menu runs its entry: N makes a note.
    auto* tray = run->Find<QMenu>("pmTray");
    tray->popup(QPoint(10, 10));
    QTest::keyClick(tray, Qt::Key_N);
    EXPECT_EQ(run->Session().Notes().size(), before + 1);
    EXPECT_FALSE(tray->isVisible());

    // So in the note's menu.
    QMenu& menu = note->NoteMenu();
    menu.popup(QPoint(10, 10));
    QTest::keyClick(&menu, Qt::Key_N);
    EXPECT_EQ(run->Session().Notes().size(), before + 2);

    // F4 from a note, as the window system delivers it.
    note->activateWindow();
    QApplication::setActiveWindow(note);
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(note->windowHandle(), &f4);
    EXPECT_EQ(run->Session().Notes().size(), before + 3);
}

} // namespace
