#include "storage/UFileUtil.h"

#include "Fakes.h"
#include "storage/UConvert.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The plain files, hidden ones included, without folders.
QStringList PlainFilesIn(const std::string& folder) {
    // Folders are left out, so a folder put in a file's way is not counted, while any leftover
    // temporary, being a plain file, is.
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Each CR, LF or CRLF counts as one break, and so "\n\r" holds two empty lines, not one. A final
// break adds no empty last line, so "a\rb\r" splits into {"a", "b"}, and empty text has no lines
// at all.
TEST(LineBreaks, EveryKindBecomesCRLF) {
    const struct {
        const char* in;
        const char* crlf;
        std::vector<std::string> lines;
    } rows[] = {
        {"", "", {}},
        {"a", "a", {"a"}},
        {"a\nb", "a\r\nb", {"a", "b"}},
        {"a\rb\r", "a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n\r", "\r\n\r\n", {"", ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(ToCRLF(row.in), row.crlf);
        EXPECT_EQ(SplitLines(row.in), row.lines);
    }
    // Joining ends every line with CRLF, the last one included.
    EXPECT_EQ(JoinLinesCRLF({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(AtomicWrite, ReplacesWholeKeepsTheModeAndLeavesNothingBehind) {
    TempFolder folder;
    const std::string path = folder.File("note.txt");
    WriteFileAtomic(path, "first");
    // The mode is changed only after the first write, so the second write has to take it from the
    // file it replaces.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileAtomic(path, "second, longer text", false);
    EXPECT_EQ(ReadFixture(path), "second, longer text");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    // Only the real file is left, so no temporary survived the swap.
    EXPECT_EQ(PlainFilesIn(folder.Path()), QStringList{QStringLiteral("note.txt")});
}

TEST(AtomicWrite, RefusesReadOnlyFilesFoldersAndMissingFolders) {
    TempFolder folder;
    const std::string readOnly = folder.File("ro.txt");
    WriteFixture(readOnly, "keep");
    // Write permission is removed, and the write must then throw and keep the old bytes.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Refused by the program's own rule, so also when the tests run as root.
    EXPECT_THROW(WriteFileAtomic(readOnly, "new"), Exception);
    EXPECT_EQ(ReadFixture(readOnly), "keep");

    // A folder stands at the file's path, which the write must refuse.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.File("dir.txt"))));
    EXPECT_THROW(WriteFileAtomic(folder.File("dir.txt"), "x"), Exception);
    try {
        // The error message has to carry the path that failed.
        WriteFileAtomic(folder.File("missing/n.txt"), "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("missing/n.txt"), std::string::npos);
    }
    // None of the three refusals left a temporary behind.
    EXPECT_EQ(PlainFilesIn(folder.Path()), QStringList{QStringLiteral("ro.txt")});
}

// A folder blocks item 57 only. That item alone gets an Error naming it, and the other 199 files
// still get their bytes.
TEST(AtomicWrite, ManyFilesAtOnceReportEachFailureAlone) {
    TempFolder folder;
    std::vector<TFileWrite> writes;
    for (int i = 0; i < 200; ++i)
        writes.push_back(
            {folder.File("n" + std::to_string(i) + ".txt"), "text " + std::to_string(i), {}});
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(writes[57].Path))); // in the way
    WriteFilesAtomic(writes);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        if (i == 57) {
            EXPECT_NE(writes[i].Error.find("n57.txt"), std::string::npos);
        } else {
            EXPECT_EQ(writes[i].Error, "");
            EXPECT_EQ(ReadFixture(writes[i].Path), "text " + std::to_string(i));
        }
    }
    // The count is 200 files minus the blocked one, so nothing extra was left behind.
    EXPECT_EQ(PlainFilesIn(folder.Path()).size(), 199) << "no temporary file is left";
}

// The temporaries of a killed process go; those of running ones (this one, init) and of files
// the caller does not own stay, as does anything else with a similar name.
TEST(AtomicWrite, StaleTemporariesOfGoneProcessesAreRemoved) {
    // The test relies on this id belonging to a process that has already exited.
    const std::string gone = EndedProcessId();
    const std::string self = std::to_string(::getpid());

    TempFolder folder;
    // Only the exact form of an owned name, `.tmp`, an ended process id, `-` and a counter of
    // digits, is removed.
    const std::vector<std::string> removed{"a.txt.tmp" + gone + "-0", "a.txt.tmp" + gone + "-12"};
    // Each kept name fails one rule: an id that is still running (this test, pid 1), a base file
    // not owned, no counter, an empty counter, a sign before the id, a suffix after the counter,
    // or no base name.
    const std::vector<std::string> kept{"a.txt",
                                        "a.txt.tmp" + self + "-0",
                                        "a.txt.tmp1-0",
                                        "b.txt.tmp" + gone + "-0",
                                        "a.txt.tmp" + gone,
                                        "a.txt.tmp" + gone + "-",
                                        "a.txt.tmp+" + gone + "-0",
                                        "a.txt.tmp" + gone + "-0.bak",
                                        ".tmp" + gone + "-0"};
    for (const auto* names : {&removed, &kept})
        for (const std::string& name : *names)
            WriteFixture(folder.File(name), "x");
    // The predicate tells the sweep which base names belong to the caller; here only a.txt does.
    RemoveStaleTemporaries(folder.Path(), [](const std::string& name) { return name == "a.txt"; });
    QStringList expected;
    for (const std::string& name : kept)
        expected << QString::fromStdString(name);
    expected.sort();
    QStringList left = PlainFilesIn(folder.Path());
    left.sort();
    EXPECT_EQ(left, expected);
    // A missing folder must not throw, because an escaping exception would fail the test.
    RemoveStaleTemporaries(folder.File("missing"), [](const std::string&) { return true; });
}

// ---- symbolic links and files that are no regular files -----------------------------------

namespace {

// An ASSERT inside a void helper returns only from the helper, so the calling test keeps running
// after recording the failure.
void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

// readlink does not add a terminating NUL, so the string is built from the returned length. "(no
// link)" makes a failed read show up as a mismatch.
std::string LinkTarget(const std::string& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string("(no link)") : std::string(buffer, static_cast<size_t>(n));
}

void MakeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

// A bound local socket at the path; the caller closes it.
int MakeSocket(const std::string& path) {
    // The socket stays bound until the caller closes it, and it leaves a socket file at the path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the buffer into zero-filled memory keeps sun_path
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    return fd;
}

} // namespace

// The link stays a link, and its target (also one named relatively, through a chain or not there
// yet) gets the bytes, its mode and no temporary left beside it; both the single and the many-file
// write, which swap rather than rename.
TEST(AtomicWrite, ALinkIsWrittenThroughToItsTarget) {
    // A target starting with `@` is made absolute inside the folder, and the others are stored as
    // written. Relative targets resolve from the link's own folder, so sub/n.txt needs the `../`.
    const struct {
        const char* name;
        const char* link;   // in the folder, written through
        const char* target; // what the link says
        const char* chain;  // when not empty: a second link, named by `target`, pointing here
        const char* file;   // the file that must get the bytes
    } rows[] = {
        {"absolute", "n.txt", "@synced/real.txt", "", "synced/real.txt"},
        {"relative", "n.txt", "synced/real.txt", "", "synced/real.txt"},
        {"relative from a subfolder", "sub/n.txt", "../synced/real.txt", "", "synced/real.txt"},
        {"chain", "n.txt", "sub/hop.txt", "../synced/real.txt", "synced/real.txt"},
        {"dangling", "n.txt", "synced/new.txt", "", "synced/new.txt"},
    };
    // Every row runs twice, first through the single-file write and then through the many-file
    // write.
    for (const bool many : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (many ? ", many files" : ""));
            // A fresh folder per case keeps leftovers from one case out of the next.
            TempFolder folder;
            ASSERT_TRUE(QDir(QString::fromStdString(folder.Path())).mkpath(QStringLiteral("sub")));
            ASSERT_TRUE(
                QDir(QString::fromStdString(folder.Path())).mkpath(QStringLiteral("synced")));
            const std::string file = folder.File(row.file);
            // The dangling target does not exist yet, so it has no old bytes or mode to check.
            const bool dangling = std::string(row.name) == "dangling";
            if (!dangling) {
                WriteFixture(file, "old");
                // An unusual mode makes it visible whether the written target kept it.
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            }
            std::string target = row.target;
            if (target.starts_with('@'))
                target = folder.File(target.substr(1));
            const std::string link = folder.File(row.link);
            Link(target, link);
            // For a chain, the path that the first link names becomes a second link. Its relative
            // target resolves from sub/.
            if (*row.chain != '\0')
                Link(row.chain, folder.File(row.target));

            if (many) {
                std::vector<TFileWrite> writes{{link, "new bytes", {}}};
                WriteFilesAtomic(writes);
                EXPECT_EQ(writes[0].Error, "");
            } else {
                WriteFileAtomic(link, "new bytes");
            }
            EXPECT_EQ(LinkTarget(link), target) << "the link is still the same link";
            EXPECT_EQ(ReadFixture(file), "new bytes");
            struct stat info {};
            // lstat inspects the target itself, which must be a regular file and not a link
            // created in its place.
            ASSERT_EQ(::lstat(file.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            if (!dangling) {
                EXPECT_EQ(info.st_mode & 07777, 0600U);
            }
            // The temporary is made beside the target, so the synced folder is where a leftover
            // would show up.
            EXPECT_EQ(PlainFilesIn(folder.File("synced")).size(), 1) << "no temporary is left";
        }
    }
}

// A loop of two links must make the write throw and leave both links as they were.
TEST(AtomicWrite, ALoopOfLinksFailsAndChangesNothing) {
    TempFolder folder;
    Link("b.txt", folder.File("a.txt"));
    Link("a.txt", folder.File("b.txt"));
    EXPECT_THROW(WriteFileAtomic(folder.File("a.txt"), "x"), Exception);
    EXPECT_EQ(LinkTarget(folder.File("a.txt")), "b.txt");
    EXPECT_EQ(LinkTarget(folder.File("b.txt")), "a.txt");
    // The sweep must also get through the loop without throwing.
    RemoveStaleTemporaries(folder.Path(), [](const std::string&) { return true; });
}

// A linked file's temporaries lie beside its target; start-up's sweep of our folder finds them
// there, and leaves the temporaries of other files in that folder alone.
TEST(AtomicWrite, StaleTemporariesBesideALinksTargetAreRemoved) {
    const std::string gone = EndedProcessId();

    TempFolder ours;
    TempFolder synced;
    WriteFixture(synced.File("real.txt"), "text");
    Link(synced.File("real.txt"), ours.File("a.txt"));
    // other.txt is never created, so unowned.txt is a dangling link, and its name is not owned.
    Link(synced.File("other.txt"), ours.File("unowned.txt"));
    for (const char* name : {"real.txt", "other.txt"})
        WriteFixture(synced.File(std::string(name) + ".tmp" + gone + "-0"), "x");
    // Only a.txt is owned, so only the temporary beside its target, real.txt, may be removed.
    RemoveStaleTemporaries(ours.Path(), [](const std::string& name) { return name == "a.txt"; });
    QStringList left = PlainFilesIn(synced.Path());
    left.sort();
    EXPECT_EQ(left,
              (QStringList{QStringLiteral("other.txt.tmp%1-0").arg(QString::fromStdString(gone)),
                           QStringLiteral("real.txt")}));
}

// Reading refuses what is no regular file at once; a FIFO with no writer would block forever.
TEST(ReadFile, OnlyRegularFilesAreRead) {
    // Each kind of path is checked with IsRegularFile and then read. A link to a regular file
    // counts as regular and is read through to its target.
    TempFolder folder;
    WriteFixture(folder.File("plain.txt"), "text");
    Link("plain.txt", folder.File("link.txt"));
    Link("missing.txt", folder.File("dangling.txt"));
    MakeFifo(folder.File("fifo.txt"));
    // The socket stays open until the end so that its file stays in place during the reads.
    const int socket = MakeSocket(folder.File("socket.txt"));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder.File("folder.txt"))));

    const struct {
        const char* name;
        bool regular;
        std::optional<std::string> bytes; // nothing: no such file
        bool fails;
    } rows[] = {
        {"plain.txt", true, "text", false}, {"link.txt", true, "text", false},
        {"missing.txt", false, {}, false},  {"dangling.txt", false, {}, false},
        {"fifo.txt", false, {}, true},      {"socket.txt", false, {}, true},
        {"folder.txt", false, {}, true},    {"plain.txt/below", false, {}, false},
    };
    // A missing file, a dangling link and a path that goes through a regular file all read as
    // nothing, without throwing. A FIFO, a socket or a folder makes both readers throw, and the
    // message names the path.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.File(row.name);
        EXPECT_EQ(IsRegularFile(path), row.regular);
        if (row.fails) {
            try {
                ReadFileIfExists(path);
                ADD_FAILURE() << "read";
            } catch (const Exception& error) {
                EXPECT_NE(std::string(error.what()).find(row.name), std::string::npos);
            }
            EXPECT_THROW(ReadFileBytes(path), Exception);
        } else {
            EXPECT_EQ(ReadFileIfExists(path), row.bytes);
        }
    }
    ::close(socket);
}
