/*
 * Tests the rule that picks the notes folder. AppFolderFrom takes every input as a plain value in
 * TAppFolderInputs, so the table can set VORN_HOME, the program path, XDG_DATA_HOME, HOME and the
 * working folder freely, and can record each probe for a notes index. The order checked is
 * VORN_HOME first, then the program's folder when vornnotes.xml sits beside the program, then the
 * data home, with the program's folder as the last resort. FolderOfProgram and FolderForDisplay
 * are checked for their slash handling. FindAppFolder and ComputeAppFolder are checked against the
 * real environment of this process.
 */
#include "platform/UAppFolder.h"

#include "Fakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands for an environment variable that is not set, as opposed to one set to the empty string,
// which several rows test separately.
const char* const Unset = nullptr;

TEST(AppFolderFrom, VornHomeThenProgramFolderWithIndexThenDataHome) {
    const struct {
        const char* what;
        const char* vornHome;
        std::string program;
        const char* xdgDataHome;
        std::string home;
        // What the IndexExists probe answers for every path. The first row sets it to true even
        // though VORN_HOME decides, which shows the probe is not consulted there.
        bool indexBesideProgram;
        std::string expected;
        TAppFolderSource source;
    } rows[] = {
        // VORN_HOME wins over everything, with a trailing '/' added once.
        {"VORN_HOME", "/data/notes", "/usr/lib/vorn/vorn", "/x/data", "/home/ann", true,
         "/data/notes/", TAppFolderSource::VornHome},
        {"VORN_HOME with slash", "/data/notes/", "/usr/lib/vorn/vorn", Unset, "/home/ann", false,
         "/data/notes/", TAppFolderSource::VornHome},
        {"VORN_HOME relative", "notes", "/usr/lib/vorn/vorn", Unset, "/home/ann", false,
         "/work/dir/notes/", TAppFolderSource::VornHome},
        {"VORN_HOME with blanks", "/home/a b/my notes", "/usr/lib/vorn/vorn", Unset, "/home/a b",
         false, "/home/a b/my notes/", TAppFolderSource::VornHome},
        // An empty VORN_HOME counts as unset.
        {"VORN_HOME empty", "", "/usr/lib/vorn/vorn", Unset, "/home/ann", false,
         "/home/ann/.local/share/vorn/", TAppFolderSource::DataHome},
        // A notes index beside the program keeps the notes there (portable use, upgrades).
        {"index beside the program", Unset, "/home/ann/.local/lib/vorn/vorn", "/x/data",
         "/home/ann", true, "/home/ann/.local/lib/vorn/", TAppFolderSource::ProgramFolder},
        {"index beside, no home", Unset, "/opt/vorn/vorn", Unset, "", true, "/opt/vorn/",
         TAppFolderSource::ProgramFolder},
        // Otherwise the user's data folder.
        {"system-wide install", Unset, "/usr/lib/vorn/vorn", Unset, "/home/ann", false,
         "/home/ann/.local/share/vorn/", TAppFolderSource::DataHome},
        {"home with slash", Unset, "/usr/lib/vorn/vorn", Unset, "/home/ann/", false,
         "/home/ann/.local/share/vorn/", TAppFolderSource::DataHome},
        {"XDG_DATA_HOME", Unset, "/usr/lib/vorn/vorn", "/x/data", "/home/ann", false,
         "/x/data/vorn/", TAppFolderSource::DataHome},
        {"XDG_DATA_HOME with slash", Unset, "/usr/lib/vorn/vorn", "/x/data/", "/home/ann", false,
         "/x/data/vorn/", TAppFolderSource::DataHome},
        {"XDG_DATA_HOME root", Unset, "/usr/lib/vorn/vorn", "/", "/home/ann", false, "/vorn/",
         TAppFolderSource::DataHome},
        {"XDG_DATA_HOME empty", Unset, "/usr/lib/vorn/vorn", "", "/home/ann", false,
         "/home/ann/.local/share/vorn/", TAppFolderSource::DataHome},
        {"XDG_DATA_HOME relative", Unset, "/usr/lib/vorn/vorn", "data", "/home/ann", false,
         "/home/ann/.local/share/vorn/", TAppFolderSource::DataHome},
        {"XDG_DATA_HOME without home", Unset, "/usr/lib/vorn/vorn", "/x/data", "", false,
         "/x/data/vorn/", TAppFolderSource::DataHome},
        // Program unknown: no index to look for.
        {"program unknown", Unset, "", Unset, "/home/ann", true, "/home/ann/.local/share/vorn/",
         TAppFolderSource::DataHome},
        // Nowhere else to go: the program's folder, as earlier versions did.
        {"no home at all", Unset, "/opt/vorn/vorn", Unset, "", false, "/opt/vorn/",
         TAppFolderSource::ProgramFolder},
        {"relative home", Unset, "/opt/vorn/vorn", Unset, "home/ann", false, "/opt/vorn/",
         TAppFolderSource::ProgramFolder},
        {"nothing known", Unset, "", Unset, "", false, "/work/dir/",
         TAppFolderSource::ProgramFolder},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> probed;
        TAppFolderInputs inputs;
        inputs.VornHome = row.vornHome;
        inputs.ProgramPath = row.program;
        inputs.XdgDataHome = row.xdgDataHome;
        inputs.Home = row.home;
        // A fixed working folder makes the relative results predictable: VORN_HOME "notes" becomes
        // /work/dir/notes/, and with nothing known the result is /work/dir/.
        inputs.WorkingFolder = "/work/dir";
        // The probe records every path it is asked about, so the checks below can prove which file
        // is looked for and when.
        inputs.IndexExists = [&](const std::string& path) {
            probed.push_back(path);
            return row.indexBesideProgram;
        };
        const TAppFolder folder = AppFolderFrom(inputs);
        EXPECT_EQ(folder.Path, row.expected);
        EXPECT_EQ(folder.Source, row.source);
        // Only the notes index beside the program is ever looked for, and only without
        // VORN_HOME.
        for (const std::string& path : probed) {
            // Building the expectation with FolderOfProgram keeps the same trailing-slash rule:
            // for /usr/lib/vorn/vorn the only allowed probe is /usr/lib/vorn/vornnotes.xml.
            EXPECT_EQ(path, FolderOfProgram(row.program) + "vornnotes.xml");
        }
        // An empty VORN_HOME is treated like an unset one, so only a non-empty value forbids
        // probing.
        if (row.vornHome != nullptr && *row.vornHome != '\0') {
            EXPECT_TRUE(probed.empty());
        }
    }
}

// A default TAppFolderInputs has no IndexExists probe. The test shows this counts as no index
// beside the program, so HOME decides.
TEST(AppFolderFrom, WithoutAProbeNothingIsBesideTheProgram) {
    TAppFolderInputs inputs;
    inputs.ProgramPath = "/usr/lib/vorn/vorn";
    inputs.Home = "/home/ann";
    EXPECT_EQ(AppFolderFrom(inputs).Path, "/home/ann/.local/share/vorn/");
}

// Everything up to and including the last '/' is kept, so /vorn gives "/". A name with no slash at
// all, even the empty name, gives "./".
TEST(FolderOfProgram, UpToTheLastSlash) {
    EXPECT_EQ(FolderOfProgram("/usr/lib/vorn/vorn"), "/usr/lib/vorn/");
    EXPECT_EQ(FolderOfProgram("/vorn"), "/");
    EXPECT_EQ(FolderOfProgram("/a b/c/vorn"), "/a b/c/");
    EXPECT_EQ(FolderOfProgram("vorn"), "./");
    EXPECT_EQ(FolderOfProgram(""), "./");
}

// Every trailing '/' is stripped, as "/data/notes//" shows, but a lone "/" stays so that the root
// still shows as a folder.
TEST(FolderForDisplay, WithoutTrailingSlash) {
    EXPECT_EQ(FolderForDisplay("/home/ann/.local/share/vorn/"), "/home/ann/.local/share/vorn");
    EXPECT_EQ(FolderForDisplay("/data/notes//"), "/data/notes");
    EXPECT_EQ(FolderForDisplay("/data/notes"), "/data/notes");
    EXPECT_EQ(FolderForDisplay("/"), "/");
    EXPECT_EQ(FolderForDisplay(""), "");
}

// The rule over this process: the environment, the test program's own folder and the disk.
TEST(FindAppFolder, FromTheEnvironmentAndTheDisk) {
    EnvironmentGuard guard{"VORN_HOME", "XDG_DATA_HOME", "HOME"};
    TempFolder temp;
    const std::string program = ProgramFolder();
    // The program folder must be absolute and must have no notes index; otherwise FindAppFolder
    // would pick the program folder and the later expectations would not hold.
    ASSERT_EQ(program.front(), '/');
    ASSERT_FALSE(std::filesystem::exists(program + "vornnotes.xml"))
        << "a notes index beside the test program";

    EnvironmentGuard::Set("VORN_HOME", temp.File("named").c_str());
    // FindAppFolder and ComputeAppFolder agree on the path: here VORN_HOME plus a single '/'.
    EXPECT_EQ(FindAppFolder().Path, temp.File("named/"));
    EXPECT_EQ(FindAppFolder().Source, TAppFolderSource::VornHome);
    EXPECT_EQ(ComputeAppFolder(), temp.File("named/"));

    // Unsetting VORN_HOME and then XDG_DATA_HOME walks one step down the order each time, ending
    // at HOME/.local/share/vorn/.
    EnvironmentGuard::Set("VORN_HOME", nullptr);
    EnvironmentGuard::Set("XDG_DATA_HOME", temp.File("data").c_str());
    EXPECT_EQ(ComputeAppFolder(), temp.File("data/vorn/"));
    EnvironmentGuard::Set("XDG_DATA_HOME", nullptr);
    EnvironmentGuard::Set("HOME", temp.File("home").c_str());
    EXPECT_EQ(ComputeAppFolder(), temp.File("home/.local/share/vorn/"));
    EXPECT_EQ(FindAppFolder().Source, TAppFolderSource::DataHome);
    // Only found, never made.
    EXPECT_FALSE(std::filesystem::exists(temp.File("home")));
}

} // namespace
