/*
 * Tests the autostart support. AutostartFolder picks the folder for desktop entries from
 * XDG_CONFIG_HOME, HOME or the password database, and AutostartEntryText builds the whole entry.
 * WriteAutostartEntry and RemoveAutostartEntry put that entry into the folder and take it out
 * again. Value and FolderContents read results back, so a test can look at a single key or at
 * every name left in a folder. The text tests check the two layers of escaping in Exec, the
 * optional VORN_HOME prefix through env, and that no path or description adds a line. The file
 * tests check creating missing folders, replacing an old entry and failing without leftovers.
 */
#include "platform/UAutostart.h"

#include "Fakes.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared by every test. The expected Comment line in WholeEntry shows it is written unchanged.
const std::string Description = "Vorn - Qwerl Software";

// The value of the first line "key=value" of a desktop entry; nothing when there is none.
std::optional<std::string> Value(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 only matches at the start of a line, so a "key=" inside another
        // value is not taken, and only the first matching line counts.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// Gives names only, in directory order. Each comparison below expects exactly one entry, so that
// order does not matter.
std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    return names;
}

} // namespace

// XDG_CONFIG_HOME is used only when it is non-empty and absolute; an empty or relative value falls
// back to HOME/.config. A trailing '/' on either is folded, so "/x/cfg/" and "/x/cfg" agree, while
// "/" yields "/autostart/".
TEST(AutostartFolder, FromXdgConfigHomeElseHome) {
    const struct {
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    } rows[] = {
        {"/x/cfg", "/home/ann", "/x/cfg/autostart/"},
        {"/x/cfg/", "/home/ann", "/x/cfg/autostart/"},
        {"/", "/home/ann", "/autostart/"},
        {nullptr, "/home/ann", "/home/ann/.config/autostart/"},
        {"", "/home/ann", "/home/ann/.config/autostart/"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/autostart/"},
        {nullptr, "/home/ann/", "/home/ann/.config/autostart/"},
        {nullptr, "/home/a b", "/home/a b/.config/autostart/"},
    };
    // Both variables are set on every row, so no row inherits the previous row's value.
    EnvironmentGuard guard{"XDG_CONFIG_HOME", "HOME"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EnvironmentGuard::Set("XDG_CONFIG_HOME", row.xdgConfigHome);
        EnvironmentGuard::Set("HOME", row.home);
        EXPECT_EQ(AutostartFolder(), row.expected);
    }
}

TEST(AutostartFolder, WithoutUsableHomeFallsBackToPasswordDatabase) {
    // The expected folder comes from the password entry of the running user, trimmed of trailing
    // slashes. A system with no absolute home there skips the test.
    const passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
        GTEST_SKIP() << "no home folder in the password database";
    std::string home = user->pw_dir;
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    EnvironmentGuard guard{"XDG_CONFIG_HOME", "HOME"};
    EnvironmentGuard::Set("XDG_CONFIG_HOME", nullptr);
    // Unset, empty and relative HOME are all unusable, and each must lead to the password
    // database.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative"}) {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        EnvironmentGuard::Set("HOME", value);
        EXPECT_EQ(AutostartFolder(), home + "/.config/autostart/");
    }
}

TEST(AutostartEntryText, WholeEntry) {
    // Every line ends with '\n', the last included, and Exec holds the bare path because it has
    // nothing to quote.
    EXPECT_EQ(AutostartEntryText("/home/ann/.local/bin/vorn", Description),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Vorn\n"
              "Icon=vorn\n"
              "Comment=Vorn - Qwerl Software\n"
              "Exec=/home/ann/.local/bin/vorn\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
}

TEST(AutostartEntryText, ExecQuotesAndEscapesThePath) {
    // Expected values are the bytes in the file: Exec quoting first (quotes around an argument
    // with a blank or reserved character, \ before " ` $ \ inside them, %% for %), then the
    // string escapes of the file format (\\ for \, \t, \n).
    const struct {
        std::string program;
        std::string exec;
    } rows[] = {
        {"/usr/bin/vorn", "/usr/bin/vorn"},
        {"/home/a b/vorn", "\"/home/a b/vorn\""},
        {"/opt/say \"hi\"/vorn", R"("/opt/say \\"hi\\"/vorn")"},
        {"/opt/it's/vorn", "\"/opt/it's/vorn\""},
        {"/opt/100%/vorn", "/opt/100%%/vorn"},
        {"/opt/100% off/vorn", "\"/opt/100%% off/vorn\""},
        {"/opt/$HOME/vorn", R"("/opt/\\$HOME/vorn")"},
        {"/opt/back`tick/vorn", R"("/opt/back\\`tick/vorn")"},
        {"/opt/back\\slash/vorn", R"("/opt/back\\\\slash/vorn")"},
        {"/opt/a;b&c|d/vorn", "\"/opt/a;b&c|d/vorn\""},
        {"/opt/tab\there/vorn", R"("/opt/tab\there/vorn")"},
        {"/opt/line\nbreak/vorn", R"("/opt/line\nbreak/vorn")"},
        {"/opt/a=b,c+d@e/vorn", "/opt/a=b,c+d@e/vorn"},
        {"/opt/J\xC3\xBCrgen/vorn", "/opt/J\xC3\xBCrgen/vorn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        const std::string entry = AutostartEntryText(row.program, Description);
        // Value returns the rest of the line after "Exec=", so a raw line break leaking from the
        // path would cut the value and fail here as well as in the count below.
        EXPECT_EQ(Value(entry, "Exec"), row.exec);
        // Whatever the path holds, the entry keeps its seven lines.
        EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 8);
    }
}

TEST(AutostartEntryText, ExecCarriesTheNotesFolderNamedByVornHome) {
    // The same quoting as the program's path: the whole "VORN_HOME=..." is one argument of env.
    const struct {
        std::string vornHome;
        std::string exec;
    } rows[] = {
        {"", "/usr/lib/vorn/vorn"},
        {"/data/notes/", "env VORN_HOME=/data/notes/ /usr/lib/vorn/vorn"},
        {"/home/a b/notes/", "env \"VORN_HOME=/home/a b/notes/\" /usr/lib/vorn/vorn"},
        {"/opt/$HOME/100%/", R"(env "VORN_HOME=/opt/\\$HOME/100%%/" /usr/lib/vorn/vorn)"},
        {"/opt/say \"hi\"/", R"(env "VORN_HOME=/opt/say \\"hi\\"/" /usr/lib/vorn/vorn)"},
        {"/opt/back\\slash/", R"(env "VORN_HOME=/opt/back\\\\slash/" /usr/lib/vorn/vorn)"},
        {"/opt/line\nbreak/", R"(env "VORN_HOME=/opt/line\nbreak/" /usr/lib/vorn/vorn)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.vornHome);
        const std::string entry =
            AutostartEntryText("/usr/lib/vorn/vorn", Description, row.vornHome);
        EXPECT_EQ(Value(entry, "Exec"), row.exec);
        EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 8);
    }
    // The two arguments are quoted independently: the plain VORN_HOME stays bare while the program
    // path with a blank gets quotes.
    EXPECT_EQ(Value(AutostartEntryText("/home/a b/vorn", Description, "/n/"), "Exec"),
              "env VORN_HOME=/n/ \"/home/a b/vorn\"");
}

TEST(AutostartEntry, WriteCarriesVornHome) {
    TempFolder temp;
    // The fourth argument reaches the written file in the same form that AutostartEntryText gives
    // it.
    ASSERT_TRUE(WriteAutostartEntry(temp.Path(), "/usr/lib/vorn/vorn", Description, "/d/n/"));
    EXPECT_EQ(Value(ReadFixture(temp.File("vorn.desktop")), "Exec"),
              "env VORN_HOME=/d/n/ /usr/lib/vorn/vorn");
}

TEST(AutostartEntryText, CommentEscapesLineBreaksAndBackslashes) {
    // Comment gets only the file format's string escapes, not Exec quoting: % stays single and no
    // quotes are added, the line break becomes \n and the backslash becomes \\.
    const std::string entry = AutostartEntryText("/usr/bin/vorn", "one\ntwo \\ 100%");
    EXPECT_EQ(Value(entry, "Comment"), R"(one\ntwo \\ 100%)");
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 8);
}

TEST(AutostartEntry, WriteCreatesTheFolderAndRemoveDeletesTheEntry) {
    TempFolder temp;
    // Two missing levels, and no trailing '/'.
    const std::string folder = temp.File("config/autostart");
    const std::string program = "/home/a b/vorn";
    ASSERT_TRUE(WriteAutostartEntry(folder, program, Description));
    EXPECT_EQ(ReadFixture(folder + "/vorn.desktop"), AutostartEntryText(program, Description));
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"vorn.desktop"});

    WriteFixture(folder + "/other.desktop", "[Desktop Entry]\n");
    // Removal is given the folder with a trailing '/' while writing had it without. Both name the
    // same file, and the unrelated entry stays.
    RemoveAutostartEntry(folder + "/");
    EXPECT_FALSE(std::filesystem::exists(folder + "/vorn.desktop"));
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"other.desktop"});
}

TEST(AutostartEntry, WriteReplacesAnOlderEntry) {
    TempFolder temp;
    // An entry for another path is overwritten, leaving no second file beside it.
    WriteFixture(temp.File("vorn.desktop"), "[Desktop Entry]\nExec=/old/place/vorn\n");
    ASSERT_TRUE(WriteAutostartEntry(temp.Path(), "/new/place/vorn", Description));
    EXPECT_EQ(ReadFixture(temp.File("vorn.desktop")),
              AutostartEntryText("/new/place/vorn", Description));
    EXPECT_EQ(FolderContents(temp.Path()), std::vector<std::string>{"vorn.desktop"});
}

TEST(AutostartEntry, RemoveWithoutEntryIsHarmless) {
    TempFolder temp;
    WriteFixture(temp.File("other.desktop"), "x");
    std::filesystem::create_directory(temp.File("sub"));
    // A folder without the entry, a folder that does not exist and an empty name: none of these
    // may create or delete anything.
    RemoveAutostartEntry(temp.Path());
    RemoveAutostartEntry(temp.File("missing/"));
    RemoveAutostartEntry("");
    EXPECT_FALSE(std::filesystem::exists(temp.File("missing")));
    EXPECT_EQ(ReadFixture(temp.File("other.desktop")), "x");
    EXPECT_TRUE(std::filesystem::is_directory(temp.File("sub")));

    // A folder that happens to carry the entry's name is not taken away.
    std::filesystem::create_directory(temp.File("sub/vorn.desktop"));
    RemoveAutostartEntry(temp.File("sub"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.File("sub/vorn.desktop")));
}

TEST(AutostartEntry, WriteFailsWithoutLeavingFiles) {
    TempFolder temp;
    WriteFixture(temp.File("plain-file"), "x");
    // The folder cannot be created beneath a file.
    EXPECT_FALSE(
        WriteAutostartEntry(temp.File("plain-file/autostart/"), "/usr/bin/vorn", Description));
    EXPECT_EQ(ReadFixture(temp.File("plain-file")), "x");

    // The entry's name is taken by a folder: nothing is written, no temporary file stays.
    std::filesystem::create_directories(temp.File("taken/vorn.desktop"));
    EXPECT_FALSE(WriteAutostartEntry(temp.File("taken/"), "/usr/bin/vorn", Description));
    EXPECT_EQ(FolderContents(temp.File("taken")), std::vector<std::string>{"vorn.desktop"});
    EXPECT_TRUE(std::filesystem::is_directory(temp.File("taken/vorn.desktop")));

    // No folder at all is refused rather than written to the current folder.
    EXPECT_FALSE(WriteAutostartEntry("", "/usr/bin/vorn", Description));
}
