/*
 * Tests the note drawing functions pixel by pixel: title colours derived from a note colour, the
 * title font, rectangles, line runs, the title bar with its read-only, on-top and modified marks
 * and text, the rolled-up square and the size grip. Each drawing goes through Render into an image
 * filled first with a sentinel colour that no function draws, so untouched pixels stay visible.
 * Expected pictures are rows of letters mapped to colours by kLegend; Overlay paints mark runs
 * onto a plain picture, and Matches compares image and picture, listing the first differences. A
 * global environment creates the GUI application that fonts and painting need before any test
 * runs.
 */
#include "note/UNoteDrawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fonts need a GUI application; it is made only when tests run, not when they are listed.
class QtEnvironment : public ::testing::Environment {
public:
    // The offscreen platform is chosen only when none is set, so tests run without a display but a
    // given platform is still honoured.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        App_ = std::make_unique<QGuiApplication>(Argc_, Argv_);
    }
    // Destroys the application after every test has run, before static objects are torn down.
    void TearDown() override { App_.reset(); }

private:
    // QGuiApplication keeps references to argc and argv, so both live as members for as long as
    // the application does.
    int Argc_ = 1;
    // 17 characters plus the terminating NUL fill the 18 bytes.
    char Name_[18] = "test_UNoteDrawing";
    char* Argv_[2] = {Name_, nullptr};
    std::unique_ptr<QGuiApplication> App_;
};
// Registration at static initialisation; Google Test takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Never drawn by any of the functions under test, so it marks untouched pixels.
constexpr QRgb kSentinel = qRgb(255, 0, 255);

// Note colour (200, 100, 30) and the colours it must give on screen.
const TTitleColors kColors = TitleColorsFor(PackColor(200, 100, 30));
// T, S and H are the title, shadow and highlight colours that TitleColorsFor gives for the note
// colour (200, 100, 30), as checked in its test below; P and B are the pen and brush; K is the
// black frame and M the modified mark.
const std::map<char, QRgb> kLegend = {
    {'.', kSentinel},        {'K', qRgb(0, 0, 0)},     {'T', qRgb(150, 50, 0)},
    {'S', qRgb(110, 10, 0)}, {'H', qRgb(190, 90, 40)}, {'M', qRgb(90, 0, 0)},
    {'P', qRgb(10, 20, 30)}, {'B', qRgb(40, 50, 60)},
};
// The pen and brush given to DrawRectangle and DrawLines, shown as P and B in the pictures.
const TColor kPen = PackColor(10, 20, 30);
const TColor kBrush = PackColor(40, 50, 60);

template <class Draw>
QImage Render(int width, int height, Draw draw) {
    // RGB32 keeps every pixel opaque, so comparisons depend only on colour.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kSentinel);
    QPainter painter(&image);
    draw(painter);
    // Ends painting before the image is returned, so every drawn pixel is in it.
    painter.end();
    return image;
}

QRgb At(const QImage& image, int x, int y) {
    // Forces the alpha byte to full so pixels compare with qRgb values, which always carry full
    // alpha.
    return image.pixel(x, y) | 0xFF000000u;
}

std::string Describe(QRgb rgb) {
    // Names a colour by its legend letter when it has one, otherwise as rgb(r,g,b) for failure
    // messages.
    for (const auto& [key, value] : kLegend)
        if (value == rgb)
            return std::string(1, key);
    std::ostringstream text;
    text << "rgb(" << qRed(rgb) << "," << qGreen(rgb) << "," << qBlue(rgb) << ")";
    return text.str();
}

using Art = std::vector<std::string>;

::testing::AssertionResult Matches(const QImage& image, const Art& art) {
    // The picture must have exactly the image's rows and columns, or nothing is compared.
    if (static_cast<int>(art.size()) != image.height())
        return ::testing::AssertionFailure() << "art has " << art.size() << " rows";
    std::ostringstream errors;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (static_cast<int>(art[y].size()) != image.width())
            return ::testing::AssertionFailure() << "art row " << y << " has the wrong width";
        for (int x = 0; x < image.width(); ++x) {
            // at() throws on a letter missing from the legend, which shows a mistyped picture.
            const QRgb expected = kLegend.at(art[y][x]);
            const QRgb actual = At(image, x, y);
            // count is raised only on a mismatch; all differences are counted, but only the first
            // 12 are listed.
            if (actual != expected && ++count <= 12)
                errors << " (" << x << "," << y << ") " << art[y][x] << " got " << Describe(actual)
                       << ";";
        }
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << errors.str();
}

// A horizontal run of pixels that a mark paints over the plain drawing.
struct TRun {
    int X, Y, Length;
    char Color;
};

// Takes the picture by value so the caller's base picture stays unchanged; later runs paint over
// earlier ones.
Art Overlay(Art art, const std::vector<TRun>& runs) {
    for (const TRun& run : runs)
        for (int i = 0; i < run.Length; ++i)
            art[run.Y][run.X + i] = run.Color;
    return art;
}

// Every pixel that no longer has the sentinel colour, that is, each pixel the drawing touched.
std::set<std::pair<int, int>> TouchedPixels(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != kSentinel)
                pixels.insert({x, y});
    return pixels;
}

} // namespace

TEST(TitleColorsFor, DerivesTitleShadowAndHighlightWithClamping) {
    // In every row the title is the note colour minus 50 per channel, clamped at 0; the shadow is
    // the title minus 40 and the highlight the title plus 40. Shadow and highlight come from the
    // clamped title: blue 30 gives title 0, shadow 0 and highlight 40, not 30 − 10.
    const struct {
        const char* name;
        TColor note;
        TTitleColors colors;
    } rows[] = {
        {"orange",
         PackColor(200, 100, 30),
         {PackColor(150, 50, 0), PackColor(110, 10, 0), PackColor(190, 90, 40)}},
        {"default note colour",
         DefaultNoteColor,
         {PackColor(147, 183, 91), PackColor(107, 143, 51), PackColor(187, 223, 131)}},
        {"white",
         PackColor(255, 255, 255),
         {PackColor(205, 205, 205), PackColor(165, 165, 165), PackColor(245, 245, 245)}},
        {"black",
         PackColor(0, 0, 0),
         {PackColor(0, 0, 0), PackColor(0, 0, 0), PackColor(40, 40, 40)}},
        {"highlight of a light title clamps",
         PackColor(250, 60, 45),
         {PackColor(200, 10, 0), PackColor(160, 0, 0), PackColor(240, 50, 40)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TitleColorsFor(row.note), row.colors);
    }
}

TEST(TitleFont, KeepsTheWindowFontNameAndElevenPixels) {
    const QFont font = TitleFont();
    // The family name is kept as set, even where the platform substitutes another face when
    // drawing.
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.pixelSize(), 11);
    const QFontMetrics metrics(font);
    // A positive advance shows that some face actually draws the text.
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("Vorn [12]")), 0) << "a face stands in";
    EXPECT_LE(metrics.height(), 16) << "the text must fit the 16-pixel bar";
}

TEST(DrawRectangle, OutlinesTheFirstAndLastColumnsAndRowsAndFillsTheInside) {
    // Corners are x1, y1 inclusive and x2, y2 exclusive: (2, 1) to (7, 5) covers columns 2 to 6
    // and rows 1 to 4. The pen draws the outer ring and the brush fills the rest. In the last row
    // the rectangle covers columns −2 to 2 and rows −1 to 2, so only its right column and bottom
    // row of outline show on the canvas.
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        Art art;
    } rows[] = {
        {"5 x 4",
         2,
         1,
         7,
         5,
         {"........", "..PPPPP.", "..PBBBP.", "..PBBBP.", "..PPPPP.", "........"}},
        {"2 x 2 has no inside", 1, 1, 3, 3, {"....", ".PP.", ".PP.", "...."}},
        {"1 wide is one column", 1, 0, 2, 4, {".P.", ".P.", ".P.", ".P.", "..."}},
        {"partly outside the canvas", -2, -1, 3, 3, {"BBP.", "BBP.", "PPP.", "...."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The canvas takes the size of the expected picture.
        const int width = static_cast<int>(row.art[0].size());
        const int height = static_cast<int>(row.art.size());
        const QImage image = Render(width, height, [&](QPainter& painter) {
            DrawRectangle(painter, row.x1, row.y1, row.x2, row.y2, kPen, kBrush);
        });
        EXPECT_TRUE(Matches(image, row.art));
    }
}

TEST(DrawLines, EachSegmentLeavesOutItsEndPoint) {
    using Pixels = std::set<std::pair<int, int>>;
    // Each segment draws its start but not its end. In a polyline every inner point is still
    // drawn, as the start of the next segment; a closed outline draws its shared first and last
    // point once.
    const struct {
        const char* name;
        std::initializer_list<QPoint> points;
        Pixels pixels;
    } rows[] = {
        {"right", {{1, 1}, {5, 1}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"left", {{5, 1}, {1, 1}}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {"down", {{2, 0}, {2, 3}}, {{2, 0}, {2, 1}, {2, 2}}},
        {"up", {{2, 3}, {2, 0}}, {{2, 3}, {2, 2}, {2, 1}}},
        {"down right", {{0, 0}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}}},
        {"up right", {{2, 10}, {6, 6}}, {{2, 10}, {3, 9}, {4, 8}, {5, 7}}},
        {"up left", {{6, 6}, {3, 3}}, {{6, 6}, {5, 5}, {4, 4}}},
        {"down left", {{6, 2}, {3, 5}}, {{6, 2}, {5, 3}, {4, 4}}},
        {"a -> b -> c draws b but not c",
         {{1, 1}, {4, 1}, {4, 4}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}},
        {"closed outline",
         {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}},
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}},
        {"one point draws nothing", {{2, 2}}, {}},
        {"zero length draws nothing", {{2, 2}, {2, 2}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage image =
            Render(12, 12, [&](QPainter& painter) { DrawLines(painter, row.points, kPen); });
        // Checks both which pixels were touched and that each one has the pen colour.
        EXPECT_EQ(TouchedPixels(image), row.pixels);
        for (const auto& [x, y] : row.pixels)
            EXPECT_EQ(At(image, x, y), kLegend.at('P')) << x << "," << y;
    }
}

TEST(DrawLines, OtherSlopesStepOnePixelPerMajorCoordinateAlongTheLine) {
    // Segments neither horizontal, vertical nor diagonal, in both directions and with either axis
    // as the longer one.
    const std::pair<QPoint, QPoint> segments[] = {
        {{0, 0}, {7, 3}}, {{7, 3}, {0, 0}},  {{1, 9}, {4, 0}},
        {{9, 2}, {0, 6}}, {{0, 5}, {10, 4}}, {{3, 0}, {5, 11}},
    };
    for (const auto& segment : segments) {
        // Named copies, not a structured binding: clang 14 cannot capture bindings in a lambda.
        const QPoint a = segment.first;
        const QPoint b = segment.second;
        SCOPED_TRACE(::testing::Message()
                     << a.x() << "," << a.y() << " -> " << b.x() << "," << b.y());
        const QImage image = Render(12, 12, [&](QPainter& painter) {
            DrawLines(painter, {a, b}, kPen);
        });
        const auto pixels = TouchedPixels(image);
        // On a tie the x axis counts as major; the diagonal cases are in the table above.
        const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
        const int major0 = xMajor ? a.x() : a.y();
        const int major1 = xMajor ? b.x() : b.y();
        // Slope of the minor coordinate per step of the major one, for the ideal line.
        const double slope = xMajor ? static_cast<double>(b.y() - a.y()) / (b.x() - a.x())
                                    : static_cast<double>(b.x() - a.x()) / (b.y() - a.y());
        // One pixel per step along the major axis, with the end left out: 0,0 to 7,3 gives 7
        // pixels.
        EXPECT_EQ(static_cast<int>(pixels.size()), std::abs(major1 - major0));
        EXPECT_TRUE(pixels.count({a.x(), a.y()})) << "start drawn";
        EXPECT_FALSE(pixels.count({b.x(), b.y()})) << "end left out";
        std::set<int> majors;
        for (const auto& [x, y] : pixels) {
            const int major = xMajor ? x : y;
            const int minor = xMajor ? y : x;
            const double ideal = (xMajor ? a.y() : a.x()) + (major - major0) * slope;
            // Every pixel lies within half a pixel of the ideal line at its major coordinate.
            EXPECT_LE(std::abs(minor - ideal), 0.5) << x << "," << y << " strays off the line";
            EXPECT_TRUE(majors.insert(major).second)
                << "two pixels in one step at " << x << "," << y;
            // The major coordinates cover the half-open range from start to end in either
            // direction.
            EXPECT_TRUE(major0 < major1 ? major >= major0 && major < major1
                                        : major <= major0 && major > major1);
        }
    }
}

namespace {

// A 40 x 16 bar on a 41 x 17 canvas: the extra column and row must stay untouched.
const Art kPlainBar = {
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.", //
    "KHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHK.", //
    "KHTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSSSSSSSSHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTSTTTTTTTHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTHHHHHHHHHTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTSK.", //
    "KSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSK.", //
    ".........................................", //
};

// Two horizontal highlight bars with a shadow below and to the right of each; the rolled-up square
// uses the same runs.
const std::vector<TRun> kReadOnlyBars = {
    {6, 6, 4, 'H'}, {6, 9, 4, 'H'}, {7, 7, 4, 'S'}, {7, 10, 4, 'S'}};
// At the right end of a 40-wide bar.
const std::vector<TRun> kOnTopMarks = {{26, 3, 2, 'H'},  {26, 4, 1, 'H'}, {35, 11, 1, 'H'},
                                       {34, 12, 2, 'H'}, {27, 4, 2, 'S'}, {27, 5, 1, 'S'},
                                       {36, 12, 1, 'S'}, {35, 13, 2, 'S'}};
// A 7 x 7 block at columns and rows 5 to 11; it covers every read-only bar run, so it is overlaid
// last.
const std::vector<TRun> kModifiedMark = {{5, 5, 7, 'M'}, {5, 6, 7, 'M'}, {5, 7, 7, 'M'},
                                         {5, 8, 7, 'M'}, {5, 9, 7, 'M'}, {5, 10, 7, 'M'},
                                         {5, 11, 7, 'M'}};

// The bar is always 16 pixels high on a 17-row canvas; a canvas wider than the bar checks that
// nothing is drawn past its right edge.
QImage Bar(int canvasWidth, int width, const TTitleState& state) {
    return Render(canvasWidth, 17,
                  [&](QPainter& painter) { DrawNoteTitle(painter, width, 16, state); });
}

// Every state uses the orange colours of kColors; the title is empty unless given.
TTitleState State(bool readOnly, bool onTop, bool modified, QString title = QString()) {
    TTitleState state;
    state.Colors = kColors;
    state.ReadOnly = readOnly;
    state.OnTop = onTop;
    state.Modified = modified;
    state.Title = std::move(title);
    return state;
}

} // namespace

TEST(DrawNoteTitle, FrameBoxAndMarksForEachFlag) {
    const struct {
        const char* name;
        bool readOnly, onTop, modified;
    } rows[] = {
        {"plain", false, false, false},
        {"read-only", true, false, false},
        {"on top", false, true, false},
        {"modified", false, false, true},
        {"modified covers the read-only bars", true, false, true},
        {"everything", true, true, true},
    };
    // Overlay order matters: the modified block goes last because it covers the read-only bars.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Art expected = kPlainBar;
        if (row.readOnly)
            expected = Overlay(expected, kReadOnlyBars);
        if (row.onTop)
            expected = Overlay(expected, kOnTopMarks);
        if (row.modified)
            expected = Overlay(expected, kModifiedMark);
        EXPECT_TRUE(Matches(Bar(41, 40, State(row.readOnly, row.onTop, row.modified)), expected));
    }
}

// The on-top marks must sit at the same offsets from the right edge whatever the width.
TEST(DrawNoteTitle, OnTopMarksFollowTheRightEdge) {
    const int width = 128;
    const QImage plain = Bar(width, width, State(false, false, false));
    const QImage marked = Bar(width, width, State(false, true, false));
    // Changed pixels are stored relative to the right edge, as x − width.
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x)
            if (At(plain, x, y) != At(marked, x, y))
                changed.insert({x - width, y});
    std::set<std::pair<int, int>> expected;
    // The marks in kOnTopMarks were placed on a 40-wide bar, so 40 is subtracted to get the same
    // relative offsets.
    for (const TRun& run : kOnTopMarks)
        for (int i = 0; i < run.Length; ++i)
            expected.insert({run.X + i - 40, run.Y});
    EXPECT_EQ(changed, expected);
}

namespace {

// What the bar must look like: the bar without text, with the title laid out by Qt from a text
// cell whose top-left corner is (x, 2), in black, clipped to the bar.
QImage ExpectedBar(int canvasWidth, int width, const QString& title, int x) {
    QImage image = Bar(canvasWidth, width, State(false, false, false));
    QPainter painter(&image);
    // Clips to the bar so text past its right edge is cut off, just as the bar must cut it.
    painter.setClipRect(0, 0, width, 16);
    painter.setFont(TitleFont());
    painter.setPen(QColor(0, 0, 0));
    // A 2000 x 100 cell is large enough that only the clip limits the text.
    painter.drawText(QRect(x, 2, 2000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     title);
    painter.end();
    return image;
}

// The columns and rows where the text changed the bar.
QRect InkBounds(const QImage& withText, const QImage& without) {
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the bounds grow
    // from the first changed pixel.
    QRect bounds;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (At(withText, x, y) != At(without, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(DrawNoteTitle, TitleTextPlacement) {
    // The metrics are taken on an image so their resolution matches the images drawn below.
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(TitleFont(), &probe);
    const QString shortTitle = QStringLiteral("Vorn [12]");
    const QString systemTitle = QStringLiteral("System Vorn [12]");
    const QString longTitle = QStringLiteral("System Vorn [12]: a title far wider than its bar");
    const int systemWidth = metrics.horizontalAdvance(systemTitle);
    // With x = (width − textWidth − 12) / 2 + 8, C++ division truncates toward zero, so an odd
    // negative numerator such as −5 gives −2, not −3. The bar is widened by one where needed to
    // make the numerator odd.
    int longBar = 128;
    if ((longBar - metrics.horizontalAdvance(longTitle) - 12) % 2 == 0)
        ++longBar; // an odd negative remainder shows truncation toward zero

    const struct {
        const char* name;
        QString title;
        int width;
    } rows[] = {
        {"fits", shortTitle, 128},
        {"fits, one pixel wider bar", shortTitle, 129},
        {"three pixels too wide starts at 7", systemTitle, systemWidth + 9},
        {"far too wide runs over the box and is clipped", longTitle, longBar},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int textWidth = metrics.horizontalAdvance(row.title);
        // A fitting text is centred in the space left of the 12 pixels taken by the box and
        // margin, offset 8 from the left.
        const int x = (row.width - textWidth - 12) / 2 + 8;
        // Ten extra canvas columns, which the clipped text must not reach.
        const int canvas = row.width + 10;
        const QImage actual = Bar(canvas, row.width, State(false, false, false, row.title));
        const QImage plain = Bar(canvas, row.width, State(false, false, false));

        // The whole image, including the untouched columns, must equal Qt's own layout of the same
        // text.
        EXPECT_TRUE(actual == ExpectedBar(canvas, row.width, row.title, x)) << "x " << x;

        const QRect ink = InkBounds(actual, plain);
        ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
        EXPECT_GE(ink.top(), 2);
        EXPECT_LE(ink.bottom(), 2 + metrics.height() - 1);
        EXPECT_LE(ink.right(), row.width - 1) << "clipped at the right edge";
        // A fitting text's ink starts within 2 pixels of its cell (glyph bearings) and ends by its
        // advance.
        if (textWidth <= row.width - 12) {
            EXPECT_GE(ink.left(), x);
            EXPECT_LE(ink.left(), x + 2);
            EXPECT_LE(ink.right(), x + textWidth);
        } else {
            EXPECT_LT(ink.left(), 8) << "a wide text starts over the box";
        }
    }
}

TEST(DrawNoteTitle, TitleTextIsBlackOnATransparentBackground) {
    // Title colour (200, 150, 100): blending it with black, however much, keeps the channels in
    // the ratio 4 : 3 : 2; text of any other colour, or an opaque background, breaks it.
    TTitleState state = State(false, false, false, QStringLiteral("Vorn [12]"));
    // This note colour gives the title colour (200, 150, 100), 50 less per channel.
    state.Colors = TitleColorsFor(PackColor(250, 200, 150));
    const QImage actual = Bar(128, 128, state);
    state.Title.clear();
    const QImage plain = Bar(128, 128, state);
    const QRgb title = qRgb(200, 150, 100);
    int darkest = 255;
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb after = At(actual, x, y);
            // Only pixels that were plain title colour and changed with the text are checked.
            if (At(plain, x, y) != title || after == title)
                continue;
            ++inked;
            darkest = std::min(darkest, qRed(after));
            // Green must stay 3/4 and blue 1/2 of red, each within 2 for rounding.
            EXPECT_NEAR(qGreen(after), qRed(after) * 3 / 4.0, 2) << x << "," << y;
            EXPECT_NEAR(qBlue(after), qRed(after) / 2.0, 2) << x << "," << y;
        }
    // More than 20 inked pixels shows real text was drawn, not a stray pixel.
    EXPECT_GT(inked, 20);
    EXPECT_LE(darkest, 40) << "the strokes reach (nearly) full black";
}

namespace {

// The rolled-up square on an 18 x 18 canvas.
const Art kPlainSquare = {
    "KKKKKKKKKKKKKKKKK.", //
    "KHHHHHHHHHHHHHHHK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHTTTTTTTTTTTTTSK.", //
    "KHSSSSSSSSSSSSSSK.", //
    "KKKKKKKKKKKKKKKKK.", //
    "..................", //
};

// The same marks as kOnTopMarks on the same rows, shifted 23 columns left to fit the 18-pixel
// square.
const std::vector<TRun> kSquareOnTopMarks = {{3, 3, 2, 'H'},   {3, 4, 1, 'H'},  {12, 11, 1, 'H'},
                                             {11, 12, 2, 'H'}, {4, 4, 2, 'S'},  {4, 5, 1, 'S'},
                                             {13, 12, 1, 'S'}, {12, 13, 2, 'S'}};

} // namespace

TEST(DrawMinimizedTitle, MarksOnlyWhereShown) {
    const struct {
        bool showReadOnly, showOnTop;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "read-only " << row.showReadOnly << ", on top " << row.showOnTop);
        Art expected = kPlainSquare;
        if (row.showOnTop)
            expected = Overlay(expected, kSquareOnTopMarks);
        // Read-only bars are overlaid after the on-top marks, which they do not overlap.
        if (row.showReadOnly)
            expected = Overlay(expected, kReadOnlyBars);
        const QImage image = Render(18, 18, [&](QPainter& painter) {
            // Marks appear only where their flag is passed; the picture is checked on an 18 x 18
            // canvas whose last row and column stay untouched.
            DrawMinimizedTitle(painter, kColors, row.showReadOnly, row.showOnTop);
        });
        EXPECT_TRUE(Matches(image, expected));
    }
}

TEST(DrawSizeGrip, RaisedDiagonalRidges) {
    // A black frame round a 10 x 10 title-coloured inside, crossed by diagonal ridges of highlight
    // then shadow, three columns apart.
    const Art expected = {
        "KKKKKKKKKKKK.", //
        "KTTTTTTTTTTK.", //
        "KTTTTTTTTTHK.", //
        "KTTTTTTTTHSK.", //
        "KTTTTTTTHSTK.", //
        "KTTTTTTHSTHK.", //
        "KTTTTTHSTHSK.", //
        "KTTTTHSTHSTK.", //
        "KTTTHSTHSTHK.", //
        "KTTHSTHSTHSK.", //
        "KTHSTHSTHSTK.", //
        "KKKKKKKKKKKK.", //
        ".............", //
    };
    const QImage image = Render(13, 13, [&](QPainter& painter) { DrawSizeGrip(painter, kColors); });
    EXPECT_TRUE(Matches(image, expected));
}

TEST(NoteDrawing, DrawsAtThePaintersOrigin) {
    // A control painted inside a larger surface: its (0, 0) is wherever the painter puts it.
    const QImage image = Render(20, 20, [&](QPainter& painter) {
        // The grip is drawn after a translation by (3, 2), so it must land at that offset, not at
        // the image origin.
        painter.translate(3, 2);
        DrawSizeGrip(painter, kColors);
    });
    std::set<std::pair<int, int>> expected;
    for (int y = 2; y < 14; ++y)
        for (int x = 3; x < 15; ++x)
            expected.insert({x, y});
    // The grip's 12 x 12 area, columns 3 to 14 and rows 2 to 13, is exactly what was touched.
    EXPECT_EQ(TouchedPixels(image), expected);
    EXPECT_EQ(At(image, 3, 2), kLegend.at('K'));
    // Pixel (5, 12) is grip pixel (2, 10), the first highlight of the bottom ridge row.
    EXPECT_EQ(At(image, 5, 12), kLegend.at('H'));
}
