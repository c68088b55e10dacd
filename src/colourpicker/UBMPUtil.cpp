/*
 * Builds the colour picker's gradient pictures as raw 24-bit bytes. The large planes are computed
 * into one shared off-screen buffer, which BeginPlaneBuffer fills with a copy of the target
 * picture; each plane is then copied back onto the picture in one pass. The narrow sliders are
 * written straight into their own picture with SetPixel. HSV planes work out channel factors from
 * hue and saturation, then multiply them by the value for each pixel, while RGB planes write the
 * three bytes directly. Plane fills return false until BeginPlaneBuffer succeeds, and again after
 * EndPlaneBuffer.
 */
#include "colourpicker/UBMPUtil.h"

#include "storage/UConvert.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kPlaneSize = 256;
constexpr int kSliderWidth = 32;

// Row size rounded up to a multiple of four bytes: width 5 gives 15 bytes, padded to 16, while
// width 32 gives exactly 96.
int StrideOf(int width) {
    return (width * 3 + 3) / 4 * 4;
}

// The one plane buffer, laid out like the picture it was prepared for.
struct TPlaneBuffer {
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    std::vector<uint8_t> Bits;
};
// Empty until BeginPlaneBuffer succeeds; Prepared tests only for emptiness.
TPlaneBuffer PlaneBuffer;

bool Prepared() {
    return !PlaneBuffer.Bits.empty();
}

// Fills the buffer through rgbAt(x, yUp) and copies it onto the picture in one go, clipped to
// the smaller of the two.
template <class TRgbAt>
bool FillPlane(TBitmap24& bitmap, TRgbAt rgbAt) {
    if (!Prepared())
        return false;
    // Only the bottom-left 256 x 256 of the buffer is written; in a larger picture the other bytes
    // stay as they were copied in.
    for (int yUp = 0; yUp < kPlaneSize; ++yUp) {
        // Rows count upwards from the bottom of the picture.
        uint8_t* row = PlaneBuffer.Bits.data() +
                       static_cast<size_t>(PlaneBuffer.Height - 1 - yUp) * PlaneBuffer.Stride;
        for (int x = 0; x < kPlaneSize; ++x) {
            const TRGBBytes rgb = rgbAt(x, yUp);
            row[x * 3] = rgb.Red;
            row[x * 3 + 1] = rgb.Green;
            row[x * 3 + 2] = rgb.Blue;
        }
    }
    const int height = std::min(PlaneBuffer.Height, bitmap.Height);
    const size_t rowBytes = static_cast<size_t>(std::min(PlaneBuffer.Width, bitmap.Width)) * 3;
    // With equal strides and rows spanning the full picture width, one memcpy moves every row,
    // padding included; otherwise each row is copied on its own, at the smaller width times three
    // bytes.
    if (bitmap.Stride == PlaneBuffer.Stride && rowBytes == static_cast<size_t>(bitmap.Width) * 3) {
        std::memcpy(bitmap.Bits.data(), PlaneBuffer.Bits.data(),
                    static_cast<size_t>(height) * bitmap.Stride);
        return true;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.Bits.data() + static_cast<size_t>(y) * bitmap.Stride,
                    PlaneBuffer.Bits.data() + static_cast<size_t>(y) * PlaneBuffer.Stride,
                    rowBytes);
    return true;
}

template <class TColorAt>
bool FillSlider(TBitmap24& bitmap, TColorAt colorAt) {
    // Writes columns 0 to 31 of rows 0 to 255, with i = 0 on row 255; no plane buffer is needed.
    if (bitmap.Width < kSliderWidth || bitmap.Height < kPlaneSize)
        return false;
    for (int i = 0; i < kPlaneSize; ++i) {
        const TRGBBytes rgb = SplitColor(colorAt(i));
        for (int x = 0; x < kSliderWidth; ++x)
            bitmap.SetPixel(x, kPlaneSize - 1 - i, rgb);
    }
    return true;
}

TRGBBytes Bytes(int red, int green, int blue) {
    return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

// HSVToRGB scales every channel by the value: each is v, v (1 - s), v (1 - s f) or
// v (1 - s (1 - f)). The planes compute the factors once per column and multiply by the value
// per pixel, with the same operations in the same order as HSVToRGBBytes, so the bytes are the
// same; calling it for each of the 65,536 pixels would take several times as long.
struct TUnitRGB {
    double R = 1;
    double G = 1;
    double B = 1;
};

// Returns the channel factors for hue h and saturation s, so a pixel is these times its value.
// Zero saturation gives equal factors, a grey. Hue 1 folds to 0, which keeps the sector between 0
// and 5. Example, h = 0.5 and s = 1: 6h = 3, so the sector is 3 and f = 0, giving {0, 1, 1}; at v
// = 1 that becomes bytes 0, 255, 255.
TUnitRGB PerValue(double h, double s) {
    if (s == 0)
        return {1, 1, 1};
    if (h == 1)
        h = 0;
    const double h6 = 6 * h;
    const int i = static_cast<int>(h6);
    const double f = h6 - i;
    const double p = 1 - s;
    const double q = 1 - s * f;
    const double t = 1 - s * (1 - f);
    switch (i) {
    case 1:
        return {q, 1, p};
    case 2:
        return {p, 1, t};
    case 3:
        return {p, q, 1};
    case 4:
        return {t, p, 1};
    case 5:
        return {1, p, q};
    default:
        return {1, t, p};
    }
}

// Rounds half to even before clamping: 0.5 gives 127.5, which becomes 128.
uint8_t UnitToByte(double unit) {
    return static_cast<uint8_t>(std::clamp(RoundHalfEven(unit * 255), 0.0, 255.0));
}

TRGBBytes TimesValue(const TUnitRGB& factors, double v) {
    return {UnitToByte(v * factors.R), UnitToByte(v * factors.G), UnitToByte(v * factors.B)};
}

} // namespace

// Negative sizes become zero, and the bytes start at zero, which is a black picture.
TBitmap24::TBitmap24(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)), Stride(StrideOf(Width)),
      Bits(static_cast<size_t>(Stride) * Height, 0) {}

TRGBBytes TBitmap24::Pixel(int x, int y) const {
    const uint8_t* p = Bits.data() + static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

void TBitmap24::SetPixel(int x, int y, TRGBBytes rgb) {
    uint8_t* p = Bits.data() + static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * 3;
    p[0] = rgb.Red;
    p[1] = rgb.Green;
    p[2] = rgb.Blue;
}

// Refuses any picture the plane fills would overrun: one smaller than 256 x 256, one whose byte
// vector is shorter than Stride times Height, or one whose stride is shorter than a row.
bool BeginPlaneBuffer(const TBitmap24& bitmap) {
    if (bitmap.Width < kPlaneSize || bitmap.Height < kPlaneSize ||
        bitmap.Bits.size() < static_cast<size_t>(bitmap.Stride) * bitmap.Height ||
        bitmap.Stride < bitmap.Width * 3)
        return false;
    PlaneBuffer.Width = bitmap.Width;
    PlaneBuffer.Height = bitmap.Height;
    PlaneBuffer.Stride = bitmap.Stride;
    PlaneBuffer.Bits.assign(bitmap.Bits.begin(),
                            bitmap.Bits.begin() +
                                static_cast<std::ptrdiff_t>(bitmap.Stride) * bitmap.Height);
    return true;
}

// Returns to the empty state, so every plane fill returns false until the next successful
// BeginPlaneBuffer.
void EndPlaneBuffer() {
    PlaneBuffer = {};
}

bool FillPlaneForHue(TBitmap24& bitmap, double h) {
    // Column x has saturation x / 255 under the fixed hue, so the 256 PerValue calls happen here,
    // and each pixel only multiplies by its row's value y / 255.
    std::array<TUnitRGB, kPlaneSize> columns;
    for (int x = 0; x < kPlaneSize; ++x)
        columns[static_cast<size_t>(x)] = PerValue(h, x / 255.0);
    return FillPlane(bitmap, [&columns](int x, int y) {
        return TimesValue(columns[static_cast<size_t>(x)], y / 255.0);
    });
}

bool FillPlaneForSaturation(TBitmap24& bitmap, double s) {
    std::array<TUnitRGB, kPlaneSize> columns;
    for (int x = 0; x < kPlaneSize; ++x)
        columns[static_cast<size_t>(x)] = PerValue(x / 255.0, s);
    return FillPlane(bitmap, [&columns](int x, int y) {
        return TimesValue(columns[static_cast<size_t>(x)], y / 255.0);
    });
}

// Hue and saturation both change across this picture, so there is no column table, and PerValue
// runs once per pixel.
bool FillPlaneForValue(TBitmap24& bitmap, double v) {
    return FillPlane(bitmap,
                     [v](int x, int y) { return TimesValue(PerValue(x / 255.0, y / 255.0), v); });
}

bool FillPlaneForRed(TBitmap24& bitmap, uint8_t red) {
    return FillPlane(bitmap, [red](int x, int y) { return Bytes(red, x, y); });
}

bool FillPlaneForGreen(TBitmap24& bitmap, uint8_t green) {
    return FillPlane(bitmap, [green](int x, int y) { return Bytes(x, green, y); });
}

bool FillPlaneForBlue(TBitmap24& bitmap, uint8_t blue) {
    return FillPlane(bitmap, [blue](int x, int y) { return Bytes(x, y, blue); });
}

bool FillHueSlider(TBitmap24& bitmap, double s, double v) {
    // Row i from the bottom gets hue i / 255 at the fixed saturation and value.
    return FillSlider(bitmap, [s, v](int i) { return HSVToColor(i / 255.0, s, v); });
}

bool FillSaturationSlider(TBitmap24& bitmap, double h, double v) {
    return FillSlider(bitmap, [h, v](int i) { return HSVToColor(h, i / 255.0, v); });
}

bool FillValueSlider(TBitmap24& bitmap, double h, double s) {
    return FillSlider(bitmap, [h, s](int i) { return HSVToColor(h, s, i / 255.0); });
}

bool FillRedSlider(TBitmap24& bitmap, uint8_t green, uint8_t blue) {
    return FillSlider(bitmap, [green, blue](int i) { return PackColor(i, green, blue); });
}

bool FillGreenSlider(TBitmap24& bitmap, uint8_t red, uint8_t blue) {
    return FillSlider(bitmap, [red, blue](int i) { return PackColor(red, i, blue); });
}

bool FillBlueSlider(TBitmap24& bitmap, uint8_t red, uint8_t green) {
    return FillSlider(bitmap, [red, green](int i) { return PackColor(red, green, i); });
}
