/*
 * Tests the plane and slider painters by reading back corner and per-pixel colours from freshly
 * created 24-bit pictures. Plane fills work only between a successful BeginPlaneBuffer and the
 * matching EndPlaneBuffer, which PlaneBufferFor brackets around each picture, while slider fills
 * need no buffer. A plane occupies a 256 by 256 area and a slider a 32 by 256 strip; pictures
 * below those sizes are refused with false. Coordinates are read through At so expected values can
 * be written with y counting up from the bottom row.
 */
#include "colourpicker/UBMPUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Prepares the one plane buffer for a picture and frees it again at the end of the test.
class PlaneBufferFor {
public:
    explicit PlaneBufferFor(const TBitmap24& bitmap) : Ready(BeginPlaneBuffer(bitmap)) {}
    ~PlaneBufferFor() { EndPlaneBuffer(); }
    // False when BeginPlaneBuffer refused the picture; every test asserts it before filling, since
    // fills without a buffer return false.
    const bool Ready;
};

constexpr TRGBBytes kBlack{0, 0, 0};
constexpr TRGBBytes kWhite{255, 255, 255};
constexpr TRGBBytes kRed{255, 0, 0};

// Pixels addressed as the pictures are described: x to the right, y upwards from the bottom.
TRGBBytes At(const TBitmap24& bitmap, int x, int yUp) {
    // Pixel rows run top-down, so in a 256-high picture yUp 0 reads row 255 and yUp 255 reads row
    // 0.
    return bitmap.Pixel(x, bitmap.Height - 1 - yUp);
}

// For the HSV planes the bottom row is value 0, which is why both bottom corners are black in
// every hue and saturation case.
TEST(PlaneFill, CornersOfEachMode) {
    struct Case {
        const char* Name;
        std::function<bool(TBitmap24&)> Fill;
        TRGBBytes BottomLeft, BottomRight, TopLeft, TopRight;
    };
    // The value 0.5 case expects 128, so 0.5 × 255 = 127.5 is rounded up rather than truncated.
    const Case cases[] = {
        {"hue 0: saturation across, value up", [](TBitmap24& b) { return FillPlaneForHue(b, 0); },
         kBlack, kBlack, kWhite, kRed},
        {"hue 1/3", [](TBitmap24& b) { return FillPlaneForHue(b, 1.0 / 3); }, kBlack, kBlack,
         kWhite, TRGBBytes{0, 255, 0}},
        {"saturation 1: hue across, value up",
         [](TBitmap24& b) { return FillPlaneForSaturation(b, 1); }, kBlack, kBlack, kRed, kRed},
        {"saturation 0 is grey throughout",
         [](TBitmap24& b) { return FillPlaneForSaturation(b, 0); }, kBlack, kBlack, kWhite, kWhite},
        {"value 1: hue across, saturation up", [](TBitmap24& b) { return FillPlaneForValue(b, 1); },
         kWhite, kWhite, kRed, kRed},
        {"value 0.5", [](TBitmap24& b) { return FillPlaneForValue(b, 0.5); },
         TRGBBytes{128, 128, 128}, TRGBBytes{128, 128, 128}, TRGBBytes{128, 0, 0},
         TRGBBytes{128, 0, 0}},
        {"red 200: green across, blue up", [](TBitmap24& b) { return FillPlaneForRed(b, 200); },
         TRGBBytes{200, 0, 0}, TRGBBytes{200, 255, 0}, TRGBBytes{200, 0, 255},
         TRGBBytes{200, 255, 255}},
        {"green 100: red across, blue up", [](TBitmap24& b) { return FillPlaneForGreen(b, 100); },
         TRGBBytes{0, 100, 0}, TRGBBytes{255, 100, 0}, TRGBBytes{0, 100, 255},
         TRGBBytes{255, 100, 255}},
        {"blue 50: red across, green up", [](TBitmap24& b) { return FillPlaneForBlue(b, 50); },
         TRGBBytes{0, 0, 50}, TRGBBytes{255, 0, 50}, TRGBBytes{0, 255, 50},
         TRGBBytes{255, 255, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new picture and buffer per case, so no case can see pixels or buffer state left by the
        // one before.
        TBitmap24 plane(256, 256);
        const PlaneBufferFor buffer(plane);
        ASSERT_TRUE(buffer.Ready);
        ASSERT_TRUE(c.Fill(plane));
        EXPECT_EQ(At(plane, 0, 0), c.BottomLeft);
        EXPECT_EQ(At(plane, 255, 0), c.BottomRight);
        EXPECT_EQ(At(plane, 0, 255), c.TopLeft);
        EXPECT_EQ(At(plane, 255, 255), c.TopRight);
    }
}

// With red fixed at 17, green must equal x and blue must equal yUp at every pixel; x and yUp stay
// below 256 so the uint8_t casts are exact.
TEST(PlaneFill, EveryPixelOfAnRGBPlaneHoldsItsCoordinates) {
    TBitmap24 plane(256, 256);
    const PlaneBufferFor buffer(plane);
    ASSERT_TRUE(buffer.Ready);
    ASSERT_TRUE(FillPlaneForRed(plane, 17));
    // Mismatches are counted rather than asserted per pixel, so a broken fill reports one failure
    // instead of 65536.
    int wrong = 0;
    for (int yUp = 0; yUp < 256; ++yUp)
        for (int x = 0; x < 256; ++x)
            if (!(At(plane, x, yUp) ==
                  TRGBBytes{17, static_cast<uint8_t>(x), static_cast<uint8_t>(yUp)}))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

// The plane is compared pixel by pixel with HSVToRGBBytes itself, so any rounding in the fill must
// match the conversion exactly.
TEST(PlaneFill, EveryPixelOfAnHSVPlaneIsTheHSVConversionOfItsPlace) {
    enum Plane { Hue, Saturation, Value };
    for (const Plane plane : {Hue, Saturation, Value}) {
        // The fixed values include 0, 1/6 and 1 so the edges of the conversion's ranges are
        // exercised as well as interior values.
        for (const double fixed : {0.0, 0.1, 1.0 / 6, 0.5, 0.77, 1.0}) {
            SCOPED_TRACE(testing::Message() << "plane " << plane << ", fixed " << fixed);
            TBitmap24 picture(256, 256);
            const PlaneBufferFor buffer(picture);
            ASSERT_TRUE(buffer.Ready);
            ASSERT_TRUE(plane == Hue          ? FillPlaneForHue(picture, fixed)
                        : plane == Saturation ? FillPlaneForSaturation(picture, fixed)
                                              : FillPlaneForValue(picture, fixed));
            int wrong = 0;
            for (int yUp = 0; yUp < 256; ++yUp) {
                for (int x = 0; x < 256; ++x) {
                    // Dividing by 255 rather than 256 makes column 255 and row 255 reach exactly
                    // 1.
                    const double across = x / 255.0;
                    const double up = yUp / 255.0;
                    const TRGBBytes expected = plane == Hue ? HSVToRGBBytes(fixed, across, up)
                                               : plane == Saturation
                                                   ? HSVToRGBBytes(across, fixed, up)
                                                   : HSVToRGBBytes(across, up, fixed);
                    if (!(At(picture, x, yUp) == expected))
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The second fill must overwrite every pixel of the first: at (10, 20) only blue changes, from 0
// to 255.
TEST(PlaneFill, RefillsTheSamePictureWithANewFixedComponent) {
    TBitmap24 plane(256, 256);
    const PlaneBufferFor buffer(plane);
    ASSERT_TRUE(buffer.Ready);
    ASSERT_TRUE(FillPlaneForBlue(plane, 0));
    ASSERT_TRUE(FillPlaneForBlue(plane, 255));
    EXPECT_EQ(At(plane, 10, 20), (TRGBBytes{10, 20, 255}));
}

// In a 300 by 280 picture the plane fills the bottom-left 256 by 256: row 279 is its bottom (yUp
// 0) and row 24 = 280 - 1 - 255 is its top, while rows 0 to 23 and columns 256 to 299 are not
// written.
TEST(PlaneFill, ATallerPictureHasThePlaneAtItsBottom) {
    TBitmap24 plane(300, 280);
    const PlaneBufferFor buffer(plane);
    ASSERT_TRUE(buffer.Ready);
    ASSERT_TRUE(FillPlaneForGreen(plane, 9));
    EXPECT_EQ(plane.Pixel(0, 279), (TRGBBytes{0, 9, 0}));
    EXPECT_EQ(plane.Pixel(255, 24), (TRGBBytes{255, 9, 255}));
    EXPECT_EQ(plane.Pixel(299, 0), kBlack) << "outside the plane the picture stays";
}

// The 32 by 256 entry is slider-sized, which is too narrow for a plane; EndPlaneBuffer is still
// called after each refusal, as PlaneBufferFor would.
TEST(PlaneBuffer, RefusesPicturesTooSmallForAPlane) {
    for (const auto& [width, height] : {std::pair{255, 256}, {256, 255}, {0, 0}, {32, 256}}) {
        SCOPED_TRACE(testing::Message() << width << 'x' << height);
        const TBitmap24 small(width, height);
        EXPECT_FALSE(BeginPlaneBuffer(small));
        EndPlaneBuffer();
    }
}

// The inner scope ends the buffer, so the fills below run with no prepared buffer.
TEST(PlaneBuffer, FillsWithoutAPreparedBufferLeaveThePictureAlone) {
    TBitmap24 plane(256, 256);
    {
        const PlaneBufferFor buffer(plane);
        ASSERT_TRUE(buffer.Ready);
    }
    EXPECT_FALSE(FillPlaneForRed(plane, 255));
    EXPECT_FALSE(FillPlaneForHue(plane, 0));
    // The top-right pixel would be red or white after a successful fill; black shows the picture
    // was left untouched.
    EXPECT_EQ(At(plane, 255, 255), kBlack);
}

// No plane buffer is prepared here: slider fills do not depend on it.
TEST(Slider, HueSliderIsRedAtTheBottomAndAtTheTop) {
    TBitmap24 strip(32, 256);
    ASSERT_TRUE(FillHueSlider(strip, 1, 1));
    for (int x = 0; x < 32; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(strip, x, 0), kRed);
        EXPECT_EQ(At(strip, x, 255), kRed);
    }
    // Row 85 is hue 85/255 = 1/3, pure green; row 170 is 2/3, pure blue.
    EXPECT_EQ(At(strip, 0, 85), (TRGBBytes{0, 255, 0})) << "a third of the way up is green";
    EXPECT_EQ(At(strip, 31, 170), (TRGBBytes{0, 0, 255})) << "two thirds up is blue";
}

// Row 100 traces the interpolation: the saturation slider at saturation 100/255 with value 1 gives
// green and blue 255 × (1 - 100/255) = 155, and the value slider gives red 100.
TEST(Slider, EachRunsFromItsMinimumAtTheBottomToItsMaximumAtTheTop) {
    struct Case {
        const char* Name;
        std::function<bool(TBitmap24&)> Fill;
        TRGBBytes Bottom, Row100, Top;
    };
    const Case cases[] = {
        {"saturation at hue 0, value 1", [](TBitmap24& b) { return FillSaturationSlider(b, 0, 1); },
         kWhite, TRGBBytes{255, 155, 155}, kRed},
        {"value at hue 0, saturation 1", [](TBitmap24& b) { return FillValueSlider(b, 0, 1); },
         kBlack, TRGBBytes{100, 0, 0}, kRed},
        {"red at green 10, blue 20", [](TBitmap24& b) { return FillRedSlider(b, 10, 20); },
         TRGBBytes{0, 10, 20}, TRGBBytes{100, 10, 20}, TRGBBytes{255, 10, 20}},
        {"green at red 10, blue 20", [](TBitmap24& b) { return FillGreenSlider(b, 10, 20); },
         TRGBBytes{10, 0, 20}, TRGBBytes{10, 100, 20}, TRGBBytes{10, 255, 20}},
        {"blue at red 10, green 20", [](TBitmap24& b) { return FillBlueSlider(b, 10, 20); },
         TRGBBytes{10, 20, 0}, TRGBBytes{10, 20, 100}, TRGBBytes{10, 20, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap24 strip(32, 256);
        ASSERT_TRUE(c.Fill(strip));
        for (const int x : {0, 31}) {
            EXPECT_EQ(At(strip, x, 0), c.Bottom);
            EXPECT_EQ(At(strip, x, 100), c.Row100);
            EXPECT_EQ(At(strip, x, 255), c.Top);
        }
    }
}

// Row 0 is the top of the strip, where red reaches 255 with green and blue at 255, hence white;
// column 32 keeps the initial black.
TEST(Slider, WritesOnlyTheLeft32Columns) {
    TBitmap24 wide(40, 256);
    ASSERT_TRUE(FillRedSlider(wide, 255, 255));
    EXPECT_EQ(wide.Pixel(31, 0), kWhite);
    EXPECT_EQ(wide.Pixel(32, 0), kBlack);
}

TEST(Slider, RefusesPicturesSmallerThan32By256) {
    for (const auto& [width, height] : {std::pair{31, 256}, {32, 255}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << width << 'x' << height);
        TBitmap24 small(width, height);
        EXPECT_FALSE(FillHueSlider(small, 1, 1));
        EXPECT_FALSE(FillBlueSlider(small, 1, 1));
    }
}

} // namespace
