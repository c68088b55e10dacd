#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The spool folder beside the notes folder, ending with '/'.
std::string SpoolFolder(const std::string& appFolder);
// "vornmsg000000000042.msg": the number padded so that a listing sorted by name is also in
// order of arrival.
std::string SpoolFileName(uint64_t number);
// The number a spool file name stands for; nothing for any other name (temporaries included).
std::optional<uint64_t> SpoolNumberFromFileName(std::string_view name);
// A message's lines as a spool file holds them: each followed by CR LF. A line never holds
// CR LF (DATA lines end there), though it may hold a bare CR or LF, so the lines come back
// exactly.
std::string EncodeSpoolMessage(const std::vector<std::string>& lines);
// The lines of a spool file; text after the last CR LF (a file cut short by hand) is a line too.
std::vector<std::string> DecodeSpoolMessage(std::string_view bytes);

// Received messages waiting to become notes, oldest first: each entry is the X-Vorn value and
// the body lines. Filled by the SMTP server's thread, emptied by the UI thread's timer.
//
// Each message is a file of the spool folder, on the disk before EnqueueMessage returns, so a
// message the sender was told is taken survives a crash or a kill. DequeueMessage hands out the
// oldest message and leaves its file; Remove deletes the file once the note is made. A crash
// between the two makes the note again at the next start: a duplicate rather than a loss.
// Only the numbers of the files are kept in memory; disk work is done outside the lock.
class TReceiveQueue {
public:
    // More waiting notes than this and a sender is told to try later.
    static constexpr size_t MaxCount = 1024;

    // Nothing is read or written until the first call; `folder` ends with '/'.
    explicit TReceiveQueue(std::string folder);

    // Takes in the messages an earlier run left in the folder and removes temporaries of writes
    // that a kill cut short. Runs by itself at the first call of any other member.
    void Load();

    // Writes a copy to the spool; false, and nothing written, while MaxCount files are waiting
    // (handed out but not yet removed ones included). Raises Exception when the file cannot be
    // written; then nothing is kept.
    bool EnqueueMessage(const std::vector<std::string>& lines);
    // Appends the oldest waiting message's lines to `lines` and returns its number for Remove;
    // nothing when none waits. A file that went missing is passed over. Raises Exception when a
    // file cannot be read; that message stays on disk for the next start.
    std::optional<uint64_t> DequeueMessage(std::vector<std::string>& lines);
    // Deletes the file of a handed-out message, which makes room for another; other numbers
    // are ignored.
    void Remove(uint64_t number);
    // Messages waiting to be handed out.
    size_t QueueCount();
    // Whether EnqueueMessage would take one more message now.
    bool HasRoom();

    const std::string& Folder() const { return Folder_; }

private:
    void LoadLocked();
    bool HasRoomLocked() const;

    const std::string Folder_;
    std::mutex Lock_;
    bool Loaded_ = false;
    std::set<uint64_t> Waiting_;
    std::set<uint64_t> HandedOut_;
    size_t Writing_ = 0; // numbers taken by writes still under way
    uint64_t Next_ = 1;
};
