#include "SessionRun.h"

#include "net/Udm.h"
#include "session/UNoteFactory.h"

#include <string>
#include <vector>

namespace {

struct ReceiveRun : SessionRun {
    // A message as a peer's server thread would queue it.
    void Queue(const std::vector<std::string>& lines) {
        ASSERT_TRUE(Network.dm().ReceiveQueue.EnqueueMessage(lines));
    }
};

TEST(Receive, EveryWaitingMessageBecomesAReadOnlyNoteOldestFirst) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    run.Queue({"{200,150,255,\"DejaVu Serif\",11,16711680}", "first", "", "[Sender: x@y]"});
    run.Queue({"", "no record"});
    run.Queue({});
    const size_t before = run.Session.Notes().size();
    run.Network.timQueueTimer();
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
}

TEST(Receive, NotesBeyondTheWindowLimitAreDroppedWithOneMessagePerTick) {
    ReceiveRun run;
    ASSERT_TRUE(run.started);
    while (run.Session.Notes().size() < static_cast<size_t>(MaxNoteWindows) - 2)
        ASSERT_NE(run.AddText("", 10, 10), nullptr);
    for (int i = 0; i < 7; ++i)
        run.Queue({"", "flood " + std::to_string(i)});
    run.Network.timQueueTimer();
    EXPECT_EQ(run.Session.Notes().size(), static_cast<size_t>(MaxNoteWindows));
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{"Cannot create more than 1024 windows. 5 received notes "
                                       "were dropped."});
    EXPECT_EQ(run.Network.dm().ReceiveQueue.QueueCount(), 0u);
}

} // namespace
