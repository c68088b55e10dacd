/*
 * Start-up tests of TVornApp against fake platform services, each ProgramRun working in a folder
 * of its own. A test writes the settings file, index and note files as fixtures, calls Start, and
 * then checks the note windows, the panel's controls and the files the program wrote. The groups
 * cover a first start, opening existing notes, the note factory and its window limit, saving and
 * exit, and how settings reach controls and come back. LoginNames sets the login-name variables
 * that decide the default identity. SavedIndex reads the index back from disk through
 * TConfigurationManager.
 */
#include "app/UVornApp.h"

#include "ChildControl.h"
#include "FakeProgram.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UScreenFunctions.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"
#include "storage/URandom.h"
#include "storage/UTConfigurationManager.h"
#include "storage/qzRegVal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The exact bytes a new index file gets, with CR LF line ends. WriteIndex takes off the last 9
// characters, "</vorn>\r\n", to insert records before them.
const std::string kEmptyIndex =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>\r\n"
    "\r\n"
    "<vorn>\r\n"
    "</vorn>\r\n";

// Settings that keep the welcome note away.
const std::string kKnownUser = "[Strings]\r\nsIdentity=tester\r\n";

// Sets the three login-name variables for one test (null: unset) and puts them back after it.
class LoginNames {
public:
    // Saved_ is a member, so it is built before this body runs and captures the old values before
    // any Set changes them.
    LoginNames(const char* username, const char* user, const char* logname) {
        EnvironmentGuard::Set("USERNAME", username);
        EnvironmentGuard::Set("USER", user);
        EnvironmentGuard::Set("LOGNAME", logname);
    }

private:
    EnvironmentGuard Saved_{"USERNAME", "USER", "LOGNAME"};
};

// Width and height default to 128, the size a new note gets in the tests below.
TNoteConfig Record(int32_t id, int32_t left, int32_t top, int32_t width = 128,
                   int32_t height = 128) {
    TNoteConfig record;
    record.Id = id;
    record.Left = left;
    record.Top = top;
    record.Width = width;
    record.Height = height;
    return record;
}

// One run of the program on its own folder with fake platform services.
struct ProgramRun : FakeProgram {
    ProgramRun() { EnsureApplication(); }

    std::string NoteFile(int32_t id) const { return NoteFileName(Folder.Path(), id); }
    std::string IniPath() const { return Folder.File("vorn.ini"); }
    std::string IndexPath() const { return Folder.File("vornnotes.xml"); }

    void WriteIni(const std::string& text) const { WriteFixture(IniPath(), text); }
    void MakeNotesFolder() const {
        QDir().mkdir(QString::fromStdString(NotesFolder(Folder.Path())));
    }
    void WriteNote(int32_t id, const std::string& text) const {
        MakeNotesFolder();
        WriteFixture(NoteFile(id), text);
    }
    void WriteDeletedNote(int32_t id) const {
        MakeNotesFolder();
        WriteFixture(DeletedNoteFileName(Folder.Path(), id), "gone");
    }
    void WriteIndex(const std::vector<TNoteConfig>& records) const {
        // 9 is the length of the closing tag plus its CR LF.
        std::string text = kEmptyIndex.substr(0, kEmptyIndex.size() - 9); // without </vorn>
        for (const TNoteConfig& record : records)
            text += "    " + record.ToXMLElement() + "\r\n";
        WriteFixture(IndexPath(), text + "</vorn>\r\n");
    }
    std::unique_ptr<TConfigurationManager> SavedIndex() const {
        // Reads the index file afresh, so a test sees what is on disk rather than the running
        // session's copy.
        return std::make_unique<TConfigurationManager>(IndexPath(), [] { return TNoteDefaults(); });
    }

    // The new app is built before the old one in App is released. A test that needs the previous
    // run gone first resets App itself, as the EndSession test does.
    bool Start() {
        App = std::make_unique<TVornApp>(Services());
        return App->Start();
    }
    TfrmMain& Main() { return App->Main(); }
    TNotesSession& Session() { return App->Session(); }
    TNoteFactory& Factory() { return App->Session().Factory(); }
    const std::vector<TfrmNote*>& Notes() { return App->Session().Notes(); }
    // Null when no open window has this id.
    TfrmNote* Note(int32_t id) {
        for (TfrmNote* note : Notes())
            if (note->NoteId() == id)
                return note;
        return nullptr;
    }
    // Sorted, so comparisons do not depend on the order in which windows were opened.
    std::vector<int32_t> NoteIds() {
        std::vector<int32_t> ids;
        for (const TfrmNote* note : Notes())
            ids.push_back(note->NoteId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::unique_ptr<TVornApp> App; // last: its note windows go first
};

bool OnWorkArea(const std::vector<TMonitor>& monitors, const TfrmNote& note) {
    return RectOnScreen(monitors, note.x(), note.y(), note.width(), note.height());
}

// ---- first start ------------------------------------------------------------------------------

TEST(FirstStart, EmptyFolderGetsNotesFolderIndexAndWelcomeNote) {
    // Only USERNAME is set, so the identity is "alice", and no settings file exists, so the
    // welcome note is created.
    LoginNames names("alice", nullptr, nullptr);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.Prompt.Errors.empty());
    EXPECT_TRUE(run.Prompt.Messages.empty());

    EXPECT_TRUE(QDir(QString::fromStdString(NotesFolder(run.Folder.Path()))).exists());
    // A first start writes the empty index byte for byte but no settings file.
    EXPECT_EQ(ReadFixture(run.IndexPath()), kEmptyIndex);
    EXPECT_FALSE(FileExists(run.IniPath()));
    EXPECT_EQ(Child<QLineEdit>(run.Main(), "edtIdentity")->text(), QStringLiteral("alice"));

    ASSERT_EQ(run.Notes().size(), 1u);
    const TfrmNote& welcome = *run.Notes().front();
    EXPECT_EQ(welcome.NoteId(), 1);
    // The 400 x 200 note is centred on the default 1024 x 768 screen: (1024 - 400) / 2 = 312 and
    // (768 - 200) / 2 = 284.
    EXPECT_EQ(welcome.geometry(), QRect(312, 284, 400, 200));
    EXPECT_EQ(welcome.Text(), WelcomeNoteText());
    EXPECT_FALSE(welcome.IsModified());
    EXPECT_FALSE(welcome.IsMinimized());
    // The welcome note's file is written at start-up, so the text is not modified.
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), WelcomeNoteText());
    EXPECT_TRUE(run.Session().Store().Contains(1));
    EXPECT_EQ(run.Session().NoteNumbers().HighestNoteId(), 1);
}

TEST(FirstStart, WelcomeTextHasItsElevenLines) {
    const std::vector<std::string> lines = SplitLines(WelcomeNoteText());
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "Welcome to Vorn v2.04b");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "[F2] opens Control Panel to configure Vorn");
    EXPECT_EQ(lines[3], "[F4] creates a new note on your desktop");
    EXPECT_EQ(lines[4], "Right-Click on the title bar to display a menu of available options.");
    EXPECT_EQ(lines[5], "Double-Click on the title bar to minimize/restore a note");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7],
              "We hope you will find Vorn one of the most useful applications ever made!");
    EXPECT_EQ(lines[8], "Enjoy!");
    EXPECT_EQ(lines[9], "");
    // Only this last line's presence is checked, not its text.
    EXPECT_FALSE(lines[10].empty());
    // joined by CR LF, nothing after the last line
    EXPECT_EQ(JoinLinesCRLF(lines), WelcomeNoteText() + "\r\n");
}

TEST(FirstStart, WelcomeNoteIsCentredOnThePrimaryScreen) {
    LoginNames names("alice", nullptr, nullptr);
    // 1280 x 1024 gives (440, 412). For 1023 x 767, 311.5 and 283.5 become 311 and 283. For 399 x
    // 199 the results -0.5 become 0. A screen smaller than the note gives negative places.
    const struct {
        int32_t width;
        int32_t height;
        QPoint place;
    } rows[] = {{1024, 768, {312, 284}},
                {1280, 1024, {440, 412}},
                {1023, 767, {311, 283}},
                {399, 199, {0, 0}}, // rounds towards zero
                {300, 150, {-50, -25}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        ProgramRun run;
        const TRect bounds{0, 0, row.width, row.height};
        // the primary screen comes first; a second one must not be used
        run.Screens.List = {{bounds, bounds}, {{row.width, 0, row.width + 1920, 1080}, {}}};
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(run.Notes().size(), 1u);
        EXPECT_EQ(run.Notes().front()->geometry(), QRect(row.place, QSize(400, 200)));
    }
}

TEST(FirstStart, IdentityFromTheLoginNameOrUnknown) {
    // The identity is the first non-empty value of USERNAME, USER and LOGNAME. An empty value
    // counts as unset, and when all three are missing the identity is "unknown". A welcome note
    // appears in every row.
    const struct {
        const char* username;
        const char* user;
        const char* logname;
        const char* identity;
    } rows[] = {{"alice", "bob", "carol", "alice"},
                {nullptr, "bob", "carol", "bob"},
                {"", "bob", "carol", "bob"},
                {nullptr, nullptr, "carol", "carol"},
                {nullptr, nullptr, nullptr, "unknown"},
                {"", "", "", "unknown"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identity);
        LoginNames names(row.username, row.user, row.logname);
        ProgramRun run;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Child<QLineEdit>(run.Main(), "edtIdentity")->text(),
                  QString::fromUtf8(row.identity));
        EXPECT_EQ(run.Notes().size(), 1u);
    }
}

TEST(FirstStart, StoredIdentityMeansNoWelcomeNote) {
    LoginNames names("alice", nullptr, nullptr);
    ProgramRun run;
    // A stored identity wins over the login names and suppresses the welcome note.
    run.WriteIni("[Strings]\r\nsIdentity=dave\r\n");
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Child<QLineEdit>(run.Main(), "edtIdentity")->text(), QStringLiteral("dave"));
    EXPECT_TRUE(run.Notes().empty());
    EXPECT_FALSE(FileExists(run.NoteFile(1)));
}

// ---- the notes at start-up --------------------------------------------------------------------

TEST(StartUp, NoteFilesOpenWithTheirRecordsOrDefaultOnes) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    TNoteConfig placed = Record(3, 200, 150, 300, 250);
    placed.Color = PackColor(200, 100, 30);
    placed.ReadOnly = true;
    placed.FontSize = 12;
    const TNoteConfig orphan = Record(7, 40, 50, 160, 90); // no file
    TNoteConfig rolled = Record(8, 500, 400, 220, 140);
    rolled.Minimized = true;
    run.WriteIndex({placed, orphan, rolled});
    // This file has LF line ends; the window shows them as CR LF, while the file itself stays
    // unchanged, as checked below.
    run.WriteNote(3, "three\nlines");
    run.WriteNote(8, "first\r\nsecond");
    run.WriteNote(5, "five");
    // A file whose name is not a note number is ignored.
    WriteFixture(NotesFolder(run.Folder.Path()) + "/vornnote_old.txt", "not a note");

    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.Prompt.Errors.empty());
    // Windows open for note files only: 7 has a record but no file.
    ASSERT_EQ(run.NoteIds(), (std::vector<int32_t>{3, 5, 8}));

    const TfrmNote& three = *run.Note(3);
    EXPECT_EQ(three.geometry(), QRect(200, 150, 300, 250));
    EXPECT_EQ(three.NoteColor(), PackColor(200, 100, 30));
    EXPECT_TRUE(three.IsReadOnly());
    EXPECT_EQ(three.BodyFont().pointSize(), 12);
    EXPECT_EQ(three.Text(), "three\r\nlines");
    EXPECT_FALSE(three.IsModified());

    // a file without a record: default size, a place on the screen, and a record of its own
    const TfrmNote& five = *run.Note(5);
    // Note 5 has a file but no record, so it gets the default 128 size and a place inside a work
    // area.
    EXPECT_EQ(five.size(), QSize(128, 128));
    EXPECT_TRUE(OnWorkArea(run.Screens.List, five));
    EXPECT_EQ(five.Text(), "five");
    ASSERT_TRUE(run.Session().Store().Contains(5));
    EXPECT_EQ(run.Session().Store().Get(5)->Left, five.x());

    // a rolled-up note shows its first line and keeps its unrolled size in the record
    const TfrmNote& eight = *run.Note(8);
    EXPECT_TRUE(eight.IsMinimized());
    // A rolled-up note is 17 x 17 at its stored place, while its record still holds 220 x 140, as
    // checked after saving.
    EXPECT_EQ(eight.geometry(), QRect(500, 400, 17, 17));
    const auto* bar = eight.findChild<QWidget*>(QStringLiteral("pb"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("first"));

    // opening writes no note file
    EXPECT_EQ(ReadFixture(run.NoteFile(3)), "three\nlines");
    EXPECT_FALSE(FileExists(run.NoteFile(7)));

    run.Session().SaveAllNotesNow();
    const auto saved = run.SavedIndex();
    ASSERT_NE(saved->Get(5), nullptr);
    EXPECT_EQ(saved->Get(5)->Top, five.y());
    // Saving keeps the records exactly as they were written, including 7's, which has no file.
    ASSERT_NE(saved->Get(7), nullptr); // the record without a file stays
    EXPECT_EQ(*saved->Get(7), orphan);
    ASSERT_NE(saved->Get(3), nullptr);
    EXPECT_EQ(*saved->Get(3), placed);
    ASSERT_NE(saved->Get(8), nullptr);
    EXPECT_EQ(*saved->Get(8), rolled);
}

TEST(StartUp, NewNumbersContinueAboveLiveAndDeletedNoteFiles) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    // numbers only in the index do not count
    run.WriteIndex({Record(11, 10, 10, 300, 300), Record(20, 10, 10)});
    run.WriteNote(3, "three");
    run.WriteDeletedNote(10);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.NoteIds(), std::vector<int32_t>{3});
    EXPECT_EQ(run.Session().NoteNumbers().HighestNoteId(), 10);

    TfrmNote* fresh = run.Factory().CreateNewNote("");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->NoteId(), 11);
    EXPECT_TRUE(FileExists(run.NoteFile(11)));
    EXPECT_EQ(run.Factory().CreateNewNote("")->NoteId(), 12);

    // the new note 11 takes over the old record instead of adding a second one
    fresh->move(77, 88);
    run.Session().SaveAllNotesNow();
    const auto saved = run.SavedIndex();
    const auto& records = saved->Records();
    // Record keys are strings, and exactly one record has key "11". Its width is the new note's
    // 128, not the 300 of the old record.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& record) { return record.first == "11"; }),
              1);
    ASSERT_NE(saved->Get(11), nullptr);
    EXPECT_EQ(saved->Get(11)->Left, 77);
    EXPECT_EQ(saved->Get(11)->Width, 128);
}

TEST(StartUp, UnreadableIndexIsKeptAsideAndTheNotesStillOpen) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    // The id "x" cannot be read: this gives one error, the old file is moved to a name with an
    // added suffix, and the empty index is written in its place.
    WriteFixture(run.IndexPath(), "<vorn><note id=\"x\"/></vorn>");
    run.WriteNote(4, "four");
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_EQ(run.NoteIds(), std::vector<int32_t>{4});
    EXPECT_EQ(ReadFixture(run.IndexPath() + ".unreadable-20060307-140500"),
              "<vorn><note id=\"x\"/></vorn>");
    EXPECT_EQ(ReadFixture(run.IndexPath()), kEmptyIndex);
}

TEST(StartUp, NotesOffEveryScreenAreMovedOntoTheNearestWorkArea) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    // the primary monitor with a panel at the bottom and one to its right; a third one, further
    // right, is gone
    run.Screens.List = {{{0, 0, 1024, 768}, {0, 0, 1024, 738}},
                        {{1024, 0, 2304, 1024}, {1024, 0, 2304, 1024}}};
    const struct {
        int32_t id;
        QPoint stored;
        QPoint opened;
    } rows[] = {{1, {1000, 100}, {1000, 100}},  // straddles both: stays
                {2, {2500, 500}, {2176, 500}},  // on the removed monitor
                {3, {-300, 200}, {0, 200}},     // left of everything
                {4, {100, 700}, {100, 610}},    // under the primary's panel
                {5, {1100, 1000}, {1100, 896}}, // below the second monitor
                {6, {0, 0}, {0, 0}}};
    std::vector<TNoteConfig> records;
    for (const auto& row : rows) {
        records.push_back(Record(row.id, row.stored.x(), row.stored.y()));
        run.WriteNote(row.id, "lost");
    }
    run.WriteIndex(records);
    ASSERT_TRUE(run.Start());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const TfrmNote* note = run.Note(row.id);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->pos(), row.opened);
        EXPECT_EQ(note->size(), QSize(128, 128));
    }
    run.Session().SaveAllNotesNow();
    // The corrected place is what gets saved.
    EXPECT_EQ(run.SavedIndex()->Get(2)->Left, 2176);
}

// ---- the factory ------------------------------------------------------------------------------

TEST(NoteLimit, NoNewNoteWhile1024WindowsAreOpen) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    // opening existing notes is not limited: 1025 note files give 1025 windows
    for (int32_t id = 1; id <= 1025; ++id)
        run.WriteNote(id, "");
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(run.Notes().size(), 1025u);
    EXPECT_TRUE(run.Prompt.Messages.empty());

    // The refused note uses no number and writes no file; one message is shown.
    EXPECT_EQ(run.Factory().CreateNewNote("refused"), nullptr);
    EXPECT_EQ(run.Prompt.Messages,
              std::vector<std::string>{"Cannot create more than 1024 windows."});
    EXPECT_EQ(run.Notes().size(), 1025u);
    EXPECT_FALSE(FileExists(run.NoteFile(1026)));

    // Deleting a window removes it from the session's list. With exactly 1024 windows open, all
    // three ways of creating a note are still refused.
    delete run.Note(1025); // leaves the registry
    ASSERT_EQ(run.Notes().size(), 1024u);
    EXPECT_EQ(run.Factory().CreateCenteredNote("refused", 100, 100), nullptr);
    EXPECT_EQ(run.Prompt.Messages.size(), 2u);
    EXPECT_EQ(run.Factory().CreateNoteFromFile(run.NoteFile(3)), nullptr);
    EXPECT_EQ(run.Prompt.Messages.size(), 3u);

    delete run.Note(1024);
    TfrmNote* accepted = run.Factory().CreateNewNote("accepted");
    ASSERT_NE(accepted, nullptr);
    // With 1023 windows open a note is accepted. It gets 1026, the next number above the highest
    // file, 1025.
    EXPECT_EQ(accepted->NoteId(), 1026); // the refused attempts used up no number
    EXPECT_EQ(ReadFixture(run.NoteFile(1026)), "accepted");
    EXPECT_EQ(run.Notes().size(), 1024u);
    EXPECT_EQ(run.Prompt.Messages.size(), 3u);
}

TEST(Factory, ReceivedNoteTakesTheRecordsLookAndDefaultsWhereItHasNone) {
    ProgramRun run;
    // No random colours, and default font size 13, colour 255 and font name set by the settings.
    run.WriteIni("[Booleans]\r\nbRandomColor=0\r\n"
                 "[Integers]\r\niDefaultFontSize=13\r\niDefaultFontColor=255\r\n"
                 "[Strings]\r\nsIdentity=tester\r\nsDefaultFontName=DejaVu Sans\r\n");
    ASSERT_TRUE(run.Start());

    TNoteConfig received = Record(99, 5, 6, 250, 180);
    received.Minimized = true;
    received.SystemNote = true;
    received.Chat = true;
    received.ReadOnly = true;
    received.OnTop = true;
    // A colour of -1, an empty font name and a size of -1 mean the defaults from the settings are
    // used.
    received.Color = -1;
    received.FontName = "";
    received.FontSize = -1;
    received.FontColor = -1;
    TfrmNote* plain = run.Factory().CreateReceivedNote("hello\r\nthere", received);
    ASSERT_NE(plain, nullptr);
    // Number 1, because there are no note files and, the identity being known, no welcome note.
    EXPECT_EQ(plain->NoteId(), 1);
    EXPECT_EQ(plain->size(), QSize(250, 180));
    // The rolled-up, system and chat flags of the record are dropped, while read-only and on top
    // are kept.
    EXPECT_FALSE(plain->IsMinimized());
    EXPECT_FALSE(plain->IsSystemNote());
    EXPECT_FALSE(plain->IsChat());
    EXPECT_TRUE(plain->IsReadOnly());
    EXPECT_TRUE(plain->IsOnTop());
    EXPECT_EQ(plain->NoteColor(), DefaultNoteColor);
    EXPECT_EQ(plain->BodyFont().pointSize(), 13);
    EXPECT_EQ(plain->BodyFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(plain->FontColor(), 255);
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), "hello\r\nthere");
    // a random place that leaves 128 pixels, whatever the size
    EXPECT_GE(plain->x(), 0);
    // The place leaves 128 pixels to the screen's edge even though the note is 250 wide.
    EXPECT_LT(plain->x(), 1024 - 128);
    EXPECT_GE(plain->y(), 0);
    EXPECT_LT(plain->y(), 768 - 128);

    // what the record carries is kept, random colours or not
    Child<QCheckBox>(run.Main(), "chkRandomColor")->setChecked(true);
    received.Color = PackColor(1, 2, 3);
    received.FontName = "DejaVu Serif";
    received.FontSize = 20;
    received.FontColor = PackColor(9, 8, 7);
    TfrmNote* styled = run.Factory().CreateReceivedNote("styled", received);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->NoteId(), 2);
    EXPECT_EQ(styled->NoteColor(), PackColor(1, 2, 3));
    EXPECT_EQ(styled->BodyFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(styled->BodyFont().pointSize(), 20);
    EXPECT_EQ(styled->FontColor(), PackColor(9, 8, 7));
}

TEST(Factory, NewNoteColourAndPlaceFromTheRandomGenerator) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    ASSERT_TRUE(run.Start());
    TNoteDefaults screen;
    screen.ScreenWidth = 1024;
    screen.ScreenHeight = 768;

    for (const bool random : {true, false}) {
        SCOPED_TRACE(random);
        Child<QCheckBox>(run.Main(), "chkRandomColor")->setChecked(random);
        // top first, then left, then the colour
        RandomSeed(4711);
        const int32_t top = RandomTop(screen, 128);
        const int32_t left = RandomLeft(screen, 128);
        const TColor colour = RandomColor();

        RandomSeed(4711);
        TfrmNote* note = run.Factory().CreateNewNote("");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->geometry(), QRect(left, top, 128, 128));
        EXPECT_EQ(note->NoteColor(), random ? colour : DefaultNoteColor);
        // With no font set in the settings, a new note gets the built-in default font name and
        // size 8.
        EXPECT_EQ(note->BodyFont().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(note->BodyFont().pointSize(), 8);
        EXPECT_FALSE(note->IsReadOnly());
        EXPECT_FALSE(note->IsOnTop());
    }
}

TEST(Factory, NoteFromAFileEndsEveryLineWithCRLF) {
    ProgramRun run;
    run.WriteIni(kKnownUser);
    ASSERT_TRUE(run.Start());
    // Every line, the last one included, ends in CR LF after conversion, whether it ended in CR,
    // LF or nothing. An empty or missing file still gives a note, with empty text, and the numbers
    // run on 1, 2, 3, 4.
    const struct {
        const char* name;
        const char* file; // null: no such file
        const char* text;
    } rows[] = {{"two lines", "a\r\nb", "a\r\nb\r\n"},
                {"LF and CR", "a\nb\rc\n", "a\r\nb\r\nc\r\n"},
                {"empty file", "", ""},
                {"missing file", nullptr, ""}};
    int32_t expectedId = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = run.Folder.File("import.txt");
        // Removes the previous row's file, so the missing-file row really has none.
        std::remove(path.c_str());
        if (row.file)
            WriteFixture(path, row.file);
        TfrmNote* note = run.Factory().CreateNoteFromFile(path);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->NoteId(), ++expectedId);
        EXPECT_EQ(note->Text(), row.text);
        EXPECT_EQ(ReadFixture(run.NoteFile(note->NoteId())), row.text);
        if (row.file) {
            EXPECT_EQ(ReadFixture(path), row.file); // the source stays as it was
        }
    }
}

// ---- saving -----------------------------------------------------------------------------------

class Saving : public ::testing::Test {
protected:
    // The welcome note (1) and a second note (2) at (50, 60), both with unsaved text.
    void SetUp() override {
        // With no settings file, start-up creates welcome note 1, so the new note gets 2.
        ASSERT_TRUE(run.Start());
        second = run.Factory().CreateNewNote("second");
        ASSERT_NE(second, nullptr);
        second->move(50, 60);
        welcome = run.Note(1);
        ASSERT_NE(welcome, nullptr);
        welcome->SetText("welcome changed");
        second->SetText("second changed");
        // The new identity sits only in the control until the settings are saved.
        Child<QLineEdit>(run.Main(), "edtIdentity")->setText(QStringLiteral("zed"));
    }

    LoginNames names{"alice", nullptr, nullptr};
    ProgramRun run;
    TfrmNote* welcome = nullptr;
    TfrmNote* second = nullptr;
};

TEST_F(Saving, SaveEverythingWritesTextsSettingsAndIndex) {
    run.Session().SaveEverything();
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), "welcome changed");
    EXPECT_EQ(ReadFixture(run.NoteFile(2)), "second changed");
    EXPECT_FALSE(welcome->IsModified());
    EXPECT_FALSE(second->IsModified());
    // SaveEverything writes the settings file, with the control's identity in it.
    EXPECT_NE(ReadFixture(run.IniPath()).find("sIdentity=zed\r\n"), std::string::npos);

    const auto saved = run.SavedIndex();
    ASSERT_NE(saved->Get(2), nullptr);
    EXPECT_EQ(saved->Get(2)->Left, 50);
    EXPECT_EQ(saved->Get(2)->Top, 60);
    ASSERT_NE(saved->Get(1), nullptr);
    EXPECT_EQ(saved->Get(1)->Width, 400);
}

TEST_F(Saving, SaveAllNotesNowLeavesTheSettingsAlone) {
    run.Session().SaveAllNotesNow();
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), "welcome changed");
    EXPECT_EQ(ReadFixture(run.NoteFile(2)), "second changed");
    // SaveAllNotesNow writes note texts and the index but no settings file.
    EXPECT_FALSE(FileExists(run.IniPath()));
    const auto saved = run.SavedIndex();
    ASSERT_NE(saved->Get(2), nullptr);
    EXPECT_EQ(saved->Get(2)->Left, 50);
}

TEST_F(Saving, UnwritableNoteCostsOnlyItsOwnText) {
    // A directory in place of note 1's file makes writing that note fail.
    ASSERT_EQ(std::remove(run.NoteFile(1).c_str()), 0);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(run.NoteFile(1))));

    // SaveEverything goes on through all notes, the settings and the index, and then throws with
    // the failed path in the message.
    try {
        run.Session().SaveEverything();
        ADD_FAILURE() << "the failed note was not reported";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(run.NoteFile(1)), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(welcome->IsModified());
    EXPECT_EQ(welcome->Text(), "welcome changed");
    // the other notes' texts are saved all the same, and only they lose their mark
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(ReadFixture(run.NoteFile(2)), "second changed");
    // the settings and the index are written all the same
    EXPECT_TRUE(FileExists(run.IniPath()));
    EXPECT_NE(ReadFixture(run.IndexPath()), kEmptyIndex);

    // the exit command reports it and the program goes on
    run.App->Exit();
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_FALSE(run.Session().ClosingForReal());
    EXPECT_TRUE(welcome->IsModified());

    // once the note can be written, exit saves everything
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(run.NoteFile(1))));
    // Once the note file can be written, exit saves everything and closes, with no further error.
    run.App->Exit();
    EXPECT_EQ(run.Prompt.Errors.size(), 1u);
    EXPECT_TRUE(run.Session().ClosingForReal());
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), "welcome changed");
    EXPECT_EQ(ReadFixture(run.NoteFile(2)), "second changed");
    EXPECT_TRUE(FileExists(run.IniPath()));
    EXPECT_NE(run.SavedIndex()->Get(2), nullptr);
}

TEST_F(Saving, EndSessionSavesEverythingAndTheNextStartRestoresIt) {
    // EndSession saves the new place of note 1 along with everything else and marks the session as
    // closing.
    welcome->move(70, 80);
    run.App->EndSession();
    EXPECT_TRUE(run.Session().ClosingForReal());
    EXPECT_EQ(ReadFixture(run.NoteFile(1)), "welcome changed");
    EXPECT_EQ(ReadFixture(run.NoteFile(2)), "second changed");
    EXPECT_TRUE(FileExists(run.IniPath()));
    ASSERT_NE(run.SavedIndex()->Get(1), nullptr);
    EXPECT_EQ(run.SavedIndex()->Get(1)->Left, 70);

    // the next start: the identity is known, so no second welcome note
    run.App.reset();
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.NoteIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Child<QLineEdit>(run.Main(), "edtIdentity")->text(), QStringLiteral("zed"));
    // The restored note keeps the welcome note's 400 x 200 from its record.
    EXPECT_EQ(run.Note(1)->geometry(), QRect(70, 80, 400, 200));
    EXPECT_EQ(run.Note(1)->Text(), "welcome changed");
    EXPECT_EQ(run.Note(2)->pos(), QPoint(50, 60));
    EXPECT_EQ(run.Session().NoteNumbers().HighestNoteId(), 2);
}

// ---- settings to controls ---------------------------------------------------------------------

TEST(Settings, EdgeOrNoteSnappingWinsOverGridSnapping) {
    // Grid snapping stays on only when edge and note snapping are both off; edge and note snapping
    // come through as stored.
    const struct {
        bool grid, edges, notes;
        bool gridOn, edgesOn, notesOn;
    } rows[] = {
        {true, true, false, false, true, false},  {true, false, true, false, false, true},
        {true, false, false, true, false, false}, {false, true, true, false, true, true},
        {true, true, true, false, true, true},    {false, false, false, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.grid << row.edges << row.notes);
        ProgramRun run;
        const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
        run.WriteIni("[Booleans]\r\nbSnapGrid=" + flag(row.grid) + "\r\nbSnapEdges=" +
                     flag(row.edges) + "\r\nbSnapNotes=" + flag(row.notes) + "\r\n" + kKnownUser);
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(Child<QCheckBox>(run.Main(), "chkSnapGrid")->isChecked(), row.gridOn);
        EXPECT_EQ(Child<QCheckBox>(run.Main(), "chkSnapEdges")->isChecked(), row.edgesOn);
        EXPECT_EQ(Child<QCheckBox>(run.Main(), "chkSnapNotes")->isChecked(), row.notesOn);
    }
}

TEST(Settings, EveryBoundSettingReachesItsControlAndBack) {
    ProgramRun run;
    // "bPLayWAV1" differs in letter case from the declared name; it is still found, because names
    // are matched ignoring case.
    run.WriteIni("[Booleans]\r\nbRandomColor=0\r\nbSnapGrid=0\r\nbSnapEdges=0\r\nbSnapNotes=1\r\n"
                 "bStartup=0\r\nbBringToFront=1\r\nbRemoveStayOnTop=0\r\nbWinXPShadow=0\r\n"
                 "bPLayWAV1=1\r\nbPlayWAV2=0\r\nbConfirmDeletes=0\r\nbShowReadOnly=0\r\n"
                 "bShowOnTop=1\r\n"
                 "[Integers]\r\niLastX=10\r\niLastY=20\r\niGridX=16\r\niGridY=24\r\n"
                 "iDefaultFontSize=11\r\n"
                 "[Strings]\r\nsDefaultFontName=DejaVu Sans\r\nsIdentity=eve\r\n"
                 "sWAVFilename1=/a.wav\r\nsWAVFilename2=/b.wav\r\nsLastSend=host:1\r\n"
                 "sICODir=/icons\r\nsTrayIcon=/no/such.ico\r\nsNotesTitle=N $id$\r\n"
                 "sPort=1234\r\n");
    ASSERT_TRUE(run.Start());
    TfrmMain& main = run.Main();
    EXPECT_FALSE(Child<QCheckBox>(main, "chkRandomColor")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkSnapGrid")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkSnapEdges")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(main, "chkSnapNotes")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkStartup")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(main, "chkBringToFront")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkRemoveStayOnTop")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkWinXPShadow")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(main, "chkPlayWav1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkPlayWav2")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkConfirmDeletes")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(main, "chkShowReadOnly")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(main, "chkShowOnTop")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(main, "spnGridX")->value(), 16);
    EXPECT_EQ(Child<QSpinBox>(main, "spnGridY")->value(), 24);
    EXPECT_EQ(Child<QLineEdit>(main, "edtIdentity")->text(), QStringLiteral("eve"));
    EXPECT_EQ(Child<QLineEdit>(main, "edtWAV1")->text(), QStringLiteral("/a.wav"));
    EXPECT_EQ(Child<QLineEdit>(main, "edtWAV2")->text(), QStringLiteral("/b.wav"));
    EXPECT_EQ(run.Session().Settings().LastSend, "host:1");
    EXPECT_EQ(run.Session().Settings().ICODir, "/icons");
    // The tray icon path names no existing file, so it is dropped.
    EXPECT_EQ(run.Session().Settings().TrayIcon, ""); // the file is missing
    EXPECT_EQ(Child<QLineEdit>(main, "edtNotesTitle")->text(), QStringLiteral("N $id$"));
    EXPECT_EQ(Child<QLineEdit>(main, "edtPort")->text(), QStringLiteral("1234"));
    // The label shows the font name followed by its size in points.
    EXPECT_EQ(Child<QLabel>(main, "lblFont")->text(), QStringLiteral("DejaVu Sans 11pt"));
    EXPECT_EQ(run.Session().Settings().LastX, 10);
    EXPECT_EQ(run.Session().Settings().LastY, 20);
    EXPECT_EQ(run.Session().NotesTitle(), "N $id$");
    EXPECT_FALSE(run.Session().ShowReadOnlyMarks());
    EXPECT_TRUE(run.Session().ShowOnTopMarks());

    Child<QSpinBox>(main, "spnGridY")->setValue(32);
    Child<QLineEdit>(main, "edtWAV2")->setText(QStringLiteral("/c.wav"));
    const std::string file = ReadFixture(run.IniPath());
    // StoreSettings copies the controls into the in-memory lists only, so the file stays the same
    // byte for byte, while the getters below see 32 and "/c.wav".
    run.Session().StoreSettings();
    EXPECT_EQ(ReadFixture(run.IniPath()), file); // only the lists change
    const TqzRegVal& ini = run.Session().Ini();
    EXPECT_FALSE(ini.GetBoolean("bRandomColor"));
    EXPECT_TRUE(ini.GetBoolean("bSnapNotes"));
    EXPECT_FALSE(ini.GetBoolean("bSnapEdges"));
    EXPECT_TRUE(ini.GetBoolean("bBringToFront"));
    EXPECT_FALSE(ini.GetBoolean("bRemoveStayOnTop"));
    EXPECT_TRUE(ini.GetBoolean("bPlayWAV1"));
    EXPECT_FALSE(ini.GetBoolean("bPlayWAV2"));
    EXPECT_FALSE(ini.GetBoolean("bShowReadOnly"));
    EXPECT_TRUE(ini.GetBoolean("bShowOnTop"));
    // bNetworking is not in the file, and it reads as false.
    EXPECT_FALSE(ini.GetBoolean("bNetworking"));
    EXPECT_EQ(ini.GetInteger("iGridX"), 16);
    EXPECT_EQ(ini.GetInteger("iGridY"), 32);
    EXPECT_EQ(ini.GetInteger("iLastX"), 10);
    EXPECT_EQ(ini.GetInteger("iLastY"), 20);
    EXPECT_EQ(ini.GetString("sWAVFilename1"), "/a.wav");
    EXPECT_EQ(ini.GetString("sWAVFilename2"), "/c.wav");
    EXPECT_EQ(ini.GetString("sLastSend"), "host:1");
    EXPECT_EQ(ini.GetString("sICODir"), "/icons");
    EXPECT_EQ(ini.GetString("sTrayIcon"), "");
    EXPECT_EQ(ini.GetString("sPort"), "1234");
    EXPECT_EQ(ini.GetString("sDefaultFontName"), "DejaVu Sans");
}

// Centring the 402 x 297 panel on 1024 x 768 gives (1024 - 402) / 2 = 311 and (768 - 297) / 2 =
// 235.5, which becomes 235. The first and third rows keep their stored position; the others are
// centred.
TEST(Settings, PanelPositionOffEveryWorkAreaIsCentred) {
    // the panel is 402 x 297: centred on 1024 x 768 at (311, 235)
    const struct {
        int32_t x, y;
        QPoint panel;
    } rows[] = {{200, 150, {200, 150}},  {3000, 100, {311, 235}}, {1024, 738, {1024, 738}},
                {1025, 100, {311, 235}}, {-1, 0, {311, 235}},     {100, 750, {311, 235}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        ProgramRun run;
        run.WriteIni("[Integers]\r\niLastX=" + std::to_string(row.x) +
                     "\r\niLastY=" + std::to_string(row.y) + "\r\n" + kKnownUser);
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(run.Session().Settings().LastX, row.panel.x());
        EXPECT_EQ(run.Session().Settings().LastY, row.panel.y());
        EXPECT_EQ(run.Main().PanelPlace(), row.panel);
    }
}

} // namespace
