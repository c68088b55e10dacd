/*
 * Tests how TNotesSession carries out commands that touch many notes and files. It checks
 * minimizing all notes, saving everything, ending and exiting, finding text, undeleting notes, the
 * note registry, the start log and keyboard focus. Most tests make one file read-only with chmod
 * 0444 and check three things: the failing note or file keeps its changes, the others are written
 * anyway, and one error in run.Prompt.Errors names every failed path. The result of Session.Run
 * tells whether the command finished without error. Deleted notes are destroyed only once posted
 * DeferredDelete events are sent.
 */
#include "SessionRun.h"

#include "net/Udm.h"

#include "session/UNotesList.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"

#include <QApplication>
#include <QCoreApplication>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Three notes whose texts are on disk, then changed in the windows only.
struct ChangedNotes : SessionRun {
    // Saved before being changed, so each file holds "a", "b" or "c" while its window holds "a
    // changed" and so on, and every note is marked modified.
    ChangedNotes() {
        for (const char* text : {"a", "b", "c"})
            notes.push_back(AddText(text));
        Session.SaveAllNotesNow();
        for (TfrmNote* note : notes)
            note->SetText(note->Text() + " changed");
    }
    // An ASSERT inside this helper only returns from the helper, so a failed chmod does not stop
    // the calling test by itself.
    void MakeReadOnly(const std::string& path) const { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); }
    std::string OnDisk(const TfrmNote* note) const { return ReadFixture(NoteFile(note->NoteId())); }

    // Kept in creation order: index 0, 1 and 2 hold the notes first written as "a", "b" and "c".
    std::vector<TfrmNote*> notes;
};

// ---- commands over all notes ------------------------------------------------------------------

TEST(CommandsOverAllNotes, MinimizeAllGoesPastANoteThatCannotBeSaved) {
    ChangedNotes run;
    ASSERT_TRUE(run.started);
    // The middle note, so there are notes on both sides of it and the command must go past it to
    // reach the third.
    TfrmNote* stuck = run.notes[1];
    run.MakeReadOnly(run.NoteFile(stuck->NoteId()));

    // One save fails, so Run returns false, and the failure reaches the prompt as a single error.
    EXPECT_FALSE(run.Session.Run([&] { run.Session.MinimizeAllNotes(); }));
    ASSERT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_NE(run.Prompt.Errors[0].find(run.NoteFile(stuck->NoteId())), std::string::npos)
        << run.Prompt.Errors[0];
    for (TfrmNote* note : {run.notes[0], run.notes[2]}) {
        EXPECT_TRUE(note->IsMinimized());
        EXPECT_FALSE(note->IsModified());
        EXPECT_EQ(run.OnDisk(note), note->Text());
    }
    // the note that could not be saved stays open with its text and its mark
    EXPECT_FALSE(stuck->IsMinimized());
    EXPECT_TRUE(stuck->IsModified());
    EXPECT_EQ(stuck->Text(), "b changed");
    EXPECT_EQ(run.OnDisk(stuck), "b");

    // the session goes on: once the file can be written the same command succeeds
    ASSERT_EQ(::chmod(run.NoteFile(stuck->NoteId()).c_str(), 0644), 0);
    // The retry adds no report, so the error count stays at the 1 from the failed attempt.
    EXPECT_TRUE(run.Session.Run([&] { run.Session.MinimizeAllNotes(); }));
    EXPECT_TRUE(stuck->IsMinimized());
    EXPECT_EQ(run.OnDisk(stuck), "b changed");
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
}

TEST(CommandsOverAllNotes, EveryFailureIsNamedInOneReport) {
    ChangedNotes run;
    ASSERT_TRUE(run.started);
    run.MakeReadOnly(run.NoteFile(run.notes[0]->NoteId()));
    run.MakeReadOnly(run.NoteFile(run.notes[2]->NoteId()));
    // Two of the three files are unwritable, yet the middle note is still minimized and saved.
    EXPECT_FALSE(run.Session.Run([&] { run.Session.MinimizeAllNotes(); }));
    ASSERT_EQ(run.Prompt.Errors.size(), 1u);
    for (TfrmNote* note : {run.notes[0], run.notes[2]})
        EXPECT_NE(run.Prompt.Errors[0].find(run.NoteFile(note->NoteId())), std::string::npos);
    EXPECT_TRUE(run.notes[1]->IsMinimized());
    EXPECT_EQ(run.OnDisk(run.notes[1]), "b changed");
}

TEST(Registry, ForEachNoteVisitsInOpeningOrderAndSkipsNotesClosedOnTheWay) {
    SessionRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* first = run.AddText("first");
    TfrmNote* second = run.AddText("second");
    TfrmNote* third = run.AddText("third");
    std::vector<TfrmNote*> visited;
    // Deleting the second note while the first is visited must make the loop skip it. The
    // runtime_error thrown at the third note is expected to reach the caller as Exception.
    EXPECT_THROW(run.Session.Registry().ForEachNote([&](TfrmNote& note) {
        visited.push_back(&note);
        if (&note == first)
            delete second; // leaves the registry
        if (&note == third)
            throw std::runtime_error("third failed");
    }),
                 Exception);
    EXPECT_EQ(visited, (std::vector<TfrmNote*>{first, third}));
    // The throw leaves the registry intact: the first and third notes are still open.
    EXPECT_EQ(run.Session.Notes(), (std::vector<TfrmNote*>{first, third}));
}

TEST(Registry, ViewsHearOfEveryRowAddedAndRemoved) {
    // Declared before run, so these vectors are destroyed after it and still exist when run's
    // teardown emits Removed for each remaining note.
    std::vector<int> added, removed; // first: the notes leave the registry as the run ends
    SessionRun run;
    ASSERT_TRUE(run.started);
    TNoteRegistry& registry = run.Session.Registry();
    QObject::connect(&registry, &TNoteRegistry::Added, [&added](int row) { added.push_back(row); });
    QObject::connect(&registry, &TNoteRegistry::Removed,
                     [&removed](int row) { removed.push_back(row); });
    TfrmNote* first = run.AddText("first");
    TfrmNote* second = run.AddText("second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(added, (std::vector<int>{0, 1}));
    EXPECT_EQ(registry.Find(second->NoteId()), second);
    delete first;
    // Removing row 0 moves the second note up to row 0, which GetBox(0) confirms.
    EXPECT_EQ(removed, std::vector<int>{0});
    EXPECT_EQ(registry.GetBoxCount(), 1);
    EXPECT_EQ(registry.GetBox(0).Id, second->NoteId());
}

// ---- the save sequence ------------------------------------------------------------------------

// Texts, settings and the notes index are each attempted: a file that cannot be written costs
// only its own changes and is reported once.
TEST(SaveSequence, AFileThatCannotBeWrittenCostsOnlyItsOwnChanges) {
    // The enum values index the paths vector built below; None is 0 and its empty path is never
    // used.
    enum Unwritable { None, NoteFile, Settings, Index };
    const struct {
        const char* what;
        Unwritable file;
        bool textSaved, settingsSaved, indexSaved;
    } rows[] = {
        {"everything writable", None, true, true, true},
        {"a note file", NoteFile, false, true, true},
        {"the settings", Settings, true, false, true},
        {"the index", Index, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ChangedNotes run;
        ASSERT_TRUE(run.started);
        // Saving settings first gives an ini file to snapshot, so a later difference shows that
        // the file was written again.
        run.Session.SaveSettings();
        const std::string ini = ReadFixture(run.IniPath());
        const std::string index = ReadFixture(run.IndexPath());
        // A new title and a moved window give the ini and the index new content; without them, a
        // skipped write could not be told from an unchanged one.
        run.Session.Live().Set(&TAppSettings::NotesTitle, std::string("T $id$"));
        run.notes[0]->move(400, 300);
        const std::vector<std::string> paths{"", run.NoteFile(run.notes[0]->NoteId()),
                                             run.IniPath(), run.IndexPath()};
        if (row.file != None)
            run.MakeReadOnly(paths[row.file]);

        // Run succeeds only in the row where nothing is read-only, and each failing row reports
        // exactly one error.
        EXPECT_EQ(run.Session.Run([&] { run.Session.SaveEverything(); }), row.file == None);
        EXPECT_EQ(run.Prompt.Errors.size(), row.file == None ? 0u : 1u);
        EXPECT_EQ(run.OnDisk(run.notes[0]) == "a changed", row.textSaved);
        EXPECT_EQ(ReadFixture(run.IniPath()) != ini, row.settingsSaved);
        EXPECT_EQ(ReadFixture(run.IndexPath()) != index, row.indexSaved);
        EXPECT_EQ(ReadFixture(run.IniPath()).find("sNotesTitle=T $id$") != std::string::npos,
                  row.settingsSaved);
    }
}

TEST(SaveSequence, EveryFileThatFailsIsNamedInOneReport) {
    ChangedNotes run;
    ASSERT_TRUE(run.started);
    // Writes all three files first, so each exists before it is made read-only, and the new text
    // gives the note file something to save.
    run.Session.SaveEverything();
    run.notes[0]->SetText("a again");
    for (const std::string& path :
         {run.NoteFile(run.notes[0]->NoteId()), run.IniPath(), run.IndexPath()})
        run.MakeReadOnly(path);
    EXPECT_FALSE(run.Session.Run([&] { run.Session.SaveEverything(); }));
    ASSERT_EQ(run.Prompt.Errors.size(), 1u);
    for (const std::string& path :
         {run.NoteFile(run.notes[0]->NoteId()), run.IniPath(), run.IndexPath()})
        EXPECT_NE(run.Prompt.Errors[0].find(path), std::string::npos) << path;
}

TEST(SaveSequence, SessionEndReportsOnStandardErrorAndEndsAnyway) {
    ChangedNotes run;
    ASSERT_TRUE(run.started);
    run.MakeReadOnly(run.NoteFile(run.notes[0]->NoteId()));
    int ended = 0;
    QObject::connect(&run.Session, &TNotesSession::Ended, [&ended] { ++ended; });
    // EndSession reports to standard error rather than to the prompt, so stderr is captured around
    // it.
    testing::internal::CaptureStderr();
    run.Session.EndSession();
    const std::string printed = testing::internal::GetCapturedStderr();
    // rfind from position 0 tests only whether the output starts with the prefix.
    EXPECT_EQ(printed.rfind("Vorn: ", 0), 0u) << printed;
    EXPECT_NE(printed.find(run.NoteFile(run.notes[0]->NoteId())), std::string::npos) << printed;
    EXPECT_TRUE(run.Prompt.Errors.empty());
    // Ended fires exactly once and the session counts as closing, even though a note could not be
    // saved.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(run.Session.ClosingForReal());
}

TEST(SaveSequence, ExitThatCannotSaveLetsTheUserTryAgain) {
    ChangedNotes run;
    ASSERT_TRUE(run.started);
    run.MakeReadOnly(run.NoteFile(run.notes[0]->NoteId()));
    int ended = 0;
    QObject::connect(&run.Session, &TNotesSession::Ended, [&ended] { ++ended; });
    // A failed save on exit shows one error and stops the exit: Ended is not emitted and the
    // session does not close.
    run.Session.ExitCommand();
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(run.Session.ClosingForReal());
    ASSERT_EQ(::chmod(run.NoteFile(run.notes[0]->NoteId()).c_str(), 0644), 0);
    // With the file writable again, the same command saves the text and ends the session.
    run.Session.ExitCommand();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(run.OnDisk(run.notes[0]), "a changed");
}

// ---- find -------------------------------------------------------------------------------------

TEST(Find, EveryMatchingNoteIsRestoredAndTheRestLeftAlone) {
    SessionRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* lower = run.AddText("one abc two");
    TfrmNote* upper = run.AddText("xABCx");
    TfrmNote* mixed = run.AddText("line\r\naBc");
    TfrmNote* other = run.AddText("nothing here");
    ASSERT_TRUE(lower && upper && mixed && other);
    // Without match case the not-found message quotes the search text in small letters, so "XYZ"
    // is quoted as "xyz". An empty search text finds no note.
    const struct {
        const char* what;
        const char* text;
        bool matchCase;
        std::vector<TfrmNote*> restored;
        std::vector<std::string> messages;
    } rows[] = {
        {"three matches without match case", "ABC", false, {lower, upper, mixed}, {}},
        {"match case", "ABC", true, {upper}, {}},
        {"across a line break", "line\r\na", true, {mixed}, {}},
        {"no match quotes the small letters",
         "XYZ",
         false,
         {},
         {"Searched all notes and did not find \"xyz\""}},
        {"no match with match case",
         "XYZ",
         true,
         {},
         {"Searched all notes and did not find \"XYZ\""}},
        {"empty text", "", false, {}, {"Searched all notes and did not find \"\""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        run.Prompt.Messages.clear();
        // Minimizing everything first means the notes left unminimized afterwards are exactly
        // those this row's search restored.
        run.Session.MinimizeAllNotes();
        run.Session.FindInNotes(row.text, row.matchCase);
        for (TfrmNote* note : {lower, upper, mixed, other}) {
            const bool found =
                std::find(row.restored.begin(), row.restored.end(), note) != row.restored.end();
            EXPECT_EQ(note->IsMinimized(), !found) << note->Text();
        }
        EXPECT_EQ(run.Prompt.Messages, row.messages);
    }
}

// ---- undelete ----------------------------------------------------------------------------------

// The undelete dialog looks for deleted files in the notes folder and keeps its own filter.
struct UndeleteRun : SessionRun {
    // Undelete uses the import dialog with its own filter; after each use the import filter must
    // be this value again.
    const std::string ImportFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    std::string Deleted(int32_t id) const { return DeletedNoteFileName(Folder.Path(), id); }
    std::string Live(int32_t id) const { return NoteFileName(Folder.Path(), id); }
    // The fake file dialog answers with `chosen`; an empty string stands for a cancelled dialog.
    void Undelete(const std::string& chosen) {
        Dialogs.Files = {chosen};
        Session.Run([this] { Session.UndeleteCommand(); });
        ASSERT_FALSE(Dialogs.Opened.empty());
        const TFileDialogOptions& shown = Dialogs.Opened.back();
        EXPECT_EQ(shown.Filter, "Deleted Text Files (*.~txt)|*.~txt");
        EXPECT_EQ(shown.InitialDir, NotesFolder(Folder.Path()));
        EXPECT_EQ(shown.Title, "导入文本文件");
        EXPECT_EQ(shown.DefaultExt, "txt");
        EXPECT_EQ(Session.ImportDialog().Filter, ImportFilter);
    }
};

TEST(Undelete, RolledUpNoteComesBackRestoredAtItsPlace) {
    UndeleteRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* note = run.AddText("deleted text", 200, 150);
    ASSERT_NE(note, nullptr);
    const int32_t id = note->NoteId();
    note->SetNoteColor(0x123456);
    note->Minimize();
    run.Prompt.Answers = {true};
    note->pmDeleteClick();
    // Sends pending deferred deletes now, so the deleted note window is destroyed before the
    // registry is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(run.Session.Notes().empty());
    // After deletion the store still holds the note's record, with the minimized state it had.
    ASSERT_TRUE(run.Session.Store().Get(id)->Minimized);

    run.Undelete(run.Deleted(id));
    ASSERT_EQ(run.Session.Notes().size(), 1u);
    TfrmNote* back = run.Session.Notes().front();
    EXPECT_EQ(back->NoteId(), id);
    EXPECT_FALSE(back->IsMinimized());
    // Comes back at the place given to AddText, not minimized, with a 128 by 128 size.
    EXPECT_EQ(back->geometry(), QRect(200, 150, 128, 128));
    EXPECT_EQ(back->NoteColor(), 0x123456);
    EXPECT_EQ(back->Text(), "deleted text");
    EXPECT_FALSE(FileExists(run.Deleted(id)));
    EXPECT_TRUE(run.Prompt.Messages.empty());
}

TEST(Undelete, FileWhoseNoteIsLiveOpensAsANewNote) {
    UndeleteRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* live = run.AddText("live");
    ASSERT_NE(live, nullptr);
    const int32_t id = live->NoteId();
    // Written with LF only; the note opened from it shows CRLF line ends plus a closing CRLF.
    WriteFixture(run.Deleted(id), "old\nversion");
    run.Undelete(run.Deleted(id));
    ASSERT_EQ(run.Session.Notes().size(), 2u);
    TfrmNote* copy = run.Session.Notes().back();
    // The live note keeps its id and file, so the copy gets a higher id and both files stay as
    // they were.
    EXPECT_GT(copy->NoteId(), id);
    EXPECT_EQ(copy->Text(), "old\r\nversion\r\n");
    EXPECT_EQ(ReadFixture(run.Deleted(id)), "old\nversion");
    EXPECT_EQ(ReadFixture(run.Live(id)), "live");
}

TEST(Undelete, FilesThatCannotComeBackBecomeNewNotesWithAMessage) {
    UndeleteRun run;
    ASSERT_TRUE(run.started);
    const std::string folder = NotesFolder(run.Folder.Path()) + "/";
    // A deleted file whose name has no number opens as a new note with a message; the file stays
    // and no note file for id -1 is made.
    WriteFixture(folder + "notes.~txt", "no number");
    run.Undelete(folder + "notes.~txt");
    ASSERT_EQ(run.Session.Notes().size(), 1u);
    EXPECT_EQ(run.Session.Notes().back()->Text(), "no number\r\n");
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{UndeleteWithoutNumberMessage(folder + "notes.~txt")});
    EXPECT_TRUE(FileExists(folder + "notes.~txt"));
    EXPECT_FALSE(FileExists(run.Live(-1)));

    // the file is gone by the time it is renamed
    run.Prompt.Messages.clear();
    // No file was written for id 99, so the rename fails. A new note is still opened, but none
    // with id 99.
    run.Undelete(run.Deleted(99));
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{UndeleteRenameFailedMessage(run.Deleted(99), run.Live(99))});
    EXPECT_EQ(run.Session.Notes().size(), 2u);
    EXPECT_EQ(run.Session.Registry().Find(99), nullptr);
}

TEST(Undelete, FilterComesBackAfterCancelAndAfterAnError) {
    UndeleteRun run;
    ASSERT_TRUE(run.started);
    run.Undelete(""); // cancelled
    EXPECT_TRUE(run.Session.Notes().empty());

    TfrmNote* live = run.AddText("live");
    ASSERT_NE(live, nullptr);
    WriteFixture(run.Deleted(live->NoteId()), "copy");
    // Raising the counter to INT32_MAX leaves no free number, so the copy for the live note cannot
    // be made, and the error leaves one note open.
    run.Session.NoteNumbers().Raise(std::numeric_limits<int32_t>::max()); // no number left
    run.Undelete(run.Deleted(live->NoteId()));
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_EQ(run.Session.Notes().size(), 1u);
}

} // namespace

namespace {

// ---- focus ------------------------------------------------------------------------------------

bool HasFocus(const TfrmNote* note) {
    // Pending activation and focus events are handled first, so the check sees the state they lead
    // to.
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    return note != nullptr && QApplication::activeWindow() == note && focus != nullptr &&
           note->isAncestorOf(focus);
}

TEST(Start, WhereTheCompositorPlacesWindowsTheLogSaysSoOnce) {
    // Runs once without and once with the compositor, with a fresh program and session each time.
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor);
        EnsureApplication();
        FakeProgram program;
        program.Screens.Compositor = compositor;
        WriteFixture(program.Folder.File("vorn.ini"), "[Strings]\r\nsIdentity=tester\r\n");
        TNotesSession session(program.Services());
        std::vector<std::string> lines;
        QObject::connect(&session, &TNotesSession::LogLine,
                         [&lines](const std::string& line) { lines.push_back(line); });
        // The log handler is connected before Open, so any line written while the session starts
        // is collected too.
        ASSERT_TRUE(session.Open());
        session.CreateNewNoteCommand();
        session.ArrangeNotes(&ArrangeInCluster);
        if (!compositor) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Making a note and arranging notes together leave exactly one line, so the warning is
        // logged once and not at each placement.
        ASSERT_EQ(lines.size(), 1u);
        for (const char* word : {"Wayland", "snapping", "arranging", "places"})
            EXPECT_NE(lines.front().find(word), std::string::npos) << word;
    }
}

TEST(Focus, ANewNoteTakesItAReceivedOneDoesNotAndADialogGivesItBack) {
    SessionRun run;
    ASSERT_TRUE(run.started);
    run.Session.CreateNewNoteCommand();
    ASSERT_EQ(run.Session.Notes().size(), 1u);
    TfrmNote* mine = run.Session.Notes().back();
    EXPECT_TRUE(HasFocus(mine)) << "typing goes into the note just made";

    ASSERT_TRUE(run.Network.dm().ReceiveQueue.EnqueueMessage({"", "from a colleague"}));
    run.Receive();
    ASSERT_EQ(run.Session.Notes().size(), 2u);
    TfrmNote* received = run.Session.Notes().back();
    // The offscreen platform activates every window it shows; a window system is asked not to.
    EXPECT_TRUE(received->testAttribute(Qt::WA_ShowWithoutActivating));

    // Focus is moved away from the first note, so its return after the dialog can be seen.
    received->TakeFocus();
    ASSERT_TRUE(HasFocus(received));
    // The fake colour dialog answers with this colour, so the dialog closes without user input.
    run.Dialogs.Colors = {0x123456};
    mine->pmBackgroundColorClick(); // the colour dialog, opened from the first note
    EXPECT_TRUE(HasFocus(mine)) << "after the dialog the focus is back in its note";
}

} // namespace
