/*
 * Tests the screen-geometry helpers used to place note windows, against fixed monitor layouts:
 * whether a point lies in a box or rectangle, whether a point or a window lies on some monitor's
 * work area, which monitor a window belongs to, where a window is moved to get back on screen, the
 * union of all monitors, and how a stored note place and size are clamped. Each TMonitor pairs the
 * monitor's full bounds with its work area, as the layouts' comments show, and the tests check
 * which of the two each helper uses. Every test is table-driven, with SCOPED_TRACE naming the
 * failing row. Rows with the int32 limits check that results do not wrap when a coordinate plus a
 * size passes 32 bits.
 */
#include "note/UScreenFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// kMax and kMin sit at the 32-bit limits, where left + width or a difference of coordinates would
// overflow an int32.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A 1920 x 1080 primary monitor with a 40-pixel taskbar at the bottom and a 1280 x 1024
// monitor to its right without one.
const std::vector<TMonitor> kSideBySide = {
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
};

// A monitor left of and above the primary one, with a panel along its left edge.
const std::vector<TMonitor> kNegative = {
    {{0, 0, 1024, 768}, {0, 0, 1024, 738}},
    {{-1280, -200, 0, 824}, {-1232, -200, 0, 824}},
};

// Two equal monitors; the first has a 200-pixel dock along its right edge.
const std::vector<TMonitor> kRightDock = {
    {{0, 0, 1000, 1000}, {0, 0, 800, 1000}},
    {{1000, 0, 2000, 1000}, {1000, 0, 2000, 1000}},
};

// An empty monitor list, giving the empty case of every helper.
const std::vector<TMonitor> kNone;

// Turns left, top, width and height into TRect's right and bottom edges. For example, Box(1900,
// 100, 300, 200) gives {1900, 100, 2200, 300}. The sum is done in int32, so rows keep it in range:
// Box(kMax - 10, ..., 10, ...) ends exactly at kMax.
TRect Box(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width, top + height};
}

} // namespace

// PointInBox takes the point and then left, top, width and height, and treats the box as
// half-open. The box 10, 20, 100, 50 holds columns 10..109 and rows 20..69, so 110 and 70 fall
// outside.
TEST(PointInBox, LastColumnAndRowInsideOnePastOutside) {
    const struct {
        int32_t x, y;
        bool inside;
    } rows[] = {
        {10, 20, true}, {109, 69, true}, {110, 20, false}, {10, 70, false},
        {9, 20, false}, {10, 19, false}, {60, 45, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(PointInBox(row.x, row.y, 10, 20, 100, 50), row.inside);
    }
    EXPECT_FALSE(PointInBox(10, 20, 10, 20, 0, 0)) << "an empty box holds no point";
    // A left of 100 plus a width of kMax passes 32 bits, yet x = 2000000000 must still count as
    // inside, so the right edge must not be formed in int32.
    EXPECT_TRUE(PointInBox(2000000000, 5, 100, 0, kMax, 10)) << "right edge beyond 32 bits";
}

// Unlike PointInBox, PointInRect counts Right and Bottom as inside: {10, 20, 110, 70} holds x
// 10..110 and y 20..70.
TEST(PointInRect, RightAndBottomCoordinatesCountAsInside) {
    const TRect rect{10, 20, 110, 70};
    EXPECT_TRUE(PointInRect(110, 70, rect));
    EXPECT_TRUE(PointInRect(10, 20, rect));
    EXPECT_FALSE(PointInRect(111, 70, rect));
    EXPECT_FALSE(PointInRect(110, 71, rect));
    EXPECT_FALSE(PointInRect(9, 20, rect));
    EXPECT_FALSE(PointInRect(10, 19, rect));
}

// PointOnScreen tests against the work areas, not the bounds, with inclusive right and bottom
// edges. kNegative's primary work area ends at 1024, so x = 1024 is on and 1025 is off. The
// taskbar starts below 1040. At (2500, 1030) the point lies below the right monitor's bottom of
// 1024, and x is past the primary.
TEST(PointOnScreen, WorkAreasOfAllMonitors) {
    const struct {
        const char* name;
        const std::vector<TMonitor>& monitors;
        int32_t x, y;
        bool on;
    } rows[] = {
        {"one past the last column of the work area", kNegative, 1024, 500, true},
        {"two past the last column", kNegative, 1025, 500, false},
        {"bottom coordinate of the work area", kSideBySide, 100, 1040, true},
        {"on the taskbar", kSideBySide, 100, 1041, false},
        {"second monitor", kSideBySide, 3000, 1000, true},
        {"one past the second monitor's right coordinate", kSideBySide, 3201, 0, false},
        {"right monitor below its bottom coordinate", kSideBySide, 2500, 1030, false},
        {"negative monitor's work area", kNegative, -1232, -200, true},
        {"negative monitor's left panel", kNegative, -1233, 0, false},
        {"above the primary, beside the negative monitor", kNegative, 10, -1, false},
        {"no monitors", kNone, 0, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PointOnScreen(row.monitors, row.x, row.y), row.on);
    }
}

// RectOnScreen takes left, top, width and height. A rectangle passes when each corner lies on some
// work area, and different corners may use different monitors. The far corner is at left + width -
// 1: width 3201 puts it at x 3200, the second monitor's inclusive right, while 3202 puts it at
// 3201, which is off. Height 142 from top 900 reaches row 1041, on the taskbar. Width kMax must
// give false rather than wrap.
TEST(RectOnScreen, AllFourCornersOnSomeWorkArea) {
    const struct {
        const char* name;
        const std::vector<TMonitor>& monitors;
        int32_t left, top, width, height;
        bool on;
    } rows[] = {
        {"straddling both monitors", kSideBySide, 1800, 100, 300, 200, true},
        {"last column one past the work area counts as inside", kSideBySide, 0, 0, 3201, 1025,
         true},
        {"two past the work area", kSideBySide, 0, 0, 3202, 1025, false},
        {"bottom-left corner on the taskbar", kSideBySide, 100, 900, 200, 142, false},
        {"bottom-right corner below the right monitor", kSideBySide, 1800, 900, 300, 130, false},
        {"on the negative monitor", kNegative, -1000, -150, 300, 200, true},
        {"overlapping the negative monitor's panel", kNegative, -1240, 0, 300, 200, false},
        {"width beyond 32 bits", kSideBySide, 100, 100, kMax, 10, false},
        {"no monitors", kNone, 0, 0, 10, 10, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RectOnScreen(row.monitors, row.left, row.top, row.width, row.height), row.on);
    }
}

// NearestMonitor returns an index, or -1 for an empty list. It picks the largest overlap with the
// monitor bounds first. Box(1900, 100, 300, 200) has 20 columns on monitor 0 and 280 on monitor 1,
// so it gets 1. Box(1820, ...) has 100 columns on each, and the tie goes to 0. In kRightDock,
// Box(750, 0, 400, 100) overlaps the bounds by 250 vs 150 and gets 0, where the work areas would
// give 50 vs 150. With no overlap, the smallest distance wins: Box(900, 1100, ...) is 100 below
// both monitors and goes to the earlier one.
TEST(NearestMonitor, LargestOverlapThenSmallestDistanceTiesToTheEarlier) {
    const struct {
        const char* name;
        const std::vector<TMonitor>& monitors;
        TRect window;
        int expected;
    } rows[] = {
        {"mostly on the second monitor", kSideBySide, Box(1900, 100, 300, 200), 1},
        {"mostly on the first monitor", kSideBySide, Box(1700, 100, 300, 200), 0},
        {"equal overlap goes to the earlier", kSideBySide, Box(1820, 100, 200, 200), 0},
        {"overlap wins over an earlier monitor it does not touch", kNegative,
         Box(-300, 100, 200, 100), 1},
        {"overlap counts the bounds, not the work area", kRightDock, Box(750, 0, 400, 100), 0},
        {"off screen to the right, nearest is the second", kSideBySide, Box(4000, 500, 100, 100),
         1},
        {"off screen below the primary's bottom and the right monitor", kSideBySide,
         Box(1500, 2000, 100, 100), 0},
        {"off screen far left and up", kNegative, Box(-5000, -5000, 100, 100), 1},
        {"equal distance goes to the earlier", kRightDock, Box(900, 1100, 200, 10), 0},
        {"far beyond 32-bit sums", kNegative, Box(kMax - 10, kMax - 10, 10, 10), 0},
        {"far negative", kNegative, Box(kMin, kMin, 10, 10), 1},
        {"empty list", kNone, Box(0, 0, 10, 10), -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NearestMonitor(row.monitors, row.window), row.expected);
    }
}

// MoveOntoScreen returns a new top-left and keeps the size. Box(3050, 100, 200, 150) ends at 3250,
// past the work-area right of 3200, so it moves to 3000. Box(100, 1000, 200, 150) ends at 1150,
// below 1040, so it moves to top 890. A window larger than the work area is aligned to its left
// and top. At the range's end, kNegative's primary work area gives 1024 - 300 = 724 and 738 - 200
// = 538. A window off the right of both monitors goes onto the nearer one at 3200 - 300 = 2900.
TEST(MoveOntoScreen, KeepsSizeAndShiftsIntoTheNearestWorkArea) {
    const struct {
        const char* name;
        const std::vector<TMonitor>& monitors;
        TRect window;
        TPoint expected;
    } rows[] = {
        {"already inside stays", kSideBySide, Box(100, 100, 200, 150), {100, 100}},
        {"50 pixels over the right edge moves 50 left",
         kSideBySide,
         Box(3050, 100, 200, 150),
         {3000, 100}},
        {"hanging over the taskbar moves up", kSideBySide, Box(100, 1000, 200, 150), {100, 890}},
        {"bigger than the work area aligns left and top",
         kSideBySide,
         Box(500, 300, 2500, 1500),
         {0, 0}},
        {"bigger than a work area with a left panel aligns to the panel",
         kNegative,
         Box(-1300, -300, 1400, 1200),
         {-1232, -200}},
        {"left of the leftmost work area", kNegative, Box(-2000, 100, 200, 100), {-1232, 100}},
        {"above the top", kSideBySide, Box(2000, -400, 200, 100), {2000, 0}},
        {"off to the right of both, onto the nearer",
         kSideBySide,
         Box(4000, 500, 300, 200),
         {2900, 500}},
        {"at the end of the coordinate range",
         kNegative,
         Box(kMax - 300, kMax - 200, 300, 200),
         {724, 538}},
        {"wider than the 32-bit range", kNegative, TRect{kMin, kMin, kMax, kMax}, {-1232, -200}},
        {"no monitors keeps its place", kNone, Box(-5000, 7000, 10, 10), {-5000, 7000}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MoveOntoScreen(row.monitors, row.window), row.expected);
    }
}

// Models a monitor being unplugged. The note Box(3000, 950, 300, 120) fits the third monitor's
// work area, which ends at 1080. Without that monitor the nearest remaining one is the middle one,
// so the note lands at 1920 - 300 = 1620 and 1040 - 120 = 920.
TEST(MoveOntoScreen, NoteOfARemovedMonitorLandsOnTheNearestRemainingOne) {
    // Three monitors in a row; the right one is unplugged while a note sits on it.
    const std::vector<TMonitor> before = {
        {{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
        {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}},
    };
    // after keeps the first two monitors in their order, so the remaining monitors have the same
    // indexes as before.
    const std::vector<TMonitor> after(before.begin(), before.begin() + 2);
    const TRect note = Box(3000, 950, 300, 120);
    // These two asserts set up the case: the note is fully on the old layout and off the new one,
    // so the move that follows is a real one.
    ASSERT_TRUE(RectOnScreen(before, note.Left, note.Top, note.Width(), note.Height()));
    ASSERT_FALSE(RectOnScreen(after, note.Left, note.Top, note.Width(), note.Height()));

    const TPoint moved = MoveOntoScreen(after, note);
    EXPECT_EQ(moved, (TPoint{1620, 920}));
    EXPECT_TRUE(RectOnScreen(after, moved.X, moved.Y, note.Width(), note.Height()));
}

// The union uses the bounds, not the work areas: kSideBySide's bottom is 1080 from the primary's
// bounds, not its 1040 work area. An empty list gives a default TRect.
TEST(VirtualDesktop, UnionOfAllMonitors) {
    EXPECT_EQ(VirtualDesktop(kSideBySide), (TRect{0, 0, 3200, 1080}));
    EXPECT_EQ(VirtualDesktop(kNegative), (TRect{-1280, -200, 1024, 824}));
    EXPECT_EQ(VirtualDesktop(kNone), TRect{});
}

// Sizes between the minimum note (64 x 36) and the virtual desktop; places at most two desktop
// sizes beyond its edges (side by side: 3200 x 1080, so left in -6400 .. 9600 - width).
TEST(ClampNotePlace, SizesAndPlacesFromTheIndexBecomeSane) {
    // A 10 x 10 desktop smaller than the minimum note, to show that the minimum size wins over the
    // desktop size.
    const std::vector<TMonitor> kTiny = {{{0, 0, 10, 10}, {0, 0, 10, 10}}};
    const struct {
        const char* name;
        const std::vector<TMonitor>& monitors;
        // Each row reuses TRect as left, top, width and height, so its Right holds the width and
        // its Bottom the height, as the copy into config below shows.
        TRect in;  // left, top, width, height
        TRect out; // the same
    } rows[] = {
        {"a sane note stays", kSideBySide, {350, 212, 128, 128}, {350, 212, 128, 128}},
        {"partly off screen stays", kSideBySide, {-20, -10, 200, 100}, {-20, -10, 200, 100}},
        {"the whole desktop stays", kSideBySide, {0, 0, 3200, 1080}, {0, 0, 3200, 1080}},
        {"huge width", kSideBySide, {10, 10, 2000000000, 100}, {10, 10, 3200, 100}},
        {"largest size", kSideBySide, {0, 0, kMax, kMax}, {0, 0, 3200, 1080}},
        {"zero and negative size", kSideBySide, {10, 10, 0, -5}, {10, 10, 64, 36}},
        {"smallest size", kSideBySide, {10, 10, kMin, kMin}, {10, 10, 64, 36}},
        {"just under the minimum", kSideBySide, {10, 10, 63, 35}, {10, 10, 64, 36}},
        {"the minimum stays", kSideBySide, {10, 10, 64, 36}, {10, 10, 64, 36}},
        {"far right and down", kSideBySide, {kMax, kMax, 128, 128}, {9472, 3112, 128, 128}},
        {"far left and up", kSideBySide, {kMin, kMin, 128, 128}, {-6400, -2160, 128, 128}},
        {"on the band's edge", kSideBySide, {-6400, 3112, 128, 128}, {-6400, 3112, 128, 128}},
        {"one past the band", kSideBySide, {-6401, 3113, 128, 128}, {-6400, 3112, 128, 128}},
        {"huge and far", kSideBySide, {kMax, 0, kMax, 0}, {6400, 0, 3200, 36}},
        {"monitors left of and above zero",
         kNegative,
         {kMin, kMin, 5000, kMax},
         {-5888, -2248, 2304, 1024}},
        {"no monitor: only the minimum", kNone, {kMax, kMin, kMax, -1}, {kMax, kMin, kMax, 36}},
        {"desktop smaller than a note", kTiny, {kMax, 5, 0, 50}, {-20, -6, 64, 36}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the place and size fields of a default record are set, since those are all
        // ClampNotePlace is checked on here.
        TNoteConfig config;
        config.Left = row.in.Left;
        config.Top = row.in.Top;
        config.Width = row.in.Right;
        config.Height = row.in.Bottom;
        // The expected rows follow the band rule. For kNegative the desktop is 2304 x 1024, so the
        // left band starts at -1280 - 2 x 2304 = -5888 and the top band at -200 - 2 x 1024 =
        // -2248. For kTiny, a note 64 wide with left kMax is held by the upper limit 30 - 64 =
        // -34, then raised to the lower limit -20, so the lower bound wins when the band is
        // narrower than the note. A top of 5 falls to 30 - 36 = -6.
        ClampNotePlace(row.monitors, config);
        EXPECT_EQ((TRect{config.Left, config.Top, config.Width, config.Height}), row.out);
    }
}
