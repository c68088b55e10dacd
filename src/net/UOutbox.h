#pragma once

#include "net/USmtpClientDialogue.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A note that could not reach its peer and waits to be sent again: the mail as it goes on the
// wire, and what the user is shown of it.
struct TOutboxEntry {
    uint64_t Number = 0; // names its file
    int32_t NoteId = 0;
    std::string Peer;         // the address the user sent to, normalised
    int64_t Created = 0;      // seconds since 1970 (UTC), when the user asked to keep trying
    TSmtpSendRequest Request; // Lines only in what Read returns
};

// The outbox folder beside the notes folder, ending with '/'.
std::string OutboxFolder(const std::string& appFolder);
// "vornout000000000042.msg".
std::string OutboxFileName(uint64_t number);

// An entry as its file holds it: "Key: value" lines, an empty line, then the mail's lines as the
// spool keeps them (each followed by CR LF), so the lines come back exactly.
std::string EncodeOutboxEntry(const TOutboxEntry& entry);
// Nothing for a file that is not an outbox entry (damaged, cut short, edited by hand).
std::optional<TOutboxEntry> DecodeOutboxEntry(std::string_view bytes);

// The pause after `failures` failed attempts in a row: 30 s, 1 min, 2 min … at most 30 min.
std::chrono::seconds OutboxPause(int failures);
// How long a note is tried before it is given up.
constexpr std::chrono::seconds OutboxGiveUpAfter = std::chrono::hours(24 * 7);

// The outbox folder: one file per waiting mail, written atomically and synced before Add
// returns, so a note the user was told waits survives a crash, a kill or a restart. A mail is
// removed once the peer took it: a crash between the two sends it twice rather than never.
class TOutbox {
public:
    // Nothing is read or written until the first call; `folder` ends with '/'.
    explicit TOutbox(std::string folder);

    // The waiting entries in the order they were added, without their lines. Files that are
    // not entries are renamed "<name>.bad" (kept for the user, never tried) and named in
    // `damaged`; temporaries of writes a kill cut short are removed.
    std::vector<TOutboxEntry> Load(std::vector<std::string>& damaged);
    // Writes the entry under a new number and returns it. Raises Exception when the file cannot
    // be written; then nothing is kept.
    uint64_t Add(TOutboxEntry entry);
    // The whole entry, lines and all; nothing when its file is gone or damaged.
    std::optional<TOutboxEntry> Read(uint64_t number) const;
    void Remove(uint64_t number);

    const std::string& Folder() const { return Folder_; }

private:
    const std::string Folder_;
    uint64_t Next_ = 1;
};
