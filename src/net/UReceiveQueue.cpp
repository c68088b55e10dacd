#include "net/UReceiveQueue.h"

#include "storage/UFileUtil.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view Prefix = "vornmsg";
constexpr std::string_view Suffix = ".msg";
constexpr std::string_view QueueLineEnd = "\r\n";

} // namespace

std::string SpoolFolder(const std::string& appFolder) {
    return appFolder + "vornspool/";
}

std::string SpoolFileName(uint64_t number) {
    return NumberedFileName(Prefix, number, Suffix);
}

std::optional<uint64_t> SpoolNumberFromFileName(std::string_view name) {
    return FileNameNumber(name, Prefix, Suffix);
}

std::string EncodeSpoolMessage(const std::vector<std::string>& lines) {
    return JoinLinesCRLF(lines);
}

std::vector<std::string> DecodeSpoolMessage(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find(QueueLineEnd);
        lines.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size()
                                                          : end + QueueLineEnd.size());
    }
    return lines;
}

TReceiveQueue::TReceiveQueue(std::string folder) : Folder_(std::move(folder)) {}

void TReceiveQueue::Load() {
    const std::lock_guard<std::mutex> lock(Lock_);
    LoadLocked();
}

void TReceiveQueue::LoadLocked() {
    if (Loaded_)
        return;
    Loaded_ = true;
    // The message of a write that was cut short never got its 250, so its sender still has it.
    for (const uint64_t number : TakeInNumberedFiles(Folder_, Prefix, Suffix, Next_))
        Waiting_.insert(number);
}

bool TReceiveQueue::EnqueueMessage(const std::vector<std::string>& lines) {
    const std::string bytes = EncodeSpoolMessage(lines); // before the lock, not while others wait
    uint64_t number = 0;
    {
        const std::lock_guard<std::mutex> lock(Lock_);
        LoadLocked();
        if (!HasRoomLocked())
            return false;
        number = Next_++;
        ++Writing_;
    }
    // The disk is waited for outside the lock, so the timer's count never waits for it.
    try {
        std::error_code ignored; // a folder that cannot be made fails the write below
        std::filesystem::create_directory(Folder_, ignored);
        WriteFileAtomic(Folder_ + SpoolFileName(number), bytes, true);
        SyncFolder(Folder_); // the file's name is on the disk too
    } catch (...) {
        const std::lock_guard<std::mutex> lock(Lock_);
        --Writing_;
        throw;
    }
    const std::lock_guard<std::mutex> lock(Lock_);
    --Writing_;
    Waiting_.insert(number);
    return true;
}

std::optional<uint64_t> TReceiveQueue::DequeueMessage(std::vector<std::string>& lines) {
    for (;;) {
        uint64_t number = 0;
        {
            const std::lock_guard<std::mutex> lock(Lock_);
            LoadLocked();
            if (Waiting_.empty())
                return std::nullopt;
            number = *Waiting_.begin();
            Waiting_.erase(Waiting_.begin());
            HandedOut_.insert(number);
        }
        // On an error the message stays handed out: its file is kept for the next start rather
        // than failing again at every tick.
        const std::optional<std::string> bytes = ReadFileIfExists(Folder_ + SpoolFileName(number));
        if (!bytes) {
            const std::lock_guard<std::mutex> lock(Lock_);
            HandedOut_.erase(number);
            continue;
        }
        std::vector<std::string> message = DecodeSpoolMessage(*bytes);
        lines.insert(lines.end(), std::make_move_iterator(message.begin()),
                     std::make_move_iterator(message.end()));
        return number;
    }
}

void TReceiveQueue::Remove(uint64_t number) {
    {
        const std::lock_guard<std::mutex> lock(Lock_);
        if (!HandedOut_.contains(number))
            return;
    }
    // A file that cannot be removed comes back as a note at the next start: a duplicate, not a
    // loss.
    std::error_code ignored;
    std::filesystem::remove(Folder_ + SpoolFileName(number), ignored);
    const std::lock_guard<std::mutex> lock(Lock_);
    HandedOut_.erase(number);
}

size_t TReceiveQueue::QueueCount() {
    const std::lock_guard<std::mutex> lock(Lock_);
    LoadLocked();
    return Waiting_.size();
}

bool TReceiveQueue::HasRoom() {
    const std::lock_guard<std::mutex> lock(Lock_);
    LoadLocked();
    return HasRoomLocked();
}

bool TReceiveQueue::HasRoomLocked() const {
    return Waiting_.size() + HandedOut_.size() + Writing_ < MaxCount;
}
