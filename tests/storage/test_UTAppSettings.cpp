/*
 * Tests that TAppSettings maps to the ini store through a key table: each field has one key whose
 * b, i or s prefix matches its Booleans, Integers or Strings section. Store declares every
 * application setting on a TqzRegVal rooted in a temporary folder, so reads before any write
 * return the declared defaults. Writing goes through WriteAppSettings then Save, reading through
 * Load then ReadAppSettings. The expected file text pins down section order, key order, CRLF line
 * ends and booleans written as 1 or 0.
 */
#include "storage/UTAppSettings.h"

#include "Fakes.h"
#include "storage/qzRegVal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every setting away from its default, each value its own, and the file that holds them.
TAppSettings Distinct() {
    TAppSettings s;
    s.RandomColor = false;
    s.SnapGrid = true;
    s.SnapEdges = false;
    s.SnapNotes = true;
    s.Startup = true;
    s.BringToFront = true;
    s.RemoveStayOnTop = true;
    s.PlayWav1 = true;
    s.PlayWav2 = true;
    s.WinXPShadow = false;
    s.Networking = true;
    s.ConfirmDeletes = false;
    s.ShowReadOnly = false;
    s.ShowOnTop = false;
    // Negative integers check that the sign survives both writing and reading.
    s.LastX = -1;
    s.LastY = -2;
    s.GridX = 3;
    s.GridY = 4;
    s.DefaultFontSize = 5;
    s.DefaultFontColor = 6;
    s.SnapDistance = 7;
    s.DefaultFontName = "font";
    s.Identity = "identity";
    s.WAVFilename1 = "wav1";
    s.WAVFilename2 = "wav2";
    s.LastSend = "send";
    s.LastImportDir = "import";
    s.LastExportDir = "export";
    s.ICODir = "icons";
    s.TrayIcon = "tray";
    s.NotesTitle = "title";
    s.Port = "port";
    return s;
}

// The exact bytes that WriteAppSettings followed by Save produce for Distinct(); keys follow the
// table order and are spelled exactly as the code writes them, bPLayWAV1 included.
const std::string kDistinctFile = "[Booleans]\r\n"
                                  "bRandomColor=0\r\n"
                                  "bSnapGrid=1\r\n"
                                  "bSnapEdges=0\r\n"
                                  "bSnapNotes=1\r\n"
                                  "bStartup=1\r\n"
                                  "bBringToFront=1\r\n"
                                  "bRemoveStayOnTop=1\r\n"
                                  "bPLayWAV1=1\r\n"
                                  "bPlayWAV2=1\r\n"
                                  "bWinXPShadow=0\r\n"
                                  "bNetworking=1\r\n"
                                  "bConfirmDeletes=0\r\n"
                                  "bShowReadOnly=0\r\n"
                                  "bShowOnTop=0\r\n"
                                  "[Integers]\r\n"
                                  "iLastX=-1\r\n"
                                  "iLastY=-2\r\n"
                                  "iGridX=3\r\n"
                                  "iGridY=4\r\n"
                                  "iDefaultFontSize=5\r\n"
                                  "iDefaultFontColor=6\r\n"
                                  "iSnapDistance=7\r\n"
                                  "[Strings]\r\n"
                                  "sDefaultFontName=font\r\n"
                                  "sIdentity=identity\r\n"
                                  "sWAVFilename1=wav1\r\n"
                                  "sWAVFilename2=wav2\r\n"
                                  "sLastSend=send\r\n"
                                  "sLastImportDir=import\r\n"
                                  "sLastExportDir=export\r\n"
                                  "sICODir=icons\r\n"
                                  "sTrayIcon=tray\r\n"
                                  "sNotesTitle=title\r\n"
                                  "sPort=port\r\n";

// Members are built in declaration order, so folder and prompt exist before ini is constructed
// from them; the constructor body then declares every setting with its default.
struct Store {
    Store() { DeclareApplicationSettings(ini); }
    TempFolder folder;
    FakePrompt prompt;
    TqzRegVal ini{prompt, folder.Path()};
};

TEST(AppSettings, EveryFieldGoesToItsOwnKeyAndComesBack) {
    Store written;
    WriteAppSettings(Distinct(), written.ini);
    written.ini.Save();
    // Save writes the whole file, so one comparison checks every section, key and value at once.
    EXPECT_EQ(ReadFixture(written.ini.IniFilePath()), kDistinctFile);

    Store read;
    // Reading starts from the hand-written text, not from the file just saved, so a fault on one
    // side cannot hide one on the other.
    WriteFixture(read.ini.IniFilePath(), kDistinctFile);
    read.ini.Load();
    EXPECT_EQ(ReadAppSettings(read.ini), Distinct());
    // A clean load must raise nothing through the prompt.
    EXPECT_TRUE(read.prompt.Messages.empty());
}

TEST(AppSettings, DeclaredDefaultsAreTheFieldDefaults) {
    Store store;
    // With nothing loaded, each declared default must equal the matching TAppSettings member
    // initializer.
    EXPECT_EQ(ReadAppSettings(store.ini), TAppSettings());
}

TEST(AppSettings, TheDirectPartIsTheFontAndTheFolders) {
    Store store;
    // Writing only the Direct part leaves every other key at its declared default, so the expected
    // record is a default one with just the font and the import and export folders taken from
    // Distinct().
    WriteAppSettings(Distinct(), store.ini, TSettingsPart::Direct);
    TAppSettings expected;
    expected.DefaultFontName = "font";
    expected.DefaultFontSize = 5;
    expected.DefaultFontColor = 6;
    expected.LastImportDir = "import";
    expected.LastExportDir = "export";
    EXPECT_EQ(ReadAppSettings(store.ini), expected);
}

TEST(AppSettings, KeysNameTheirFields) {
    // SettingKeyOf maps a pointer to member back to its key name.
    EXPECT_EQ(SettingKeyOf(&TAppSettings::GridX), "iGridX");
    EXPECT_EQ(SettingKeyOf(&TAppSettings::PlayWav1), "bPLayWAV1");
    EXPECT_EQ(SettingKeyOf(&TAppSettings::Port), "sPort");
    // Each key name must be unique, and each key's field must map back to that same name, which
    // fails when two keys share one field.
    std::set<std::string_view> names;
    for (const TSettingKey& key : AppSettingKeys()) {
        EXPECT_TRUE(names.insert(key.Name).second) << key.Name;
        EXPECT_EQ(SettingKeyOf(key.Field), key.Name) << "a field held by two keys";
    }
}

} // namespace
