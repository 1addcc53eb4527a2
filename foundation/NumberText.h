#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace foundation {

// The number texts of the course files, independent of the user's locale: a full stop as
// decimal separator, no leading "0" before it (.5, -.5), whole values without a point, up to
// 15 significant digits for doubles and 7 for single-precision values.
// Values whose decimal exponent is below -4 or at least the number of significant digits are
// written in the files' exponent form: mantissa, "E", sign and at least two digits
// (1E-05, 1.5E+20, single precision 1E+07). The readers below accept that form.
enum class Precision { Double, Single };

// The plain text: 2.5 -> "2.5", -1 -> "-1", 0.25 -> ".25".
[[nodiscard]] QString numberText(double value, Precision precision = Precision::Double);
// The plain text with a "0" before a bare point, as the gradebook shows and exports numbers:
// 0.25 -> "0.25", -0.5 -> "-0.5", 2.5 -> "2.5".
[[nodiscard]] QString numberTextWithZero(double value);

// The signed form: a blank before a value that is not negative (a minus sign otherwise), and
// for fileNumber, the form of the numbers in the course files, one blank after: 2 -> " 2 ".
[[nodiscard]] QString signedText(double value, Precision precision = Precision::Double);
[[nodiscard]] QString fileNumber(double value, Precision precision = Precision::Double);

// The fixed form of a "0.000"-style pattern: rounded to `decimals` places, at least one
// digit before the point, no blanks: 0 -> "0.000", 12.5 -> "12.500", -0.25 -> "-0.250".
// Halves go away from zero (.0625 -> "0.063"); a value that rounds to zero has no sign.
[[nodiscard]] QString fixedText(double value, int decimals);

// fileNumber and fixedText appended to a byte buffer as ASCII, for writers of large files;
// the texts are the same, whole numbers and short fractions without a detour through QString.
void appendFileNumber(QByteArray& out, double value, Precision precision = Precision::Double);
void appendFixedText(QByteArray& out, double value, int decimals);

// The same texts written at p, which must have room for kFileNumberRoom or kFixedTextRoom
// characters; they return the end of what they wrote.
inline constexpr int kFileNumberRoom = 64;
inline constexpr int kFixedTextRoom = 400;
char* writeFileNumber(char* p, double value, Precision precision = Precision::Double);
char* writeFixedText(char* p, double value, int decimals);

// The texts of writeFixedThousandths below a hundred seconds, laid out as the little-endian
// words they are stored with: ".000" .. ".999", and the seconds 0 .. 99 as one or two digits.
inline constexpr std::array<std::uint32_t, 1000> kPointThousandths = [] {
    std::array<std::uint32_t, 1000> table{};
    for (unsigned n = 0; n < table.size(); ++n)
        table[n] = '.' | (('0' + n / 100) << 8) | (('0' + n / 10 % 10) << 16) | (('0' + n % 10) << 24);
    return table;
}();
inline constexpr std::array<std::uint16_t, 100> kSecondDigits = [] {
    std::array<std::uint16_t, 100> table{};
    for (unsigned n = 0; n < table.size(); ++n)
        table[n] = static_cast<std::uint16_t>(n < 10 ? '0' + n : ('0' + n / 10) | (('0' + n % 10) << 8));
    return table;
}();

// writeFixedText(p, value, 3) for the values large files hold by the million (times from 0 to
// 100 seconds), as one word of eight bytes: the text, then two or three bytes past its end.
// Returns the text's length, or 0 for a value that goes the long way (writeFixedText). A caller
// that writes the same time twice keeps the word instead of reading back what it stored: a read
// of bytes that several stores just wrote has to wait for all of them.
inline int fixedThousandthsWord(double value, std::uint64_t& word)
{
    // As whole numbers, the bits of the values from 0 to 100 are the ones below a hundred's:
    // negative values (with their sign bit), NaN and infinity all lie above. -0, which rounds to
    // no sign, is taken as 0.
    constexpr std::uint64_t kHundred = std::bit_cast<std::uint64_t>(100.0);
    constexpr std::uint64_t kNegativeZero = std::uint64_t{1} << 63;
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (bits >= kHundred) {
        if (bits != kNegativeZero)
            return 0;
        bits = 0;
    }
    // Below 2^-11 (0.00049) every value rounds to 0 thousandths. From there the value is
    // mantissa * 2^-shift with a shift of 46 to 63; its thousandths, rounded with halves away
    // from zero, come from the exact product in whole numbers, without a detour through
    // floating point: the product is cut to halves of a thousandth, one half is added, and the
    // last bit is dropped.
    constexpr std::uint64_t kTiny = std::bit_cast<std::uint64_t>(0x1p-11);
    unsigned n = 0;
    if (bits >= kTiny) {
        const auto exponent = static_cast<unsigned>(bits >> 52);
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const unsigned halvesShift = 1074 - exponent; // the shift less one: 45 to 62
        n = static_cast<unsigned>((((mantissa * 1000) >> halvesShift) + 1) >> 1); // below 2^63 before the shift
    }
    if (n > 99999) // 99.9995 and above: a third digit before the point
        return 0;
    const unsigned units = n / 1000;
    const unsigned rest = n - units * 1000;
    const bool two = units >= 10;
    if constexpr (std::endian::native == std::endian::little) {
        word = kSecondDigits[units] | (static_cast<std::uint64_t>(kPointThousandths[rest]) << (two ? 16 : 8));
    } else {
        std::array<char, sizeof word> bytes{};
        bytes[0] = static_cast<char>('0' + (two ? units / 10 : units));
        bytes[1] = static_cast<char>('0' + units % 10);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[1 + static_cast<std::size_t>(two) + i] = static_cast<char>(kPointThousandths[rest] >> (8 * i));
        std::memcpy(&word, bytes.data(), sizeof word);
    }
    return 5 + static_cast<int>(two);
}

// writeFixedText(p, value, 3), inline for the times of fixedThousandthsWord, which are stored as
// one word of eight bytes, the last two or three past the text's end.
inline char* writeFixedThousandths(char* p, double value)
{
    std::uint64_t word = 0;
    const int size = fixedThousandthsWord(value, word);
    if (size == 0)
        return writeFixedText(p, value, 3);
    std::memcpy(p, &word, sizeof word);
    return p + size;
}

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] double roundHalfEven(double value);

// The leading number of a text, as the course files' readers take it: blanks, tabs and line feeds are
// skipped anywhere, then an optional sign, digits with an optional point and an optional
// exponent (E or D); reading stops at the first other character; no number gives 0.
[[nodiscard]] double val(const QString& text);

// True when the text, blanks around it aside, is a single decimal number.
[[nodiscard]] bool isNumeric(const QString& text);

// The largest magnitude of a typed score, point value, cap or count: 99999, the largest number
// that five typed characters (the widest of these boxes) hold without an exponent, and so the
// largest that the settings' key filter lets anyone type. A larger value that a double holds
// (1e308) is still no sound score: the points of a question are summed over 1000 questions and
// 99 sessions, and the class average over 4000 students, and such sums overflow to infinity.
// Up to this bound a question is worth at most 199998 (any plus correct answer), a session
// about 2e8, and a term total or a class average about 2e10 (the sum inside the average about
// 8e13): finite, and so short that the files' plain forms (15 significant digits) and the fixed
// "0.00" forms print each of them in whole digits, without an exponent, to its last decimal.
inline constexpr double kLargestTypedNumber = 99999.0;

// The number a typed text holds: one decimal number (isNumeric) whose magnitude is at most
// kLargestTypedNumber. Any other text, a value beyond that bound among them (1e308, 1e400), is
// not a number.
[[nodiscard]] std::optional<double> typedNumber(const QString& text);

// Whether a typed text that is stored as typed stays a sound number where it is scored: its
// leading number (val) lies within kLargestTypedNumber.
[[nodiscard]] bool isWithinTypedRange(const QString& text);

} // namespace foundation
