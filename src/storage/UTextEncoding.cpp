#include "storage/UTextEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Windows-1252 from 80 to 9F; A0 to FF are the same code points as the bytes.
constexpr std::array<char32_t, 32> kWindows1252High{
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

uint8_t ByteAt(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at `at`, 0 when there is none
// (Unicode's table of well-formed byte sequences: no overlong forms, no surrogates, nothing
// above U+10FFFF).
size_t SequenceLength(std::string_view bytes, size_t at) {
    const uint8_t lead = ByteAt(bytes, at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t low = 0x80; // the range of the second byte
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        else if (lead == 0xED)
            high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    const uint8_t second = ByteAt(bytes, at + 1);
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(ByteAt(bytes, at + i)))
            return 0;
    }
    return length;
}

// One byte read as Windows-1252, written in UTF-8: two bytes below U+0800, three above.
void AppendWindows1252(std::string& out, uint8_t byte) {
    const char32_t code = byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte};
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

} // namespace

std::string ToValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0) {
            AppendWindows1252(out, ByteAt(bytes, at));
            ++at;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}
