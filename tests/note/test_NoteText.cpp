// The characters of a note's text on their way between files, the body and the keyboard.
#include "note/UfrmNote.h"

#include "FakeHost.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UNoteBody.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class NoteText : public ::testing::Test {
protected:
    NoteText() {
        EnsureApplication();
        note = std::make_unique<TfrmNote>(host);
        note->SetNoteId(3);
        note->resize(200, 150);
        note->show();
    }

    // A key pressed and released in the body, as typing does it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
        QPlainTextEdit& editor = *note->Body().Editor();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&editor, &release);
    }
    void Type(char letter) {
        Key(Qt::Key_A + (letter - 'a'), Qt::NoModifier, QString(QLatin1Char(letter)));
    }

    FakeHost host;
    std::unique_ptr<TfrmNote> note;
};

// Files written on Windows in its code page, whole or as a stray byte inside UTF-8.
const struct {
    const char* Name;
    const char* File;
    const char16_t* Body;
    const char* Utf8; // the same characters, lines ending in CR LF
} kForeignFiles[] = {
    {"Windows-1252",
     "\x93"
     "Caf\xE9\x94 \x96 5 \x80\r\nline two",
     u"\u201CCaf\u00E9\u201D \u2013 5 \u20AC\nline two",
     "\xE2\x80\x9C"
     "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x93 5 \xE2\x82\xAC\r\nline two"},
    {"UTF-8 with a stray byte", "Gr\xC3\xBC\xC3\x9F\xE2\x80\x94 caf\xE9\n\xE2\x82\xAC",
     u"Gr\u00FC\u00DF\u2014 caf\u00E9\n\u20AC",
     "Gr\xC3\xBC\xC3\x9F\xE2\x80\x94 caf\xC3\xA9\r\n\xE2\x82\xAC"},
};

TEST_F(NoteText, ForeignNoteFileKeepsItsCharactersAndIsRewrittenOnlyWhenModified) {
    for (const auto& row : kForeignFiles) {
        SCOPED_TRACE(row.Name);
        WriteFixture(host.NoteFile(3), row.File);
        note->SetText("before");
        note->LoadText();
        EXPECT_EQ(note->Body().Text(), QString::fromUtf16(row.Body));
        EXPECT_EQ(note->Text(), row.Utf8);
        EXPECT_FALSE(note->IsModified());

        // The points that save a modified note leave this one alone.
        note->Minimize();
        note->Restore();
        note->SetReadOnly(true);
        note->SetReadOnly(false);
        EXPECT_EQ(ReadFixture(host.NoteFile(3)), row.File);

        // One letter typed at the end: the whole text goes to the file in UTF-8.
        Key(Qt::Key_End, Qt::ControlModifier);
        Type('x');
        ASSERT_TRUE(note->IsModified());
        note->SaveText();
        EXPECT_EQ(ReadFixture(host.NoteFile(3)), std::string(row.Utf8) + "x");

        TfrmNote reread(host);
        reread.SetNoteId(3);
        reread.LoadText();
        EXPECT_EQ(reread.Body().Text(), QString::fromUtf16(row.Body) + QLatin1Char('x'));
    }
}

TEST_F(NoteText, ImportedForeignFileKeepsItsCharactersAndExportsAsUtf8) {
    for (const auto& row : kForeignFiles) {
        SCOPED_TRACE(row.Name);
        const std::string imported = host.Folder.File("in.txt");
        const std::string exported = host.Folder.File("out.txt");
        WriteFixture(imported, row.File);
        host.Dialog.Files = {imported, exported};
        note->pmImportTextFileClick();
        EXPECT_EQ(note->Body().Text(), QString::fromUtf16(row.Body));
        EXPECT_FALSE(note->IsModified());
        EXPECT_EQ(ReadFixture(imported), row.File);

        note->pmExportTextFileClick();
        EXPECT_EQ(ReadFixture(exported), row.Utf8);
    }
}

// Text() is what the note file, an export and a sent note get.
TEST_F(NoteText, EveryEnterKeyBreaksTheLineWithCRLF) {
    const struct {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
    } rows[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        note->SetText("");
        Type('a');
        Key(row.Key, row.Modifiers, QStringLiteral("\r"));
        Type('b');
        EXPECT_FALSE(note->Body().Text().contains(QChar::LineSeparator));
        EXPECT_EQ(note->Text(), "a\r\nb");
        note->SaveText();
        EXPECT_EQ(ReadFixture(host.NoteFile(3)), "a\r\nb");
    }

    // A read-only note takes no line break either way.
    note->SetText("ab");
    note->SetReadOnly(true);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    EXPECT_EQ(note->Text(), "ab");
}

} // namespace
