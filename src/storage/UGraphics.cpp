/*
 * Converts between packed colours, byte triples and HSV. An HSV value goes through HSVToRGB to
 * unit channels, is rounded to bytes by HSVToRGBBytes and packed by PackColor with red in the low
 * byte; RandomColor and ShiftColor build on that same packing.
 */
#include "storage/UGraphics.h"

#include "storage/UConvert.h"
#include "storage/URandom.h"

#include <algorithm>

// Red comes from bits 0 to 7, green from 8 to 15 and blue from 16 to 23; any higher bits are
// dropped.
TRGBBytes SplitColor(TColor color) {
    const auto bits = static_cast<uint32_t>(color);
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits & 0xFF00) >> 8),
            static_cast<uint8_t>((bits & 0xFF0000) >> 16)};
}

// Each channel is masked to 8 bits, so 256 becomes 0 instead of spilling into the next channel;
// callers clamp first.
TColor PackColor(int red, int green, int blue) {
    return static_cast<TColor>((static_cast<uint32_t>(red) & 0xFF) |
                               ((static_cast<uint32_t>(green) & 0xFF) << 8) |
                               ((static_cast<uint32_t>(blue) & 0xFF) << 16));
}

// All three inputs are taken in 0 .. 1. Example: h = 0.5, s = 1, v = 1 gives h6 = 3, i = 3, f = 0,
// so p = 0, q = 1 and the result is (0, 1, 1). A hue of exactly 1 is folded to 0 so that i stays
// within 0 .. 5.
TRGBUnit HSVToRGB(double h, double s, double v) {
    if (s == 0)
        return {v, v, v};
    if (h == 1)
        h = 0;
    const double h6 = 6 * h;
    const int i = static_cast<int>(h6);
    const double f = h6 - i;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    case 5:
        return {v, p, q};
    default: // 0; a hue outside 0 .. 1 is no caller's
        return {v, t, p};
    }
}

TRGBBytes HSVToRGBBytes(double h, double s, double v) {
    const TRGBUnit rgb = HSVToRGB(h, s, v);
    const auto toByte = [](double unit) {
        // Ties go to the even number: 0.5 * 255 = 127.5 becomes 128.
        return static_cast<uint8_t>(std::clamp(RoundHalfEven(unit * 255), 0.0, 255.0));
    };
    return {toByte(rgb.R), toByte(rgb.G), toByte(rgb.B)};
}

TColor HSVToColor(double h, double s, double v) {
    const TRGBBytes bytes = HSVToRGBBytes(h, s, v);
    return PackColor(bytes.Red, bytes.Green, bytes.Blue);
}

TColor RandomColor() {
    const double hue = RandomFloat();
    // RandomFloat stays below 1, so saturation lies in (0.25, 1] and value in (0.5, 1]: no colour
    // comes out grey or dark.
    const double saturation = 1 - 0.75 * RandomFloat();
    const double value = 1 - 0.5 * RandomFloat();
    return HSVToColor(hue, saturation, value);
}

TColor ShiftColor(TColor color, int amount) {
    // Truncating div and mod, so a system colour (negative) gives negative channels, clamped.
    const int red = color % 256;
    const int green = (color / 256) % 256;
    const int blue = ((color / 256) / 256) % 256;
    // Example: a channel of 250 shifted by 10 clamps to 255; shifted by -300 it clamps to 0.
    const auto shifted = [amount](int channel) { return std::clamp(channel + amount, 0, 255); };
    return PackColor(shifted(red), shifted(green), shifted(blue));
}
