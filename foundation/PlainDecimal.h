#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace foundation {

namespace plain_decimal_detail {

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxLength = 40;
inline constexpr int kMaxDigits = 15;
inline constexpr int kMaxFraction = 22;

inline bool isDigit(char16_t c)
{
    return static_cast<unsigned>(c) - unsigned{'0'} < 10u;
}

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c) - unsigned{'0'} < 10u;
}

// The rare long text, in straight runs of digits: leading zeros (before and after the point) are
// not significant digits, every later digit is. A run longer than the digit limit wraps the
// mantissa but is refused before it is used.
template <typename Char>
inline bool readLong(const Char* p, const Char* const end, double& value)
{
    const auto size = end - p;
    if (size == 0 || size > kMaxLength)
        return false;
    bool negative = false;
    if (*p == Char('-') || *p == Char('+')) {
        negative = *p == Char('-');
        ++p;
    }
    const Char* const numberStart = p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    while (p < end && *p == Char('0'))
        ++p;
    for (; p < end && isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + (static_cast<unsigned>(*p) - unsigned{'0'});
    bool anyDigit = p > numberStart;
    int fraction = 0;
    if (p < end && *p == Char('.')) {
        const Char* const fractionStart = ++p;
        if (mantissa == 0) {
            while (p < end && *p == Char('0'))
                ++p;
        }
        for (; p < end && isDigit(*p); ++p, ++digits)
            mantissa = mantissa * 10 + (static_cast<unsigned>(*p) - unsigned{'0'});
        fraction = static_cast<int>(p - fractionStart);
        anyDigit = anyDigit || fraction > 0;
    }
    if (p != end || !anyDigit || digits > kMaxDigits || fraction > kMaxFraction)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Nearly every number is a few characters: at most 15 after the sign hold at most 15 digits and
// at most 14 after the point, so they need no count of either.
template <typename Char>
inline bool read(const Char* const begin, const Char* const end, double& value)
{
    const Char* p = begin;
    bool negative = false;
    if (p < end && (*p == Char('-') || *p == Char('+'))) {
        negative = *p == Char('-');
        ++p;
    }
    if (end - p > kMaxDigits) [[unlikely]]
        return readLong(begin, end, value);
    std::uint64_t mantissa = 0;
    const Char* const digits = p;
    while (p < end && isDigit(*p))
        mantissa = mantissa * 10 + (static_cast<unsigned>(*p++) - unsigned{'0'});
    bool anyDigit = p != digits;
    std::ptrdiff_t fraction = 0;
    if (p < end && *p == Char('.')) {
        const Char* const fractionStart = ++p;
        while (p < end && isDigit(*p))
            mantissa = mantissa * 10 + (static_cast<unsigned>(*p++) - unsigned{'0'});
        fraction = p - fractionStart;
        anyDigit = anyDigit || fraction > 0;
    }
    if (p != end || !anyDigit)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace plain_decimal_detail

// Session logs hold numbers by the million, nearly all of them short decimals ("12.500", "3").
// plainDecimal reads those straight from their characters: an optional sign, digits with at most
// one point and at least one digit, nothing else (the caller trims the blanks around them), at
// most 40 characters, 15 significant digits and 22 digits after the point. Such a text is an
// exact integer over an exact power of ten, and their quotient is the correctly rounded value:
// the same double val() gives for the text. Anything else is false and `value` is left as it
// was, for the caller to hand the text to val() or isNumeric(). Inline: readers call it for
// every cell.
inline bool plainDecimal(QByteArrayView trimmed, double& value)
{
    return plain_decimal_detail::read(trimmed.data(), trimmed.data() + trimmed.size(), value);
}

inline bool plainDecimal(QStringView trimmed, double& value)
{
    return plain_decimal_detail::read(trimmed.utf16(), trimmed.utf16() + trimmed.size(), value);
}

} // namespace foundation
