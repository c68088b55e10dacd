/*
 * Keeps mails that wait for a peer as one numbered file each in an outbox folder, and turns an
 * entry into the bytes of its file and back. EncodeOutboxEntry writes the three numbers, the text
 * fields listed in OutboxTextFields, an empty line and the spool-encoded mail lines.
 * DecodeOutboxEntry reads the same layout and refuses anything incomplete. TOutbox hands out file
 * numbers from Next_, which Load passes to TakeInNumberedFiles, and OutboxPause gives the wait
 * between attempts.
 */
#include "net/UOutbox.h"

#include "net/UNetworkUtil.h"
#include "net/UReceiveQueue.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view OutboxPrefix = "vornout";
constexpr std::string_view OutboxSuffix = ".msg";
constexpr std::string_view FieldLineEnd = "\r\n";
constexpr std::string_view FieldSeparator = ": ";

// A text field lives either on the entry itself (Text) or on its Request (RequestText); each table
// row sets exactly one of the two.
struct TOutboxField {
    std::string_view Key;
    std::string TOutboxEntry::*Text = nullptr;
    std::string TSmtpSendRequest::*RequestText = nullptr;
};

// The text fields; the numbers are written apart.
constexpr TOutboxField OutboxTextFields[] = {
    {"Peer", &TOutboxEntry::Peer, nullptr},
    {"Host", nullptr, &TSmtpSendRequest::Host},
    {"Helo", nullptr, &TSmtpSendRequest::HeloName},
    {"From", nullptr, &TSmtpSendRequest::EnvelopeFrom},
    {"To", nullptr, &TSmtpSendRequest::EnvelopeTo},
};

// Entry is deduced with its constness, so the same lookup gives a const reference when encoding
// and a writable one when decoding.
template <typename Entry>
auto& FieldOf(Entry& entry, const TOutboxField& field) {
    return field.Text != nullptr ? entry.*field.Text : entry.Request.*field.RequestText;
}

} // namespace

std::string OutboxFolder(const std::string& appFolder) {
    return appFolder + "vornoutbox/";
}

std::string OutboxFileName(uint64_t number) {
    return NumberedFileName(OutboxPrefix, number, OutboxSuffix);
}

std::string EncodeOutboxEntry(const TOutboxEntry& entry) {
    std::string bytes;
    // Control octets are stripped from every value, so a CR or LF inside a field cannot end its
    // line early and make the rest read as another key.
    const auto add = [&bytes](std::string_view key, const std::string& value) {
        bytes.append(key)
            .append(FieldSeparator)
            .append(WithoutControlOctets(value))
            .append(FieldLineEnd);
    };
    add("Note", std::to_string(entry.NoteId));
    add("Created", std::to_string(entry.Created));
    add("Port", std::to_string(entry.Request.Port));
    for (const TOutboxField& field : OutboxTextFields)
        add(field.Key, FieldOf(entry, field));
    bytes.append(FieldLineEnd);
    bytes.append(EncodeSpoolMessage(entry.Request.Lines));
    return bytes;
}

std::optional<TOutboxEntry> DecodeOutboxEntry(std::string_view bytes) {
    TOutboxEntry entry;
    // Each required number has a flag and texts counts the text-field lines seen; a file lacking
    // any of them is refused rather than filled with defaults. Unknown keys are skipped.
    bool note = false, created = false, port = false;
    size_t texts = 0;
    for (;;) {
        const size_t end = bytes.find(FieldLineEnd);
        if (end == std::string_view::npos)
            return std::nullopt; // cut short before the mail
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + FieldLineEnd.size());
        if (line.empty())
            break;
        const size_t colon = line.find(FieldSeparator);
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = line.substr(colon + FieldSeparator.size());
        int64_t number = 0;
        if (key == "Note")
            note = TryStrToInt(value, entry.NoteId);
        else if (key == "Created")
            created = TryStrToInt64(value, entry.Created);
        else if (key == "Port") {
            // A port outside 1..65535 is still stored but leaves the flag false, so the whole
            // entry is refused: "Port: 70000" gives nothing.
            port = TryStrToInt64(value, number) && number >= 1 && number <= 65535;
            entry.Request.Port = static_cast<int32_t>(number);
        }
        for (const TOutboxField& field : OutboxTextFields) {
            if (key == field.Key) {
                FieldOf(entry, field) = std::string(value);
                ++texts;
            }
        }
    }
    // An empty Host would leave the mail with nowhere to go.
    if (!note || !created || !port || texts != std::size(OutboxTextFields) ||
        entry.Request.Host.empty())
        return std::nullopt;
    entry.Request.Lines = DecodeSpoolMessage(bytes);
    return entry;
}

// The pause doubles failures-1 times from 30 s and is capped at 30 min: 1 failure gives 30 s, 3
// give 120 s, 7 give 1920 s, cut to 1800 s. Zero or negative failures give 30 s.
std::chrono::seconds OutboxPause(int failures) {
    constexpr std::chrono::seconds first(30);
    constexpr std::chrono::seconds longest = std::chrono::minutes(30);
    std::chrono::seconds pause = first;
    for (int i = 1; i < failures && pause < longest; ++i)
        pause *= 2;
    return std::min(pause, longest);
}

TOutbox::TOutbox(std::string folder) : Folder_(std::move(folder)) {}

std::vector<TOutboxEntry> TOutbox::Load(std::vector<std::string>& damaged) {
    const std::vector<uint64_t> numbers =
        TakeInNumberedFiles(Folder_, OutboxPrefix, OutboxSuffix, Next_);
    std::vector<TOutboxEntry> entries;
    for (const uint64_t number : numbers) {
        std::optional<TOutboxEntry> entry = Read(number);
        if (!entry) {
            const std::string path = Folder_ + OutboxFileName(number);
            RenameFile(path, path + ".bad");
            damaged.push_back(path);
            continue;
        }
        // Lines are dropped to keep memory low across many waiting entries; Read fetches them
        // again when the mail is sent.
        entry->Request.Lines.clear();
        entry->Request.Lines.shrink_to_fit();
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The number is taken before the write, so an Exception from WriteFileAtomic leaves that number
// unused and the next Add takes the one after it.
uint64_t TOutbox::Add(TOutboxEntry entry) {
    entry.Number = Next_++;
    std::error_code ignored; // a folder that cannot be made fails the write below
    std::filesystem::create_directory(Folder_, ignored);
    WriteFileAtomic(Folder_ + OutboxFileName(entry.Number), EncodeOutboxEntry(entry), true);
    SyncFolder(Folder_); // the file's name is on the disk too
    return entry.Number;
}

// A read that throws counts as damaged and a missing file as gone; both give nothing.
std::optional<TOutboxEntry> TOutbox::Read(uint64_t number) const {
    std::optional<std::string> bytes;
    try {
        bytes = ReadFileIfExists(Folder_ + OutboxFileName(number));
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    std::optional<TOutboxEntry> entry = DecodeOutboxEntry(*bytes);
    if (entry)
        entry->Number = number;
    return entry;
}

void TOutbox::Remove(uint64_t number) {
    std::error_code ignored;
    std::filesystem::remove(Folder_ + OutboxFileName(number), ignored);
}
