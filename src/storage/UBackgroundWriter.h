#pragma once

#include "storage/UFileUtil.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One thread that writes batches of files in the order they were handed over, so that the
// thread that hands them over never waits for the disk.
class TBackgroundWriter {
public:
    // Called on the writer's thread with the batch as written (each file's Error set or empty).
    using TDone = std::function<void(std::vector<TFileWrite>)>;

    TBackgroundWriter();
    // Writes what is still queued, then ends the thread.
    ~TBackgroundWriter();
    TBackgroundWriter(const TBackgroundWriter&) = delete;
    TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

    void Write(std::vector<TFileWrite> writes, TDone done);
    // Returns once every batch handed over so far is on the disk and its Done has returned.
    void WaitIdle();

private:
    struct TBatch {
        std::vector<TFileWrite> Writes;
        TDone Done;
    };
    void Run();

    std::mutex Lock_;
    std::condition_variable Changed_;
    std::deque<TBatch> Queue_;
    bool Busy_ = false;
    bool Ending_ = false;
    std::thread Thread_;
};
