/*
 * Parses integers and booleans from text, reading a leading '$' as hexadecimal. It also offers
 * case folding, comparison and trimming that touch only ASCII. TryStrToInt and TryStrToInt64 share
 * ParseHex and ParseDecimal, and StrToInt and StrToBool wrap the Try forms and throw EConvertError
 * on failure. Hexadecimal text fills the whole bit width unsigned and is then reinterpreted as
 * signed, so "$FFFFFFFF" gives -1 as an int32.
 */
#include "storage/UConvert.h"

#include <cmath>
#include <limits>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Hexadecimal digits into at most `bits` bits; false on an empty text, a stray character or
// an overflow.
bool ParseHex(std::string_view digits, int bits, uint64_t& value) {
    if (digits.empty())
        return false;
    // A shift by 64 is undefined, so the full width is spelled out; for 32 bits the limit is
    // 0xFFFFFFFF.
    const uint64_t limit = bits == 64 ? std::numeric_limits<uint64_t>::max() : (1ULL << bits) - 1;
    value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        // A value above limit>>4 cannot take another digit: for 32 bits, "$100000000" stops at its
        // ninth digit because 0x10000000 exceeds 0x0FFFFFFF. Leading zeros keep the value small
        // and still pass.
        if (digit < 0 || value > (limit >> 4))
            return false;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return true;
}

// Decimal digits with an optional sign within [min, max].
bool ParseDecimal(std::string_view text, int64_t min, int64_t max, int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    // Eighteen digits reach at most 999999999999999999, below the int64 maximum; the sign has
    // already been stripped before the count.
    if (text.size() <= 18) { // cannot overflow 64 bits: no checks per digit
        int64_t result = 0;
        for (const char c : text) {
            if (!IsDigit(c))
                return false;
            result = result * 10 + (c - '0');
        }
        if (negative)
            result = -result;
        if (result < min || result > max)
            return false;
        value = result;
        return true;
    }
    // Accumulate as a negative number so that the minimum itself fits.
    int64_t result = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
        const int digit = c - '0';
        // This is result*10 - digit >= min, rearranged so it cannot overflow. For example, with
        // digit 8 the bound is -922337203685477580, and a result of exactly that becomes the
        // minimum itself.
        if (result < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return false;
        result = result * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" accumulates to the minimum, which has no positive counterpart.
        if (result == std::numeric_limits<int64_t>::min())
            return false;
        result = -result;
    }
    if (result < min || result > max)
        return false;
    value = result;
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
    if (!text.empty() && text.front() == '$') {
        uint64_t bits = 0;
        if (!ParseHex(text.substr(1), 32, bits))
            return false;
        // The 32 bits are reinterpreted, not range-checked, so any eight hex digits are accepted.
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return true;
    }
    int64_t result = 0;
    if (!ParseDecimal(text, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max(), result))
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    if (!text.empty() && text.front() == '$') {
        uint64_t bits = 0;
        if (!ParseHex(text.substr(1), 64, bits))
            return false;
        value = static_cast<int64_t>(bits);
        return true;
    }
    return ParseDecimal(text, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max(), value);
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

bool TryStrToBool(std::string_view text, bool& value) {
    // "True" and "False" match in any letter case.
    if (SameTextAscii(text, "True") || SameTextAscii(text, "False")) {
        value = SameTextAscii(text, "True");
        return true;
    }
    std::string_view digits = text;
    const bool hex = !digits.empty() && digits.front() == '$';
    if (hex) {
        digits.remove_prefix(1);
    } else if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    // No number is built, so digits of any length are accepted: any non-zero digit gives true, and
    // "-0" or "$000" give false.
    bool nonZero = false;
    for (const char c : digits) {
        if (hex ? HexDigit(c) < 0 : !IsDigit(c))
            return false;
        nonZero = nonZero || c != '0';
    }
    value = nonZero;
    return true;
}

bool StrToBool(std::string_view text) {
    bool value = false;
    if (!TryStrToBool(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless a
    // caller changed it; this program never does.
    return std::nearbyint(value);
}

std::string LowerCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z are folded; every other byte must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

template <class TIsBlank>
std::string_view TrimWhere(std::string_view text, TIsBlank isBlank) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view Trim(std::string_view text) {
    // Every octet up to the space counts as blank, control characters included; the unsigned cast
    // keeps bytes of 0x80 and above from counting.
    return TrimWhere(text, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string_view TrimBlanks(std::string_view text) {
    return TrimWhere(text, [](char c) { return c == ' ' || c == '\t'; });
}
