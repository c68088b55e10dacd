/*
 * Tests the notes tab of the main panel: the list of open notes, the details pane for the selected
 * note, the list's popup menu and the find dialog. NotesRun adds helpers to Panel that open stored
 * notes from a written file and record, create notes from text, select list rows and read entry
 * texts back from the list model. Each test starts a run, builds its notes, then drives the panel
 * through its widgets or the tab's own methods. It then checks label texts, list pixels, note
 * state and the files in the run's folder. The delete tests send posted DeferredDelete events
 * before checking which notes remain.
 */
#include "PanelRun.h"

#include "panel/UNotesTab.h"
#include "panel/UfrmFind.h"
#include "platform/UQtColors.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

// A started program with notes whose texts and flags the test chooses.
struct NotesRun : Panel {
    // A note file and record of that number, opened the way start-up opens stored notes.
    TfrmNote& OpenStored(int32_t id, const std::string& text, bool systemNote, bool chat) {
        // The order matters: the file, the record and the raised number all exist before
        // OpenNoteWindow, which is given only the id and has to find the text and flags under it.
        WriteFixture(NoteFileName(Folder.Path(), id), text);
        TNoteConfig record = TNoteConfig::CreateWithId(Session().NoteDefaults(), id);
        record.SystemNote = systemNote;
        record.Chat = chat;
        Session().Store().Add(id, record);
        Session().NoteNumbers().Raise(id);
        return Session().Factory().OpenNoteWindow(id);
    }
    // Makes a 128 by 128 note with the given text at (left, top); the result may be null, so
    // callers assert on it.
    TfrmNote* AddText(const std::string& text, int32_t left = 10, int32_t top = 20) {
        return Session().Factory().CreateNoteWindow(text, left, top, 128, 128, -1, "", -1, -1,
                                                    false, false);
    }
    void Select(int row) {
        QListView* list = Child<QListView>(Main(), "lbNotes");
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Collects each row's display text in row order, so the tests check what the list shows rather
    // than the notes' own data.
    std::vector<std::string> EntryTexts() {
        std::vector<std::string> texts;
        QAbstractItemModel* model = Child<QListView>(Main(), "lbNotes")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.push_back(model->index(row, 0).data().toString().toStdString());
        return texts;
    }
    // Searches the open notes one by one; returns nullptr when no open note has that number.
    TfrmNote* NoteWithId(int32_t id) {
        for (TfrmNote* note : Session().Notes())
            if (note->NoteId() == id)
                return note;
        return nullptr;
    }
    TNotesTab& Tab() { return *Child<TNotesTab>(Main(), "tabNotes"); }
    // Pos and Size read the details pane's labels, which show "..." while no note is selected.
    QString Pos() { return Child<QLabel>(Main(), "lblPos")->text(); }
    QString Size() { return Child<QLabel>(Main(), "lblSize")->text(); }
};

TEST(NotesList, EntriesInOpeningOrderWithTheirKindAndNumber) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    run.OpenStored(12, "chat", false, true);
    run.OpenStored(7, "system", true, false);
    // Both flags are set here, and the expected entry names it a chat.
    run.OpenStored(9, "both flags: the chat wins", true, true);
    TfrmNote* plain = run.AddText("plain");
    ASSERT_NE(plain, nullptr);
    // Entries follow opening order; the text-made note gets its number from the session, so its
    // expected label is built from NoteId.
    EXPECT_EQ(run.EntryTexts(),
              (std::vector<std::string>{"Vorn-Chat [12]", "System Vorn-Note [7]", "Vorn-Chat [9]",
                                        "Vorn-Note [" + std::to_string(plain->NoteId()) + "]"}));
    EXPECT_EQ(run.Session().Notes().back(), plain);
    // every listed note has a record
    EXPECT_NE(run.Session().Store().Get(plain->NoteId()), nullptr);
}

// A click marks the entry it selects, although the entry keeps its note's colours.
TEST(NotesList, TheClickedEntryIsMarked) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* first = run.AddText("a");
    TfrmNote* second = run.AddText("b");
    ASSERT_TRUE(first && second);
    for (TfrmNote* note : {first, second}) {
        note->SetNoteColor(0xFFFFFF);
        note->SetBodyFont("DejaVu Sans", 10, 0x000000);
    }
    TfrmMain& main = run.Main();
    Child<QTabWidget>(main, "pcMain")->setCurrentWidget(Child<QWidget>(main, "tabNotes"));
    QListView* list = Child<QListView>(main, "lbNotes");
    // Row 1 is the entry to click; row 0 is the one that must stay unmarked.
    const QRect clicked = list->visualRect(list->model()->index(1, 0));
    const QRect other = list->visualRect(list->model()->index(0, 0));
    // Press and release are both sent to the viewport, as in a real click; the global position is
    // mapped from the viewport point.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, clicked.center(), list->viewport()->mapToGlobal(clicked.center()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    ASSERT_EQ(list->currentIndex().row(), 1);
    // grab renders the viewport into an image so the frame can be checked pixel by pixel.
    const QImage image = list->viewport()->grab().toImage();
    // dark pixels on the entry's edge: its frame (the text lies well inside)
    const auto darkOnLeftEdge = [&image](const QRect& entry) {
        int dark = 0;
        for (int y = entry.top(); y <= entry.bottom(); ++y)
            dark += image.pixelColor(entry.left(), y).lightness() < 128 ? 1 : 0;
        return dark;
    };
    // More than 3 dark edge pixels on the clicked entry and none on the other.
    EXPECT_GT(darkOnLeftEdge(clicked), 3);
    EXPECT_EQ(darkOnLeftEdge(other), 0);
}

TEST(NotesList, EntriesAreDrawnInTheirNotesColours) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* red = run.AddText("a");
    TfrmNote* blue = run.AddText("b");
    ASSERT_TRUE(red && blue);
    // Colours are given with red in the low byte: 0x0000FF shows as QColor(255, 0, 0) below and
    // 0xFF0000 as (0, 0, 255).
    red->SetNoteColor(0x0000FF);
    blue->SetNoteColor(0xFF0000);
    blue->SetBodyFont("DejaVu Sans", 10, 0xFFFFFF);
    TfrmMain& main = run.Main();
    Child<QTabWidget>(main, "pcMain")->setCurrentWidget(Child<QWidget>(main, "tabNotes"));
    const QImage list = Child<QListView>(main, "lbNotes")->viewport()->grab().toImage();
    const QRect first = Child<QListView>(main, "lbNotes")
                            ->visualRect(Child<QListView>(main, "lbNotes")->model()->index(0, 0));
    const QRect second = Child<QListView>(main, "lbNotes")
                             ->visualRect(Child<QListView>(main, "lbNotes")->model()->index(1, 0));
    EXPECT_EQ(first.height(), 16);
    // Sampled 2 pixels inside the right edge at mid-height, away from the text, so this is the
    // background.
    EXPECT_EQ(list.pixelColor(first.right() - 2, first.center().y()), QColor(255, 0, 0));
    EXPECT_EQ(list.pixelColor(second.right() - 2, second.center().y()), QColor(0, 0, 255));
    // the entry text is written in the note's font colour
    bool white = false;
    // Scans the first 40 columns of the blue entry for a pixel lighter than 200; only the white
    // font colour can give one there.
    for (int x = second.left(); x < second.left() + 40 && !white; ++x)
        for (int y = second.top(); y <= second.bottom() && !white; ++y)
            white = list.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
}

TEST(NotesDetails, SelectedNoteShowsItsPlaceNormalSizeAndText) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    // With no selection both labels show "..." and Update is disabled.
    EXPECT_EQ(run.Pos(), QStringLiteral("..."));
    EXPECT_EQ(run.Size(), QStringLiteral("..."));
    EXPECT_FALSE(Child<QPushButton>(main, "btnUpdate")->isEnabled());

    // The note holds "\r\n"; the pane's memo shows it as "\n".
    TfrmNote* note = run.AddText("first\r\nsecond", 40, 60);
    ASSERT_NE(note, nullptr);
    note->resize(150, 90);
    note->SetNoteColor(0x00FFFF);
    // Setting the current index alone fills the pane, with no click needed.
    run.Select(0);
    EXPECT_EQ(run.Pos(), QStringLiteral("40, 60"));
    EXPECT_EQ(run.Size(), QStringLiteral("150 x 90 pixels"));
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memContents")->toPlainText(),
              QStringLiteral("first\nsecond"));
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memContents")->palette().color(QPalette::Base),
              QColor(255, 255, 0));
    EXPECT_TRUE(Child<QPushButton>(main, "btnUpdate")->isEnabled());

    // a rolled-up note shows the size it returns to
    Child<QAction>(main, "ppmMinimize")->trigger();
    EXPECT_TRUE(note->IsMinimized());
    // While rolled up, the pane shows the 150 x 90 the note returns to, not its rolled-up size.
    EXPECT_EQ(run.Size(), QStringLiteral("150 x 90 pixels"));
    Child<QAction>(main, "ppmMaximize")->trigger();
    EXPECT_FALSE(note->IsMinimized());
    EXPECT_EQ(note->size(), QSize(150, 90));

    // the pane is not refreshed by changes in the note itself
    note->move(70, 80);
    // The pane still shows the old place until ShowNoteDetails is called again.
    EXPECT_EQ(run.Pos(), QStringLiteral("40, 60"));
    run.Tab().ShowNoteDetails();
    EXPECT_EQ(run.Pos(), QStringLiteral("70, 80"));

    // read-only notes cannot be changed from the pane
    note->SetReadOnly(true);
    // After SetReadOnly the pane is refreshed by hand, like the move above.
    run.Tab().ShowNoteDetails();
    EXPECT_TRUE(Child<QPlainTextEdit>(main, "memContents")->isReadOnly());
    EXPECT_FALSE(Child<QPushButton>(main, "btnUpdate")->isEnabled());
}

TEST(NotesDetails, UpdateReplacesTheTextAndMarksTheNoteModified) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    TfrmNote* note = run.AddText("old");
    ASSERT_NE(note, nullptr);
    run.Select(0);
    // The memo's "\n" line break becomes "\r\n" in the note's text once Update is pressed.
    Child<QPlainTextEdit>(main, "memContents")->setPlainText(QStringLiteral("new\nlines"));
    Child<QPushButton>(main, "btnUpdate")->click();
    EXPECT_EQ(note->Text(), "new\r\nlines");
    EXPECT_TRUE(note->IsModified());
    // Update only changes the note in memory; the file keeps "old" until Save all notes is
    // triggered.
    EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), note->NoteId())), "old");
    run.Find<QAction>("pmSaveAllNotesnow")->trigger();
    EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), note->NoteId())), "new\r\nlines");
}

TEST(NotesDetails, ChatEntryKeepsTheTextShownBefore) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    run.OpenStored(3, "plain text", false, false);
    run.OpenStored(4, "chat text", false, true);
    // Selects the plain note first so the memo holds its text, then the chat entry.
    run.Select(0);
    run.Select(1);
    // The chat's selection updates the position label but leaves the earlier text in the memo.
    EXPECT_EQ(Child<QPlainTextEdit>(run.Main(), "memContents")->toPlainText(),
              QStringLiteral("plain text"));
    EXPECT_EQ(run.Pos(),
              QStringLiteral("%1, %2").arg(run.NoteWithId(4)->x()).arg(run.NoteWithId(4)->y()));
}

TEST(NotesPopup, RightClickSelectsTheEntryAndNamesItsKind) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    run.OpenStored(5, "plain", false, false);
    run.OpenStored(6, "chat", false, true);
    Child<QTabWidget>(main, "pcMain")->setCurrentWidget(Child<QWidget>(main, "tabNotes"));
    const auto centre = [&main](int row) {
        return Child<QListView>(main, "lbNotes")
            ->visualRect(Child<QListView>(main, "lbNotes")->model()->index(row, 0))
            .center();
    };

    // A right click selects the entry under the point and names the delete command after its kind;
    // the network command is hidden for a chat.
    run.Tab().lbNotesRightClick(centre(1));
    EXPECT_EQ(run.Tab().SelectedNote(), run.NoteWithId(6));
    EXPECT_EQ(Child<QAction>(main, "ppmDelete")->text(), QStringLiteral("&Delete this Vorn-Chat"));
    EXPECT_FALSE(Child<QAction>(main, "cmSendNoteOverNetwork")->isVisible());

    run.Tab().lbNotesRightClick(centre(0));
    EXPECT_EQ(run.Tab().SelectedNote(), run.NoteWithId(5));
    EXPECT_EQ(Child<QAction>(main, "ppmDelete")->text(), QStringLiteral("&Delete this Vorn-Note"));
    EXPECT_EQ(run.Pos(),
              QStringLiteral("%1, %2").arg(run.NoteWithId(5)->x()).arg(run.NoteWithId(5)->y()));

    // below the last entry nothing changes
    run.Tab().lbNotesRightClick(QPoint(10, centre(1).y() + 40));
    EXPECT_EQ(run.Tab().SelectedNote(), run.NoteWithId(5));
    EXPECT_EQ(Child<QAction>(main, "ppmDelete")->text(), QStringLiteral("&Delete this Vorn-Note"));

    // Reads the popup's actions in order, writing separators as "-".
    const std::vector<QString> captions = [&main] {
        std::vector<QString> texts;
        for (const QAction* action : Child<QMenu>(main, "ppmNotes")->actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }();
    // Six items in all: the send command, a separator, two window commands, another separator,
    // then the delete command.
    EXPECT_EQ(captions, (std::vector<QString>{QStringLiteral("通过网络发送这个 Vorn-Note (&S)..."),
                                              QStringLiteral("-"), QStringLiteral("最&小化"),
                                              QStringLiteral("最&大化"), QStringLiteral("-"),
                                              QStringLiteral("&Delete this Vorn-Note")}));
}

TEST(NotesPopup, DeleteRemovesTheEntryAndClearsThePane) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    TfrmNote* keep = run.AddText("keep");
    TfrmNote* gone = run.AddText("gone");
    ASSERT_TRUE(keep && gone);
    const int32_t id = gone->NoteId();
    run.Select(1);
    ASSERT_EQ(Child<QPlainTextEdit>(main, "memContents")->toPlainText(), QStringLiteral("gone"));

    // Queues one "yes" for the confirmation that deleting asks by default.
    run.Prompt.Answers = {true}; // deleting asks by default
    Child<QAction>(main, "ppmDelete")->trigger();
    // Flushes the deferred deletes so the closed window is gone before the note list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.Prompt.Questions,
              std::vector<std::string>{"Are you sure you want to delete this VornNote?"});
    EXPECT_EQ(run.Session().Notes(), std::vector<TfrmNote*>{keep});
    EXPECT_EQ(run.EntryTexts().size(), 1u);
    EXPECT_EQ(run.Pos(), QStringLiteral("..."));
    EXPECT_EQ(run.Size(), QStringLiteral("..."));
    EXPECT_TRUE(Child<QPlainTextEdit>(main, "memContents")->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(main, "btnUpdate")->isEnabled());
    // The note's file is gone and its text is found under the deleted-note file name.
    EXPECT_FALSE(FileExists(NoteFileName(run.Folder.Path(), id)));
    EXPECT_EQ(ReadFixture(DeletedNoteFileName(run.Folder.Path(), id)), "gone");
    EXPECT_NE(run.Session().Store().Get(id), nullptr); // kept for undelete

    // with nothing selected the popup's commands do nothing
    Child<QAction>(main, "ppmDelete")->trigger();
    // With no note selected, neither delete nor minimize has anything to act on.
    Child<QAction>(main, "ppmMinimize")->trigger();
    EXPECT_EQ(run.Session().Notes(), std::vector<TfrmNote*>{keep});
    EXPECT_FALSE(keep->IsMinimized());
}

TEST(Find, TheDialogSearchesWithItsTextAndMatchCase) {
    NotesRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* note = run.AddText("Needle");
    ASSERT_NE(note, nullptr);
    note->Minimize();
    // The note is rolled up first, so restoring it shows that the search found it.
    run.Find<QAction>("cmFind")->trigger();
    TfrmFind* dialog = Child<TfrmFind>(run.Main(), "dlgFind");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->edtFind->setText(QStringLiteral("needle"));
    // With match case on, "needle" misses "Needle": a message reports the miss and the note stays
    // rolled up.
    dialog->chkMatchCase->setChecked(true);
    dialog->btnFindNext->click();
    EXPECT_TRUE(note->IsMinimized());
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{"Searched all notes and did not find \"needle\""});
    dialog->chkMatchCase->setChecked(false);
    // Without match case the note is found and restored.
    dialog->btnFindNext->click();
    EXPECT_FALSE(note->IsMinimized());
    // asking again shows the same dialog
    run.Find<QAction>("cmFind")->trigger();
    // A second trigger shows the same dialog object and does not create another one.
    EXPECT_EQ(Child<TfrmFind>(run.Main(), "dlgFind"), dialog);
}

} // namespace
