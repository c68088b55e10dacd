/*
 * Tests TfrmNote, the note window, with a FakeHost that supplies settings, the notes folder,
 * monitors, snapping and prompts, and that records the calls the window makes back to it (Closed,
 * Destroyed, Unregistered, Updated). The fixture builds note 5 and records each MenuRequested
 * position, so menu tests count and compare those points. Title-bar and grip behaviour is driven
 * either through the note's TitlePress, TitleMove, TitleRelease and Grip* methods or through real
 * Qt events sent to the "pb" and "pbSize" children. Text tests read and write real files through
 * the host's folder. Drawing tests compare grabbed widget pixels with images made by the shared
 * drawing functions.
 */
#include "note/UfrmNote.h"

#include "FakeHost.h"
#include "Fakes.h"
#include "TestApplication.h"
#include "note/UNoteBody.h"
#include "note/UNoteDrawing.h"
#include "note/UTBoxController.h"
#include "note/qzScreenSnapper.h"
#include "storage/UFileUtil.h"
#include "storage/UNoteFiles.h"
#include "storage/qzRegVal.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

class NoteWindow : public ::testing::Test {
protected:
    // EnsureApplication runs before any widget is made, because Qt widgets need a QApplication to
    // exist.
    NoteWindow() {
        EnsureApplication();
        note = std::make_unique<TfrmNote>(host);
        note->SetNoteId(5);
        QObject::connect(note.get(), &TfrmNote::MenuRequested,
                         [this](const QPoint& at) { menus.push_back(at); });
    }

    // Finds a child widget by object name. The tests use "pb" for the title bar, "mem" for the
    // body and "pbSize" for the size grip.
    QWidget& Child(const char* name) const {
        auto* child = note->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }
    // A note at (100, 200) of the given size, shown.
    void Place(int width, int height) {
        note->move(100, 200);
        note->resize(width, height);
        note->show();
    }
    // A press and release at the same local point, the sequence the title bar treats as a click on
    // its menu box when the point lies in that box.
    void Click(const QPoint& at) {
        note->TitlePress(at);
        note->TitleRelease(at);
    }

    // The note is built with host, so host is declared first: C++ builds it before note and
    // destroys it after note.
    FakeHost host;
    std::unique_ptr<TfrmNote> note;
    std::vector<QPoint> menus;
};

// Converting to RGB32 makes the grab's pixel values comparable with Drawn's images, which use that
// format.
QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Paints into a magenta-filled image of the given size. Pixels the drawing leaves untouched stay
// magenta, so they show up as differences against a grab.
template <class Draw>
QImage Drawn(QSize size, Draw draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    QPainter painter(&image);
    draw(painter);
    // The painter is ended before the image is returned, so all painting is finished before the
    // image is copied out.
    painter.end();
    return image;
}

// Returns -1 when the sizes differ, so an expectation of 0 fails instead of reading pixels out of
// range.
int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// ---- rolling up -------------------------------------------------------------------------------

TEST_F(NoteWindow, RollingUpSavesTheTextAndKeepsTheCorner) {
    // Minimize saves the modified text first, then shrinks the window to 17 x 17 at the same
    // top-left. The title bar fills the whole window, its tooltip becomes the first line of the
    // text, and the body and grip are hidden. FillConfig still reports the 200 x 150 restore size,
    // not 17 x 17.
    Place(200, 150);
    note->SetText("Shopping list\r\nmilk\r\neggs");
    ASSERT_TRUE(note->IsModified());

    note->Minimize();
    EXPECT_EQ(ReadFixture(host.NoteFile(5)), "Shopping list\r\nmilk\r\neggs");
    EXPECT_FALSE(note->IsModified());
    EXPECT_TRUE(note->IsMinimized());
    EXPECT_EQ(note->geometry(), QRect(100, 200, 17, 17));
    EXPECT_EQ(Child("pb").geometry(), QRect(0, 0, 17, 17));
    EXPECT_EQ(Child("pb").toolTip(), QStringLiteral("Shopping list"));
    EXPECT_TRUE(Child("mem").isHidden());
    EXPECT_TRUE(Child("pbSize").isHidden());

    TNoteConfig record;
    note->FillConfig(record);
    EXPECT_EQ(record.Width, 200);
    EXPECT_EQ(record.Height, 150);
    EXPECT_EQ(record.Left, 100);
    EXPECT_EQ(record.Top, 200);
    EXPECT_TRUE(record.Minimized);

    // A second Minimize must not replace the stored restore size with 17 x 17, which is what
    // RestoreWidth checks.
    note->Minimize(); // already rolled up: nothing changes
    EXPECT_EQ(note->RestoreWidth(), 200);

    note->Restore();
    EXPECT_FALSE(note->IsMinimized());
    EXPECT_EQ(note->geometry(), QRect(100, 200, 200, 150));
    EXPECT_EQ(Child("pb").geometry(), QRect(0, 0, 200, 16));
    // The grip sits at the window's size less 12 in each direction, 200 - 12 and 150 - 12, and the
    // title bar is 16 high when restored.
    EXPECT_EQ(Child("pbSize").pos(), QPoint(188, 138));
    EXPECT_TRUE(Child("pb").toolTip().isEmpty());
    EXPECT_FALSE(Child("mem").isHidden());
    EXPECT_FALSE(Child("pbSize").isHidden());
}

TEST_F(NoteWindow, RollingUpWithoutChangesWritesNoFileAndAnEmptyBodyHasNoTooltip) {
    // With the modified mark cleared, rolling up writes nothing. An empty body gives an empty
    // tooltip rather than an empty first line.
    Place(200, 150);
    note->SetText("");
    note->SetModified(false);
    note->Minimize();
    EXPECT_FALSE(FileExists(host.NoteFile(5)));
    EXPECT_TRUE(Child("pb").toolTip().isEmpty());
}

TEST_F(NoteWindow, DoubleClickTogglesAndItsReleaseIsNoClick) {
    Place(200, 150);
    // press, release, double click, release on the menu box: only the first release clicks
    const auto doubleClick = [this](QPoint at) {
        note->TitlePress(at);
        note->TitleRelease(at);
        note->TitleDoubleClick();
        note->TitleRelease(at);
    };
    doubleClick({8, 8});
    EXPECT_TRUE(note->IsMinimized());
    EXPECT_EQ(menus.size(), 1u);
    // In this round the note is rolled up, where clicks open no menu, and the release after the
    // double click is not a click either, so the count stays 1.
    doubleClick({8, 8});
    EXPECT_FALSE(note->IsMinimized());
    EXPECT_EQ(note->geometry(), QRect(100, 200, 200, 150));
    EXPECT_EQ(menus.size(), 1u); // rolled up, the first release did not click either

    // the next single click is a click again
    Click({8, 8});
    EXPECT_EQ(menus.size(), 2u);
}

// ---- menu box and pointer ---------------------------------------------------------------------

TEST_F(NoteWindow, MenuBoxClickDependsOnThePressPoint) {
    // These rows place the menu box at x 4..16 and y 4..15 of the title bar: (16, 10), (4, 4) and
    // (16, 15) open it, while (17, 10), (10, 3) and (3, 10) do not. The menu always opens at (108,
    // 208), the window's corner plus (8, 8), whatever the press point.
    Place(200, 150);
    const struct {
        QPoint press;
        bool opens;
    } rows[] = {{{16, 10}, true}, {{4, 4}, true},   {{16, 15}, true}, {{17, 10}, false},
                {{10, 3}, false}, {{3, 10}, false}, {{50, 8}, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.press.x() << "," << row.press.y());
        menus.clear();
        Click(row.press);
        ASSERT_EQ(menus.size(), row.opens ? 1u : 0u);
        if (row.opens) {
            EXPECT_EQ(menus.front(), QPoint(108, 208));
        }
    }
}

TEST_F(NoteWindow, DragStartedInTheMenuBoxEndsWithTheMenu) {
    Place(200, 150);
    // TitleMove takes a screen point and places the window at that point less the press offset:
    // (150, 240) - (10, 10) = (140, 230).
    note->TitlePress({10, 10});
    note->TitleMove({100 + 10 + 40, 200 + 10 + 30});
    EXPECT_EQ(note->pos(), QPoint(140, 230));
    // The release at local (10, 10) is still inside the menu box, because the bar moved with the
    // pointer, so the menu opens at the new corner plus (8, 8) = (148, 238).
    note->TitleRelease({10, 10}); // the bar moved with the pointer
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front(), QPoint(148, 238));

    // a release outside the title bar is no click
    menus.clear();
    note->TitlePress({10, 10});
    // A release at local y 60 is below the 16-pixel bar, so the press does not end in a click.
    note->TitleRelease({10, 60});
    EXPECT_TRUE(menus.empty());
}

TEST_F(NoteWindow, RightClickOpensTheMenuAtThePointerRolledUpOrNot) {
    Place(200, 150);
    // A context-menu event on the title bar opens the menu at the event's global position (321,
    // 456), not at the menu box.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(60, 6), QPoint(321, 456));
    QCoreApplication::sendEvent(&Child("pb"), &rightClick);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front(), QPoint(321, 456));

    menus.clear();
    note->Minimize();
    // Neither a click in the rolled-up box nor one at (16, 10) opens the menu, while the
    // context-menu event below still does.
    Click({8, 8});
    Click({16, 10});
    EXPECT_TRUE(menus.empty()); // rolled up, no click opens it

    QContextMenuEvent rolledUp(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(110, 210));
    QCoreApplication::sendEvent(&Child("pb"), &rolledUp);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front(), QPoint(110, 210));
}

// A mouse event at a point of the widget, sent straight to it.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons held) {
    // The global position comes from mapToGlobal, so handlers that work in screen coordinates see
    // a position that matches the local one.
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST_F(NoteWindow, MouseEventsOnTheTitleBarReachTheNote) {
    Place(200, 150);
    QWidget& pb = Child("pb");
    // a right press starts no drag
    SendMouse(pb, QEvent::MouseButtonPress, {30, 5}, Qt::RightButton, Qt::RightButton);
    note->TitleMove({400, 400});
    EXPECT_EQ(note->pos(), QPoint(100, 200));
    SendMouse(pb, QEvent::MouseButtonRelease, {30, 5}, Qt::RightButton, Qt::NoButton);

    SendMouse(pb, QEvent::MouseButtonPress, {12, 9}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pb, QEvent::MouseButtonRelease, {12, 9}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus.front(), QPoint(108, 208));

    // a drag: the move event's screen position counts
    SendMouse(pb, QEvent::MouseButtonPress, {30, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(pb, QEvent::MouseMove, {80, 25}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(note->pos(), QPoint(150, 220));
    SendMouse(pb, QEvent::MouseButtonRelease, {30, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(NoteWindow, MouseEventsOnTheGripResizeUntilAnyRelease) {
    Place(200, 150);
    QWidget& grip = Child("pbSize");
    // A right press on the grip starts no sizing, so a move of (30, 20) leaves 200 x 150.
    SendMouse(grip, QEvent::MouseButtonPress, {4, 7}, Qt::RightButton, Qt::RightButton);
    SendMouse(grip, QEvent::MouseMove, {34, 27}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(note->size(), QSize(200, 150)); // only the left button sizes
    SendMouse(grip, QEvent::MouseButtonRelease, {4, 7}, Qt::RightButton, Qt::NoButton);

    SendMouse(grip, QEvent::MouseButtonPress, {4, 7}, Qt::LeftButton, Qt::LeftButton);
    // A left drag of (30, 20) from (4, 7) to (34, 27) grows the window to 230 x 170 and keeps its
    // top-left.
    SendMouse(grip, QEvent::MouseMove, {34, 27}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(note->geometry(), QRect(100, 200, 230, 170));
    // a release of another button ends the sizing as well
    SendMouse(grip, QEvent::MouseButtonRelease, {4, 7}, Qt::RightButton, Qt::LeftButton);
    // Sizing ended at the right-button release even though the left button is still held, so this
    // GripMove changes nothing.
    note->GripMove({900, 900});
    EXPECT_EQ(note->size(), QSize(230, 170));
}

TEST_F(NoteWindow, TitleDragMovesByThePointerOffset) {
    Place(200, 150);
    // Without a press, TitleMove does nothing.
    note->TitleMove({500, 500}); // no press: no drag
    EXPECT_EQ(note->pos(), QPoint(100, 200));

    note->TitlePress({30, 5});
    // The new position is the screen point less the press offset: (205, 185) - (30, 5) = (175,
    // 180). The next move gives (-40, -15), so a drag is not clamped to the screen.
    note->TitleMove({100 + 30 + 75, 200 + 5 - 20});
    EXPECT_EQ(note->pos(), QPoint(175, 180));
    note->TitleMove({-10, -10});
    EXPECT_EQ(note->pos(), QPoint(-40, -15));
    note->TitleRelease({30, 5});
    // After the release, further moves are ignored, and the size never changes during a drag.
    note->TitleMove({600, 600});
    EXPECT_EQ(note->pos(), QPoint(-40, -15));
    EXPECT_EQ(note->size(), QSize(200, 150));
}

TEST_F(NoteWindow, RolledUpNoteCanBeDragged) {
    Place(200, 150);
    note->Minimize();
    note->TitlePress({5, 5});
    // A rolled-up note drags the same way: (300, 400) - (5, 5) = (295, 395). Restore then keeps
    // that new top-left with the stored restore size.
    note->TitleMove({300, 400});
    note->TitleRelease({5, 5});
    EXPECT_EQ(note->geometry(), QRect(295, 395, 17, 17));
    note->Restore();
    EXPECT_EQ(note->geometry(), QRect(295, 395, 200, 150));
}

TEST_F(NoteWindow, GripResizesWithAMinimumOf64By36) {
    Place(200, 150);
    // the grip's left is 100 + 200 - 12; pressed at (4, 7) of the grip
    note->GripPress({4, 7});
    // The grip's screen top-left is (288, 338). Moving the press point by (50, 25) makes the
    // window 250 x 175, the grip moves to (238, 163) and the title bar widens to 250.
    note->GripMove({288 + 4 + 50, 338 + 7 + 25});
    EXPECT_EQ(note->geometry(), QRect(100, 200, 250, 175));
    EXPECT_EQ(Child("pbSize").pos(), QPoint(238, 163));
    EXPECT_EQ(Child("pb").width(), 250);

    // A point that would give a negative size is clamped to the 64 x 36 minimum.
    note->GripMove({0, 0});
    EXPECT_EQ(note->size(), QSize(64, 36));
    note->GripMove({100 + 64 - 12 + 4, 200 + 36 - 12 + 7 + 1}); // 64 wide without clamping, 37 high
    EXPECT_EQ(note->size(), QSize(64, 37));

    // After GripRelease, GripMove has no effect.
    note->GripRelease();
    note->GripMove({900, 900});
    EXPECT_EQ(note->geometry(), QRect(100, 200, 64, 37));
}

// ---- where the compositor places windows (Wayland) ---------------------------------------------

TEST_F(NoteWindow, WhereTheCompositorPlacesWindowsItMovesAndResizesTheNote) {
    // In compositor mode the window system places windows, so the note hands drags and resizes
    // over rather than moving itself.
    host.Monitors.Compositor = true;
    // Grid snapping would move the note by any pointer move of ours.
    host.Snap = {true, false, false, 8, 8};
    Place(200, 150);

    // A press that moves less than the drag distance stays a click: the menu box opens.
    note->TitlePress({10, 10});
    note->TitleMove(note->mapToGlobal(QPoint(12, 11)));
    note->TitleRelease({12, 11});
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(note->pos(), QPoint(100, 200));

    // A drag is handed over: the note neither moves nor snaps by itself.
    note->TitlePress({30, 5});
    note->TitleMove({100 + 30 + 75, 200 + 5 - 20});
    note->TitleMove({100 + 30 + 90, 200 + 5 - 40});
    // Neither move changes pos, and no snapping callback reaches the host, whose MovedMinimized
    // stays empty.
    EXPECT_EQ(note->pos(), QPoint(100, 200));
    EXPECT_TRUE(host.MovedMinimized.empty());

    // So is the grip, the smallest note being the compositor's limit...
    note->GripPress({4, 7});
    note->GripMove({288 + 4 + 50, 338 + 7 + 25});
    // The grip drag leaves the geometry as it was. The 64 x 36 minimum is instead set as the
    // window's minimumSize, so the compositor enforces it.
    EXPECT_EQ(note->geometry(), QRect(100, 200, 200, 150));
    EXPECT_EQ(note->minimumSize(), QSize(64, 36));
    // ... which does not keep a double click from rolling the note up and back.
    note->TitlePress({30, 5});
    note->TitleRelease({30, 5});
    note->TitleDoubleClick();
    note->TitleRelease({30, 5});
    // The roll-up and restore still apply directly, 17 x 17 and back to 200 x 150, and the menu
    // count stays 1 because the release after the double click is no click.
    EXPECT_EQ(note->size(), QSize(17, 17));
    note->TitleDoubleClick();
    EXPECT_EQ(note->size(), QSize(200, 150));
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(NoteWindow, WhereTheCompositorPlacesWindowsTheRecordKeepsItsPlace) {
    host.Monitors.Compositor = true;
    TNoteConfig record;
    record.Id = 42;
    record.Left = 33;
    record.Top = 44;
    record.Width = 210;
    record.Height = 160;
    // In compositor mode, FillConfig keeps the Left and Top that ApplyConfig set, because Qt
    // reports the window at the screen's corner, while it takes the width and height from the
    // window. CreateConfig instead reads the window's current position.
    note->ApplyConfig(record);
    note->show();
    // Qt reports the place of a window the compositor placed as the screen's corner.
    note->move(0, 0);
    note->resize(250, 170); // the compositor resized it

    note->FillConfig(record);
    EXPECT_EQ(record.Left, 33);
    EXPECT_EQ(record.Top, 44);
    EXPECT_EQ(record.Width, 250);
    EXPECT_EQ(record.Height, 170);
    // A new record starts where the program put the window.
    note->move(70, 80);
    EXPECT_EQ(note->CreateConfig().Left, 70);
    EXPECT_EQ(note->CreateConfig().Top, 80);
}

// ---- text -------------------------------------------------------------------------------------

TEST_F(NoteWindow, LoadTextTurnsEveryLineBreakIntoCRLF) {
    // Each of CR, LF and CRLF counts as one break and becomes CRLF. "\n\r" is an LF followed by a
    // CR, so it gives two breaks, and "\r\r\n\n" gives three.
    const struct {
        const char* file;
        const char* text;
    } rows[] = {{"a\rb", "a\r\nb"},
                {"a\nb", "a\r\nb"},
                {"a\r\nb", "a\r\nb"},
                {"a\n\rb", "a\r\n\r\nb"},
                {"end\n", "end\r\n"},
                {"\r\r\n\n", "\r\n\r\n\r\n"},
                {"", ""}};
    // Each row is run with and without an editor made before loading, since the body may hold its
    // text with or without an editor. Loading replaces unsaved text, clears the modified mark and
    // leaves the file's bytes as they were.
    for (const bool withEditor : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << withEditor << " " << testing::PrintToString(row.file));
            TfrmNote fresh(host);
            fresh.SetNoteId(9);
            if (withEditor)
                fresh.Body().Editor();
            WriteFixture(host.NoteFile(9), row.file);
            fresh.SetText("unsaved");
            fresh.LoadText();
            EXPECT_EQ(fresh.Text(), row.text);
            EXPECT_FALSE(fresh.IsModified());
            // loading changes nothing on disk
            EXPECT_EQ(ReadFixture(host.NoteFile(9)), row.file);
        }
    }
}

TEST_F(NoteWindow, LoadTextWithoutAFileLeavesTheBody) {
    // Without a note file, LoadText keeps both the body and the modified mark.
    note->SetText("kept");
    note->LoadText();
    EXPECT_EQ(note->Text(), "kept");
    EXPECT_TRUE(note->IsModified());
}

TEST_F(NoteWindow, NoteFilesThatAreNotUTF8LoadAsWindows1252) {
    // Files that are valid UTF-8 decode as UTF-8, and the others are read byte by byte as
    // Windows-1252. Body().Text() holds line breaks as "\n", while Text() gives CRLF.
    const struct {
        const char* file;
        QString body;
    } rows[] = {{"caf\xE9", QStringLiteral(u"caf\u00E9")},
                {"caf\xE9\r\nna\xEFve \xFF", QStringLiteral(u"caf\u00E9\nna\u00EFve \u00FF")},
                {"caf\xC3\xA9", QStringLiteral(u"caf\u00E9")},
                {"\xE2\x82\xAC 5", QStringLiteral(u"\u20AC 5")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.file));
        WriteFixture(host.NoteFile(5), row.file);
        note->LoadText();
        EXPECT_EQ(note->Body().Text(), row.body);
        EXPECT_FALSE(note->IsModified());
        // what is saved reads back as the same text
        note->SaveText();
        note->SetText("");
        note->LoadText();
        EXPECT_EQ(note->Body().Text(), row.body);
    }
}

TEST_F(NoteWindow, EditorKeepsEveryCharacterOfTheText) {
    const struct {
        const char* what;
        const char* file;
        const char* saved;
    } rows[] = {{"tab", "a\tz", "a\tz"},
                {"no-break space", "a\xC2\xA0z", "a\xC2\xA0z"},
                {"Latin-1 no-break space", "a\xA0z", "a\xC2\xA0z"},
                {"line separator", "a\xE2\x80\xA8z", "a\xE2\x80\xA8z"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TfrmNote fresh(host);
        fresh.SetNoteId(8);
        WriteFixture(host.NoteFile(8), row.file);
        fresh.LoadText();
        const std::string before = fresh.Text();
        EXPECT_EQ(before, row.saved);
        fresh.Body().Editor(); // the first click into the body
        EXPECT_EQ(fresh.Text(), before);
        fresh.SaveText();
        EXPECT_EQ(ReadFixture(host.NoteFile(8)), row.saved);
    }
}

TEST_F(NoteWindow, SaveTextWritesCRLFAndNoFinalBreak) {
    const struct {
        const char* body;
        const char* file;
    } rows[] = {{"one\ntwo", "one\r\ntwo"},
                {"one\r\ntwo", "one\r\ntwo"},
                {"one\rtwo\n", "one\r\ntwo\r\n"},
                {"single", "single"},
                {"", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.body));
        note->SetText(row.body);
        note->SaveText();
        EXPECT_EQ(ReadFixture(host.NoteFile(5)), row.file);
        EXPECT_FALSE(note->IsModified());
    }

    // typed text reaches the file the same way
    QPlainTextEdit* editor = note->Body().Editor();
    editor->setPlainText(QStringLiteral("x\ny"));
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral("\nz"));
    note->SaveText();
    EXPECT_EQ(ReadFixture(host.NoteFile(5)), "x\r\ny\r\nz");
}

TEST_F(NoteWindow, FailedSaveRaisesAndKeepsTheTextModified) {
    const struct {
        const char* what;
        bool removeFolder;
    } rows[] = {{"notes folder removed", true}, {"a folder where the note file goes", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeHost failing;
        if (row.removeFolder)
            ASSERT_TRUE(failing.RemoveNotesFolder());
        else
            ASSERT_TRUE(QDir().mkdir(QString::fromStdString(failing.NoteFile(7))));
        TfrmNote unsaved(failing);
        unsaved.SetNoteId(7);
        unsaved.resize(200, 150);
        unsaved.SetText("precious\r\nwords");

        EXPECT_THROW(unsaved.SaveText(), std::exception);
        EXPECT_EQ(unsaved.Text(), "precious\r\nwords");
        EXPECT_TRUE(unsaved.IsModified());

        // operations that save first stop before changing anything
        EXPECT_THROW(unsaved.Minimize(), std::exception);
        EXPECT_FALSE(unsaved.IsMinimized());
        EXPECT_EQ(unsaved.size(), QSize(200, 150));
        EXPECT_THROW(unsaved.SetReadOnly(true), std::exception);
        EXPECT_FALSE(unsaved.IsReadOnly());
        EXPECT_TRUE(unsaved.IsModified());

        // the double click reports the error instead of letting it escape
        unsaved.TitleDoubleClick();
        EXPECT_EQ(failing.Prompter.Errors.size(), 1u);
        EXPECT_FALSE(unsaved.IsMinimized());
    }
}

TEST_F(NoteWindow, AnyTextChangeSetsTheModifiedMark) {
    EXPECT_FALSE(note->IsModified());
    note->SetText("by program");
    EXPECT_TRUE(note->IsModified());

    // The editor is built from the body's text without setting the modified mark. Typing at the
    // start of the text gives "typed by program" and sets the mark.
    note->SetModified(false);
    QPlainTextEdit* editor = note->Body().Editor();
    // making the editor is no change
    EXPECT_FALSE(note->IsModified());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("by program"));
    editor->insertPlainText(QStringLiteral("typed "));
    EXPECT_TRUE(note->IsModified());
    EXPECT_EQ(note->Text(), "typed by program");

    note->SetModified(false);
    note->SetText("by program again");
    EXPECT_TRUE(note->IsModified());
}

TEST_F(NoteWindow, FirstClickIntoTheBodyBringsTheEditorWithTheText) {
    Place(200, 150);
    note->SetText("line one\r\nline two");
    note->SetModified(false);
    QWidget& body = Child("mem");
    // The body shows its text without an editor until the first press. Its editor then holds "\n"
    // breaks, while Text() still gives CRLF and the note is not marked modified.
    ASSERT_FALSE(note->Body().HasEditor());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), body.mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&body, &press);
    ASSERT_TRUE(note->Body().HasEditor());
    EXPECT_EQ(note->Body().Editor()->toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(note->Text(), "line one\r\nline two");
    EXPECT_FALSE(note->IsModified());
}

TEST_F(NoteWindow, SetReadOnlySavesPendingChangesFirst) {
    // SetReadOnly(true) writes the pending text, clears the mark and makes both the body and its
    // editor read-only. With nothing pending, no file is written.
    note->SetText("pending");
    note->SetReadOnly(true);
    EXPECT_EQ(ReadFixture(host.NoteFile(5)), "pending");
    EXPECT_FALSE(note->IsModified());
    EXPECT_TRUE(note->IsReadOnly());
    EXPECT_TRUE(note->Body().IsReadOnly());
    EXPECT_TRUE(note->Body().Editor()->isReadOnly());

    note->SetReadOnly(false);
    EXPECT_FALSE(note->Body().Editor()->isReadOnly());

    // nothing pending: nothing written
    TfrmNote other(host);
    other.SetNoteId(6);
    other.SetReadOnly(true);
    EXPECT_FALSE(FileExists(host.NoteFile(6)));
}

// ---- records ----------------------------------------------------------------------------------

TEST_F(NoteWindow, ApplyConfigAndFillConfigCarryEveryField) {
    // The round trip runs both rolled up and not. Rolled up, the window is 17 x 17 with a 17-high
    // bar and a tooltip of the first line, while RestoreWidth and RestoreHeight keep 210 and 160.
    // Both FillConfig and CreateConfig must reproduce the applied record field for field.
    for (const bool minimized : {false, true}) {
        SCOPED_TRACE(minimized);
        TNoteConfig record;
        record.Id = 42;
        record.Left = 33;
        record.Top = 44;
        record.Width = 210;
        record.Height = 160;
        record.Minimized = minimized;
        record.SystemNote = true;
        record.Chat = true;
        record.ReadOnly = true;
        record.OnTop = true;
        record.Color = PackColor(200, 100, 30);
        record.FontSize = 14;
        record.FontColor = PackColor(1, 2, 3);
        record.FontName = "DejaVu Serif";

        TfrmNote window(host);
        window.SetText("First line\r\nsecond");
        window.SetModified(false);
        window.ApplyConfig(record);
        window.show();
        EXPECT_EQ(window.NoteId(), 42);
        EXPECT_EQ(window.pos(), QPoint(33, 44));
        EXPECT_EQ(window.size(), minimized ? QSize(17, 17) : QSize(210, 160));
        EXPECT_EQ(window.RestoreWidth(), 210);
        EXPECT_EQ(window.RestoreHeight(), 160);
        EXPECT_EQ(window.IsMinimized(), minimized);
        EXPECT_TRUE(window.IsSystemNote());
        EXPECT_TRUE(window.IsChat());
        EXPECT_TRUE(window.IsReadOnly());
        EXPECT_TRUE(window.IsOnTop());
        EXPECT_EQ(window.NoteColor(), PackColor(200, 100, 30));
        EXPECT_EQ(window.BodyFont().pointSize(), 14);
        EXPECT_EQ(window.BodyFont().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(window.FontColor(), PackColor(1, 2, 3));
        auto* pb = window.findChild<QWidget*>(QStringLiteral("pb"));
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(pb->height(), minimized ? 17 : 16);
        EXPECT_EQ(pb->toolTip(), minimized ? QStringLiteral("First line") : QString());
        QPlainTextEdit* editor = window.Body().Editor();
        EXPECT_EQ(editor->font().pointSize(), 14);
        EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(1, 2, 3));
        EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(200, 100, 30));
        EXPECT_TRUE(editor->isReadOnly());

        TNoteConfig copy;
        window.FillConfig(copy);
        EXPECT_EQ(copy, record);
        EXPECT_EQ(window.CreateConfig(), record);

        if (minimized) {
            window.Restore();
            EXPECT_EQ(window.size(), QSize(210, 160));
        }
    }
}

TEST_F(NoteWindow, FillConfigFollowsTheWindow) {
    Place(200, 150);
    note->SetNoteColor(PackColor(10, 20, 30));
    note->SetStayOnTop(true);
    // The drag puts the corner at (400, 300) - (30, 5) = (370, 295). The grip, pressed at its own
    // (0, 0), is then moved to (370 + 220 - 12, 295 + 100 - 12), which makes the window 220 x 100.
    note->TitlePress({30, 5});
    note->TitleMove({400, 300});
    note->TitleRelease({30, 5});
    note->GripPress({0, 0});
    note->GripMove({370 + 220 - 12, 295 + 100 - 12});
    note->GripRelease();

    const TNoteConfig record = note->CreateConfig();
    EXPECT_EQ(record.Id, 5);
    EXPECT_EQ(record.Left, 370);
    EXPECT_EQ(record.Top, 295);
    EXPECT_EQ(record.Width, 220);
    EXPECT_EQ(record.Height, 100);
    EXPECT_TRUE(record.OnTop);
    EXPECT_FALSE(record.Minimized);
    EXPECT_EQ(record.Color, PackColor(10, 20, 30));
}

// ---- title ------------------------------------------------------------------------------------

TEST_F(NoteWindow, TitleTextFromTheTemplate) {
    // $id$ is replaced by the number at every match, only in lower case. The scan takes matches
    // left to right: "$id$id$" becomes "5id$" and "$$id$$" becomes "$5$". System notes get the
    // "System " prefix.
    const struct {
        const char* titleTemplate;
        int32_t id;
        bool system;
        const char* title;
    } rows[] = {
        {"Vorn [$id$]", 12, false, "Vorn [12]"}, {"Vorn [$id$]", 12, true, "System Vorn [12]"},
        {"$id$ and $id$", 7, false, "7 and 7"},  {"$ID$ $Id$ $id$", 7, false, "$ID$ $Id$ 7"},
        {"$id$id$", 5, false, "5id$"},           {"$$id$$", 5, false, "$5$"},
        {"no number", 3, false, "no number"},    {"", 3, false, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.titleTemplate);
        host.Title = row.titleTemplate;
        note->SetNoteId(row.id);
        note->SetSystemNote(row.system);
        EXPECT_EQ(note->TitleText(), QString::fromUtf8(row.title));
    }
}

TEST_F(NoteWindow, TitleColoursFollowTheNoteColour) {
    // In these rows the title colour is each channel less 50 and the shadow each channel less 90,
    // neither going below 0: 200, 100, 30 gives 150, 50, 0 and 110, 10, 0. The highlight values
    // are checked as they stand.
    note->SetNoteColor(PackColor(200, 100, 30));
    EXPECT_EQ(note->TitleColors().Title, PackColor(150, 50, 0));
    EXPECT_EQ(note->TitleColors().Shadow, PackColor(110, 10, 0));
    EXPECT_EQ(note->TitleColors().Highlight, PackColor(190, 90, 40));
    EXPECT_EQ(note->NoteColor(), PackColor(200, 100, 30));
    // the body takes the note colour as its background
    EXPECT_EQ(note->Body().Editor()->palette().color(QPalette::Base), QColor(200, 100, 30));

    note->SetNoteColor(PackColor(255, 255, 255));
    EXPECT_EQ(note->TitleColors().Title, PackColor(205, 205, 205));
    EXPECT_EQ(note->TitleColors().Highlight, PackColor(245, 245, 245));
}

TEST_F(NoteWindow, TitleBarAndGripAreDrawnAsTheDrawingFunctionsDrawThem) {
    Place(150, 90);
    // The expected title text "Vorn [12]" assumes the host's default template gives that text for
    // note 12.
    host.ShowReadOnly = false; // affects rolled-up notes only
    note->SetNoteId(12);
    note->SetNoteColor(PackColor(200, 100, 30));
    const TTitleColors colors = TitleColorsFor(PackColor(200, 100, 30));

    const struct {
        bool readOnly;
        bool onTop;
        bool modified;
    } rows[] = {
        {false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    // For every combination of read-only, on-top and modified, the grabbed bar must match
    // DrawNoteTitle pixel for pixel.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.readOnly << row.onTop << row.modified);
        note->SetReadOnly(row.readOnly);
        note->SetStayOnTop(row.onTop);
        note->SetModified(row.modified);
        QWidget& pb = Child("pb");
        ASSERT_EQ(pb.size(), QSize(150, 16));
        const QImage expected = Drawn(pb.size(), [&](QPainter& painter) {
            DrawNoteTitle(
                painter, 150, 16,
                {colors, row.readOnly, row.onTop, row.modified, QStringLiteral("Vorn [12]")});
        });
        EXPECT_EQ(DifferentPixels(Grab(pb), expected), 0);
    }

    const QImage grip =
        Drawn(QSize(12, 12), [&](QPainter& painter) { DrawSizeGrip(painter, colors); });
    EXPECT_EQ(DifferentPixels(Grab(Child("pbSize")), grip), 0);

    // the same modified mark seen in the pixels: the box's inside is (90, 0, 0)
    note->SetModified(true);
    EXPECT_EQ(Grab(Child("pb")).pixel(8, 8), qRgb(90, 0, 0));

    // the template is read when the bar is drawn, and the text really is drawn
    host.Title = "Other $id$";
    const auto title = [&](const QString& text) {
        return Drawn(QSize(150, 16), [&](QPainter& painter) {
            DrawNoteTitle(painter, 150, 16, {colors, true, true, true, text});
        });
    };
    const QImage other = Grab(Child("pb"));
    EXPECT_EQ(DifferentPixels(other, title(QStringLiteral("Other 12"))), 0);
    // The comparison with an empty title must differ, so the match above is not explained by the
    // text simply not being drawn.
    EXPECT_GT(DifferentPixels(other, title(QString())), 0);
}

// Changing window flags in Qt hides a widget, so the test checks that the note is shown again and
// keeps its geometry, and that the native window carries the stay-on-top flag too.
TEST_F(NoteWindow, StayOnTopKeepsThePlaceAndTheWindowShown) {
    Place(200, 150);
    note->SetStayOnTop(true);
    EXPECT_TRUE(note->IsOnTop());
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(note->windowHandle(), nullptr);
    EXPECT_TRUE(note->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->geometry(), QRect(100, 200, 200, 150));

    note->SetStayOnTop(false);
    EXPECT_FALSE(note->IsOnTop());
    EXPECT_FALSE(note->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->geometry(), QRect(100, 200, 200, 150));
}

TEST_F(NoteWindow, RolledUpMarksFollowFlagsAndSettings) {
    Place(150, 90);
    note->SetNoteColor(PackColor(200, 100, 30));
    const TTitleColors colors = TitleColorsFor(PackColor(200, 100, 30));
    note->SetReadOnly(true);
    note->SetStayOnTop(true);
    note->SetModified(true);
    note->Minimize();

    const struct {
        bool showReadOnly;
        bool showOnTop;
    } rows[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // A rolled-up bar is drawn by DrawMinimizedTitle with the host's current ShowReadOnly and
    // ShowOnTop, read each time it is painted.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.showReadOnly << row.showOnTop);
        host.ShowReadOnly = row.showReadOnly;
        host.ShowOnTop = row.showOnTop;
        QWidget& pb = Child("pb");
        const QImage expected = Drawn(pb.size(), [&](QPainter& painter) {
            DrawMinimizedTitle(painter, colors, row.showReadOnly, row.showOnTop);
        });
        EXPECT_EQ(DifferentPixels(Grab(pb), expected), 0);
    }

    // unrolled, the bars show whatever the setting says
    host.ShowReadOnly = false;
    // Restored, the read-only mark is drawn even with ShowReadOnly off, with the flags as the note
    // has them.
    note->Restore();
    const QImage unrolled = Drawn(QSize(150, 16), [&](QPainter& painter) {
        DrawNoteTitle(painter, 150, 16, {colors, true, true, false, QStringLiteral("Vorn [5]")});
    });
    EXPECT_EQ(DifferentPixels(Grab(Child("pb")), unrolled), 0);
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(NoteWindow, ClosingTheWindowTellsTheHostAndFreesIt) {
    // The window is made on the heap because closing it schedules its own deletion. Closed records
    // the id at close, and Destroyed records it only once the deferred delete has run.
    auto* closing = new TfrmNote(host);
    closing->SetNoteId(31);
    closing->show();
    QPointer<TfrmNote> watch(closing);
    EXPECT_TRUE(closing->close());
    EXPECT_EQ(host.Closed, std::vector<int32_t>{31});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(host.Destroyed, std::vector<int32_t>{31});
}

// Deleting asks for read-only notes always and for the others when the setting says so; a
// deletion saves the text, keeps the record, leaves the registry and moves the file aside.
TEST_F(NoteWindow, DeleteAsksWhenItMustAndMovesTheFileToItsDeletedName) {
    struct Case {
        const char* name;
        bool confirm;
        bool readOnly;
        std::deque<bool> answers;
        bool asks;
        bool deletes;
    };
    const std::string question = "Are you sure you want to delete this VornNote?";
    const Case cases[] = {
        {"plain, no confirmation", false, false, {}, false, true},
        {"plain, confirmed", true, false, {true}, true, true},
        {"plain, answered No", true, false, {false}, true, false},
        {"read-only asks although the setting is off", false, true, {true}, true, true},
        {"read-only answered No", false, true, {false}, true, false},
    };
    int32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Confirm = c.confirm;
        host.Prompter.Questions.clear();
        host.Prompter.Answers = c.answers;
        host.Unregistered.clear();
        // Each case gets a fresh heap window and a new number. QPointer watch becomes null when
        // the window deletes itself.
        auto* deleting = new TfrmNote(host);
        QPointer<TfrmNote> watch(deleting);
        deleting->SetNoteId(++id);
        deleting->show();
        // SaveText makes the note file exist first. The unsaved text set after it must then be the
        // content of the deleted file, which shows that deleting saves before moving the file.
        deleting->SaveText();
        deleting->SetText("typed, not saved yet");
        deleting->SetReadOnly(c.readOnly);
        deleting->pmDeleteClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A read-only note's question carries the read-only line, then CRLF, before the usual
        // question.
        const std::vector<std::string> asked =
            c.asks ? std::vector<std::string>{c.readOnly
                                                  ? "This is a Read-Only VornNote!\r\n" + question
                                                  : question}
                   : std::vector<std::string>{};
        EXPECT_EQ(host.Prompter.Questions, asked);
        EXPECT_EQ(watch.isNull(), c.deletes);
        EXPECT_EQ(FileExists(host.NoteFile(id)), !c.deletes);
        const std::string deleted = DeletedNoteFileName(host.Folder.Path(), id);
        if (c.deletes) {
            EXPECT_EQ(ReadFixture(deleted), "typed, not saved yet");
            EXPECT_EQ(host.Unregistered, std::vector<int32_t>{id});
            EXPECT_EQ(host.Updated.back(), id);
        } else {
            EXPECT_FALSE(FileExists(deleted));
            EXPECT_TRUE(host.Unregistered.empty());
            // A window that was not deleted is still alive, so the test frees it itself.
            delete watch.data();
        }
    }
}

// An older deleted file of the same number is kept under a spare name of that number, so the
// deletion sticks and neither text is lost.
TEST_F(NoteWindow, DeleteKeepsAnOlderDeletedFileOfTheSameNumber) {
    // Older deleted files of note 7 already take the plain deleted name and spare number 1.
    const std::string folder = NotesFolder(host.Folder.Path()) + "/";
    WriteFixture(folder + "vornnote0007.~txt", "oldest");
    WriteFixture(folder + "vornnote0007.1.~txt", "older");
    auto* deleting = new TfrmNote(host);
    deleting->SetNoteId(7);
    deleting->SetText("newest");
    deleting->SaveText();
    deleting->pmDeleteClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(FileExists(host.NoteFile(7)));
    EXPECT_EQ(ReadFixture(folder + "vornnote0007.~txt"), "newest");
    EXPECT_EQ(ReadFixture(folder + "vornnote0007.1.~txt"), "older");
    // The newest text takes the plain deleted name, spare 1 keeps its text, and the oldest moves
    // to the first free spare number, 2. NoteIdFromFileName must read 7 back from that spare name.
    EXPECT_EQ(ReadFixture(folder + "vornnote0007.2.~txt"), "oldest");
    EXPECT_EQ(NoteIdFromFileName("vornnote0007.2.~txt"), 7);
}

} // namespace

namespace {

// Window switchers and screen readers tell notes apart by their window titles.
TEST_F(NoteWindow, WindowTitleIsTheTitleText) {
    // The window title equals TitleText and holds the note number.
    EXPECT_EQ(note->windowTitle(), note->TitleText());
    EXPECT_TRUE(note->windowTitle().contains(QStringLiteral("5")))
        << note->windowTitle().toStdString();
    host.Title = "Memo $id$";
    // pbPaint reads the template again, and SetNoteId updates the title as well.
    note->pbPaint(); // as every note is repainted when the setting changes
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Memo 5"));
    note->SetNoteId(7);
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Memo 7"));
}

} // namespace
