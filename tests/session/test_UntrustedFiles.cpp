// The program's folder is the user's (and any synced folder's) to change: what lies there is
// read with care. Sizes from the index are made sane, only regular files are notes, and links
// are written through.

#include "FakeProgram.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UfrmNote.h"
#include "session/UTNotesSession.h"
#include "storage/UNoteFiles.h"
#include "storage/UTConfigurationManager.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kMax = 2147483647;

// A program folder prepared by the test, then a session opened over it.
struct PreparedRun : FakeProgram {
    PreparedRun() {
        EnsureApplication();
        QDir().mkdir(QString::fromStdString(NotesFolder(Folder.Path())));
    }

    std::string NoteFile(int32_t id) const { return NoteFileName(Folder.Path(), id); }
    std::string IndexPath() const { return Folder.File("vornnotes.xml"); }
    std::string IniPath() const { return Folder.File("vorn.ini"); }

    static std::string IndexText(const std::vector<TNoteConfig>& records) {
        std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" "
                           "?>\r\n\r\n<vorn>\r\n";
        for (const TNoteConfig& record : records)
            text += "    " + record.ToXMLElement() + "\r\n";
        return text + "</vorn>\r\n";
    }

    bool Open() {
        Session = std::make_unique<TNotesSession>(Services());
        return Session->Open();
    }
    TfrmNote* Note(int32_t id) const {
        for (TfrmNote* note : Session->Notes())
            if (note->NoteId() == id)
                return note;
        return nullptr;
    }
    std::unique_ptr<TConfigurationManager> SavedIndex() const {
        return std::make_unique<TConfigurationManager>(IndexPath(), [] { return TNoteDefaults(); });
    }

    std::unique_ptr<TNotesSession> Session; // last: its note windows go first
};

TNoteConfig Record(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height,
                   bool minimized = false) {
    TNoteConfig record;
    record.Id = id;
    record.Left = left;
    record.Top = top;
    record.Width = width;
    record.Height = height;
    record.Minimized = minimized;
    return record;
}

std::string LinkTarget(const std::string& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string("(no link)") : std::string(buffer, static_cast<size_t>(n));
}

} // namespace

// On the fakes' one 1024 x 768 monitor a note is at least 64 x 36 and at most 1024 x 768; the
// window shows the sane size and the next save writes it back, also for a rolled-up note whose
// stored size is the one it returns to.
TEST(UntrustedIndex, InsaneSizesOpenAtSaneSizesAndAreSavedSo) {
    PreparedRun run;
    WriteFixture(run.Folder.File("vorn.ini"), "[Strings]\r\nsIdentity=tester\r\n");
    WriteFixture(run.IndexPath(), PreparedRun::IndexText({Record(1, 10, 20, 2000000000, 0),
                                                          Record(2, 30, 40, 100, -50),
                                                          Record(3, kMax, 5, kMax, kMax, true)}));
    for (const int32_t id : {1, 2, 3})
        WriteFixture(run.NoteFile(id), "text " + std::to_string(id));
    ASSERT_TRUE(run.Open());
    EXPECT_TRUE(run.Prompt.Errors.empty());

    const struct {
        int32_t id;
        int32_t width;
        int32_t height;
    } rows[] = {{1, 1024, 36}, {2, 100, 36}, {3, 1024, 768}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const TfrmNote* note = run.Note(row.id);
        ASSERT_NE(note, nullptr);
        if (!note->IsMinimized()) {
            EXPECT_EQ(note->size(), QSize(row.width, row.height));
        }
        // On screen: start-up brings a sane note onto the work area.
        EXPECT_GE(note->x(), 0);
        EXPECT_LE(note->x() + note->width(), 1024);
    }
    EXPECT_TRUE(run.Note(3)->IsMinimized());

    run.Session->SaveEverything();
    const std::unique_ptr<TConfigurationManager> saved = run.SavedIndex();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const TNoteConfig* record = saved->Get(row.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Width, row.width);
        EXPECT_EQ(record->Height, row.height);
    }
}

// A FIFO named like a note would block the reader for good; start-up passes it by. The alarm
// turns a hang into a failure.
TEST(UntrustedNoteFiles, AFifoNamedLikeANoteIsNoNote) {
    PreparedRun run;
    WriteFixture(run.Folder.File("vorn.ini"), "[Strings]\r\nsIdentity=tester\r\n");
    WriteFixture(run.NoteFile(1), "a real note");
    ASSERT_EQ(::mkfifo(run.NoteFile(2).c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(DeletedNoteFileName(run.Folder.Path(), 3).c_str(), 0644), 0);

    ::alarm(60);
    ASSERT_TRUE(run.Open());
    ::alarm(0);
    EXPECT_TRUE(run.Prompt.Errors.empty());
    ASSERT_EQ(run.Session->Notes().size(), 1u);
    EXPECT_EQ(run.Session->Notes().front()->NoteId(), 1);
    EXPECT_EQ(run.Session->Notes().front()->Text(), "a real note");
    struct stat info {};
    ASSERT_EQ(::stat(run.NoteFile(2).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

// Notes kept in a synced folder and linked into ours: the note file (a relative link), the
// index and the settings (absolute links) stay links, and their targets get the saved bytes.
TEST(UntrustedNoteFiles, LinkedNoteIndexAndSettingsAreWrittenThrough) {
    PreparedRun run;
    TempFolder synced;
    WriteFixture(synced.File("ini"), "[Strings]\r\nsIdentity=tester\r\n");
    WriteFixture(synced.File("index"), PreparedRun::IndexText({Record(1, 10, 20, 200, 100)}));
    WriteFixture(synced.File("note1"), "old text");
    ASSERT_EQ(::symlink(synced.File("ini").c_str(), run.IniPath().c_str()), 0);
    ASSERT_EQ(::symlink(synced.File("index").c_str(), run.IndexPath().c_str()), 0);
    // From <folder>/vornnotes/ up to the root and down into the synced folder.
    std::string up;
    for (const char c : NotesFolder(run.Folder.Path()))
        if (c == '/')
            up += "../";
    const std::string noteTarget = up + synced.File("note1").substr(1);
    ASSERT_EQ(::symlink(noteTarget.c_str(), run.NoteFile(1).c_str()), 0);

    ASSERT_TRUE(run.Open());
    EXPECT_TRUE(run.Prompt.Errors.empty());
    TfrmNote* note = run.Note(1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Text(), "old text");
    note->SetText("new text");
    note->SetModified(true);
    note->move(50, 60);
    run.Session->Live().Set(&TAppSettings::GridX, 33);
    run.Session->SaveEverything();

    EXPECT_EQ(LinkTarget(run.NoteFile(1)), noteTarget);
    EXPECT_EQ(LinkTarget(run.IndexPath()), synced.File("index"));
    EXPECT_EQ(LinkTarget(run.IniPath()), synced.File("ini"));
    EXPECT_EQ(ReadFixture(synced.File("note1")), "new text");
    EXPECT_NE(ReadFixture(synced.File("index")).find("<note id=\"1\" left=\"50\" top=\"60\""),
              std::string::npos);
    EXPECT_NE(ReadFixture(synced.File("ini")).find("iGridX=33"), std::string::npos);
}
