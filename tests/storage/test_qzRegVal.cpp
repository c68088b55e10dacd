/*
 * Tests TqzRegVal, a settings store that keeps its declared entries as four lists of "name=value"
 * text (booleans, floats, integers, strings) and reads and writes them in sections of an ini file.
 * Each test declares the application's entries, runs Load, Save and the typed accessors against a
 * temporary folder, and inspects the lists, the file bytes and the messages a FakePrompt collects
 * for unreadable values. Together they fix the parsing rule of each kind, the rule that Save keeps
 * unreadable texts until their value changes, updates of existing files in place, and errors on
 * unwritable or unreadable files. A fuzz fixture then loads thousands of random and damaged files.
 */
#include "storage/qzRegVal.h"

#include "storage/UTAppSettings.h"

#include "Fakes.h"
#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The exact bytes Save writes when no file exists: one section per kind in declaration order, CR
// LF endings and names in their declared spelling. There is no Floats section because the declared
// float list is empty, and an empty list writes no section at all.
const char* const kFreshFile = "[Booleans]\r\n"
                               "bRandomColor=1\r\n"
                               "bSnapGrid=0\r\n"
                               "bSnapEdges=1\r\n"
                               "bSnapNotes=0\r\n"
                               "bStartup=0\r\n"
                               "bBringToFront=0\r\n"
                               "bRemoveStayOnTop=0\r\n"
                               "bPLayWAV1=0\r\n"
                               "bPlayWAV2=0\r\n"
                               "bWinXPShadow=1\r\n"
                               "bNetworking=0\r\n"
                               "bConfirmDeletes=1\r\n"
                               "bShowReadOnly=1\r\n"
                               "bShowOnTop=1\r\n"
                               "[Integers]\r\n"
                               "iLastX=100\r\n"
                               "iLastY=100\r\n"
                               "iGridX=8\r\n"
                               "iGridY=8\r\n"
                               "iDefaultFontSize=8\r\n"
                               "iDefaultFontColor=0\r\n"
                               "iSnapDistance=8\r\n"
                               "[Strings]\r\n"
                               "sDefaultFontName=MS Sans Serif\r\n"
                               "sIdentity=\r\n"
                               "sWAVFilename1=\r\n"
                               "sWAVFilename2=\r\n"
                               "sLastSend=\r\n"
                               "sLastImportDir=\r\n"
                               "sLastExportDir=\r\n"
                               "sICODir=\r\n"
                               "sTrayIcon=\r\n"
                               "sNotesTitle=Vorn [$id$]\r\n"
                               "sPort=56784\r\n";

// Gives each test a temporary folder, a prompt that records messages, and a store bound to both,
// with the application's entries declared before the test body runs.
class TqzRegValTest : public ::testing::Test {
protected:
    void SetUp() override { DeclareApplicationSettings(ini); }

    // The file the store uses by default, which is vorn.ini in the folder passed to its
    // constructor.
    std::string IniPath() const { return folder.File("vorn.ini"); }
    void WriteIni(const std::string& bytes) const { WriteFixture(IniPath(), bytes); }
    // Snapshots all four lists in one value, so a test can check with a single comparison that
    // nothing was added, removed or changed.
    std::vector<std::vector<std::string>> Lists() const {
        return {ini._Booleans, ini._Floats, ini._Integers, ini._Strings};
    }

    // Members are built in declaration order, so folder and prompt must come before ini, which is
    // constructed from both.
    TempFolder folder;
    FakePrompt prompt;
    TqzRegVal ini{prompt, folder.Path()};
};

// Load with no file present must leave every declared default in place and show no message. Save
// must then write the full default file byte for byte.
TEST_F(TqzRegValTest, WithoutAFileLoadKeepsTheDefaultsAndSaveWritesEveryEntry) {
    const auto before = Lists();
    ini.Load();
    EXPECT_EQ(Lists(), before);
    EXPECT_TRUE(prompt.Messages.empty());
    ini.Save();
    EXPECT_EQ(ReadFixture(IniPath()), kFreshFile);
}

// A second store in the same folder must be declared before Load, since Load only fills declared
// entries. Values with leading and trailing spaces or embedded quotes must survive the round trip
// unchanged.
TEST_F(TqzRegValTest, LoadReadsWhatSaveWrote) {
    ini.SetBoolean("bSnapGrid", true);
    ini.SetInteger("iGridX", -12);
    ini.SetString("sNotesTitle", " Note $id$ ");
    ini.SetString("sLastSend", "\"bob@host\"");
    ini.Save();

    TqzRegVal other(prompt, folder.Path());
    DeclareApplicationSettings(other);
    other.Load();
    EXPECT_TRUE(other.GetBoolean("bSnapGrid"));
    EXPECT_EQ(other.GetInteger("iGridX"), -12);
    EXPECT_EQ(other.GetString("sNotesTitle"), " Note $id$ ");
    EXPECT_EQ(other.GetString("sLastSend"), "\"bob@host\"");
    EXPECT_EQ(other.GetString("sPort"), "56784");
    EXPECT_TRUE(prompt.Messages.empty());
}

TEST_F(TqzRegValTest, BadIntegerShowsTheMessageKeepsTheValueAndLoadingGoesOn) {
    // Covers trailing junk, no digits at all, and a number one above the 64-bit unsigned range.
    const char* const texts[] = {"12abc", "abc", "18446744073709551616"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        prompt.Messages.clear();
        // iGridY is reset each round, so the later value 5 proves that loading continued past the
        // bad line.
        ini.SetInteger("iGridY", 8);
        WriteIni(std::string("[Integers]\r\niGridX=") + text + "\r\niGridY=5\r\n");
        ini.Load();
        ASSERT_EQ(prompt.Messages.size(), 1u);
        // The message names the section and entry, quotes the raw text and shows the value kept,
        // which is the value before the Load (the default 8 here).
        EXPECT_EQ(prompt.Messages[0], std::string("Error reading Integer value "
                                                  "\"Integers\\iGridX\". Value = \"") +
                                          text + "\". Value set to 8");
        EXPECT_EQ(ini.GetInteger("iGridX"), 8);
        EXPECT_EQ(ini.GetInteger("iGridY"), 5);
    }
}

// Parses as a 64-bit number and keeps the low 32 bits as a signed value. For example, 4294967297 =
// 2^32 + 1 gives 1, and -2147483649 wraps to 2147483647. Blanks are trimmed, a pair of quotes is
// stripped, and a $ prefix reads hexadecimal, so $10 is 16.
TEST_F(TqzRegValTest, IntegersKeepTheLow32BitsOfA64BitNumber) {
    const struct {
        const char* Text;
        int32_t Expected;
    } cases[] = {
        {"4294967297", 1},
        {"4294967295", -1},
        {"2147483648", -2147483648},
        {"-4294967296", 0},
        {"-2147483649", 2147483647},
        {" \t42 ", 42},
        {"\"7\"", 7},
        {"$10", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteIni(std::string("[Integers]\r\niGridX=") + c.Text + "\r\n");
        ini.Load();
        EXPECT_EQ(ini.GetInteger("iGridX"), c.Expected);
        EXPECT_TRUE(prompt.Messages.empty());
    }
}

// Any integer reads as 0 or 1 by whether it is zero, and true or false match in any case after
// trimming and unquoting. The stored text is always normalized to 1 or 0, which is why the list
// entry is checked directly. Digit strings far beyond 64 bits still work, and an empty value
// yields 1 here, where the entry was set to true beforehand.
TEST_F(TqzRegValTest, BooleansAcceptNumbersAndWordsAndStoreOneOrZero) {
    const struct {
        const char* Text;
        const char* Stored;
    } cases[] = {
        {"0", "0"},
        {"1", "1"},
        {"-1", "1"},
        {"17", "1"},
        {"00", "0"},
        {"TRUE", "1"},
        {"false", "0"},
        {" True ", "1"},
        {"'0'", "0"},
        {"", "1"},
        {"fAlSe", "0"},
        {"\"True\"", "1"},
        {"+0", "0"},
        {"-0", "0"},
        {"$0", "0"},
        {"$fF", "1"},
        {"99999999999999999999999", "1"},
        {"0000000000000000000000", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        ini.SetBoolean("bRandomColor", true);
        WriteIni(std::string("[Booleans]\r\nbRandomColor=") + c.Text + "\r\n");
        ini.Load();
        EXPECT_EQ(ini._Booleans[0], std::string("bRandomColor=") + c.Stored);
        EXPECT_TRUE(prompt.Messages.empty());
    }
}

// Each text is rejected with one message whose shown value is the entry's current value. Examples
// are a word that only begins with True, C-style 0x hex, a sign followed by a space, and a bare $
// or +.
TEST_F(TqzRegValTest, BadBooleanShowsTheMessageKeepsTheValueAndLoadingGoesOn) {
    const struct {
        const char* Text;
        bool Current;
        const char* Shown;
    } cases[] = {
        {"maybe", false, "0"}, {"yes", true, "1"},  {"1.0", false, "0"}, {"+", false, "0"},
        {"$", true, "1"},      {"0x1", false, "0"}, {"- 1", false, "0"}, {"Truth", true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        prompt.Messages.clear();
        ini.SetBoolean("bSnapGrid", c.Current);
        WriteIni(std::string("[Booleans]\r\nbRandomColor=0\r\nbSnapGrid=") + c.Text +
                 "\r\nbSnapEdges=0\r\n[Integers]\r\niGridX=20\r\n[Strings]\r\nsIdentity=bob\r\n");
        ini.Load();
        EXPECT_EQ(prompt.Messages,
                  std::vector<std::string>{std::string("Error reading Boolean value "
                                                       "\"Booleans\\bSnapGrid\". Value = \"") +
                                           c.Text + "\". Value set to " + c.Shown});
        // The bad entry keeps its earlier value, while the entries before and after it, and those
        // in later sections, still load from the file.
        EXPECT_EQ(ini.GetBoolean("bSnapGrid"), c.Current);
        EXPECT_FALSE(ini.GetBoolean("bRandomColor"));
        EXPECT_FALSE(ini.GetBoolean("bSnapEdges"));
        EXPECT_EQ(ini.GetInteger("iGridX"), 20);
        EXPECT_EQ(ini.GetString("sIdentity"), "bob");
    }
}

// The values a program keeps after read errors are not what the user wrote: saving them would
// lose the user's settings for good.
TEST_F(TqzRegValTest, SaveKeepsTheTextOfUnreadableEntriesUntilTheirValueChanges) {
    // Declares a float so that the Floats section of the file is read at all.
    ini._Floats = {"fRatio=1.5"};
    const std::string bad = "[Booleans]\r\n"
                            "bSnapGrid= 'maybe' \r\n"
                            "bSnapEdges=0\r\n"
                            "[Floats]\r\n"
                            "fRatio=1,5\r\n"
                            "[Integers]\r\n"
                            "iGridX=12abc\r\n";
    WriteIni(bad);
    ini.Load();
    // One message each for the boolean, the float and the integer.
    ASSERT_EQ(prompt.Messages.size(), 3u);
    // The program writes back what it holds at every save point, unchanged here.
    ini.SetBoolean("bSnapGrid", false);
    ini.SetInteger("iGridX", 8);
    // This one does change, from 0 in the file to true, so its line is rewritten even though it
    // sits right after an unreadable entry.
    ini.SetBoolean("bSnapEdges", true);
    ini.Save();
    // A second Save must still keep the original texts, so the rule cannot rely on the file having
    // just been loaded.
    ini.Save();
    const std::string saved = ReadFixture(IniPath());
    for (const char* line : {"\r\nbSnapGrid= 'maybe' \r\n", "\r\nfRatio=1,5\r\n",
                             "\r\niGridX=12abc\r\n", "\r\nbSnapEdges=1\r\n", "\r\niGridY=8\r\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }

    // A changed value replaces the text, and stays replaced when it changes back.
    const struct {
        bool SnapGrid;
        int32_t GridX;
        const char* SnapGridLine;
        const char* GridXLine;
    } steps[] = {
        {true, 16, "\r\nbSnapGrid=1\r\n", "\r\niGridX=16\r\n"},
        {false, 8, "\r\nbSnapGrid=0\r\n", "\r\niGridX=8\r\n"},
    };
    // The first step changes both values. The second sets them back to what they were at load time
    // and must still write them as numbers, not restore the old text.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.GridX);
        ini.SetBoolean("bSnapGrid", step.SnapGrid);
        ini.SetInteger("iGridX", step.GridX);
        ini.Save();
        const std::string text = ReadFixture(IniPath());
        EXPECT_NE(text.find(step.SnapGridLine), std::string::npos) << text;
        EXPECT_NE(text.find(step.GridXLine), std::string::npos) << text;
        EXPECT_NE(text.find("\r\nfRatio=1,5\r\n"), std::string::npos) << text;
    }

    // A new Load that reads every entry forgets the old errors.
    WriteIni(bad);
    ini.Load();
    WriteIni("[Booleans]\r\nbSnapGrid=1\r\n[Floats]\r\nfRatio=2\r\n[Integers]\r\niGridX=4\r\n");
    // This Load reads every entry cleanly, so afterwards Save writes the values as held, including
    // the float list assigned directly.
    ini.Load();
    ini.SetBoolean("bSnapGrid", false);
    ini._Floats = {"fRatio=1.5"};
    ini.SetInteger("iGridX", 8);
    ini.Save();
    const std::string rewritten = ReadFixture(IniPath());
    for (const char* line : {"\r\nbSnapGrid=0\r\n", "\r\nfRatio=1.5\r\n", "\r\niGridX=8\r\n"}) {
        EXPECT_NE(rewritten.find(line), std::string::npos) << line;
    }
}

TEST_F(TqzRegValTest, StringsFollowTheProfileRulesAndAnEmptyEntryIsRead) {
    // Section and entry names match in any case. The value is trimmed, then a pair of double
    // quotes is stripped, which keeps the spaces inside the quotes. An entry with nothing after
    // the equals sign reads as an empty string rather than keeping its default, and an entry
    // absent from the file keeps its default.
    WriteIni("[strings]\r\nSNOTESTITLE=  \"  Title $id$ \"  \r\nsPort=\r\nsIdentity= bob \r\n");
    ini.Load();
    EXPECT_EQ(ini.GetString("sNotesTitle"), "  Title $id$ ");
    EXPECT_EQ(ini.GetString("sPort"), "");
    EXPECT_EQ(ini.GetString("sIdentity"), "bob");
    EXPECT_EQ(ini.GetString("sDefaultFontName"), "MS Sans Serif");
}

TEST_F(TqzRegValTest, NamesMatchIgnoringCaseAndTheFileUsesTheDeclaredSpelling) {
    WriteIni("[BOOLEANS]\r\nbplaywav1=1\r\n");
    ini.Load();
    EXPECT_TRUE(ini.GetBoolean("bPlayWAV1"));
    // The lookup ignores case, but the stored line keeps the declared spelling; index 7 is the
    // eighth declared boolean.
    ini.SetBoolean("BPLAYWAV1", false);
    EXPECT_EQ(ini._Booleans[7], "bPLayWAV1=0");
    ini.Save();
    const std::string text = ReadFixture(IniPath());
    // The existing section header keeps the file's spelling, while the entry's line takes the
    // declared spelling and replaces the file's.
    EXPECT_NE(text.find("[BOOLEANS]\r\nbPLayWAV1=0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("bplaywav1"), std::string::npos) << text;
    EXPECT_EQ(text.find("bPlayWAV1"), std::string::npos) << text;
}

TEST_F(TqzRegValTest, AnEmptyStringKeepsItsEntry) {
    ini.SetString("sIdentity", "bob");
    ini.Save();
    ini.SetString("sIdentity", "");
    ini.Save();
    EXPECT_EQ(ini.GetString("sIdentity"), "");
    // Setting an empty string keeps the "name=" line in the list and in the file rather than
    // dropping the entry.
    EXPECT_EQ(ini._Strings[1], "sIdentity=");
    EXPECT_NE(ReadFixture(IniPath()).find("\r\nsIdentity=\r\n"), std::string::npos);
}

// Each kind looks up names only in its own list, so a declared boolean name is still unknown to
// GetInteger. An empty name is rejected like any other unknown name.
TEST_F(TqzRegValTest, UndeclaredNamesRaiseAndAddNothing) {
    const auto before = Lists();
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } cases[] = {
        {"GetBoolean", [&] { ini.GetBoolean("x"); }, "Boolean Field \"x\" not found"},
        {"SetBoolean", [&] { ini.SetBoolean("bNope", true); }, "Boolean Field \"bNope\" not found"},
        {"GetInteger", [&] { ini.GetInteger("bSnapGrid"); },
         "Integer Field \"bSnapGrid\" not found"},
        {"SetInteger", [&] { ini.SetInteger("iNope", 1); }, "Integer Field \"iNope\" not found"},
        {"GetString", [&] { ini.GetString("sNope"); }, "String Field \"sNope\" not found"},
        {"SetString", [&] { ini.SetString("", "v"); }, "String Field \"\" not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
    // A failed lookup must not add the name to any list.
    EXPECT_EQ(Lists(), before);
}

TEST_F(TqzRegValTest, BadValuesAndDeclarationsRaiseTheConversionMessages) {
    // iD holds text that is not a number, to make the stored value itself fail conversion.
    ini._Integers = {"iA=1", "iB=2", "iC=3", "iD=x", "iE=5"};
    ini._Floats = {"fA=0.5", "fB=1,5"};
    try {
        ini.GetInteger("iD");
        ADD_FAILURE() << "GetInteger: no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error in conversion of integer \"iD\", Value = \"x\"");
    }

    // Load and Save below must fail before touching this file, which the check after the loop
    // confirms.
    WriteIni("[Integers]\r\niA=10\r\n");
    // The floats come first; with a good float list the integer declaration is the culprit.
    const struct {
        std::vector<std::string> Floats;
        const char* Message;
    } cases[] = {
        {{"fA=0.5", "fB=1,5"}, "Error in conversion of float[1], Value = \"1,5\""},
        {{}, "Error in conversion of integer[3], Value = \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        ini._Floats = c.Floats;
        for (const bool saving : {false, true}) {
            SCOPED_TRACE(saving ? "Save" : "Load");
            try {
                saving ? ini.Save() : ini.Load();
                ADD_FAILURE() << "no exception";
            } catch (const EConvertError&) {
                ADD_FAILURE() << "not the declaration message";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), c.Message);
            }
        }
        EXPECT_EQ(ReadFixture(IniPath()), "[Integers]\r\niA=10\r\n");
    }
}

TEST_F(TqzRegValTest, FloatsLoadAndSaveAsText) {
    ini._Floats = {"fRatio=1.5", "fScale=2"};
    // The bad value keeps its declared value with a message, and a value in exponent form is
    // stored in normalized text, here 2.5.
    WriteIni("[Floats]\r\nfRatio=abc\r\nfScale=0.25e1\r\n");
    ini.Load();
    EXPECT_EQ(
        prompt.Messages,
        std::vector<std::string>{
            "Error reading Float value \"Floats\\fRatio\". Value = \"abc\". Value set to 1.5"});
    EXPECT_EQ(ini._Floats, (std::vector<std::string>{"fRatio=1.5", "fScale=2.5"}));

    prompt.Messages.clear();
    // Trailing junk, infinities, NaN, an out-of-range exponent, empty and blank text. None of them
    // replaces the stored value.
    for (const char* text : {"1.5x", "inf", "nan", "1e999", "", " "}) {
        SCOPED_TRACE(text);
        WriteIni(std::string("[Floats]\r\nfRatio=") + text + "\r\n");
        ini.Load();
        EXPECT_EQ(ini._Floats[0], "fRatio=1.5");
    }
    // Only four of these six texts produce a message.
    EXPECT_EQ(prompt.Messages.size(), 4u);

    // Removes the file so Save writes a new one from the lists alone.
    std::remove(IniPath().c_str());
    ini._Booleans = {"bA=1"};
    ini._Integers = {"iA=1"};
    ini._Strings = {};
    ini.Save();
    // Sections follow the order Booleans, Floats, Integers, Strings, and the emptied string list
    // writes no section.
    EXPECT_EQ(
        ReadFixture(IniPath()),
        "[Booleans]\r\nbA=1\r\n[Floats]\r\nfRatio=1.5\r\nfScale=2.5\r\n[Integers]\r\niA=1\r\n");
}

TEST_F(TqzRegValTest, IniSectionPrefixesEverySection) {
    // The prefix is joined to each section name with a backslash.
    ini.IniSection = "Vorn";
    ini._Booleans = {"bA=1"};
    ini._Integers = {"iGridX=8"};
    ini._Strings = {"sA=x"};
    ini.Save();
    EXPECT_EQ(
        ReadFixture(IniPath()),
        "[Vorn\\Booleans]\r\nbA=1\r\n[Vorn\\Integers]\r\niGridX=8\r\n[Vorn\\Strings]\r\nsA=x\r\n");
    // With a prefix set, Load reads only the prefixed sections, so the unprefixed iGridX=1 is
    // ignored and the message names the full section path.
    WriteIni("[Integers]\r\niGridX=1\r\n[Vorn\\Integers]\r\niGridX=z\r\n");
    ini.Load();
    EXPECT_EQ(prompt.Messages,
              std::vector<std::string>{"Error reading Integer value \"Vorn\\Integers\\iGridX\". "
                                       "Value = \"z\". Value set to 8"});
}

TEST_F(TqzRegValTest, AnExistingFileIsUpdatedInPlace) {
    // An existing file with a comment, a foreign section, an entry of the same name in that
    // section, an unknown key, a blank line, a lowercase header and LF endings.
    WriteIni("; my settings\n"
             "[Window]\n"
             "bSnapGrid=foreign\n"
             "[Strings]\n"
             "sPort = \"1234\"\n"
             "sUnknown=kept\n"
             "\n"
             "[integers]\n"
             "IGRIDX=3\n"
             "; end\n");
    ini.Load();
    EXPECT_EQ(ini.GetString("sPort"), "1234");
    EXPECT_EQ(ini.GetInteger("iGridX"), 3);
    ini.SetInteger("iGridX", 16);
    ini.Save();
    // Everything already in the file is kept in place with CR LF endings, and a read entry is
    // written back bare without spaces or quotes. Declared entries missing from a section are
    // added after that section's last entry line, so the blank line and the end comment stay after
    // them. A section missing from the file is added at the end. The foreign section's entry is
    // left alone.
    EXPECT_EQ(ReadFixture(IniPath()), "; my settings\r\n"
                                      "[Window]\r\n"
                                      "bSnapGrid=foreign\r\n"
                                      "[Strings]\r\n"
                                      "sPort=1234\r\n"
                                      "sUnknown=kept\r\n"
                                      "sDefaultFontName=MS Sans Serif\r\n"
                                      "sIdentity=\r\n"
                                      "sWAVFilename1=\r\n"
                                      "sWAVFilename2=\r\n"
                                      "sLastSend=\r\n"
                                      "sLastImportDir=\r\n"
                                      "sLastExportDir=\r\n"
                                      "sICODir=\r\n"
                                      "sTrayIcon=\r\n"
                                      "sNotesTitle=Vorn [$id$]\r\n"
                                      "\r\n"
                                      "[integers]\r\n"
                                      "iGridX=16\r\n"
                                      "iLastX=100\r\n"
                                      "iLastY=100\r\n"
                                      "iGridY=8\r\n"
                                      "iDefaultFontSize=8\r\n"
                                      "iDefaultFontColor=0\r\n"
                                      "iSnapDistance=8\r\n"
                                      "; end\r\n"
                                      "[Booleans]\r\n"
                                      "bRandomColor=1\r\n"
                                      "bSnapGrid=0\r\n"
                                      "bSnapEdges=1\r\n"
                                      "bSnapNotes=0\r\n"
                                      "bStartup=0\r\n"
                                      "bBringToFront=0\r\n"
                                      "bRemoveStayOnTop=0\r\n"
                                      "bPLayWAV1=0\r\n"
                                      "bPlayWAV2=0\r\n"
                                      "bWinXPShadow=1\r\n"
                                      "bNetworking=0\r\n"
                                      "bConfirmDeletes=1\r\n"
                                      "bShowReadOnly=1\r\n"
                                      "bShowOnTop=1\r\n");
}

TEST_F(TqzRegValTest, FileLocationAndRegistryMode) {
    // With this off, IniFileName is used as given instead of being placed in the folder.
    ini.UseStartUpDir = false;
    ini.IniFileName = folder.File("elsewhere.ini");
    ini.Save();
    EXPECT_EQ(ReadFixture(folder.File("elsewhere.ini")), kFreshFile);
    EXPECT_FALSE(FileExists(IniPath()));

    // Registry mode does not exist here: nothing is read or written.
    WriteIni("[Integers]\r\niGridX=zz\r\n");
    // Registry mode does nothing here: Load gives no message for the bad integer, and Save does
    // not write the changed iGridY.
    ini.UseStartUpDir = true;
    ini.IniFileName = "vorn.ini";
    ini.UseRegistry = true;
    ini.SetInteger("iGridY", 99);
    ini.Load();
    ini.Save();
    EXPECT_TRUE(prompt.Messages.empty());
    EXPECT_EQ(ReadFixture(IniPath()), "[Integers]\r\niGridX=zz\r\n");
}

TEST_F(TqzRegValTest, SaveThatCannotWriteRaisesNamingTheFile) {
    WriteIni("old");
    ini.UseStartUpDir = false;
    // A missing folder, and a "folder" that is the old settings file.
    for (const std::string& path : {folder.File("missing/vorn.ini"), IniPath() + "/vorn.ini"}) {
        SCOPED_TRACE(path);
        ini.IniFileName = path;
        try {
            ini.Save();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // The error text must contain the path so the user can tell which file failed.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_FALSE(FileExists(path));
    }
    // A failed Save must not touch the existing settings file.
    EXPECT_EQ(ReadFixture(IniPath()), "old");
}

TEST_F(TqzRegValTest, SaveLeavesAFileItMayNotWriteOrReadAsItWas) {
    const std::string probe = folder.File("probe");
    WriteFixture(probe, "");
    // A file with no mode bits is a probe: if the process can still read and write it, modes are
    // not enforced for this user and the test cannot work.
    ASSERT_EQ(chmod(probe.c_str(), 0), 0);
    if (access(probe.c_str(), R_OK | W_OK) == 0)
        GTEST_SKIP() << "this user reads and writes files whatever their modes";

    const struct {
        const char* Name;
        mode_t Mode;
    } cases[] = {{"read-only", 0444}, {"unreadable", 0200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteIni("[Strings]\r\nsIdentity=old\r\n");
        // 0444 allows reading only and 0200 allows writing only, so Save must fail on a file it
        // may not write or may not read.
        ASSERT_EQ(chmod(IniPath().c_str(), c.Mode), 0);
        try {
            ini.Save();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(IniPath()), std::string::npos) << e.what();
        }
        if (c.Mode == 0200) {
            // A file that cannot be read must make Load raise rather than fall back on defaults
            // silently.
            EXPECT_THROW(ini.Load(), Exception);
        }
        // Restores normal modes so the content check can read the file.
        ASSERT_EQ(chmod(IniPath().c_str(), 0644), 0);
        EXPECT_EQ(ReadFixture(IniPath()), "[Strings]\r\nsIdentity=old\r\n");
    }
}

// Loads thousands of random and damaged settings files. Each Load must end normally, show only
// the read-error messages and leave every declared entry in place with a value of its kind; Save
// and a new Load give the same values and the same messages, as the unreadable texts stay.
class TqzRegValFuzz : public ::testing::Test {
protected:
    // Adds one float on top of the application's entries, so float parsing and float messages are
    // exercised too.
    void Declare(TqzRegVal& ini) {
        DeclareApplicationSettings(ini);
        ini._Floats = {"fRatio=1.5"};
    }

    // Runs one Load on the given bytes, checks what it left, and every eighth time also runs a
    // Save and a fresh Load.
    void Check(const std::string& bytes) {
        WriteFixture(folder.File("vorn.ini"), bytes);
        prompt.Messages.clear();
        TqzRegVal ini(prompt, folder.Path());
        Declare(ini);
        // A copy taken before Load supplies the earlier values that read-error messages must
        // report.
        const TqzRegVal declared = ini;
        try {
            ini.Load();
        } catch (const std::exception& e) {
            FAIL() << "Load raised " << e.what();
        }
        const std::vector<std::string> messages = prompt.Messages;
        Messages += messages.size();
        for (const std::string& message : messages) {
            EXPECT_TRUE(IsReadError(message, declared)) << message;
            BooleanMessages += message.starts_with("Error reading Boolean") ? 1 : 0;
        }
        CheckEntries(ini, declared);
        // Counts files that really changed a value, proving that the generator reaches entries the
        // parser accepts.
        if (ini._Integers != declared._Integers || ini._Strings != declared._Strings)
            ++ChangedValues;
        // Saving syncs the file to disk, which is slow: only every 8th file goes round.
        if (++Completed % 8 != 0)
            return;

        ini.Save();
        prompt.Messages.clear();
        TqzRegVal reread(prompt, folder.Path());
        Declare(reread);
        reread.Load();
        // Save keeps unreadable texts, so rereading must produce exactly the same messages and the
        // same four lists.
        EXPECT_EQ(prompt.Messages, messages);
        EXPECT_EQ(reread._Booleans, ini._Booleans);
        EXPECT_EQ(reread._Floats, ini._Floats);
        EXPECT_EQ(reread._Integers, ini._Integers);
        EXPECT_EQ(reread._Strings, ini._Strings);
    }

    // The text before the first equals sign, or the whole line when there is none.
    static std::string NameOf(const std::string& line) { return line.substr(0, line.find('=')); }

    // Load must never add, drop or reorder entries, each boolean must hold exactly 0 or 1, and
    // every integer entry must convert. A failed ASSERT here returns only from this function,
    // which the test loop detects through HasFatalFailure.
    static void CheckEntries(const TqzRegVal& ini, const TqzRegVal& declared) {
        const auto sameNames = [](const std::vector<std::string>& a,
                                  const std::vector<std::string>& b) {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i) {
                if (NameOf(a[i]) != NameOf(b[i]))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(sameNames(ini._Booleans, declared._Booleans));
        ASSERT_TRUE(sameNames(ini._Floats, declared._Floats));
        ASSERT_TRUE(sameNames(ini._Integers, declared._Integers));
        ASSERT_TRUE(sameNames(ini._Strings, declared._Strings));
        for (const std::string& line : ini._Booleans) {
            const std::string value = line.substr(line.find('=') + 1);
            EXPECT_TRUE(value == "0" || value == "1") << line;
        }
        for (const std::string& line : ini._Integers)
            EXPECT_NO_THROW(ini.GetInteger(NameOf(line))) << line;
    }

    // "Error reading <kind> value "<section>\<name>". Value = "<text>". Value set to <value>",
    // naming a declared entry and its value before the Load.
    static bool IsReadError(const std::string& message, const TqzRegVal& declared) {
        const struct {
            const char* Kind;
            // Strings are not listed, since Load never reports an unreadable string.
            const std::vector<std::string>& List;
        } kinds[] = {{"Boolean", declared._Booleans},
                     {"Integer", declared._Integers},
                     {"Float", declared._Floats}};
        for (const auto& kind : kinds) {
            for (const std::string& line : kind.List) {
                const size_t equals = line.find('=');
                const std::string head = std::string("Error reading ") + kind.Kind + " value \"" +
                                         kind.Kind + "s\\" + line.substr(0, equals) +
                                         "\". Value = \"";
                const std::string tail = "\". Value set to " + line.substr(equals + 1);
                // The length check requires at least one character between head and tail, so the
                // two never overlap and the quoted text is never empty.
                if (message.size() > head.size() + tail.size() && message.starts_with(head) &&
                    message.ends_with(tail))
                    return true;
            }
        }
        return false;
    }

    TempFolder folder;
    FakePrompt prompt;
    // Counters summed over all files, checked at the end to show the random inputs reached each
    // outcome.
    size_t BooleanMessages = 0;
    size_t Messages = 0;
    size_t ChangedValues = 0;
    size_t Completed = 0;
};

TEST_F(TqzRegValFuzz, LoadSurvivesRandomAndDamagedFiles) {
    // A clean file built by saving a freshly declared store, used as the base for mutations and
    // truncations.
    std::string valid;
    {
        TqzRegVal ini(prompt, folder.Path());
        Declare(ini);
        ini.Save();
        valid = ReadFixture(folder.File("vorn.ini"));
    }

    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the alphabet; a plain literal would end there.
    const std::string alphabet = "[]=;\"' \t\r\n\0$-+.e019aAzZ"s;
    const std::vector<std::string> pieces = {"[Booleans]",
                                             "[Integers]",
                                             "[Strings]",
                                             "[Floats]",
                                             "\r\n",
                                             "\n",
                                             "bSnapGrid=",
                                             "iGridX=",
                                             "fRatio=",
                                             "sPort=",
                                             "12abc",
                                             "4294967297",
                                             "True",
                                             "maybe",
                                             "\"",
                                             "'",
                                             "\0"s,
                                             "=",
                                             "99999999999999999999",
                                             "1e999",
                                             "-",
                                             " \t "};
    // A fixed seed makes every run generate the same files, so a failure can be replayed from its
    // trace index.
    std::mt19937 random(20240611);
    // Returns a uniform value from 0 to n - 1, so n must be at least 1.
    const auto below = [&](size_t n) {
        return std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    const auto randomBytes = [&](size_t size, bool structured) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = structured ? alphabet[below(alphabet.size())] : static_cast<char>(below(256));
        return bytes;
    };
    const auto mutate = [&](std::string bytes) {
        // Applies 1 to 8 edits. at may equal the size, which makes an insertion append at the end.
        for (size_t edits = 1 + below(8); edits > 0; --edits) {
            const size_t at = below(bytes.size() + 1);
            switch (below(5)) {
            case 0: {
                // A new value for the entry after `at`: a number of any size, or a piece, maybe
                // quoted or padded.
                const size_t equals = bytes.find('=', at);
                if (equals == std::string::npos)
                    break;
                // Taking the minimum turns npos into the end of the text when the value runs to
                // the end of the file.
                const size_t end = std::min(bytes.find_first_of("\r\n", equals), bytes.size());
                const int64_t number = std::uniform_int_distribution<int64_t>()(random);
                // Shifting a random 64-bit value right by 0 to 63 bits gives numbers of every
                // magnitude, both small and past the 32-bit range.
                std::string value = below(2) == 0 ? std::to_string(number >> below(64))
                                                  : pieces[below(pieces.size())];
                const char* const wraps[] = {"", "\"", "'", " ", "\t"};
                const std::string wrap = wraps[below(std::size(wraps))];
                bytes.replace(equals + 1, end - equals - 1, wrap + value + wrap);
                break;
            }
            case 1:
                // at can point one past the last byte, where there is nothing to replace.
                if (at < bytes.size())
                    bytes[at] = static_cast<char>(below(256));
                break;
            case 2:
                // erase clamps the count at the end of the text, and at the end it erases nothing.
                bytes.erase(at, 1 + below(16));
                break;
            case 3:
                bytes.insert(at, pieces[below(pieces.size())]);
                break;
            default:
                bytes.insert(at, 1, alphabet[below(alphabet.size())]);
                break;
            }
        }
        return bytes;
    };

    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        // Rotates among raw random bytes, bytes from the parser's alphabet, two rounds of mutated
        // clean files and a clean file cut at a random point.
        switch (i % 5) {
        case 0:
            Check(randomBytes(below(600), false));
            break;
        case 1:
            Check(randomBytes(below(600), true));
            break;
        case 2:
        case 3:
            Check(mutate(valid));
            break;
        default:
            Check(valid.substr(0, below(valid.size() + 1)));
            break;
        }
        // Stops after the first fatal failure instead of repeating it for thousands more files.
        if (HasFatalFailure())
            return;
    }

    std::string oneLine = valid;
    // Removing every line break leaves the whole file as one line that starts with a section
    // header.
    std::erase_if(oneLine, [](char c) { return c == '\r' || c == '\n'; });
    Check(oneLine);
    Check(std::string(4096, '\0'));
    // A single 10 MiB value, to check that Load copes with a very long line.
    Check("[Strings]\r\nsIdentity=" + std::string(10 * 1024 * 1024, 'x'));

    // The generated files reached every outcome.
    EXPECT_GT(BooleanMessages, 0u);
    EXPECT_GT(Messages, 0u);
    EXPECT_GT(ChangedValues, 0u);
}

} // namespace
