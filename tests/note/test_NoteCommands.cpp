/*
 * Tests the note window's commands as a user reaches them: released keys mapped through the
 * NoteKeyCommand table, the context menu and its Appearance submenu, colour and font dialogs,
 * import, export and the external editor, dropped files, and title-bar and grip gestures with
 * snapping. Each test builds a TfrmNote against a FakeHost whose fakes queue dialog answers and
 * record the commands run, dialogs shown, prompts, shell opens and settings. Tests drive the note
 * by sending Qt key, drag or drop events or by triggering menu actions, then inspect those records
 * and the note file on disk.
 */
#include "FakeHost.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UNoteBody.h"
#include "note/UfrmNote.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture shared by the key, menu and gesture tests; DroppedFiles extends it with a drop helper.
class NoteCommands : public ::testing::Test {
protected:
    // The application must exist before any widget is built. The note's id 7 names its file in the
    // fake folder and appears in recorded commands such as "send 7". Its position (100, 200) and
    // size 200 x 150 are the starting geometry that the gesture tests compute positions from.
    NoteCommands() {
        EnsureApplication();
        note = std::make_unique<TfrmNote>(host);
        note->SetNoteId(7);
        note->move(100, 200);
        note->resize(200, 150);
        note->show();
    }

    // Typed keys go to this inner editor, not to the note window, so Key() sends its events here.
    QPlainTextEdit& Editor() { return *note->Body().Editor(); }
    // A key pressed and released in the body, as typing does it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
        // The press delivers any typed text to the editor; the release is where the note runs a
        // command from the key table (see the release-only Ctrl+A in
        // KeysActWhenReleasedInTheBody).
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&Editor(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&Editor(), &release);
    }
    // findChild searches recursively, so this also finds entries inside the Appearance submenu,
    // such as pmBackgroundColor and pmFont.
    QAction& Entry(const char* name) {
        auto* action = note->NoteMenu().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
    // Absolute path of a file inside the fake host's temporary folder.
    std::string File(const char* name) const { return host.Folder.File(name); }

    // host is declared before note, so it is built first and destroyed last; the note is
    // constructed with the host and outlives none of its fakes.
    FakeHost host;
    std::unique_ptr<TfrmNote> note;
};

// ---- keys -------------------------------------------------------------------------------------

TEST(NoteKeys, TableOfReleasedKeys) {
    using C = TNoteKeyCommand;
    // Short names keep each table row on one line.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Each row is a released key, the modifiers held with it, and the command the table must give.
    // Ctrl+Shift+A and Shift+Alt+F2 show that extra modifiers are ignored for those keys. The
    // keypad modifier does not stop F11 from meaning FontColor, while Shift+F11 and Alt+F11 give
    // None.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        TNoteKeyCommand want;
    } rows[] = {
        {Qt::Key_A, ctrl, C::SelectAll},
        {Qt::Key_A, ctrl | shift, C::SelectAll},
        {Qt::Key_A, none, C::None},
        {Qt::Key_S, ctrl, C::Save},
        {Qt::Key_S, none, C::None},
        {Qt::Key_F2, none, C::ControlPanel},
        {Qt::Key_F2, shift | alt, C::ControlPanel},
        {Qt::Key_F4, ctrl, C::Delete},
        {Qt::Key_F4, none, C::None},
        {Qt::Key_F4, shift, C::None},
        {Qt::Key_F5, none, C::None},
        {Qt::Key_F6, none, C::None},
        {Qt::Key_F9, none, C::BackgroundColor},
        {Qt::Key_F10, ctrl, C::NewRandomColor},
        {Qt::Key_F11, ctrl, C::Font},
        {Qt::Key_F11, ctrl | shift, C::Font},
        {Qt::Key_F11, none, C::FontColor},
        {Qt::Key_F11, Qt::KeypadModifier, C::FontColor},
        {Qt::Key_F11, shift, C::None},
        {Qt::Key_F11, alt, C::None},
        {Qt::Key_F12, alt, C::NewRandomFontColor},
    };
    for (const auto& row : rows) {
        // The key is printed in hex with the raw modifier bits, so a failing row can be found in
        // the table.
        SCOPED_TRACE(testing::Message() << std::hex << row.key << " " << row.modifiers.toInt());
        EXPECT_EQ(NoteKeyCommand(row.key, row.modifiers), row.want);
    }
}

TEST_F(NoteCommands, KeysActWhenReleasedInTheBody) {
    // Plain letters carry their text in the press, so they are typed into the body.
    Key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Key(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(note->Text(), "ab") << "letters reach the body";
    EXPECT_TRUE(note->IsModified());

    // The cursor starts with no selection, so any selection afterwards comes from the command.
    Editor().moveCursor(QTextCursor::End);
    QKeyEvent selectAll(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(&Editor(), &selectAll); // the release alone selects
    EXPECT_EQ(Editor().textCursor().selectedText(), QStringLiteral("ab"));

    // Ctrl+S writes the body to note 7's file and clears the modified flag.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "ab");
    EXPECT_FALSE(note->IsModified());

    // F2 runs the program-level "panel" command on the host.
    Key(Qt::Key_F2);
    EXPECT_EQ(host.Commands, std::vector<std::string>{"panel"});

    // Starts from an empty record so the next checks see only what these keys open.
    host.Dialog.ColorsShown.clear();
    // Shift+F11 maps to None in the table, so neither dialog opens.
    Key(Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_TRUE(host.Dialog.ColorsShown.empty());
    EXPECT_TRUE(host.Dialog.FontsShown.empty());
    // F11 opens the colour dialog seeded with the current font colour.
    Key(Qt::Key_F11);
    EXPECT_EQ(host.Dialog.ColorsShown, std::vector<int32_t>{note->FontColor()});
    Key(Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(host.Dialog.FontsShown.size(), 1u);
    // F9 opens the colour dialog again, this time seeded with the note's background colour.
    Key(Qt::Key_F9);
    EXPECT_EQ(host.Dialog.ColorsShown.back(), note->NoteColor());
    EXPECT_EQ(note->Text(), "ab") << "no key of the table typed anything";
}

// A minimized note sends the key release straight to the note window, which still runs the F2
// command.
TEST_F(NoteCommands, KeysReachTheNoteWithoutAnEditorToo) {
    note->Minimize();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(note.get(), &release);
    EXPECT_EQ(host.Commands, std::vector<std::string>{"panel"});
}

TEST_F(NoteCommands, CtrlF4DeletesAndAsksForAReadOnlyNote) {
    // Saves first so that a note file exists on disk; the deletion below is checked through the
    // deleted-note file name.
    note->SaveText();
    note->SetReadOnly(true);
    // The fake prompter answers no to the first question, so the read-only note must survive.
    host.Prompter.Answers = {false};
    Key(Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(host.Prompter.Questions.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test on the question.
    EXPECT_EQ(host.Prompter.Questions[0].rfind("This is a Read-Only VornNote!\r\n", 0), 0u);
    EXPECT_TRUE(host.Unregistered.empty());

    note->SetReadOnly(false);
    // Deleting the note destroys the widget through a deferred delete, so ownership leaves the
    // unique_ptr to avoid a second delete. QPointer turns null once the object is gone.
    QPointer<TfrmNote> watch(note.release());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::ControlModifier);
    // Sent to the body widget rather than the editor, which also reaches the command.
    QApplication::sendEvent(&watch->Body(), &release);
    // Runs the pending deferred deletes, without which the note would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(host.Prompter.Questions.size(), 1u) << "an ordinary note goes without asking";
    // The note unregisters itself with its id, and its file is moved to the deleted-note name in
    // the same folder.
    EXPECT_EQ(host.Unregistered, std::vector<int32_t>{7});
    EXPECT_TRUE(FileExists(DeletedNoteFileName(host.Folder.Path(), 7)));
}

// ---- the menu ---------------------------------------------------------------------------------

TEST_F(NoteCommands, MenuEntriesInOrder) {
    // The menu returned here is the one whose entries the whole test compares.
    QMenu& menu = note->NoteMenu();
    // name, caption with the shown key after a tab; "-" a separator
    const std::vector<std::pair<std::string, std::string>> want = {
        {"pmControlPanel", "&控制面板\tF2"},
        {"-", ""},
        {"pmSaveVornNote", "保存这个VornNote\tCtrl+S"},
        {"pmSendNoteOverNetwork", "通过网络发送这个 Vorn-Note (&S)...\tF5"},
        {"-", ""},
        {"", "外观（颜色＆字体）(&&A)"},
        {"-", ""},
        {"pmImportTextFile", "导入文本文件(&I)"},
        {"pmExportTextFile", "导出文本文件(&E)"},
        {"cmOpeninDefaultTextEditor", "打开默认的文本编辑器(&O)"},
        {"-", ""},
        {"pmNewVornNote", "新建 Vorn-Note(&N)\tF4"},
        {"pmNewVornChat", "&新建 Vorn-Chat\tF6"},
        {"pmDelete", "删除这个便笺(&D)\tCtrl+F4"},
        {"-", ""},
        {"pmReadOnly", "只读(&R)"},
        {"pmStayOnTop", "保持在最前面(&T)"},
        {"-", ""},
        {"pmExitApplication", "退出应用(&X)..."},
    };
    // Separators become the pair ("-", "") so they compare against the "-" rows of the wanted
    // list.
    std::vector<std::pair<std::string, std::string>> got;
    for (QAction* action : menu.actions())
        got.push_back(action->isSeparator() ? std::pair<std::string, std::string>{"-", ""}
                                            : std::pair{action->objectName().toStdString(),
                                                        action->text().toStdString()});
    EXPECT_EQ(got, want);

    // The Appearance submenu is found by its object name; its own action, at index 5, has an empty
    // object name.
    QMenu* appearance = menu.findChild<QMenu*>(QStringLiteral("pmAppearance"));
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(menu.actions()[5]->menu(), appearance);
    std::vector<std::string> sub;
    for (QAction* action : appearance->actions())
        sub.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(sub, (std::vector<std::string>{"背景颜色(&B)\tF9", "新的随机颜色(&R)\tF10", "-",
                                             "字体(&F)\tCtrl+F11", "字体颜色(&O)\tF11",
                                             "新的随机字体颜色(&N)\tF12"}));

    // The chat entry exists in the menu but is both hidden and disabled.
    EXPECT_FALSE(Entry("pmNewVornChat").isVisible());
    EXPECT_FALSE(Entry("pmNewVornChat").isEnabled());
    for (QAction* action : menu.actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << "the note's keys act, not the menu's";
}

TEST_F(NoteCommands, CheckMarksFollowTheFlagsAndTheEntriesToggleThem) {
    EXPECT_FALSE(Entry("pmReadOnly").isChecked());
    EXPECT_FALSE(Entry("pmStayOnTop").isChecked());
    note->SetReadOnly(true);
    note->SetStayOnTop(true);
    // The menu is fetched again after the flags change; the check marks are expected to match the
    // flags at that point, not when they were set.
    note->NoteMenu();
    EXPECT_TRUE(Entry("pmReadOnly").isChecked());
    EXPECT_TRUE(Entry("pmStayOnTop").isChecked());

    // Each trigger toggles its flag, here from on to off; read-only reaches the body editor as
    // well.
    Entry("pmReadOnly").trigger();
    Entry("pmStayOnTop").trigger();
    EXPECT_FALSE(note->IsReadOnly());
    EXPECT_FALSE(note->Body().IsReadOnly());
    EXPECT_FALSE(note->IsOnTop());
    note->NoteMenu();
    EXPECT_FALSE(Entry("pmReadOnly").isChecked());
    EXPECT_FALSE(Entry("pmStayOnTop").isChecked());

    // read-only saves what was typed first
    note->SetText("typed");
    // Switching to read-only writes the typed text to note 7's file before the flag changes.
    Entry("pmReadOnly").trigger();
    EXPECT_TRUE(note->IsReadOnly());
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "typed");
}

TEST_F(NoteCommands, EntriesReachTheProgramsCommands) {
    // SetText leaves unsaved text, so the first save must write it.
    note->SetText("unsaved");
    Entry("pmSaveVornNote").trigger();
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "unsaved");
    Entry("pmSaveVornNote").trigger(); // saves although nothing changed
    EXPECT_FALSE(note->IsModified());

    Entry("pmControlPanel").trigger();
    // The send command carries the note's id, recorded as "send 7".
    Entry("pmSendNoteOverNetwork").trigger();
    Entry("pmNewVornNote").trigger();
    EXPECT_EQ(host.Commands, (std::vector<std::string>{"panel", "send 7", "new"}));

    // exiting destroys every note, this one too, so it waits until the menu has returned
    Entry("pmExitApplication").trigger();
    // The exit command is queued, so nothing is recorded until events are processed.
    EXPECT_EQ(host.Commands.size(), 3u);
    // Runs the queued exit, which records "exit" as the fourth command.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.Commands.back(), "exit");
}

// ---- colours and font -------------------------------------------------------------------------

TEST_F(NoteCommands, ColourCommandsChangeTheLookButNotTheText) {
    note->SetNoteColor(PackColor(10, 20, 30));
    // The fake dialog hands out queued answers one per call; once the queue is empty a call counts
    // as cancelled.
    host.Dialog.Colors = {PackColor(200, 100, 50)};
    // The colour dialog is seeded with the current note colour and returns the queued colour.
    Entry("pmBackgroundColor").trigger();
    EXPECT_EQ(host.Dialog.ColorsShown, std::vector<int32_t>{PackColor(10, 20, 30)});
    EXPECT_EQ(note->NoteColor(), PackColor(200, 100, 50));
    // The title's colours are derived anew from the new note colour.
    EXPECT_EQ(note->TitleColors(), TitleColorsFor(PackColor(200, 100, 50)));
    Entry("pmBackgroundColor").trigger(); // cancelled
    EXPECT_EQ(note->NoteColor(), PackColor(200, 100, 50));

    note->SetBodyFont("DejaVu Sans", 9, PackColor(1, 2, 3));
    host.Dialog.Colors = {PackColor(0, 0, 255)};
    Entry("pmFontColor").trigger();
    EXPECT_EQ(host.Dialog.ColorsShown.back(), PackColor(1, 2, 3));
    EXPECT_EQ(note->FontColor(), PackColor(0, 0, 255));
    // The font colour reaches the editor's text palette entry.
    EXPECT_EQ(Editor().palette().color(QPalette::Text), QColor(0, 0, 255));
    Entry("pmFontColor").trigger(); // cancelled
    EXPECT_EQ(note->FontColor(), PackColor(0, 0, 255));

    // random colours: a run of draws that all gave the old colour would be no change at all
    bool noteChanged = false;
    bool fontChanged = false;
    // Five rounds, each drawing a new random note colour and font colour; the title colours must
    // always follow the note colour.
    for (int i = 0; i < 5; ++i) {
        const TColor before = note->NoteColor();
        const TColor fontBefore = note->FontColor();
        Entry("pmNewRandomColor").trigger();
        Entry("pmNewRandomFontColor").trigger();
        noteChanged = noteChanged || note->NoteColor() != before;
        fontChanged = fontChanged || note->FontColor() != fontBefore;
        EXPECT_EQ(note->TitleColors(), TitleColorsFor(note->NoteColor()));
    }
    EXPECT_TRUE(noteChanged);
    EXPECT_TRUE(fontChanged);
    // Colour changes alter only the look, so the note's text is not marked modified.
    EXPECT_FALSE(note->IsModified());
}

TEST_F(NoteCommands, FontDialogStartsWithTheBodyFontAndSetsFaceSizeAndColour) {
    note->SetBodyFont("DejaVu Sans", 9, PackColor(1, 2, 3));
    // One queued answer: face, point size and colour.
    host.Dialog.Fonts = {{"DejaVu Serif", 14, PackColor(128, 0, 0)}};
    Entry("pmFont").trigger();
    ASSERT_EQ(host.Dialog.FontsShown.size(), 1u);
    // The dialog starts from the body's face, size and colour.
    EXPECT_EQ(host.Dialog.FontsShown[0].Name, "DejaVu Sans");
    EXPECT_EQ(host.Dialog.FontsShown[0].Size, 9);
    EXPECT_EQ(host.Dialog.FontsShown[0].Color, PackColor(1, 2, 3));
    EXPECT_EQ(note->BodyFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(note->BodyFont().pointSize(), 14);
    EXPECT_EQ(note->FontColor(), PackColor(128, 0, 0));
    // Only the body font changes; the note window's own font, used by the title, stays as it was.
    EXPECT_NE(note->font().family(), QStringLiteral("DejaVu Serif")) << "the title keeps its font";

    Entry("pmFont").trigger(); // cancelled
    EXPECT_EQ(note->BodyFont().pointSize(), 14);
    // Neither a font change nor a cancelled dialog marks the text modified.
    EXPECT_FALSE(note->IsModified());
}

// ---- import, export, editor -------------------------------------------------------------------

TEST_F(NoteCommands, ImportTakesTheWholeFileUnmodifiedAndRemembersItsFolder) {
    note->SetText("old text");
    note->SaveText();
    host.Settings.LastImportDir = "/somewhere/";
    // An empty path from the file dialog counts as cancelled: text and remembered folder stay as
    // they were.
    host.Dialog.Files = {""}; // cancelled
    Entry("pmImportTextFile").trigger();
    EXPECT_EQ(note->Text(), "old text");
    EXPECT_EQ(host.Settings.LastImportDir, "/somewhere/");

    QDir().mkdir(QString::fromStdString(File("in")));
    // LF, CR LF and a lone CR all end up as CR LF in Text(), while the editor shows each as a
    // plain newline.
    WriteFixture(File("in/lf.txt"), "one\ntwo\r\nthree\rfour\n");
    host.Dialog.Files = {File("in/lf.txt")};
    Entry("pmImportTextFile").trigger();
    // Both imports opened a dialog, including the cancelled one, so index 1 is the second one.
    ASSERT_EQ(host.Dialog.Opened.size(), 2u);
    EXPECT_EQ(host.Dialog.Opened[1].Title, "导入文本文件");
    // The second dialog starts in the folder remembered before the import.
    EXPECT_EQ(host.Dialog.Opened[1].InitialDir, "/somewhere/");
    EXPECT_EQ(note->Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(Editor().toPlainText(), QStringLiteral("one\ntwo\nthree\nfour\n"));
    EXPECT_FALSE(note->IsModified()) << "no modified mark";
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "old text") << "the own file waits for a save";
    // The remembered folder is the imported file's folder, with a trailing slash.
    EXPECT_EQ(host.Settings.LastImportDir, File("in/"));

    note->SaveText();
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "one\r\ntwo\r\nthree\r\nfour\r\n");

    // a read-only note is replaced too
    note->SetReadOnly(true);
    WriteFixture(File("in/b.txt"), "B");
    host.Dialog.Files = {File("in/b.txt")};
    Entry("pmImportTextFile").trigger();
    EXPECT_EQ(note->Text(), "B");
}

TEST_F(NoteCommands, ImportOfAnUnreadableFileReportsAndKeepsTheBody) {
    // Unsaved text that a failed import must not replace.
    note->SetText("kept");
    host.Dialog.Files = {File("missing.txt")};
    Entry("pmImportTextFile").trigger();
    // A missing file gives exactly one error report; no folder is remembered, and the earlier
    // value was empty.
    EXPECT_EQ(host.Prompter.Errors.size(), 1u);
    EXPECT_EQ(note->Text(), "kept");
    EXPECT_EQ(host.Settings.LastImportDir, "");
}

TEST_F(NoteCommands, ExportWritesTheBodyExactlyAndRemembersItsFolder) {
    const struct {
        const char* text;
        const char* bytes;
    } rows[] = {{"", ""}, {"a\r\nb", "a\r\nb"}, {"line\r\n", "line\r\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        note->SetText(row.text);
        // Marked modified beforehand to show that the export leaves the flag alone.
        note->SetModified(true);
        // A longer file of the same name must be replaced whole, not overwritten in place.
        WriteFixture(File("out.txt"), "an older file of that name");
        host.Dialog.Files = {File("out.txt")};
        Entry("pmExportTextFile").trigger();
        EXPECT_EQ(ReadFixture(File("out.txt")), row.bytes);
        EXPECT_TRUE(note->IsModified()) << "the modified mark is not touched";
    }
    // The last row, "line\r\n", is 6 bytes, so nothing of the 26-byte older file is left.
    EXPECT_EQ(ReadFixture(File("out.txt")).size(), 6u);
    EXPECT_EQ(host.Dialog.Opened.back().Title, "导出文本文件");
    EXPECT_EQ(host.Dialog.Opened.back().DefaultExt, "txt");
    // Before any export the dialog had no initial folder; afterwards the host folder is
    // remembered.
    EXPECT_EQ(host.Dialog.Opened.front().InitialDir, "") << "nothing remembered before";
    EXPECT_EQ(host.Settings.LastExportDir, host.Folder.Path());

    // The folder does not exist, so the write fails: one error, and the remembered folder stays
    // the host folder.
    host.Dialog.Files = {File("no/such/folder/out.txt")};
    Entry("pmExportTextFile").trigger();
    EXPECT_EQ(host.Prompter.Errors.size(), 1u);
    EXPECT_EQ(host.Settings.LastExportDir, host.Folder.Path());
    EXPECT_EQ(host.Dialog.Opened.back().InitialDir, host.Folder.Path());
}

TEST_F(NoteCommands, EditorOpensTheNoteFileAsLastSaved) {
    note->SetText("saved");
    note->SaveText();
    note->SetText("typed later");
    // The shell opens note 7's file path; the text typed after the save is not written first.
    Entry("cmOpeninDefaultTextEditor").trigger();
    EXPECT_EQ(host.Shell.Opened, std::vector<std::string>{host.NoteFile(7)});
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "saved");
    EXPECT_TRUE(host.Prompter.Messages.empty());

    // A failing shell open shows a message and leaves the body as it was.
    host.Shell.Succeeds = false;
    Entry("cmOpeninDefaultTextEditor").trigger();
    EXPECT_EQ(host.Prompter.Messages,
              std::vector<std::string>{"Cannot open file in external editor"});
    EXPECT_EQ(note->Text(), "typed later");
}

// ---- dropped files ----------------------------------------------------------------------------

class DroppedFiles : public NoteCommands {
protected:
    // Files dragged onto a widget of the note and dropped there, as the window system does it.
    void Drop(QWidget& target, const std::vector<std::string>& paths) {
        // The drop carries each path as a local-file URL and a separate plain-text payload; the
        // tests expect the first file's contents, not this text.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        data.setText(QStringLiteral("the names as text"));
        // The drag-enter must be accepted, since a window system sends the drop only to a widget
        // that accepted the enter.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The drop event takes a QPointF position, unlike the enter event.
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
    }
};

TEST_F(DroppedFiles, OnlyTheFirstFileIsTakenAndTheNoteStaysADropTarget) {
    WriteFixture(File("1.txt"), "first\nfile");
    WriteFixture(File("2.txt"), "second");
    WriteFixture(File("3.bin"), "third");
    note->SetText("before");
    note->SaveText();
    // Three files are dropped on the editor's viewport; only the first is read.
    Drop(*Editor().viewport(), {File("1.txt"), File("2.txt"), File("3.bin")});
    // The dropped text's LF becomes CR LF, as with an import.
    EXPECT_EQ(note->Text(), "first\r\nfile");
    // As with an import, the body is not marked modified and the note's own file keeps its old
    // text until a save.
    EXPECT_FALSE(note->IsModified());
    EXPECT_EQ(ReadFixture(host.NoteFile(7)), "before");
    EXPECT_TRUE(note->acceptDrops());

    // any file is text, and the title bar takes drops as well
    Drop(*note->findChild<QWidget*>(QStringLiteral("pb")), {File("3.bin")});
    EXPECT_EQ(note->Text(), "third");
}

TEST_F(DroppedFiles, ReadOnlyNoteWarnsAndKeepsItsText) {
    WriteFixture(File("1.txt"), "dropped");
    note->SetText("mine");
    note->SetReadOnly(true);
    // A read-only note refuses the drop with a warning message but stays a drop target.
    Drop(*Editor().viewport(), {File("1.txt")});
    EXPECT_EQ(note->Text(), "mine");
    EXPECT_EQ(host.Prompter.Messages,
              std::vector<std::string>{"Warning! This VornNote is Read-Only.\r\nYou cannot "
                                       "overwrite its contents by dropping a file on to it."});
    EXPECT_TRUE(note->acceptDrops());
}

// ---- gestures ---------------------------------------------------------------------------------

TEST_F(NoteCommands, DragSnapsToTheScreenRefreshedAtThePress) {
    // Only snapping to screen edges is on here.
    host.Snap.Edges = true;
    // One monitor, given as two rectangles whose bottoms are 1080 and 1040; both bottoms become
    // snap edges.
    host.Monitors.List = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
    // The press at (30, 5) inside the title is the grab offset; positions below are the cursor
    // minus this offset.
    note->TitlePress({30, 5});
    // The snapper's edges come from the monitor list read at this press.
    EXPECT_EQ(host.Snapper.BottomEdges(), (std::vector<int32_t>{1080, 1040}));
    // bottom at 1045 rests on the panel
    note->TitleMove({500 + 30, 1045 - 150 + 5});
    // Raw position (500, 895) puts the 150-high note's bottom at 1045, 5 pixels from the edge at
    // 1040, so y is pulled to 890.
    EXPECT_EQ(note->pos(), QPoint(500, 890));
    // monitors that change during the gesture count only from the next press
    host.Monitors.List = {{{0, 0, 800, 600}, {0, 0, 800, 600}}};
    // Raw position (1716, 300) puts the right edge at 1916, near the old 1920 edge, so x becomes
    // 1720 even though the monitor list now says 800 wide.
    note->TitleMove({1716 + 30, 300 + 5});
    EXPECT_EQ(note->pos(), QPoint(1720, 300));
    note->TitleRelease({30, 5});

    // with the grid on, the edges do not count and the snapper is not asked again
    host.Snap = {true, false, false, 8, 8};
    note->TitlePress({30, 5});
    EXPECT_EQ(host.Snapper.BottomEdges(), (std::vector<int32_t>{1080, 1040}));
    // Raw position (13, 12) rounds to the 8-pixel grid as (16, 16); moving does not change the
    // size.
    note->TitleMove({13 + 30, 12 + 5});
    EXPECT_EQ(note->pos(), QPoint(16, 16));
    EXPECT_EQ(note->size(), QSize(200, 150));
}

TEST_F(NoteCommands, DragAndResizeSnapToOtherNotes) {
    host.Snap.Notes = true;
    // Each other note is listed as id, x, y, width, height and a flag. The entry with id 7 is this
    // note and must be skipped. Note 8 spans x 100 to 299.
    host.Others = {{7, 0, 0, 5, 5, false}, {8, 100, 2000, 200, 50, false}};
    note->resize(150, 100);
    note->TitlePress({30, 5});
    // Raw x 303 is pulled to 299, the other note's last column; y stays at 500.
    note->TitleMove({303 + 30, 500 + 5});
    EXPECT_EQ(note->pos(), QPoint(299, 500));
    // x 2 is within reach of the 5 x 5 entry at the origin, yet the note stays at 2 because that
    // entry is itself.
    note->TitleMove({2 + 30, 500 + 5});
    EXPECT_EQ(note->pos(), QPoint(2, 500)) << "the note itself does not attract";
    note->TitleRelease({30, 5});

    note->move(0, 500);
    // Grip positions are in the grip's own coordinates, with the grip 12 pixels left of and above
    // the note's bottom-right corner; (4, 7) is the grab point.
    note->GripPress({4, 7});
    note->GripMove({97 - 12 + 4, 500 + 100 - 12 + 7}); // width 97 towards the other's left
    // The raw width of 97 is pulled to 101, so the right edge reaches column 100, the other note's
    // left edge.
    EXPECT_EQ(note->size(), QSize(101, 100));
    note->GripMove({-300, -300});
    // Dragging far up-left stops at the smallest size, 64 x 36.
    EXPECT_EQ(note->size(), QSize(64, 36));
    host.Snap = {true, false, false, 8, 8};
    note->GripMove({100 - 12 + 4, 500 + 100 - 12 + 7});
    // With the grid on, a raw size of 100 x 100 gives 97 x 97.
    EXPECT_EQ(note->size(), QSize(97, 97));
}

TEST_F(NoteCommands, CtrlDraggingARolledUpNoteTakesTheOthersAlong) {
    note->TitlePress({30, 5});
    // A Ctrl move of a normal note moves only this note.
    note->TitleMove({100 + 30 + 10, 200 + 5 + 4}, Qt::ControlModifier);
    EXPECT_TRUE(host.MovedMinimized.empty()) << "a normal note moves alone";
    note->TitleRelease({30, 5});

    note->Minimize();
    note->TitlePress({5, 5});
    // After the first drag the note sits at (110, 204); this move shifts it by (3, -2) without
    // Ctrl, and nothing else follows.
    note->TitleMove({110 + 5 + 3, 204 + 5 - 2});
    EXPECT_TRUE(host.MovedMinimized.empty()) << "without Ctrl";
    // The note moves from (113, 202) to (133, 232); with Ctrl held (Shift does not stop it) the
    // host records the shift (20, 30) and the note id 7.
    note->TitleMove({113 + 5 + 20, 202 + 5 + 30}, Qt::ControlModifier | Qt::ShiftModifier);
    note->TitleMove({133 + 5, 232 + 5}, Qt::ControlModifier); // no move, nothing follows
    EXPECT_EQ(host.MovedMinimized, (std::vector<std::array<int32_t, 3>>{{20, 30, 7}}));
}

} // namespace
