/*
 * Checks the outbox that keeps deliveries waiting as files: OutboxPause's retry schedule, one
 * entry's round trip through EncodeOutboxEntry and DecodeOutboxEntry, the refusal of bytes that
 * are no entry, and a TOutbox opened on a folder an earlier TOutbox left. SampleEntry fills the
 * message lines with cases an encoding could confuse, and ExpectSame compares every carried field
 * except Number, which the folder test checks on its own. The encoded form is a block of "Name:
 * value" lines closed by an empty CR LF line, so the refusal cases damage it by plain text search.
 */
#include "net/UOutbox.h"

#include "Fakes.h"
#include "storage/UConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

TOutboxEntry SampleEntry() {
    TOutboxEntry entry;
    entry.NoteId = 42;
    entry.Peer = "anna@peerpc:1784";
    // Encoded as "Created: 1800000000", the exact text the refusal test searches for and replaces.
    entry.Created = 1'800'000'000;
    entry.Request.Host = "peerpc";
    entry.Request.Port = 1784;
    entry.Request.HeloName = "mypc";
    entry.Request.EnvelopeFrom = "me@mypc";
    entry.Request.EnvelopeTo = "anna@peerpc";
    // A mail's own empty line, a dot line, a bare CR and LF, text that looks like a header.
    entry.Request.Lines = {
        "From: me@mypc:1784", "X-Vorn: {1,2}", "", ".", "a\rb\nc", "Peer: not a field", "",
        "über 笔记"};
    return entry;
}

void ExpectSame(const TOutboxEntry& got, const TOutboxEntry& want) {
    EXPECT_EQ(got.NoteId, want.NoteId);
    EXPECT_EQ(got.Peer, want.Peer);
    EXPECT_EQ(got.Created, want.Created);
    EXPECT_EQ(got.Request.Host, want.Request.Host);
    EXPECT_EQ(got.Request.Port, want.Request.Port);
    EXPECT_EQ(got.Request.HeloName, want.Request.HeloName);
    EXPECT_EQ(got.Request.EnvelopeFrom, want.Request.EnvelopeFrom);
    EXPECT_EQ(got.Request.EnvelopeTo, want.Request.EnvelopeTo);
    EXPECT_EQ(got.Request.Lines, want.Request.Lines);
}

// From two failures on, each failure doubles the pause (2 gives 60, 3 gives 120, 6 gives 960)
// until 7 reaches the 1800-second ceiling; 0 and 1 both give 30, and a million failures still give
// 1800.
TEST(Outbox, PausesGrowFromHalfAMinuteToHalfAnHour) {
    const struct {
        int Failures;
        int Seconds;
    } cases[] = {{0, 30},  {1, 30},   {2, 60},   {3, 120},   {4, 240},         {5, 480},
                 {6, 960}, {7, 1800}, {8, 1800}, {40, 1800}, {1'000'000, 1800}};
    for (const auto& c : cases)
        EXPECT_EQ(OutboxPause(c.Failures).count(), c.Seconds) << c.Failures;
}

TEST(Outbox, AnEntryComesBackFromItsFileExactly) {
    const TOutboxEntry entry = SampleEntry();
    const std::optional<TOutboxEntry> back = DecodeOutboxEntry(EncodeOutboxEntry(entry));
    ASSERT_TRUE(back);
    ExpectSame(*back, entry);

    // A line break in a field could not smuggle in a field of its own.
    TOutboxEntry odd = entry;
    // Decoding joins the text from both sides of the CR LF, and Host keeps the request's own value
    // rather than the one written into Peer.
    odd.Peer = "anna@peerpc\r\nHost: elsewhere";
    const std::optional<TOutboxEntry> cleaned = DecodeOutboxEntry(EncodeOutboxEntry(odd));
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->Peer, "anna@peerpcHost: elsewhere");
    EXPECT_EQ(cleaned->Request.Host, "peerpc");
}

TEST(Outbox, FilesThatAreNoEntriesAreRefused) {
    const std::string good = EncodeOutboxEntry(SampleEntry());
    // Offset of the empty line that ends the fields; the first case stops five bytes before it,
    // inside the last field, and the second keeps that field's CR LF but not the empty line.
    const size_t headerEnd = good.find("\r\n\r\n");
    const auto without = [&good](const std::string& field) {
        std::string bytes = good;
        const size_t at = bytes.find(field + ": ");
        // Erases the field's whole line together with its CR LF; every name passed here must occur
        // in good.
        bytes.erase(at, bytes.find("\r\n", at) + 2 - at);
        return bytes;
    };
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short in the fields", good.substr(0, headerEnd - 5)},
        {"no end of the fields", good.substr(0, headerEnd + 2)},
        {"no note", without("Note")},
        {"no host", without("Host")},
        {"no recipient", without("To")},
        {"empty host", replaced("Host: peerpc", "Host: ")},
        {"port 0", replaced("Port: 1784", "Port: 0")},
        {"port too large", replaced("Port: 1784", "Port: 65536")},
        {"time not a number", replaced("Created: 1800000000", "Created: yesterday")},
        {"a line without a colon", replaced("Port: 1784", "Port 1784")},
        {"a spool message", "X-Vorn: {1}\r\nhello\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeOutboxEntry(c.Bytes).has_value()) << c.Name;
}

// Entries survive the program: a new outbox on the folder finds them in order, without their
// lines until read; damaged files are set aside and named, temporaries of killed writes go, and
// new numbers never reuse a name in use.
TEST(Outbox, WhatAFormerRunLeftIsFound) {
    TempFolder folder;
    const std::string box = OutboxFolder(folder.Path());
    TOutboxEntry first = SampleEntry();
    TOutboxEntry second = SampleEntry();
    second.NoteId = 7;
    second.Request.Lines = {"only line"};
    {
        TOutbox outbox(box);
        EXPECT_EQ(outbox.Add(first), 1u);
        EXPECT_EQ(outbox.Add(second), 2u);
    }
    // Entry 3 is damaged, so it must be renamed with .bad and reported; the temporary for entry 4,
    // named after a process that has ended, must be deleted; README and the directory named like
    // entry 9 must stay.
    WriteFixture(box + OutboxFileName(3), "Note: 1\r\nHost: cut");
    const std::string stale = OutboxFileName(4) + ".tmp" + EndedProcessId() + "-0";
    WriteFixture(box + stale, "Note: 1\r\n");
    WriteFixture(box + "README", "the user's");
    std::filesystem::create_directory(box + OutboxFileName(9)); // no file

    TOutbox outbox(box);
    std::vector<std::string> damaged;
    const std::vector<TOutboxEntry> entries = outbox.Load(damaged);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Number, 1u);
    EXPECT_EQ(entries[0].NoteId, 42);
    EXPECT_EQ(entries[1].Number, 2u);
    EXPECT_EQ(entries[1].Peer, "anna@peerpc:1784");
    // Load gives each entry's fields but not its message lines; Read fetches the lines from the
    // file.
    EXPECT_TRUE(entries[0].Request.Lines.empty());
    EXPECT_EQ(damaged, std::vector<std::string>{box + OutboxFileName(3)});
    EXPECT_EQ(FilesIn(box),
              (std::vector<std::string>{"README", OutboxFileName(1), OutboxFileName(2),
                                        OutboxFileName(3) + ".bad", OutboxFileName(9)}));

    const std::optional<TOutboxEntry> read = outbox.Read(1);
    ASSERT_TRUE(read);
    first.Number = 1;
    ExpectSame(*read, first);
    EXPECT_EQ(read->Number, 1u);

    // The next number goes above 9, the highest entry name in the folder even though that name is
    // a directory, so no name in use is reused.
    EXPECT_EQ(outbox.Add(second), 10u);
    outbox.Remove(1);
    outbox.Remove(10);
    EXPECT_FALSE(outbox.Read(1));
    EXPECT_EQ(FilesIn(box),
              (std::vector<std::string>{"README", OutboxFileName(2), OutboxFileName(3) + ".bad",
                                        OutboxFileName(9)}));
}

// A plain file where the folder should be: Add raises and nothing is kept.
TEST(Outbox, AnEntryThatCannotBeWrittenRaises) {
    TempFolder folder;
    WriteFixture(folder.File("vornoutbox"), "in the way");
    TOutbox outbox(OutboxFolder(folder.Path()));
    // The outbox folder cannot be made where a file stands, so Add throws Exception and the file
    // keeps its bytes.
    EXPECT_THROW(outbox.Add(SampleEntry()), Exception);
    EXPECT_EQ(ReadFixture(folder.File("vornoutbox")), "in the way");
}

} // namespace
