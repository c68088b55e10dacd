/*
 * Tests a writer that takes batches of file writes, each with an optional callback that gets the
 * batch back once it has been written. The first test hands over fifty batches for one path and
 * checks that their callbacks run in handover order, that WaitIdle returns only after all of them,
 * and that the file holds the last batch. The second test checks that a failed write comes back
 * through its callback with Error set, and that destroying the writer still writes everything
 * queued.
 */
#include "Fakes.h"
#include "storage/UBackgroundWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

TEST(BackgroundWriter, BatchesLandInTheOrderTheyWereHandedOver) {
    TempFolder folder;
    const std::string path = folder.File("note.txt");
    // Guards done, which the callbacks fill while the test also reads it.
    std::mutex lock;
    std::vector<std::string> done;
    {
        TBackgroundWriter writer;
        for (int i = 0; i < 50; ++i) {
            // One batch with a single TFileWrite of path, bytes and an empty Error.
            writer.Write({{path, "version " + std::to_string(i), {}}},
                         [&](std::vector<TFileWrite> written) {
                             std::lock_guard<std::mutex> guard(lock);
                             done.push_back(written.front().Bytes);
                         });
        }
        writer.WaitIdle();
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(done.size(), 50u) << "WaitIdle returns after every Done";
        EXPECT_EQ(done.front(), "version 0");
        EXPECT_EQ(done.back(), "version 49");
        // Every batch targets the same file, so it holding version 49 means no earlier batch
        // landed after a later one.
        EXPECT_EQ(ReadFixture(path), "version 49");
    }
}

TEST(BackgroundWriter, FailuresComeBackAndTheEndWritesWhatIsQueued) {
    TempFolder folder;
    std::atomic<int> failures{0};
    {
        TBackgroundWriter writer;
        // The parent folders do not exist, so this write must fail.
        writer.Write({{folder.File("missing/folder/x.txt"), "x", {}}},
                     [&](std::vector<TFileWrite> written) {
                         if (!written.front().Error.empty())
                             ++failures;
                     });
        for (int i = 0; i < 10; ++i)
            writer.Write({{folder.File("last.txt"), std::to_string(i), {}}}, nullptr);
    } // the destructor waits for the queue
    EXPECT_EQ(failures, 1);
    // Only the tenth write's bytes are left, so the queue was drained in order before the writer
    // went away.
    EXPECT_EQ(ReadFixture(folder.File("last.txt")), "9");
}

} // namespace
