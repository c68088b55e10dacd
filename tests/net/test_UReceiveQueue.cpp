#include "net/UReceiveQueue.h"

#include "Fakes.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The sanitizers' own count of the heap in use; absent from a build without them.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using TLines = std::vector<std::string>;

// Bytes the process holds on the heap now, by the sanitizer's allocator when there is one, else
// by the C library's.
size_t HeapBytesInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

// What the heap grew by since `before`; nothing when it shrank.
size_t HeapGrowthSince(size_t before) {
    const size_t now = HeapBytesInUse();
    return now > before ? now - before : 0;
}

// Long enough for the slowest sanitizer run, short enough that a lost message fails the test
// instead of hanging it.
constexpr auto Deadline = std::chrono::seconds(60);

// The names in a folder, sorted.
TEST(SpoolNames, NumbersAndNames) {
    const struct {
        uint64_t Number;
        const char* Name;
    } rows[] = {
        {0, "vornmsg000000000000.msg"},
        {1, "vornmsg000000000001.msg"},
        {42, "vornmsg000000000042.msg"},
        {999999999999, "vornmsg999999999999.msg"},
        {1000000000000, "vornmsg1000000000000.msg"}, // wider, never cut
        {UINT64_MAX, "vornmsg18446744073709551615.msg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(SpoolFileName(row.Number), row.Name);
        EXPECT_EQ(SpoolNumberFromFileName(row.Name), row.Number);
    }
    // Padded, so a listing sorted by name is in order of arrival.
    EXPECT_LT(SpoolFileName(9), SpoolFileName(10));
    EXPECT_LT(SpoolFileName(99999), SpoolFileName(100000));
}

TEST(SpoolNames, OtherNamesAreNoMessages) {
    const char* names[] = {
        "vornmsg000000000001.msg.tmp123-0", // a write under way or cut short
        "vornmsg.msg",
        "vornmsg00000000000x.msg",
        "vornmsg-00000000001.msg",
        "vornmsg+00000000001.msg",
        "vornmsg 00000000001.msg",
        "vornmsg000000000001.txt",
        "VORNMSG000000000001.MSG",
        "xvornmsg000000000001.msg",
        "vornmsg18446744073709551616.msg", // beyond 64 bits
        "vornnote0001.txt",
        "",
    };
    for (const char* name : names)
        EXPECT_EQ(SpoolNumberFromFileName(name), std::nullopt) << name;
}

TEST(SpoolNames, LinesComeBackExactly) {
    const struct {
        const char* Name;
        TLines Lines;
        std::string Bytes;
    } rows[] = {
        {"none", {}, ""},
        {"one empty line", {""}, "\r\n"},
        {"empty lines around", {"", "two", ""}, "\r\ntwo\r\n\r\n"},
        {"bare CR and LF inside lines",
         {"bare\rCR", "bare\nLF", "ends with CR\r", "\nstarts with LF", "\r", "\n"},
         "bare\rCR\r\nbare\nLF\r\nends with CR\r\r\n\nstarts with LF\r\n\r\r\n\n\r\n"},
        {"a NUL octet", {std::string("a\0b", 3)}, std::string("a\0b\r\n", 5)},
        {"UTF-8 and high octets", {"你好", "\x80\xff"}, "你好\r\n\x80\xff\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(EncodeSpoolMessage(row.Lines), row.Bytes);
        EXPECT_EQ(DecodeSpoolMessage(row.Bytes), row.Lines);
    }
    // A file cut short by hand keeps its last, unfinished line.
    EXPECT_EQ(DecodeSpoolMessage("a\r\nb"), (TLines{"a", "b"}));
    EXPECT_EQ(DecodeSpoolMessage("a\r"), TLines{"a\r"});
}

TEST(ReceiveQueue, FirstInFirstOutWithCopies) {
    TempFolder folder;
    TReceiveQueue queue(folder.File("vornspool/"));
    TLines lines{"kept"};
    EXPECT_FALSE(queue.DequeueMessage(lines));
    EXPECT_EQ(lines, TLines{"kept"}) << "an empty queue leaves the list alone";

    TLines first{"{1,2,3,X,4,5}", "one"};
    ASSERT_TRUE(queue.EnqueueMessage(first));
    first[1] = "changed after queuing";
    first.push_back("more");
    ASSERT_TRUE(queue.EnqueueMessage({"", "two", ""}));
    ASSERT_TRUE(queue.EnqueueMessage({}));
    EXPECT_EQ(queue.QueueCount(), 3U);

    TLines out{"kept"};
    ASSERT_TRUE(queue.DequeueMessage(out));
    EXPECT_EQ(out, (TLines{"kept", "{1,2,3,X,4,5}", "one"})) << "appended, as queued";
    out.clear();
    ASSERT_TRUE(queue.DequeueMessage(out));
    EXPECT_EQ(out, (TLines{"", "two", ""}));
    out.clear();
    ASSERT_TRUE(queue.DequeueMessage(out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(queue.QueueCount(), 0U);
    EXPECT_FALSE(queue.DequeueMessage(out));
}

// The message is a file from the moment EnqueueMessage returns until Remove; a number that is
// not handed out removes nothing.
TEST(ReceiveQueue, EachMessageIsAFileUntilRemoved) {
    TempFolder folder;
    const std::string spool = folder.File("vornspool/");
    TReceiveQueue queue(spool);
    ASSERT_TRUE(queue.EnqueueMessage({"{1,2,3,X,4,5}", "one"}));
    ASSERT_TRUE(queue.EnqueueMessage({"", "two"}));
    const std::vector<std::string> both{SpoolFileName(1), SpoolFileName(2)};
    ASSERT_EQ(FilesIn(spool), both);
    EXPECT_EQ(ReadFixture(spool + SpoolFileName(1)), "{1,2,3,X,4,5}\r\none\r\n");

    queue.Remove(1); // still waiting, not handed out
    queue.Remove(77);
    EXPECT_EQ(FilesIn(spool), both);

    TLines out;
    const std::optional<uint64_t> number = queue.DequeueMessage(out);
    ASSERT_EQ(number, 1u);
    EXPECT_EQ(FilesIn(spool), both) << "handed out, not yet a note";
    queue.Remove(*number);
    EXPECT_EQ(FilesIn(spool), std::vector<std::string>{SpoolFileName(2)});

    // A file that went missing (removed by hand) is passed over.
    ASSERT_TRUE(queue.EnqueueMessage({"", "three"}));
    std::filesystem::remove(spool + SpoolFileName(2));
    out.clear();
    EXPECT_EQ(queue.DequeueMessage(out), 3u);
    EXPECT_EQ(out, (TLines{"", "three"}));
}

// What a former run left: the messages in order of their numbers, whatever the listing's order;
// other names are left alone, temporaries of killed writes removed; new numbers go on above.
TEST(ReceiveQueue, TakesInWhatAFormerRunLeft) {
    TempFolder folder;
    const std::string spool = folder.File("vornspool/");
    std::filesystem::create_directory(spool);
    for (const uint64_t number : {10u, 3u, 7u})
        WriteFixture(spool + SpoolFileName(number),
                     "x\r\nmessage " + std::to_string(number) + "\r\n");
    const std::string stale = SpoolFileName(11) + ".tmp" + EndedProcessId() + "-0";
    WriteFixture(spool + stale, "x\r\nhalf a mess");
    WriteFixture(spool + "notes.txt", "a file of the user's");
    std::filesystem::create_directory(spool + SpoolFileName(12)); // no file

    TReceiveQueue queue(spool);
    EXPECT_EQ(queue.QueueCount(), 3u);
    EXPECT_FALSE(std::filesystem::exists(spool + stale));
    ASSERT_TRUE(queue.EnqueueMessage({"x", "new"}));
    EXPECT_TRUE(std::filesystem::exists(spool + SpoolFileName(13)));

    std::vector<std::string> bodies;
    TLines out;
    while (const std::optional<uint64_t> number = queue.DequeueMessage(out)) {
        bodies.push_back(out.back());
        queue.Remove(*number);
        out.clear();
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"message 3", "message 7", "message 10", "new"}));
    EXPECT_EQ(FilesIn(spool), (std::vector<std::string>{"notes.txt", SpoolFileName(12)}));
}

// A plain file where the spool folder should be: the write fails, nothing is kept, and the
// spool works again once the folder can be made.
TEST(ReceiveQueue, AFailedWriteKeepsNothing) {
    TempFolder folder;
    const std::string spool = folder.File("vornspool/");
    WriteFixture(folder.File("vornspool"), "in the way");
    TReceiveQueue queue(spool);
    EXPECT_THROW(queue.EnqueueMessage({"", "lost?"}), Exception);
    EXPECT_EQ(queue.QueueCount(), 0u);
    TLines out;
    EXPECT_FALSE(queue.DequeueMessage(out));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"vornspool"});
    EXPECT_EQ(ReadFixture(folder.File("vornspool")), "in the way");

    std::filesystem::remove(folder.File("vornspool"));
    ASSERT_TRUE(queue.EnqueueMessage({"", "kept"}));
    ASSERT_TRUE(queue.DequeueMessage(out));
    EXPECT_EQ(out, (TLines{"", "kept"}));
}

// Filled mostly with files a former run left, which count as well (and are quicker to make than
// a thousand synced writes).
TEST(ReceiveQueue, RefusesBeyondMaxCount) {
    TempFolder folder;
    const std::string spool = folder.File("vornspool/");
    std::filesystem::create_directory(spool);
    for (size_t i = 0; i < TReceiveQueue::MaxCount - 2; ++i)
        WriteFixture(spool + SpoolFileName(i + 1), std::to_string(i) + "\r\n");
    TReceiveQueue queue(spool);
    for (size_t i = TReceiveQueue::MaxCount - 2; i < TReceiveQueue::MaxCount; ++i)
        ASSERT_TRUE(queue.EnqueueMessage({std::to_string(i)})) << i;
    EXPECT_FALSE(queue.EnqueueMessage({"overflow"}));
    EXPECT_EQ(queue.QueueCount(), TReceiveQueue::MaxCount);
    EXPECT_EQ(FilesIn(spool).size(), TReceiveQueue::MaxCount);

    TLines out;
    const std::optional<uint64_t> first = queue.DequeueMessage(out);
    ASSERT_TRUE(first);
    EXPECT_EQ(out, TLines{"0"});
    EXPECT_FALSE(queue.EnqueueMessage({"no room"})) << "handed out is still on the disk";
    queue.Remove(*first);
    EXPECT_TRUE(queue.EnqueueMessage({"room again"}));
    EXPECT_FALSE(queue.EnqueueMessage({"full again"}));

    size_t taken = 0;
    TLines last;
    while (const std::optional<uint64_t> number = queue.DequeueMessage(last)) {
        EXPECT_EQ(last.back(), std::to_string(taken + 1)) << "oldest first";
        queue.Remove(*number);
        ++taken;
        if (taken == TReceiveQueue::MaxCount - 1)
            break;
        last.clear();
    }
    EXPECT_EQ(taken, TReceiveQueue::MaxCount - 1);
    last.clear();
    ASSERT_TRUE(queue.DequeueMessage(last));
    EXPECT_EQ(last, TLines{"room again"});
    EXPECT_EQ(queue.QueueCount(), 0u);
}

// Waiting messages are on the disk only: a flood of large ones costs the queue a few bytes each,
// whether it took them in itself or found them at the start.
TEST(ReceiveQueue, WaitingMessagesHoldNoMemory) {
    TempFolder folder;
    const std::string spool = folder.File("vornspool/");
    constexpr size_t Count = 100;
    constexpr size_t Limit = 256 * 1024; // a quarter of one message's text
    const TLines message{"{200,150,255,Arial,8,0}", std::string(1024 * 1024, 'x'), "end"};

    TReceiveQueue queue(spool);
    queue.Load();
    const size_t before = HeapBytesInUse();
    for (size_t i = 0; i < Count; ++i)
        ASSERT_TRUE(queue.EnqueueMessage(message));
    ASSERT_EQ(queue.QueueCount(), Count);
    const size_t held = HeapGrowthSince(before);
    EXPECT_LT(held, Limit) << held << " bytes held for " << Count << " waiting messages";

    const size_t beforeLoad = HeapBytesInUse();
    TReceiveQueue restarted(spool);
    restarted.Load();
    ASSERT_EQ(restarted.QueueCount(), Count);
    const size_t loaded = HeapGrowthSince(beforeLoad);
    EXPECT_LT(loaded, Limit) << loaded << " bytes held after taking in " << Count << " messages";

    // The lines are read from the file when the message is taken.
    TLines out;
    ASSERT_TRUE(queue.DequeueMessage(out));
    EXPECT_EQ(out, message);
}

TEST(ReceiveQueue, ProducersAndOneConsumer) {
    TempFolder folder;
    TReceiveQueue queue(folder.File("vornspool/"));
    constexpr int Producers = 4;
    constexpr int PerProducer = 1500; // more than MaxCount in all: a slow consumer fills it
    const auto start = std::chrono::steady_clock::now();
    const auto late = [&] { return std::chrono::steady_clock::now() - start > Deadline; };

    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < PerProducer && !late(); ++i) {
                const TLines message{std::to_string(p), std::to_string(i), "body"};
                while (!queue.EnqueueMessage(message) && !late())
                    std::this_thread::yield();
            }
        });
    }

    // The consumer sees each producer's messages complete, once each and in order.
    std::vector<int> next(Producers, 0);
    int received = 0;
    bool intact = true;
    while (received < Producers * PerProducer && !late()) {
        if (queue.QueueCount() == 0) {
            std::this_thread::yield();
            continue;
        }
        TLines message;
        const std::optional<uint64_t> number = queue.DequeueMessage(message);
        if (!number)
            continue;
        queue.Remove(*number);
        int p = -1;
        int i = -1;
        if (message.size() != 3 || message[2] != "body" || !TryStrToInt(message[0], p) ||
            !TryStrToInt(message[1], i) || p < 0 || p >= Producers ||
            i != next[static_cast<size_t>(p)]) {
            intact = false;
            break;
        }
        ++next[static_cast<size_t>(p)];
        ++received;
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_TRUE(intact) << "a message was lost, doubled, reordered or mixed up";
    EXPECT_FALSE(late()) << "deadline passed";
    EXPECT_EQ(received, Producers * PerProducer);
    EXPECT_EQ(queue.QueueCount(), 0U);
    EXPECT_EQ(next, std::vector<int>(Producers, PerProducer));
    EXPECT_TRUE(FilesIn(folder.File("vornspool/")).empty());
}

} // namespace
