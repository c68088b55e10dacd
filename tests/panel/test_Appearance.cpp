/*
 * Tests of the panel's Appearance tab, each run on a started program with one fixed screen. Every
 * test builds an AppearanceRun, adds notes through the session's factory, then triggers the
 * panel's actions or clicks its buttons, which are found by component name. It checks the notes'
 * places and colours, or the session's gradient ends, that result. Colour choices come from the
 * fake dialog's queued answers. The wallpaper test swaps in a grabber that hands back images made
 * on the spot, so every expected colour can be worked out by hand.
 */
#include "PanelRun.h"

#include "panel/UAppearanceTab.h"
#include "platform/UQtColors.h"
#include "storage/URandom.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr TColor White = 0xFFFFFF;

struct AppearanceRun : Panel {
    // Every run sees this one screen, so the arranged places asserted below are plain numbers that
    // do not depend on the machine running the tests.
    AppearanceRun() { Screens.List = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}}; }
    // Notes come back in the order of `places`, so notes[i] is the note made at places[i] and the
    // tests can index them.
    std::vector<TfrmNote*> AddNotes(const std::vector<QPoint>& places) {
        std::vector<TfrmNote*> notes;
        for (const QPoint& place : places)
            notes.push_back(AddNote(place.x(), place.y()));
        return notes;
    }
    // A name that no child of the panel carries gives a null pointer here, so only names the panel
    // really has may be passed.
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    void Click(const char* button) { Find<QPushButton>(button)->click(); }
    // Only a release is sent, with no press before it, so the strip must choose a colour on the
    // release alone. Y = 10 lies inside the strip's height of 35, while x may fall outside it
    // (400, -1) to test a release beside the strip.
    void ReleaseOnStrip(int x, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* strip = Child<QWidget>(Main(), "pbGradient");
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 10),
                            strip->mapToGlobal(QPointF(x, 10)), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(strip, &release);
    }
};

// Places and Colors keep the note order, so they compare directly with the expected vectors.
std::vector<QPoint> Places(const std::vector<TfrmNote*>& notes) {
    std::vector<QPoint> places;
    for (const TfrmNote* note : notes)
        places.push_back(note->geometry().topLeft());
    return places;
}

std::vector<TColor> Colors(const std::vector<TfrmNote*>& notes) {
    std::vector<TColor> colors;
    for (const TfrmNote* note : notes)
        colors.push_back(note->NoteColor());
    return colors;
}

// Each case starts a fresh program, so no arrangement carries over into the next. The notes step
// by 16 while a rolled-up note is 17 wide, so neighbours overlap by one pixel. With snapping on an
// 8 grid every coordinate moves to the nearest multiple: 283 to 280, 299 to 296, 241 to 240, 257
// to 256.
TEST(Appearance, ArrangeCommandsRollUpAndPlace) {
    const std::vector<QPoint> five{{100, 100}, {300, 120}, {200, 400}, {150, 250}, {500, 300}};
    const struct {
        const char* action;
        bool snap;
        std::vector<QPoint> expected;
    } cases[] = {
        {"cmArrangeInaCluster",
         false,
         {{283, 241}, {299, 241}, {315, 241}, {283, 257}, {299, 257}}},
        {"cmArrangeInaCluster", true, {{280, 240}, {296, 240}, {312, 240}, {280, 256}, {296, 256}}},
        {"cmArrangeHorizontally",
         false,
         {{267, 249}, {283, 249}, {299, 249}, {315, 249}, {331, 249}}},
        {"cmArrangeVertically",
         false,
         {{299, 217}, {299, 233}, {299, 249}, {299, 265}, {299, 281}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << (c.snap ? " snapped" : ""));
        AppearanceRun run;
        ASSERT_TRUE(run.started);
        // The grid spacing is set to 8 even where snapping is off, so the unsnapped cases show
        // that spacing alone moves nothing.
        Child<QCheckBox>(run.Main(), "chkSnapGrid")->setChecked(c.snap);
        Child<QSpinBox>(run.Main(), "spnGridX")->setValue(8);
        Child<QSpinBox>(run.Main(), "spnGridY")->setValue(8);
        std::vector<TfrmNote*> notes = run.AddNotes(five);
        notes[2]->Minimize(); // already rolled up: left as it is, but placed with the others
        notes[3]->SetText("changed");
        notes[3]->SetModified(true);
        run.Trigger(c.action);
        for (const TfrmNote* note : notes) {
            EXPECT_TRUE(note->IsMinimized());
            EXPECT_EQ(note->size(), QSize(17, 17));
            // 128 is the width AddNote gives every note, so the roll-up keeps the unrolled width
            // for later.
            EXPECT_EQ(note->RestoreWidth(), 128) << "the note's own size comes back on restore";
        }
        EXPECT_FALSE(notes[3]->IsModified()) << "rolling up saved the text";
        EXPECT_EQ(Places(notes), c.expected);
    }
}

// With a 100 by 7 grid the first note's unsnapped place (283, 241) becomes (300, 238), the nearest
// multiple of 100 and of 7, so each axis uses its own spacing box.
TEST(Appearance, ArrangeTakesGridSpacingFromPanel) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    Child<QCheckBox>(run.Main(), "chkSnapGrid")->setChecked(true);
    Child<QSpinBox>(run.Main(), "spnGridX")->setValue(100);
    Child<QSpinBox>(run.Main(), "spnGridY")->setValue(7);
    std::vector<TfrmNote*> notes =
        run.AddNotes({{100, 100}, {300, 120}, {200, 400}, {150, 250}, {500, 300}});
    run.Trigger("cmArrangeInaCluster");
    EXPECT_EQ(notes.front()->geometry().topLeft(), QPoint(300, 238));

    // without snapping the spacing does not matter; a single note goes to (99, 99)
    AppearanceRun single;
    // The second run is not checked for a start; it relies on the same settings as the first.
    Child<QCheckBox>(single.Main(), "chkSnapGrid")->setChecked(false);
    TfrmNote* note = single.AddNote(100, 100);
    single.Trigger("cmArrangeVertically");
    EXPECT_EQ(note->geometry().topLeft(), QPoint(99, 99));
}

// Three notes from 0 to white take the end colours and the even step between them: (0 + 255) / 2
// gives 128 for the middle note. The second row of the list is selected first, so the details pane
// shows that middle note.
TEST(Appearance, ApplyGradientColoursNotesAndDetails) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    std::vector<TfrmNote*> notes = run.AddNotes({{10, 10}, {200, 10}, {400, 10}});
    Child<QListView>(main, "lbNotes")
        ->setCurrentIndex(Child<QListView>(main, "lbNotes")->model()->index(1, 0));
    run.Session().SetGradient(0, White);
    run.Click("btnApplyGradient");
    EXPECT_EQ(Colors(notes), (std::vector<TColor>{0, PackColor(128, 128, 128), White}));
    EXPECT_EQ(notes[1]->TitleColors(), TitleColorsFor(PackColor(128, 128, 128)));
    EXPECT_EQ(Child<QPlainTextEdit>(main, "memContents")->palette().color(QPalette::Base),
              QColor(128, 128, 128))
        << "the details pane shows the selected note's new colour";

    // ApplyGradient takes its ends as arguments: 10..90, 20..80 and 30..70 all meet at 50 in the
    // middle.
    run.Session().ApplyGradient(PackColor(10, 20, 30), PackColor(90, 80, 70));
    EXPECT_EQ(Colors(notes), (std::vector<TColor>{PackColor(10, 20, 30), PackColor(50, 50, 50),
                                                  PackColor(90, 80, 70)}));

    // With a single note there is only one step, and the note takes the start colour.
    AppearanceRun one;
    TfrmNote* only = one.AddNote(10, 10);
    one.Session().SetGradient(PackColor(1, 2, 3), White);
    one.Click("btnApplyGradient");
    EXPECT_EQ(only->NoteColor(), PackColor(1, 2, 3));
}

// Each button moves every channel of every note by 5 and clamps it to 0..255. The second note
// shows that the clamp loses what it cuts off: 3 goes to 0, then back up to 5, not to 3, and 253
// stops at 255.
TEST(Appearance, DarkerAndBrighter) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    std::vector<TfrmNote*> notes = run.AddNotes({{10, 10}, {200, 10}});
    notes[0]->SetNoteColor(PackColor(200, 100, 30));
    notes[1]->SetNoteColor(PackColor(3, 253, 128));
    const struct {
        const char* button;
        std::vector<TColor> expected;
    } steps[] = {
        {"btnDarker", {PackColor(195, 95, 25), PackColor(0, 248, 123)}},
        {"btnBrighter", {PackColor(200, 100, 30), PackColor(5, 253, 128)}},
        {"btnBrighter", {PackColor(205, 105, 35), PackColor(10, 255, 133)}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        run.Click(step.button);
        EXPECT_EQ(Colors(notes), step.expected);
        EXPECT_EQ(notes[0]->TitleColors(), TitleColorsFor(step.expected[0]));
    }
}

// The ends stay as they are when there are no notes. With one note both ends take its colour. With
// three notes the ends match the first and the last note, and the middle note's colour appears in
// neither.
TEST(Appearance, GradientFromNotesAndRandomGradient) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    run.Session().SetGradient(1, 2);
    run.Click("btnGradientFromNotes");
    EXPECT_EQ(run.Session().GradientStart(), 1) << "no notes: the ends stay";
    EXPECT_EQ(run.Session().GradientEnd(), 2);

    std::vector<TfrmNote*> notes = run.AddNotes({{10, 10}});
    notes[0]->SetNoteColor(PackColor(5, 6, 7));
    run.Click("btnGradientFromNotes");
    EXPECT_EQ(run.Session().GradientStart(), PackColor(5, 6, 7));
    EXPECT_EQ(run.Session().GradientEnd(), PackColor(5, 6, 7));

    notes.push_back(run.AddNote(100, 10));
    notes.push_back(run.AddNote(200, 10));
    notes[1]->SetNoteColor(PackColor(50, 60, 70));
    notes[2]->SetNoteColor(PackColor(90, 0, 9));
    run.Click("btnGradientFromNotes");
    EXPECT_EQ(run.Session().GradientStart(), PackColor(5, 6, 7));
    EXPECT_EQ(run.Session().GradientEnd(), PackColor(90, 0, 9));

    // Seeding, drawing two colours and seeding again makes the button draw the same two colours,
    // the first for the start and the second for the end.
    RandomSeed(77);
    const TColor first = RandomColor();
    const TColor second = RandomColor();
    RandomSeed(77);
    run.Click("btnRandomizeColors");
    EXPECT_EQ(run.Session().GradientStart(), first);
    EXPECT_EQ(run.Session().GradientEnd(), second);
}

TEST(Appearance, PreviewStrip) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    TfrmMain& main = run.Main();
    // The size is checked before the tab is shown, so it does not come from the layout of a shown
    // window.
    ASSERT_EQ(Child<QWidget>(main, "pbGradient")->size(), QSize(375, 35));
    // every column on the screen: nothing of it lies under its frame or outside its group
    Child<QTabWidget>(main, "pcMain")->setCurrentWidget(Child<QWidget>(main, "tabAppearance"));
    main.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Child<QWidget>(main, "pbGradient")->visibleRegion().boundingRect(),
              QRect(0, 0, 375, 35));
    run.Session().SetGradient(0, White);
    // the widget's own paint, as the screen would get it
    const QImage strip = Child<QWidget>(main, "pbGradient")->grab().toImage();
    ASSERT_EQ(strip.size(), QSize(375, 35));
    EXPECT_EQ(strip.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(strip.pixelColor(187, 17), QColor(127, 127, 127));
    EXPECT_EQ(strip.pixelColor(374, 0), QColor(254, 254, 254));
    EXPECT_EQ(strip.pixelColor(374, 34), QColor(254, 254, 254));

    run.Session().SetGradient(PackColor(255, 0, 0), PackColor(0, 0, 255));
    // The image is filled green before DrawGradient paints on it, so any pixel the painter leaves
    // untouched would show green. Checking row 34 proves that the gradient reaches the bottom row.
    QImage drawn(375, 35, QImage::Format_RGB32);
    drawn.fill(Qt::green);
    QPainter painter(&drawn);
    Child<TAppearanceTab>(main, "tabAppearance")->DrawGradient(painter);
    painter.end();
    EXPECT_EQ(drawn.pixelColor(0, 34), QColor(255, 0, 0));
    // Red falls from 255 to 0, and at column 374 the truncated step is −254, so red is 1 while
    // blue is 254.
    EXPECT_EQ(drawn.pixelColor(374, 34), QColor(1, 0, 254));
}

// Columns left of 187, half of the 375 width, choose the start and the rest choose the end. Both
// the left and the right button choose.
TEST(Appearance, ReleaseOnStripChoosesEndColour) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    run.Session().SetGradient(PackColor(1, 1, 1), PackColor(2, 2, 2));

    run.Dialogs.Colors = {PackColor(10, 0, 0)};
    run.ReleaseOnStrip(186);
    EXPECT_EQ(run.Session().GradientStart(), PackColor(10, 0, 0));
    EXPECT_EQ(run.Session().GradientEnd(), PackColor(2, 2, 2));

    run.Dialogs.Colors = {PackColor(20, 0, 0)};
    run.ReleaseOnStrip(187, Qt::RightButton);
    EXPECT_EQ(run.Session().GradientStart(), PackColor(10, 0, 0));
    EXPECT_EQ(run.Session().GradientEnd(), PackColor(20, 0, 0))
        << "the middle column belongs to the end";

    // cancelled: nothing changes
    run.ReleaseOnStrip(0);
    EXPECT_EQ(run.Session().GradientStart(), PackColor(10, 0, 0));

    // a press that ends beside the strip chooses nothing
    run.Dialogs.Colors = {PackColor(30, 0, 0)};
    run.ReleaseOnStrip(400);
    run.ReleaseOnStrip(-1);
    EXPECT_EQ(run.Session().GradientStart(), PackColor(10, 0, 0));
    EXPECT_EQ(run.Session().GradientEnd(), PackColor(20, 0, 0));

    EXPECT_EQ(run.Dialogs.ColorsShown,
              (std::vector<int32_t>{PackColor(1, 1, 1), PackColor(2, 2, 2), PackColor(10, 0, 0)}))
        << "the dialog opens on the end's colour";
    EXPECT_EQ(run.Dialogs.Colors.size(), 1u);
}

// The grabber answers each area with its own image, in the same order. An empty image marks an
// area that cannot be read, and that note keeps its colour.
TEST(Appearance, WallpaperColours) {
    AppearanceRun run;
    ASSERT_TRUE(run.started);
    std::vector<QRect> asked;
    // A desktop whose colour depends on the place; the area at x = 300 cannot be read.
    run.Session().SetDesktopGrabber([&asked](const std::vector<QRect>& areas) {
        std::vector<QImage> images;
        for (const QRect& area : areas) {
            asked.push_back(area);
            if (area.x() == 300) {
                images.emplace_back();
                continue;
            }
            QImage image(area.size(), QImage::Format_RGB32);
            image.fill(QColor(area.x() / 10, 100, 230));
            // one darker column: the whole area counts, not one pixel
            for (int y = 0; y < image.height(); ++y)
                image.setPixelColor(0, y, QColor(0, 100, 230 - 17));
            images.push_back(image);
        }
        return images;
    });
    std::vector<TfrmNote*> notes = run.AddNotes({{170, 50}, {340, 60}, {300, 70}});
    notes[1]->Minimize();
    notes[2]->SetNoteColor(PackColor(1, 2, 3));
    run.Click("btnDesktopWallpaper");
    // The rolled-up note is asked for with a height of 17, the others with 16.
    EXPECT_EQ(asked, (std::vector<QRect>{{170, 50, 17, 16}, {340, 60, 17, 17}, {300, 70, 17, 16}}));
    // red 17 in 16 of 17 columns averages to 16, blue 230 with one column at 213 to 229
    EXPECT_EQ(notes[0]->NoteColor(), ShiftColor(PackColor(16, 100, 229), +40));
    EXPECT_EQ(notes[1]->NoteColor(), ShiftColor(PackColor(32, 100, 229), +40));
    EXPECT_EQ(notes[2]->NoteColor(), PackColor(1, 2, 3)) << "nothing read, nothing changed";
    EXPECT_EQ(notes[0]->TitleColors(), TitleColorsFor(notes[0]->NoteColor()));

    asked.clear();
    // TakeDesktopColor reads only the area of the note it is given.
    run.Session().TakeDesktopColor(*notes[0]);
    EXPECT_EQ(asked, (std::vector<QRect>{{170, 50, 17, 16}}));
}

} // namespace
