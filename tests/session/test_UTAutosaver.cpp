/*
 * Checks that the autosaver writes note texts, window places and settings to disk without an
 * explicit save, and that a failed write is reported once and then tried again. Each test first
 * saves all notes, so the note file exists and holds the starting text. It then changes something
 * and polls with Eventually, which keeps the Qt event loop turning so the autosaver's timers can
 * fire.
 */
#include "SessionRun.h"

#include "storage/UFileUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace {

// Runs the event loop until the condition holds; false after the time limit.
bool Eventually(const std::function<bool()>& condition, int limitMs = 8000) {
    // The deadline starts counting here, so the limit covers all passes of the loop together
    // rather than each one.
    const QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles pending events for at most 50 ms, then the condition and the deadline
        // are checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

struct AutosaveRun : SessionRun {
    std::string OnDisk(const TfrmNote* note) const {
        // A missing file reads as "(none)", so a failure message tells it apart from an empty
        // file.
        return ReadFileIfExists(NoteFile(note->NoteId())).value_or("(none)");
    }
};

TEST(Autosave, ATypedTextReachesItsFileAndLosesItsMark) {
    AutosaveRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* note = run.AddText("");
    run.Session.SaveAllNotesNow();
    note->SetText("typed without saving");
    ASSERT_TRUE(note->IsModified());
    EXPECT_TRUE(Eventually([&] { return run.OnDisk(note) == "typed without saving"; }))
        << run.OnDisk(note);
    EXPECT_TRUE(Eventually([&] { return !note->IsModified(); }));
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

TEST(Autosave, AFileThatCannotBeWrittenIsReportedOnceAndTriedAgain) {
    AutosaveRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* note = run.AddText("");
    run.Session.SaveAllNotesNow();
    const std::string file = run.NoteFile(note->NoteId());
    // Read-only from here on, so every autosave of this note fails until the mode is put back.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    note->SetText("first try");
    ASSERT_TRUE(Eventually([&] { return !run.Prompt.Errors.empty(); }));
    note->SetText("second try");
    // a second attempt has failed too once a newer text would have been written
    QDeadlineTimer wait(TAutosaver::QuietMs + 1500);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(run.Prompt.Errors.size(), 1u) << "reported once, not at every try";
    EXPECT_NE(run.Prompt.Errors[0].find(file), std::string::npos) << run.Prompt.Errors[0];
    EXPECT_TRUE(note->IsModified());
    // The file still holds the empty text that was saved before it was made read-only.
    EXPECT_EQ(run.OnDisk(note), "");

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    note->SetText("third try");
    EXPECT_TRUE(Eventually([&] { return run.OnDisk(note) == "third try"; }));
    EXPECT_TRUE(Eventually([&] { return !note->IsModified(); }));
}

TEST(Autosave, PlacesAndSettingsReachTheirFiles) {
    AutosaveRun run;
    ASSERT_TRUE(run.started);
    TfrmNote* note = run.AddText("placed");
    note->move(321, 234);
    run.Session.Live().Set(&TAppSettings::NotesTitle, std::string("Autosaved $id$"));
    EXPECT_TRUE(Eventually([&] {
        const std::string index = ReadFileIfExists(run.IndexPath()).value_or("");
        return index.find("left=\"321\" top=\"234\"") != std::string::npos;
    }));
    EXPECT_TRUE(Eventually([&] {
        return ReadFileIfExists(run.IniPath()).value_or("").find("sNotesTitle=Autosaved $id$") !=
               std::string::npos;
    }));
    EXPECT_TRUE(run.Prompt.Errors.empty());
}

} // namespace
