/*
 * Checks ToValidUtf8, which these tests require to turn any byte string into valid UTF-8.
 * Well-formed UTF-8 sequences must pass through byte for byte. Every other byte must be read on
 * its own as a Windows-1252 character and encoded again. A table of hand-written rows covers the
 * edges, a per-byte check fixes the 0x80–0x9F range, and a seeded random test uses Qt's UTF-8
 * decoder to confirm that the output is valid, that a second pass changes nothing and that valid
 * input is left alone.
 */
#include "storage/UTextEncoding.h"

#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// Each row pairs input bytes with the exact expected output. A sequence that is overlong, a
// surrogate, above U+10FFFF or cut short is not kept as a unit: each of its bytes, the lead byte
// included, becomes a character of its own. For example, the three-byte overlong row yields three
// characters.
TEST(ToValidUtf8, KeepsUtf8AndReadsEveryOtherByteAsWindows1252) {
    const struct {
        const char* Name;
        // Bytes is a std::string, so rows built with the s suffix keep their embedded NUL bytes; a
        // plain literal would end at the first NUL.
        std::string Bytes;
        std::string Expected;
    } rows[] = {
        {"empty", "", ""},
        {"ASCII with CR LF and NUL", "a\0b\r\n"s, "a\0b\r\n"s},
        {"letters of every length", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"edges of the well-formed ranges",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F"
         "\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F"
         "\xBF\xBF"},
        {"Windows text", "\x93Quoted\x94 \x96 5 \x80 caf\xE9",
         "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 5 \xE2\x82\xAC caf\xC3\xA9"},
        {"A0 and FF", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"stray byte between UTF-8 letters", "\xC3\xA9\x80\xC3\xA9",
         "\xC3\xA9\xE2\x82\xAC\xC3\xA9"},
        {"lead byte followed by ASCII",
         "\xC3"
         "A",
         "\xC3\x83"
         "A"},
        {"lone continuation bytes", "\xBF\x80", "\xC2\xBF\xE2\x82\xAC"},
        // E2 82 cut short: a-circumflex, then the low quote of 82.
        {"three-byte sequence cut at the end", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},
        {"four-byte sequence cut at the end", "\xF0\x9F\x98", "\xC3\xB0\xC5\xB8\xCB\x9C"},
        {"overlong two bytes", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"lead bytes that never start a sequence", "\xF5\xFE", "\xC3\xB5\xC3\xBE"},
    };
    for (const auto& row : rows) {
        // Names the failing row in the test output, since the loop otherwise gives no hint which
        // entry broke.
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ToValidUtf8(row.Bytes), row.Expected);
    }
}

// Only the 32 bytes from 0x80 to 0x9F are checked here, because this is the range where
// Windows-1252 differs from reading a byte as the code point of the same number.
TEST(ToValidUtf8, EachByteFrom80To9FIsItsWindows1252Character) {
    // Windows reads the five undefined bytes as the C1 controls of the same number.
    const char16_t expected[32] = {
        u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
        u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
    };
    // The expected character for a byte sits at index byte - 0x80, so 0x80 maps to expected[0] and
    // 0x9F maps to expected[31].
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        SCOPED_TRACE(byte);
        const std::string utf8 = ToValidUtf8(std::string(1, static_cast<char>(byte)));
        // The output is decoded and compared as one QChar, so the test checks the character
        // produced rather than its UTF-8 byte layout.
        EXPECT_EQ(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                  QString(QChar(expected[byte - 0x80])));
    }
}

// Qt's own decoder is the judge: what comes out is valid UTF-8, and valid UTF-8 goes through
// unchanged, for random texts of every kind of code point and random bytes alike.
TEST(ToValidUtf8, RandomTextsAndBytes) {
    // A fixed seed makes every run draw the same texts, so a failure can be reproduced from the
    // trace index.
    std::mt19937 random(1252);
    // Returns a uniform value from 0 to n - 1, so n must be at least 1.
    const auto below = [&](uint32_t n) {
        return std::uniform_int_distribution<uint32_t>(0, n - 1)(random);
    };
    const auto isValid = [](const std::string& bytes) {
        // A fresh stateless decoder per call keeps errors from carrying over between checks, and a
        // sequence cut off at the end counts as an error instead of waiting for more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoded text is thrown away; only the error flag after decoding the whole input
        // matters.
        [[maybe_unused]] const QString text = utf8(QByteArrayView(bytes.data(), bytes.size()));
        return !utf8.hasError();
    };
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        QString text;
        // Draws 0 to 11 code points, so an empty text is tested too.
        for (uint32_t n = below(12); n > 0; --n) {
            // Any code point but a surrogate, from each length of UTF-8 alike.
            const uint32_t limits[] = {0x80, 0x800, 0x10000, 0x110000};
            // A length class is picked first and then a value below its limit, so one-byte code
            // points are drawn about as often as four-byte ones. A value may still fall into a
            // shorter class.
            char32_t code = below(limits[below(4)]);
            // Surrogate code points cannot be encoded in UTF-8, so they are replaced with an ASCII
            // letter.
            if (code >= 0xD800 && code <= 0xDFFF)
                code = U'x';
            text += QString::fromUcs4(&code, 1);
        }
        // toStdString encodes as UTF-8, which gives a valid byte string to feed through unchanged.
        const std::string valid = text.toStdString();
        EXPECT_EQ(ToValidUtf8(valid), valid);

        std::string bytes;
        for (uint32_t n = below(16); n > 0; --n)
            bytes += static_cast<char>(below(2) == 0 ? 0x80 + below(0x80) : below(0x100));
        const std::string repaired = ToValidUtf8(bytes);
        EXPECT_TRUE(isValid(repaired)) << testing::PrintToString(bytes);
        // A second pass must change nothing, since the first output is already valid.
        EXPECT_EQ(ToValidUtf8(repaired), repaired);
        // The input must come back unchanged exactly when Qt already judges it valid UTF-8, and be
        // changed whenever it is not.
        EXPECT_EQ(isValid(bytes), repaired == bytes) << testing::PrintToString(bytes);
    }
}

} // namespace
