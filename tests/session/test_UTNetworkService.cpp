#include "SessionRun.h"

#include "net/UReceiveQueue.h"
#include "net/Udm.h"
#include "note/UNoteSnapping.h"
#include "session/UNoteFactory.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ReceiveRun : SessionRun {
    using SessionRun::SessionRun;
    // A message as a peer's server thread would queue it.
    void Queue(const std::vector<std::string>& lines) {
        ASSERT_TRUE(Network.dm().ReceiveQueue.EnqueueMessage(lines));
    }
    std::string Spool() const { return SpoolFolder(Folder.Path()); }
    std::vector<std::string> SpoolFiles() const { return FilesIn(Spool()); }
    // The note whose text is `text`, if one is open.
    TfrmNote* NoteWithText(const std::string& text) const {
        for (TfrmNote* note : Session.Notes())
            if (note->Text() == text)
                return note;
        return nullptr;
    }
};

TEST(Receive, EveryWaitingMessageBecomesAReadOnlyNoteOldestFirst) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    run.Queue({"{200,150,255,\"DejaVu Serif\",11,16711680}", "first", "", "[Sender: x@y]"});
    run.Queue({"", "no record"});
    run.Queue({});
    const size_t before = run.Session.Notes().size();
    run.Receive();
    ASSERT_EQ(run.Session.Notes().size(), before + 2);
    EXPECT_EQ(run.Network.dm().ReceiveQueue.QueueCount(), 0u);

    TfrmNote& first = *run.Session.Notes()[before];
    EXPECT_EQ(first.Text(), "first\r\n\r\n[Sender: x@y]\r\n");
    EXPECT_TRUE(first.IsReadOnly());
    EXPECT_FALSE(first.IsOnTop());
    EXPECT_EQ(first.size(), QSize(200, 150));
    EXPECT_EQ(first.NoteColor(), 255);
    EXPECT_EQ(first.FontColor(), 16711680);
    EXPECT_EQ(first.BodyFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(first.BodyFont().pointSize(), 11);
    EXPECT_EQ(ReadFixture(NoteFileName(run.Folder.Path(), first.NoteId())), first.Text());

    TfrmNote& second = *run.Session.Notes()[before + 1];
    EXPECT_EQ(second.Text(), "\r\nno record\r\n");
    EXPECT_FALSE(second.IsReadOnly());
    EXPECT_EQ(second.size(), QSize(128, 128));
    EXPECT_TRUE(run.Prompt.Messages.empty());

    // Made into notes, with the index holding their look, the messages leave the spool.
    EXPECT_TRUE(run.SpoolFiles().empty());
    const std::string index = ReadFixture(run.IndexPath());
    EXPECT_NE(index.find("<note id=\"" + std::to_string(first.NoteId()) + "\" left=\""),
              std::string::npos)
        << index;
}

// A peer's record may name sizes no screen can show and a font name that Qt would split or that
// holds control bytes: the note gets the size a stored note would be clamped to, the whole name
// without the controls and the settings' font size, and the index keeps no control byte.
TEST(Receive, APeersLooksAreMadeSane) {
    using namespace std::string_literals;
    ReceiveRun run("[Strings]\r\nsIdentity=tester\r\n[Integers]\r\niDefaultFontSize=13\r\n");
    ASSERT_TRUE(run.started);
    run.Queue({"{2147483647,2147483647,255,\"Odd, Face\x1b\0X\x7f\",5000,0}"s, "huge"});
    run.Queue({"{-40,0,255,\"Plain\",-3,0}", "none"});
    run.Queue({"{300,200,255,\"Plain\",11,0}", "normal"});
    run.Network.timQueueTimer();
    ASSERT_TRUE(run.Prompt.Errors.empty()) << run.Prompt.Errors.front();

    const struct {
        const char* Text;
        QSize Size;
        const char* Family;
        int PointSize;
    } rows[] = {
        {"huge\r\n", QSize(1024, 768), "Odd, FaceX", 13}, // the fake desktop is 1024 x 768
        {"none\r\n", QSize(MinNoteWidth, MinNoteHeight), "Plain", 13},
        {"normal\r\n", QSize(300, 200), "Plain", 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        const TfrmNote* note = run.NoteWithText(row.Text);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->size(), row.Size);
        EXPECT_EQ(note->BodyFont().family(), QString::fromUtf8(row.Family));
        EXPECT_EQ(note->BodyFont().pointSize(), row.PointSize);
    }

    const std::string index = ReadFixture(run.IndexPath());
    EXPECT_NE(index.find("width=\"1024\" height=\"768\""), std::string::npos) << index;
    EXPECT_NE(index.find("fontname=\"Odd, FaceX\""), std::string::npos) << index;
    EXPECT_EQ(std::find_if(index.begin(), index.end(),
                           [](char c) {
                               const auto octet = static_cast<unsigned char>(c);
                               return (octet < 0x20 && c != '\r' && c != '\n' && c != '\t') ||
                                      octet == 0x7F;
                           }),
              index.end())
        << index;
}

// A spooled message stays a file until its note is on the disk: when the index cannot be
// written, the note is made but the message stays for the next start.
TEST(Receive, MessagesStayInTheSpoolUntilTheirNotesAreStored) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    run.Queue({"", "kept until stored"});
    EXPECT_EQ(run.SpoolFiles(), std::vector<std::string>{SpoolFileName(1)});
    std::filesystem::remove(run.IndexPath());
    std::filesystem::create_directory(run.IndexPath()); // the index cannot be written
    run.Receive();
    EXPECT_NE(run.NoteWithText("\r\nkept until stored\r\n"), nullptr);
    EXPECT_FALSE(run.Prompt.Errors.empty());
    EXPECT_EQ(run.SpoolFiles(), std::vector<std::string>{SpoolFileName(1)});
    // Handed out once: the next tick makes no second note of it.
    const size_t notes = run.Session.Notes().size();
    run.Receive();
    EXPECT_EQ(run.Session.Notes().size(), notes);
}

// Messages a former run took in, but ended before its timer came: notes at the next start, at
// once; a temporary of a write cut short is no message and goes.
TEST(Receive, MessagesLeftInTheSpoolBecomeNotesAtStart) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    std::filesystem::create_directory(run.Spool());
    WriteFixture(run.Spool() + SpoolFileName(9), "{210,140,255,\"DejaVu Sans\",10,0}\r\nlater\r\n");
    WriteFixture(run.Spool() + SpoolFileName(4), "\r\nearlier\r\n");
    const std::string stale = SpoolFileName(10) + ".tmp" + EndedProcessId() + "-0";
    WriteFixture(run.Spool() + stale, "\r\nhalf");
    const size_t before = run.Session.Notes().size();
    run.Network.Start();
    run.Receive();
    ASSERT_EQ(run.Session.Notes().size(), before + 2);
    EXPECT_EQ(run.Session.Notes()[before]->Text(), "\r\nearlier\r\n");
    TfrmNote& later = *run.Session.Notes()[before + 1];
    EXPECT_EQ(later.Text(), "later\r\n");
    EXPECT_TRUE(later.IsReadOnly());
    EXPECT_EQ(later.size(), QSize(210, 140));
    EXPECT_TRUE(run.SpoolFiles().empty());
    EXPECT_TRUE(run.Prompt.Errors.empty());
    EXPECT_TRUE(run.Prompt.Messages.empty());
}

// A message the sender was told is kept is never dropped: at the window limit it waits in the
// spool, the user is told once, and it becomes a note when a window is free.
TEST(Receive, NotesBeyondTheWindowLimitWaitInTheSpoolUntilWindowsAreFree) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    while (run.Session.Notes().size() < static_cast<size_t>(MaxNoteWindows) - 2)
        ASSERT_NE(run.AddText("", 10, 10), nullptr);
    for (int i = 0; i < 7; ++i)
        run.Queue({"", "flood " + std::to_string(i)});
    run.Receive();
    EXPECT_EQ(run.Session.Notes().size(), static_cast<size_t>(MaxNoteWindows));
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{"Cannot create more than 1024 windows. 5 received notes "
                                       "wait until notes are closed."});
    EXPECT_EQ(run.Network.dm().ReceiveQueue.QueueCount(), 5u);
    EXPECT_EQ(run.SpoolFiles().size(), 5u);
    run.Receive();
    EXPECT_EQ(run.Prompt.Messages.size(), 1u) << "told once, not at every tick";

    for (int i = 0; i < 3; ++i) {
        run.Prompt.Answers = {true};
        run.Session.Notes().front()->pmDeleteClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.Receive();
    EXPECT_EQ(run.Session.Notes().size(), static_cast<size_t>(MaxNoteWindows));
    for (int i = 2; i < 5; ++i)
        EXPECT_NE(run.NoteWithText("\r\nflood " + std::to_string(i) + "\r\n"), nullptr) << i;
    EXPECT_EQ(run.NoteWithText("\r\nflood 5\r\n"), nullptr);
    EXPECT_EQ(run.SpoolFiles().size(), 2u);
    EXPECT_EQ(run.Prompt.Messages.size(), 1u);
}

// Messages become notes a slice at a time, and other events are handled between the slices.
TEST(Receive, AFloodIsTakenInSlicesBetweenOtherEvents) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    run.Network.SliceTime = std::chrono::milliseconds(0); // one message per slice
    for (int i = 0; i < 4; ++i)
        run.Queue({"", "slice " + std::to_string(i)});
    size_t notesWhenOtherEventRan = 0;
    QTimer::singleShot(0, [&] { notesWhenOtherEventRan = run.Session.Notes().size(); });
    run.Network.timQueueTimer();
    EXPECT_EQ(run.Session.Notes().size(), 1u);
    EXPECT_TRUE(run.Network.IsReceiving());
    EXPECT_EQ(run.SpoolFiles().size(), 3u) << "each slice's notes leave the spool with it";
    run.Receive();
    EXPECT_GE(notesWhenOtherEventRan, 1u);
    EXPECT_LT(notesWhenOtherEventRan, 4u);
    ASSERT_EQ(run.Session.Notes().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(run.Session.Notes()[static_cast<size_t>(i)]->Text(),
                  "\r\nslice " + std::to_string(i) + "\r\n");
    EXPECT_TRUE(run.SpoolFiles().empty());
}

} // namespace
