/*
 * Tests the note-file helpers: zero padding of ids, the mapping between note ids and note file
 * paths in both directions, listing live and deleted note files, the TNoteCounter that hands out
 * new ids, and the date and zone text from CurrentDateText. The listing test feeds the names it
 * finds back through NoteIdFromFileName into a counter, so a new id lands above every existing
 * file, deleted ones included. Each test that touches disk works in its own TempFolder, so files
 * made in one test are not seen by another.
 */
#include "storage/UNoteFiles.h"

#include "Fakes.h"
#include "storage/UConvert.h"
#include "storage/UDateText.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Width is a minimum, not a cap: 12345 at width 4 keeps all five digits. Zeros go in front of the
// whole text, sign included, so -5 becomes 00-5, while -12345 already fills the field and INT_MIN
// is printed in full.
TEST(PadNumber, ZerosFillTheField) {
    const struct {
        int32_t number;
        int width;
        const char* text;
    } rows[] = {{7, 4, "0007"},        {0, 4, "0000"}, {12345, 4, "12345"},        {-5, 4, "00-5"},
                {-12345, 4, "-12345"}, {5, 2, "05"},   {INT_MIN, 4, "-2147483648"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PadNumber(row.number, row.width), row.text);
    }
}

TEST(NoteFileNames, BothWays) {
    // The folder name is appended straight to the given base, so the base must end in a separator;
    // the live and deleted names differ only in the .txt versus .~txt extension after the padded
    // id.
    EXPECT_EQ(NotesFolder("/home/u/vorn/"), "/home/u/vorn/vornnotes");
    EXPECT_EQ(NoteFileName("/a/", 7), "/a/vornnotes/vornnote0007.txt");
    EXPECT_EQ(DeletedNoteFileName("/a/", 7), "/a/vornnotes/vornnote0007.~txt");
    EXPECT_EQ(NoteFileName("/a/", 123456), "/a/vornnotes/vornnote123456.txt");
    // Every id from 0 up to INT32_MAX, padded or longer than four digits, must parse back from
    // both the live and the deleted name.
    for (const int32_t id : {0, 7, 9999, 10000, 123456, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(NoteIdFromFileName(NoteFileName("/a/", id)), id);
        EXPECT_EQ(NoteIdFromFileName(DeletedNoteFileName("/a/", id)), id);
    }

    // Case is ignored, only the last path component counts, text between the number and the final
    // .txt is tolerated, and a $ prefix reads hexadecimal, so $1f gives 31; a missing,
    // non-numeric, blank-containing or beyond-32-bit number, or a wrong extension, gives -1.
    const struct {
        const char* name;
        int32_t id;
    } rows[] = {
        {"VORNNOTE0012.TXT", 12},
        {"vornnote12.backup.txt", 12},
        {"vornnote0010.~txt", 10},
        {"/x/vornnote.1/vornnote3.txt", 3},
        {"vornnote$1f.txt", 31},
        {"vornnote.txt", -1},
        {"vornnoteabc.txt", -1},
        {"notes.txt", -1},
        {"vornnote12.doc", -1},
        {"vornnote12", -1},
        {"vornnote 12.txt", -1},
        {"vornnote99999999999.txt", -1},
        {"", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NoteIdFromFileName(row.name), row.id);
    }
}

TEST(ListNoteFiles, MatchesLiveAndDeletedNamesIgnoringCase) {
    TempFolder folder;
    const std::string notes = NotesFolder(folder.Path()) + "/";
    QDir().mkpath(QString::fromStdString(notes + "vornnote0009.txt")); // a folder is no note
    // Only names that start with the prefix and end in .txt, in any case, are live notes; the
    // leading dot keeps .vornnote5.txt out.
    for (const char* name : {"vornnote0003.txt", "VORNNOTE0004.TXT", ".vornnote5.txt"})
        WriteFixture(notes + name, "");
    // Deleted notes end in .~txt; a .txt.bak suffix or an unrelated name matches neither listing.
    for (const char* name : {"vornnote0010.~txt", "vornnote0003.txt.bak", "readme.txt"})
        WriteFixture(notes + name, "");
    WriteFixture(notes + "vornnote0011.~txt", "");

    // ListNoteFiles returns bare names rather than paths, and the test sorts them so the
    // comparison does not rest on listing order.
    auto live = ListNoteFiles(folder.Path(), false);
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<std::string>{"VORNNOTE0004.TXT", "vornnote0003.txt"}));
    auto deleted = ListNoteFiles(folder.Path(), true);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"vornnote0010.~txt", "vornnote0011.~txt"}));

    // New numbers continue above both kinds of file.
    TNoteCounter counter;
    for (const auto& name : live)
        counter.Raise(NoteIdFromFileName(name));
    for (const auto& name : deleted)
        counter.Raise(NoteIdFromFileName(name));
    // The highest id seen is 11, from the deleted vornnote0011.~txt, so the next ids are 12 and
    // then 13; each NextNoteId call advances the counter.
    EXPECT_EQ(counter.NextNoteId(), 12);
    EXPECT_EQ(counter.NextNoteId(), 13);

    // This second folder has no notes folder inside it at all.
    TempFolder empty;
    EXPECT_TRUE(ListNoteFiles(empty.Path(), false).empty()) << "a missing notes folder is empty";
}

// Only regular files, or links to them, are notes: a FIFO named like a note would hang the
// reader, a socket or a dangling link holds no text.
TEST(ListNoteFiles, SkipsWhatIsNoRegularFile) {
    TempFolder folder;
    const std::string notes = NotesFolder(folder.Path()) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(notes)));
    WriteFixture(notes + "vornnote0001.txt", "a");
    WriteFixture(folder.File("elsewhere.txt"), "b");
    // A link to a regular file outside the notes folder is listed under its own note name.
    ASSERT_EQ(::symlink(folder.File("elsewhere.txt").c_str(), (notes + "vornnote0002.txt").c_str()),
              0);
    // The target is relative and does not exist, so this link dangles and must be skipped.
    ASSERT_EQ(::symlink("gone.txt", (notes + "vornnote0003.txt").c_str()), 0);
    // One FIFO has a live name and one a deleted name, so both listings are checked for skipping
    // them.
    ASSERT_EQ(::mkfifo((notes + "vornnote0004.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((notes + "vornnote0005.~txt").c_str(), 0644), 0);
    // Binding a Unix socket creates a socket file under a note name; the path must fit in sun_path
    // with room for the terminating NUL, which the ASSERT_LT checks before the copy.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = notes + "vornnote0006.txt";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    auto live = ListNoteFiles(folder.Path(), false);
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<std::string>{"vornnote0001.txt", "vornnote0002.txt"}));
    // The only deleted-style entry is a FIFO, so the deleted listing comes back empty.
    EXPECT_TRUE(ListNoteFiles(folder.Path(), true).empty());
    ::close(socket);
}

// Raise ignores values below the current highest, so -1 leaves it at 0 and the next id is 1. Once
// raised to INT32_MAX there is no next id: NextNoteId throws and HighestNoteId stays at INT32_MAX.
TEST(NoteCounter, RaisesOnlyUpwardAndRefusesToOverflow) {
    TNoteCounter counter;
    EXPECT_EQ(counter.HighestNoteId(), 0);
    counter.Raise(-1);
    EXPECT_EQ(counter.NextNoteId(), 1);
    counter.Raise(INT32_MAX);
    EXPECT_THROW(counter.NextNoteId(), Exception);
    EXPECT_EQ(counter.HighestNoteId(), INT32_MAX);
}

// A zone without daylight time gets the fixed Unknown Timezone text, as an unknown zone does, even
// when a standard name is present; otherwise the daylight flag picks which of the two names is
// returned.
TEST(DateText, ZoneNames) {
    const struct {
        const char* name;
        TTimeZoneInfo zone;
        const char* text;
    } rows[] = {
        {"standard time", {true, true, false, "CET", "CEST"}, "CET"},
        {"daylight time", {true, true, true, "CET", "CEST"}, "CEST"},
        {"no daylight time", {true, false, false, "IST", ""}, "Unknown Timezone"},
        {"unknown zone", {false, false, false, "", ""}, "Unknown Timezone"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TimeZoneName(row.zone), row.text);
    }
}

TEST(DateText, FormatsMonthDayYearTimeAndZone) {
    FakeClock clock;
    // The month is a three-letter abbreviation, day, hour and minute are zero padded to two digits
    // on a 24-hour clock, and the fake zone supplies long standard and daylight names.
    EXPECT_EQ(CurrentDateText(clock), "Mar 07, 2006 14:05 W. Europe Standard Time");
    clock.Now = {2026, 12, 31, 0, 9, 59};
    clock.Zone.InDaylightTime = true;
    EXPECT_EQ(CurrentDateText(clock), "Dec 31, 2026 00:09 W. Europe Daylight Time");
    // Clearing only the daylight support switches to the unknown text, matching TimeZoneName's
    // rule.
    clock.Zone.HasDaylightTime = false;
    EXPECT_EQ(CurrentDateText(clock), "Dec 31, 2026 00:09 Unknown Timezone");
}
