/*
 * Tests the colour helpers: RGB to HSV on a 0..255 scale and on a unit scale, converting that HSV
 * back to the same bytes, reading hex text into a signed 32-bit value, and moving channels to the
 * web-safe palette. Each table test runs its cases under SCOPED_TRACE, so a failed expectation
 * names its case.
 */
#include "colourpicker/qzColorUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(RGBToHSV255, ScalesHueSaturationAndValueTo255) {
    struct Case {
        const char* Name;
        int R, G, B;
        double H, S, V;
    };
    // Expected values are unit results times 255. Magenta's hue is -1/6, wrapped to 5/6, so 212.5.
    // Dark green's saturation is (100 - 50) / 100 * 255 = 127.5 and its hue is 1/3 * 255 = 85.
    const Case cases[] = {
        {"red", 255, 0, 0, 0, 255, 255},
        {"blue", 0, 0, 255, 170, 255, 255},
        {"grey has no hue", 128, 128, 128, 0, 0, 128},
        {"yellow: red wins the tie", 255, 255, 0, 42.5, 255, 255},
        {"black", 0, 0, 0, 0, 0, 0},
        {"magenta: a negative hue wraps", 255, 0, 255, 212.5, 255, 255},
        {"dark half-saturated green", 50, 100, 50, 85, 127.5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const THSV hsv = RGBToHSV255(c.R, c.G, c.B);
        EXPECT_DOUBLE_EQ(hsv.H, c.H);
        EXPECT_DOUBLE_EQ(hsv.S, c.S);
        EXPECT_DOUBLE_EQ(hsv.V, c.V);
    }
}

TEST(RGBToHSV, IsTheUnitScale) {
    struct Case {
        const char* Name;
        int R, G, B;
        double H, S, V;
    };
    const Case cases[] = {
        {"red", 255, 0, 0, 0, 1, 1},
        {"blue", 0, 0, 255, 2.0 / 3, 1, 1},
        {"grey", 128, 128, 128, 0, 0, 128.0 / 255},
        {"yellow", 255, 255, 0, 1.0 / 6, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const THSV hsv = RGBToHSV(c.R, c.G, c.B);
        EXPECT_DOUBLE_EQ(hsv.H, c.H);
        EXPECT_DOUBLE_EQ(hsv.S, c.S);
        EXPECT_DOUBLE_EQ(hsv.V, c.V);
    }
}

// Covers every level 0..255 of each primary, plus a mix where red and green rise as blue falls
// (level, level, 255 - level).
TEST(RGBToHSV, GoesBackToTheSameBytesForEveryGreyAndPrimaryLevel) {
    for (int level = 0; level <= 255; ++level) {
        SCOPED_TRACE(level);
        for (const TRGBBytes rgb :
             {TRGBBytes{static_cast<uint8_t>(level), 0, 0},
              TRGBBytes{0, static_cast<uint8_t>(level), 0},
              TRGBBytes{0, 0, static_cast<uint8_t>(level)},
              TRGBBytes{static_cast<uint8_t>(level), static_cast<uint8_t>(level),
                        static_cast<uint8_t>(255 - level)}}) {
            const THSV hsv = RGBToHSV(rgb.Red, rgb.Green, rgb.Blue);
            EXPECT_EQ(HSVToRGBBytes(hsv.H, hsv.S, hsv.V), rgb);
        }
    }
}

TEST(HexToInt, ReadsUpToEightDigitsOfEitherCase) {
    struct Case {
        const char* Text;
        int32_t Expected;
    };
    // Any character within the first eight that is not a hex digit makes the whole result 0, as
    // "12G4", " FF" and "0x10" show. Eight F digits fill all 32 bits and read as -1.
    const Case cases[] = {
        {"ff8000", 16744448},
        {"FF8000", 16744448},
        {"FF", 255},
        {"aBc", 0xABC},
        {"12G4", 0},
        {"123456789", 0x12345678}, // the ninth digit is not read
        {"12345678G", 0x12345678}, // nor is a bad ninth character
        {"FFFFFFFF", -1},
        {"80000000", INT32_MIN},
        {"7FFFFFFF", INT32_MAX},
        {"", 0},
        {" FF", 0},
        {"-1", 0},
        {"0x10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(HexToInt(c.Text), c.Expected);
    }
}

TEST(WebSafeColor, MovesEachChannelToTheNearestMultipleOf51) {
    struct Case {
        int R, G, B;
        TRGBBytes Expected;
    };
    // The midpoints between multiples of 51 fall on halves: 25.5 sends 25 to 0 and 26 to 51, and
    // 127.5 sends 127 to 102 and 128 to 153.
    const Case cases[] = {
        {25, 26, 230, {0, 51, 255}},      {127, 128, 0, {102, 153, 0}},
        {255, 255, 255, {255, 255, 255}}, {0, 0, 0, {0, 0, 0}},
        {76, 77, 178, {51, 102, 153}},    {179, 229, 230, {204, 204, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.R << ',' << c.G << ',' << c.B);
        // SplitColor turns the packed result back into bytes, so the check compares all three
        // channels at once.
        EXPECT_EQ(SplitColor(WebSafeColor(c.R, c.G, c.B)), c.Expected);
    }
}

} // namespace
