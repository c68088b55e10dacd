/*
 * Tests the address book on real files in a temporary folder. Load reads lines ended by CR LF, LF
 * or CR; it creates a missing file and raises Exception when the file cannot be read.
 * AddToAddressBook compares addresses ignoring ASCII case, refuses ones with control characters,
 * and at MaxEntries removes the oldest entry no note was sent to. Entries are written as CR LF
 * lines by Flush, by the book's own thread and when the book is destroyed; the addresses sent to
 * go to a file beside the book.
 */
#include "net/UAddressBook.h"

#include "Fakes.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using TLines = std::vector<std::string>;
// How an address was met; entries met as SentTo are kept when a full book makes room.
constexpr auto Received = TAddressBook::TUse::Received;
constexpr auto SentTo = TAddressBook::TUse::SentTo;

} // namespace

TEST(AddressBook, LoadsTheFileInOrder) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    // Each row gives the file's bytes and the entries Load must give, in order.
    const struct {
        const char* Name;
        std::string Bytes;
        TLines Entries;
    } rows[] = {
        {"CR LF", "bob@pc\r\nann@desk:1784\r\n", {"bob@pc", "ann@desk:1784"}},
        {"no final break", "bob@pc\r\nann@desk", {"bob@pc", "ann@desk"}},
        {"LF and CR alone", "a@b\nc@d\re@f\n", {"a@b", "c@d", "e@f"}},
        {"empty file", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        WriteFixture(path, row.Bytes);
        TAddressBook book(path);
        // Constructing reads nothing; only Load fills the entries.
        EXPECT_TRUE(book.Entries().empty()) << "nothing read before Load";
        book.Load();
        EXPECT_EQ(book.Entries(), row.Entries);
        // A well-formed file is left byte for byte, whatever its line ends.
        EXPECT_EQ(ReadFixture(path), row.Bytes) << "loading writes nothing";
    }
}

TEST(AddressBook, MissingFileIsCreatedEmpty) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    TAddressBook book(path);
    book.Load();
    EXPECT_TRUE(book.Entries().empty());
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFixture(path), "");
}

// A path under a missing folder and a path that is a folder both fail, and the failure reaches the
// caller as Exception.
TEST(AddressBook, LoadErrorsReachTheCaller) {
    TempFolder folder;
    TAddressBook inMissingFolder(folder.File("gone/addrbook.txt"));
    EXPECT_THROW(inMissingFolder.Load(), Exception);
    ASSERT_EQ(::mkdir(folder.File("dir").c_str(), 0755), 0);
    TAddressBook onFolder(folder.File("dir"));
    EXPECT_THROW(onFolder.Load(), Exception);
}

TEST(AddressBook, AdditionsAreNormalisedUniqueAndSaved) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    WriteFixture(path, "Bob@PC\r\n");
    TAddressBook book(path);
    book.Load();

    // The steps run in order on one book, so each later step sees the entries added before it.
    const struct {
        const char* Address;
        bool Normalize;
        bool Added;
        const char* Entry; // the last entry when added
    } steps[] = {
        {"bob@pc", true, false, nullptr},           // equal to the loaded entry but for case
        {"bob@pc:56784", true, false, nullptr},     // the default port is left out
        {"BOB@pc", false, false, nullptr},          // equal without normalising too
        {"ann@desk:56784", true, true, "ann@desk"}, //
        {"desk2", true, true, "unknown@desk2"},     // host only
        {"desk3:1784", true, true, "unknown@desk3:1784"},
        {"eve@desk4:56784", false, true, "eve@desk4:56784"}, // kept as given
        {"EVE@DESK4:56784", false, false, nullptr},
        {"\xC3\x89ve@x", false, true, "\xC3\x89ve@x"}, // É
        {"\xC3\xA9ve@x", false, true, "\xC3\xA9ve@x"}, // é: only A to Z compare as equal
    };
    // The loaded entry keeps its own case; only later additions are normalised.
    TLines expected{"Bob@PC"};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Address);
        EXPECT_EQ(book.AddToAddressBook(step.Address, step.Normalize, Received), step.Added);
        if (step.Added)
            expected.push_back(step.Entry);
        EXPECT_EQ(book.Entries(), expected);
        // Flushing after each step shows that the file always equals the entries joined by CR LF.
        book.Flush();
        EXPECT_EQ(ReadFixture(path), JoinLinesCRLF(expected));
    }

    // A fresh book reading the file gets the same entries back.
    TAddressBook again(path);
    again.Load();
    EXPECT_EQ(again.Entries(), expected);
}

TEST(AddressBook, RefusesAddressesThatWouldBreakTheFile) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    TAddressBook book(path);
    book.Load();
    ASSERT_TRUE(book.AddToAddressBook("bob@pc", true, Received));
    book.Flush();
    const std::string saved = ReadFixture(path);
    // Each row is refused whether it was received or sent to: empty text, line breaks, addresses
    // that do not parse, and C0, DEL and C1 control characters.
    const struct {
        const char* Address;
        bool Normalize;
    } rows[] = {
        {"", false},
        {"", true},
        {"ann@desk\r\nx", false},
        {"ann@desk\nx", true},
        {"ann\r@desk", true},
        {"@@::", true},    // does not parse
        {"a@b:c@d", true}, // four parts
        {"\x1b[31mmallory@pc\x1b[0m", true},
        {"\x1b]0;title\x07"
         "eve@pc",
         false},
        {"tab\t@pc", true},
        {"del\x7f@pc", true},
        {"csi\xc2\x9b"
         "31m@pc",
         true}, // the C1 escape, as UTF-8
        {"nel\xc2\x85@pc", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Address);
        EXPECT_FALSE(book.AddToAddressBook(row.Address, row.Normalize, Received));
        EXPECT_FALSE(book.AddToAddressBook(row.Address, row.Normalize, SentTo));
    }
    // The length is given because a string built from the literal alone would end at the NUL.
    const std::string withNul("nul\0@pc", 7);
    EXPECT_FALSE(book.AddToAddressBook(withNul, true, Received));
    // The address ends in a no-break space (U+00A0), which is not a control character, so it is
    // kept as part of the entry.
    EXPECT_TRUE(book.AddToAddressBook("\xc3\xa9ve@pc\xc2\xa0", true, Received))
        << "other non-ASCII text is an address like any other";
    EXPECT_EQ(book.Entries(), (TLines{"bob@pc", "\xc3\xa9ve@pc\xc2\xa0"}));
    book.Flush();
    // The file only gains the new line after the text saved before.
    EXPECT_EQ(ReadFixture(path), saved + "\xc3\xa9ve@pc\xc2\xa0\r\n");
}

// A book that cannot be written keeps its entries in memory, says so at Flush, and writes them
// once it can.
TEST(AddressBook, AFailedWriteIsReportedAndTriedAgain) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    TAddressBook book(path);
    book.Load();
    ASSERT_TRUE(book.AddToAddressBook("bob@pc", true, Received));
    book.Flush();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0); // refused even for root
    EXPECT_TRUE(book.AddToAddressBook("ann@desk", true, Received));
    // While the file cannot be written, each Flush raises again; the entry stays in memory and the
    // file keeps its old text.
    EXPECT_THROW(book.Flush(), Exception);
    EXPECT_THROW(book.Flush(), Exception) << "tried again, not forgotten";
    EXPECT_EQ(book.Entries(), (TLines{"bob@pc", "ann@desk"}));
    EXPECT_EQ(ReadFixture(path), "bob@pc\r\n");

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Once the file can be written, a single Flush writes both entries.
    book.Flush();
    EXPECT_EQ(ReadFixture(path), "bob@pc\r\nann@desk\r\n");
}

// Additions reach the file without Flush: soon, and at the latest when the book goes.
TEST(AddressBook, AdditionsReachTheFileWithoutFlush) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    {
        TAddressBook book(path);
        book.Load();
        ASSERT_TRUE(book.AddToAddressBook("bob@pc", true, Received));
        // Polls every 5 ms for up to ten seconds, since the book writes on its own thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ReadFixture(path) != "bob@pc\r\n" && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(ReadFixture(path), "bob@pc\r\n") << "written by the book's own thread";
        // These are added just before the book is destroyed: 1 + 50 + 1 gives the 52 entries read
        // back.
        for (int i = 0; i < 50; ++i)
            book.AddToAddressBook("peer" + std::to_string(i) + "@lan", true, Received);
        ASSERT_TRUE(book.AddToAddressBook("sent@lan", false, SentTo));
    }
    TAddressBook again(path);
    again.Load();
    EXPECT_EQ(again.Entries().size(), 52u);
    EXPECT_EQ(again.Entries().back(), "sent@lan");
    // Only the address added as SentTo goes into the file beside the book.
    EXPECT_EQ(ReadFixture(TAddressBook::SentToPath(path)), "sent@lan\r\n");
}

// At MaxEntries the oldest entry no note was sent to makes room; the peers sent to stay, also
// across a restart, which reads them from the file beside the book.
TEST(AddressBook, AFullBookGivesUpItsOldestReceivedSender) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    EXPECT_EQ(TAddressBook::SentToPath(path), folder.File("addrbook-sent.txt"));
    TAddressBook book(path);
    book.Load();
    TLines expected;
    // The book is filled to MaxEntries; only peer1 is marked as sent to.
    for (size_t i = 0; i < TAddressBook::MaxEntries; ++i) {
        const std::string peer = "peer" + std::to_string(i) + "@lan";
        ASSERT_TRUE(book.AddToAddressBook(peer, false, i == 1 ? SentTo : Received));
        expected.push_back(peer);
    }
    // Sending to an entry that came in as a sender marks it too.
    EXPECT_FALSE(book.AddToAddressBook("PEER0@lan", false, SentTo));
    // peer0 and peer1 are sent to, so new1 removes peer2, and new2, though sent to itself, removes
    // the next oldest, peer3.
    EXPECT_TRUE(book.AddToAddressBook("new1@lan", false, Received));
    EXPECT_TRUE(book.AddToAddressBook("new2@lan", false, SentTo));
    expected.erase(expected.begin() + 2, expected.begin() + 4); // peer2, peer3
    expected.push_back("new1@lan");
    expected.push_back("new2@lan");
    EXPECT_EQ(book.Entries(), expected);
    book.Flush();
    EXPECT_EQ(ReadFixture(path), JoinLinesCRLF(expected));
    // The file beside the book lists the marked entries in book order, with the text of the entry
    // rather than the PEER0 spelling.
    EXPECT_EQ(ReadFixture(TAddressBook::SentToPath(path)),
              "peer0@lan\r\npeer1@lan\r\nnew2@lan\r\n");

    TAddressBook again(path);
    again.Load();
    EXPECT_EQ(again.Entries(), expected);
    // The marks are read back from the file beside the book, so peer0 and peer1 stay and new3
    // removes peer4.
    EXPECT_TRUE(again.AddToAddressBook("new3@lan", false, Received));
    expected.erase(expected.begin() + 2); // peer4: peer0 and peer1 were sent to
    expected.push_back("new3@lan");
    EXPECT_EQ(again.Entries(), expected);
}

// When every entry was sent to, an invented sender cannot push one out; a new peer sent to takes
// the place of the oldest.
TEST(AddressBook, ABookOfPeersSentToRefusesReceivedSenders) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    TAddressBook book(path);
    book.Load();
    TLines expected;
    for (size_t i = 0; i < TAddressBook::MaxEntries; ++i) {
        expected.push_back("peer" + std::to_string(i) + "@lan");
        ASSERT_TRUE(book.AddToAddressBook(expected.back(), false, SentTo));
    }
    // No entry can be removed for a received sender, so the address is refused and the book is
    // unchanged.
    EXPECT_FALSE(book.AddToAddressBook("eve@evil", true, Received));
    EXPECT_EQ(book.Entries(), expected);
    // A new peer sent to removes the oldest entry, peer0, even though it too was sent to.
    EXPECT_TRUE(book.AddToAddressBook("ann@desk", false, SentTo));
    expected.erase(expected.begin());
    expected.push_back("ann@desk");
    EXPECT_EQ(book.Entries(), expected);
    book.Flush();
    // Every entry was sent to, so the file beside the book holds the whole book.
    EXPECT_EQ(ReadFixture(TAddressBook::SentToPath(path)), JoinLinesCRLF(expected));
}

// A book an earlier version filled (with a flood of senders, with escape sequences) is cleaned
// and cut down as it is read, and written back so.
TEST(AddressBook, LoadingCleansAnOverfullBook) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    // The escape-sequence line and the empty line are dropped while reading; then come 2 ×
    // MaxEntries more senders.
    TLines lines = {"bob@pc", "\x1b[31mmallory@pc", "", "sent@lan"};
    for (size_t i = 0; i < 2 * TAddressBook::MaxEntries; ++i)
        lines.push_back("user" + std::to_string(i) + "@host");
    WriteFixture(path, JoinLinesCRLF(lines));
    // SENT@LAN marks sent@lan ignoring case; an address that is not in the book marks nothing.
    WriteFixture(TAddressBook::SentToPath(path), "SENT@LAN\r\nnot-in-the-book@x\r\n");
    TAddressBook book(path);
    book.Load();
    // sent@lan stays because it was sent to; the remaining MaxEntries − 1 places go to the newest
    // senders, so bob@pc and the older users are removed.
    TLines expected = {"sent@lan"};
    expected.insert(expected.end(), lines.end() - (TAddressBook::MaxEntries - 1), lines.end());
    EXPECT_EQ(book.Entries(), expected);
    book.Flush();
    EXPECT_EQ(ReadFixture(path), JoinLinesCRLF(expected));

    // A clean book is read and left as it is.
    const std::string small = "bob@pc\r\nann@desk\r\n";
    WriteFixture(path, small);
    TAddressBook clean(path);
    clean.Load();
    // Flushing a book that Load did not change leaves its file byte for byte.
    clean.Flush();
    EXPECT_EQ(clean.Entries(), (TLines{"bob@pc", "ann@desk"}));
    EXPECT_EQ(ReadFixture(path), small);
}

TEST(AddressBook, ThreadsAddingAtOnce) {
    TempFolder folder;
    const std::string path = folder.File("addrbook.txt");
    TAddressBook book(path);
    book.Load();
    constexpr int Threads = 4;
    constexpr int PerThread = 25;
    std::atomic<int> added = 0;
    std::vector<std::thread> threads;
    // Four threads offer the same 25 addresses at once; exactly one addition of each may succeed.
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            // Every thread offers every address, in its own letter case: each lands once.
            for (int i = 0; i < PerThread; ++i) {
                std::string address = "user" + std::to_string(i) + "@host";
                // Odd threads turn ASCII a–z into upper case, so each address comes in two
                // spellings.
                if (t % 2 == 1)
                    std::transform(address.begin(), address.end(), address.begin(),
                                   [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
                // Threads 0 and 1 normalise and threads 2 and 3 do not; thread 3 adds as SentTo.
                // All forms must still meet as one entry.
                if (book.AddToAddressBook(address, t < 2, t == 3 ? SentTo : Received))
                    ++added;
                (void)book.Entries();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const TLines entries = book.Entries();
    // 25 successful additions across all threads means one winner per address.
    EXPECT_EQ(added.load(), PerThread);
    ASSERT_EQ(entries.size(), static_cast<size_t>(PerThread));
    std::set<std::string> lower;
    for (const std::string& entry : entries)
        lower.insert(LowerCaseAscii(entry));
    // No two entries are equal in lower case, so no duplicate got in in another spelling.
    EXPECT_EQ(lower.size(), entries.size());
    book.Flush();
    EXPECT_EQ(ReadFixture(path), JoinLinesCRLF(entries));
}
