#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The peers notes were sent to and received from: normalised addresses, compared without regard
// to letter case, kept in "addrbook.txt" one per line with CR LF, oldest first. Shared between
// the UI thread and the SMTP server's thread; one lock guards the entries.
//
// An addition changes only memory; a thread of the book's own writes the file soon after
// (several additions at once under a flood), so a reply on the SMTP server's thread never
// waits for the disk. Flush and the destructor write what is still pending.
//
// The book holds at most MaxEntries. Which entries notes were sent to is kept beside it in
// "<name>-sent.txt" (one address per line): the book file stays as earlier versions read and
// write it, and a version that does not know the second file just leaves it alone.
class TAddressBook {
public:
    static constexpr size_t MaxEntries = 1000;

    enum class TUse {
        Received, // the sender of a kept message
        SentTo,   // a peer a note was sent to: kept before received senders when the book is full
    };

    // `path` is the book's file; nothing is read until Load.
    explicit TAddressBook(std::string path);
    // Writes what is pending; an error is then lost.
    ~TAddressBook();
    TAddressBook(const TAddressBook&) = delete;
    TAddressBook& operator=(const TAddressBook&) = delete;

    // Reads the file, or writes an empty one when there is none. Lines that are empty or hold
    // control characters are dropped, and a file above MaxEntries is cut down as additions
    // would cut it; the cleaned book is then written back. Raises Exception on errors.
    void Load();
    // Appends the address (normalised first when asked) unless an equal entry exists, and
    // schedules the write. SentTo also marks an entry that is already there. True when it was
    // added. An empty address, one holding control characters and, when normalising, one that
    // does not parse are refused (false). When the book is full the oldest entry no note was
    // sent to makes room; if there is none, a received sender is refused and a peer sent to
    // takes the place of the oldest entry.
    bool AddToAddressBook(const std::string& address, bool normalize, TUse use);
    std::vector<std::string> Entries() const;
    // Returns once everything added before the call is in the files. Raises Exception when they
    // cannot be written; the entries stay in memory and are tried again at the next addition.
    void Flush();

    // The file beside the book that lists the peers notes were sent to.
    static std::string SentToPath(const std::string& path);

private:
    struct TEntry {
        std::string Address;
        bool SentTo = false;
    };
    // The entry that makes room in a full book: the oldest no note was sent to, else the oldest.
    std::vector<TEntry>::iterator FirstToGo();
    void ChangedLocked(bool sentToChanged);
    // Writes a copy of the book with the lock released; the error text, empty on success.
    std::string WriteLocked(std::unique_lock<std::mutex>& lock);
    void Run();

    const std::string Path_;
    const std::string SentToPath_;
    mutable std::mutex Lock_;
    std::condition_variable Wake_;
    std::vector<TEntry> Entries_;
    uint64_t Version_ = 0;  // counts changes
    uint64_t Written_ = 0;  // the version the files hold
    uint64_t FailedAt_ = 0; // the version whose write failed; the thread waits for a newer one
    bool SentToChanged_ = false;
    bool Writing_ = false;
    bool Ending_ = false;
    std::thread Writer_; // started at the first change
};
