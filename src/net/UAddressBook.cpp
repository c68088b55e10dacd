/*
 * Keeps the address book in memory under one mutex and writes it from a thread of its own. Every
 * change bumps Version_ through ChangedLocked, which starts the writer on first use and wakes it.
 * Run waits until a version is neither written nor a known failure; WriteLocked then snapshots the
 * entries, drops the lock for the disk and records Written_ or FailedAt_. Flush writes on the
 * caller's thread once no write is running, and the destructor has Run make a last write. The
 * sent-to file is rewritten only when a change touched a marked entry.
 */
#include "net/UAddressBook.h"

#include "net/UNetworkUtil.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

TAddressBook::TAddressBook(std::string path)
    : Path_(std::move(path)), SentToPath_(SentToPath(Path_)) {}

TAddressBook::~TAddressBook() {
    {
        const std::lock_guard<std::mutex> lock(Lock_);
        Ending_ = true;
    }
    Wake_.notify_all();
    if (Writer_.joinable())
        Writer_.join();
}

std::string TAddressBook::SentToPath(const std::string& path) {
    const std::string_view extension = ".txt";
    // "book.txt" becomes "book-sent.txt"; a path without that ending, such as "book", gets
    // "book-sent".
    if (path.ends_with(extension))
        return path.substr(0, path.size() - extension.size()) + "-sent.txt";
    return path + "-sent";
}

void TAddressBook::Load() {
    std::unique_lock<std::mutex> lock(Lock_);
    Entries_.clear();
    const std::optional<std::string> bytes = ReadFileIfExists(Path_);
    if (!bytes) {
        // With no file, an empty one is written at once and the current version counts as written,
        // so the thread has nothing to do.
        WriteFileAtomic(Path_, {});
        Written_ = Version_;
        return;
    }
    const std::vector<std::string> lines = SplitLines(*bytes);
    std::vector<std::string> sentTo;
    if (const std::optional<std::string> sent = ReadFileIfExists(SentToPath_))
        sentTo = SplitLines(*sent);
    bool cleaned = false;
    for (const std::string& line : lines) {
        if (line.empty() || HasControlCharacters(line)) {
            cleaned = true;
            continue;
        }
        // Marks come from the second file by case-insensitive match; names there that are not in
        // the book are left out.
        const bool isSentTo =
            std::any_of(sentTo.begin(), sentTo.end(),
                        [&line](const std::string& peer) { return SameTextAscii(peer, line); });
        Entries_.push_back({line, isSentTo});
    }
    bool sentToChanged = false;
    // FirstToGo removes unmarked entries first; sentToChanged turns true only if a marked one had
    // to go, and only then is the second file rewritten.
    while (Entries_.size() > MaxEntries) {
        const auto oldest = FirstToGo();
        sentToChanged = sentToChanged || oldest->SentTo;
        Entries_.erase(oldest);
        cleaned = true;
    }
    // The files just read count as written; only a cleaned book gets a new version and a rewrite.
    Written_ = Version_;
    if (cleaned)
        ChangedLocked(sentToChanged);
}

bool TAddressBook::AddToAddressBook(const std::string& address, bool normalize, TUse use) {
    // The peer's From text is not to be trusted: an address that names nobody, or one that
    // would show or write more than an address, is refused.
    std::string entry = normalize ? ParseAddress(address).Normalized : address;
    if (entry.empty() || HasControlCharacters(entry))
        return false;
    const bool sentTo = use == TUse::SentTo;

    const std::lock_guard<std::mutex> lock(Lock_);
    const auto known =
        std::find_if(Entries_.begin(), Entries_.end(),
                     [&entry](const TEntry& known) { return SameTextAscii(known.Address, entry); });
    // A duplicate is never added again; SentTo only raises its mark, and that still returns false.
    if (known != Entries_.end()) {
        if (sentTo && !known->SentTo) {
            known->SentTo = true;
            ChangedLocked(true);
        }
        return false;
    }
    // In a full book where every entry is marked, FirstToGo yields the oldest marked one, so a
    // received sender is refused while a sent-to peer replaces it.
    if (Entries_.size() >= MaxEntries) {
        // Invented senders must not push out the peers the user sends to.
        const auto oldest = FirstToGo();
        if (oldest->SentTo && !sentTo)
            return false;
        Entries_.erase(oldest);
    }
    Entries_.push_back({std::move(entry), sentTo});
    ChangedLocked(sentTo);
    return true;
}

std::vector<TAddressBook::TEntry>::iterator TAddressBook::FirstToGo() {
    const auto unsent = std::find_if(Entries_.begin(), Entries_.end(),
                                     [](const TEntry& entry) { return !entry.SentTo; });
    return unsent != Entries_.end() ? unsent : Entries_.begin();
}

std::vector<std::string> TAddressBook::Entries() const {
    const std::lock_guard<std::mutex> lock(Lock_);
    std::vector<std::string> addresses;
    addresses.reserve(Entries_.size());
    for (const TEntry& entry : Entries_)
        addresses.push_back(entry.Address);
    return addresses;
}

void TAddressBook::Flush() {
    std::unique_lock<std::mutex> lock(Lock_);
    // Waiting here keeps two writes from overlapping; after it the versions tell whether anything
    // is unwritten.
    Wake_.wait(lock, [this] { return !Writing_; });
    if (Written_ == Version_)
        return;
    const std::string error = WriteLocked(lock);
    if (!error.empty())
        throw Exception(error);
}

void TAddressBook::ChangedLocked(bool sentToChanged) {
    ++Version_;
    SentToChanged_ = SentToChanged_ || sentToChanged;
    if (!Writer_.joinable())
        Writer_ = std::thread([this] { Run(); });
    Wake_.notify_all();
}

std::string TAddressBook::WriteLocked(std::unique_lock<std::mutex>& lock) {
    Writing_ = true;
    const uint64_t version = Version_;
    // The flag is cleared before the unlocked write so changes made meanwhile set it again; a
    // failure merges the old flag back.
    const bool sentTo = std::exchange(SentToChanged_, false);
    std::vector<std::string> book;
    std::vector<std::string> sent;
    book.reserve(Entries_.size());
    for (const TEntry& entry : Entries_) {
        book.push_back(entry.Address);
        if (entry.SentTo)
            sent.push_back(entry.Address);
    }
    // Additions go on during the disk write; only the snapshot's version is recorded as written.
    lock.unlock();
    std::string error;
    try {
        WriteFileAtomic(Path_, JoinLinesCRLF(book));
        if (sentTo)
            WriteFileAtomic(SentToPath_, JoinLinesCRLF(sent));
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    lock.lock();
    Writing_ = false;
    if (error.empty()) {
        Written_ = version;
    } else {
        // Run sleeps until Version_ moves past this, so a failing disk is not retried in a loop.
        FailedAt_ = version;
        SentToChanged_ = SentToChanged_ || sentTo;
    }
    Wake_.notify_all();
    return error;
}

void TAddressBook::Run() {
    std::unique_lock<std::mutex> lock(Lock_);
    for (;;) {
        // A write that failed is tried again at the next change, not over and over.
        Wake_.wait(lock, [this] {
            return !Writing_ && (Ending_ || (Version_ != Written_ && Version_ != FailedAt_));
        });
        if (Ending_) {
            // On shutdown a pending change gets one last write, and its error is dropped.
            if (Version_ != Written_)
                WriteLocked(lock);
            return;
        }
        WriteLocked(lock);
    }
}
