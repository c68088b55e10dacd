/*
 * One worker thread takes batches from Queue_ under Lock_, writes each with WriteFilesAtomic
 * outside the lock and calls its Done on that thread. Busy_ covers a batch already taken off the
 * queue, so WaitIdle waits for that write as well as for an empty queue. The destructor sets
 * Ending_, but Run returns only once the queue is empty.
 */
#include "storage/UBackgroundWriter.h"

TBackgroundWriter::TBackgroundWriter() : Thread_([this] { Run(); }) {}

TBackgroundWriter::~TBackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(Lock_);
        Ending_ = true;
    }
    Changed_.notify_all();
    Thread_.join();
}

void TBackgroundWriter::Write(std::vector<TFileWrite> writes, TDone done) {
    {
        std::lock_guard<std::mutex> lock(Lock_);
        Queue_.push_back({std::move(writes), std::move(done)});
    }
    Changed_.notify_all();
}

void TBackgroundWriter::WaitIdle() {
    std::unique_lock<std::mutex> lock(Lock_);
    Changed_.wait(lock, [this] { return Queue_.empty() && !Busy_; });
}

void TBackgroundWriter::Run() {
    std::unique_lock<std::mutex> lock(Lock_);
    for (;;) {
        Changed_.wait(lock, [this] { return !Queue_.empty() || Ending_; });
        if (Queue_.empty())
            return; // ending, and nothing left to write
        TBatch batch = std::move(Queue_.front());
        Queue_.pop_front();
        Busy_ = true;
        // Unlocked while writing so that Write can queue more and WaitIdle can wait without
        // blocking the disk work.
        lock.unlock();
        WriteFilesAtomic(batch.Writes);
        if (batch.Done)
            batch.Done(std::move(batch.Writes));
        lock.lock();
        Busy_ = false;
        Changed_.notify_all();
    }
}
