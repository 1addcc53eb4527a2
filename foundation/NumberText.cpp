#include "foundation/NumberText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace foundation {

namespace {

QString exponentForm(const std::string& digits, int exponent)
{
    QString out = QString::fromLatin1(digits.substr(0, 1));
    if (digits.size() > 1)
        out += u'.' + QString::fromLatin1(digits.substr(1));
    out += u'E';
    out += exponent < 0 ? u'-' : u'+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out += u'0';
    out += QString::number(magnitude);
    return out;
}

} // namespace

QString numberText(double value, Precision precision)
{
    if (precision == Precision::Single)
        value = static_cast<double>(static_cast<float>(value));
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0.0)
        return QStringLiteral("0");

    const int significant = precision == Precision::Single ? 7 : 15;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(value));
    // buffer: d.ddddddde[+-]xx
    const std::string text(buffer);
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString body;
    if (exponent < -4 || exponent >= significant) {
        body = exponentForm(digits, exponent);
    } else if (exponent < 0) {
        body = u'.' + QString(-exponent - 1, u'0') + QString::fromLatin1(digits);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            body = QString::fromLatin1(digits) + QString(static_cast<qsizetype>(whole - digits.size()), u'0');
        } else {
            body = QString::fromLatin1(digits.substr(0, whole)) + u'.' + QString::fromLatin1(digits.substr(whole));
        }
    }
    return value < 0 ? u'-' + body : body;
}

QString numberTextWithZero(double value)
{
    QString text = numberText(value);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, u'0');
    return text;
}

QString signedText(double value, Precision precision)
{
    const QString text = numberText(value, precision);
    return text.startsWith(u'-') ? text : u' ' + text;
}

QString fileNumber(double value, Precision precision)
{
    return signedText(value, precision) + u' ';
}

QString fixedText(double value, int decimals)
{
    QByteArray out;
    appendFixedText(out, value, decimals);
    return QString::fromLatin1(out);
}

namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

} // namespace

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// ".000" to ".999": the point and three decimals of a fixed text with three decimals.
constexpr std::array<std::array<char, 4>, 1000> kThousandths = [] {
    std::array<std::array<char, 4>, 1000> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                    static_cast<char>('0' + i % 10)};
    return table;
}();

// Writes the decimal digits of a whole number at p, two at a time; returns the end. The digits
// are counted first and written in place: building them aside and copying them costs a library
// call per number.
char* writeDigits(char* p, unsigned long long n)
{
    int count = 1;
    for (unsigned long long bound = 10; count < 20 && n >= bound; bound *= 10)
        ++count;
    char* const end = p + count;
    char* d = end;
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        *--d = kDigitPairs[pair + 1];
        *--d = kDigitPairs[pair];
    }
    if (n >= 10) {
        *--d = kDigitPairs[n * 2 + 1];
        *--d = kDigitPairs[n * 2];
    } else {
        *--d = static_cast<char>('0' + n);
    }
    return end;
}

// The values writeFixedText leaves to the library: infinities, NaN and whole numbers too large
// for a fraction. Kept out of line, so that the common path stays a leaf without a frame.
[[gnu::noinline, gnu::cold]] char* writeFixedTextByLibrary(char* p, double value, int decimals)
{
    if (!std::isfinite(value)) {
        const QByteArray text = numberText(value).toLatin1();
        std::memcpy(p, text.constData(), static_cast<std::size_t>(text.size()));
        return p + text.size();
    }
    const int written = std::snprintf(p, kFixedTextRoom, "%.*f", decimals, value);
    return p + std::clamp(written, 0, kFixedTextRoom - 1);
}

} // namespace

char* writeFixedText(char* p, double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    const double power = kPowersOfTen[decimals];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * power;
    // 2^52 and above no fraction is left to round; NaN fails the comparison.
    if (!(scaled < 4503599627370496.0))
        return writeFixedTextByLibrary(p, value, decimals);
    // Below 2^52 the conversion truncates, which is the floor here; no library call in the
    // session-log writer's innermost loop.
    const auto whole = static_cast<unsigned long long>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    // At a half the product's exact rounding error decides; halves themselves go away from zero.
    // The comparison is added, not branched on: in a column of times it goes either way at random.
    unsigned long long n = whole + static_cast<unsigned long long>(fraction > 0.5);
    if (fraction == 0.5 && std::fma(magnitude, power, -scaled) >= 0)
        ++n;

    if (value < 0 && n != 0)
        *p++ = '-';
    if (decimals == 0)
        return writeDigits(p, n);
    // The three decimals of the log's times get constant divisors.
    if (decimals == 3) {
        // Below a hundred seconds the numbers fit 32 bits, whose divisions by constants are
        // shorter; the decimals come whole from a table.
        if (n < 100000) {
            const auto thousandths = static_cast<std::uint32_t>(n);
            const std::uint32_t units = thousandths / 1000;
            const std::uint32_t rest = thousandths - units * 1000;
            // One or two digits, chosen without a branch for the same reason as above.
            const std::size_t pair = static_cast<std::size_t>(units) * 2;
            const bool two = units >= 10;
            p[0] = two ? kDigitPairs[pair] : kDigitPairs[pair + 1];
            p[1] = kDigitPairs[pair + 1];
            p += 1 + static_cast<int>(two);
            std::memcpy(p, kThousandths[rest].data(), 4);
            return p + 4;
        }
        const auto rest = static_cast<std::size_t>(n % 1000);
        p = writeDigits(p, n / 1000);
        *p++ = '.';
        *p++ = static_cast<char>('0' + rest / 100);
        const std::size_t pair = (rest % 100) * 2;
        *p++ = kDigitPairs[pair];
        *p++ = kDigitPairs[pair + 1];
        return p;
    }
    const auto unit = static_cast<unsigned long long>(power);
    unsigned long long rest = n % unit;
    p = writeDigits(p, n / unit);
    *p++ = '.';
    for (int i = decimals - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return p + decimals;
}

void appendFixedText(QByteArray& out, double value, int decimals)
{
    char buffer[kFixedTextRoom];
    out.append(buffer, writeFixedText(buffer, value, decimals) - buffer);
}

char* writeFileNumber(char* p, double value, Precision precision)
{
    if (precision == Precision::Single)
        value = static_cast<double>(static_cast<float>(value));
    const double magnitude = std::fabs(value);
    const double limit = precision == Precision::Single ? 1e7 : 1e11;
    if (std::isfinite(value) && magnitude < limit) {
        char* const start = p;
        *p++ = value < 0 ? '-' : ' ';
        const double whole = std::floor(magnitude);
        if (whole == magnitude) {
            p = writeDigits(p, static_cast<unsigned long long>(whole));
            *p++ = ' ';
            return p;
        }
        // Thousandths: the double nearest to n / 1000 prints as that decimal at 15 digits.
        const long long n = std::llround(magnitude * 1000.0);
        if (precision == Precision::Double && magnitude >= 0.001 && static_cast<double>(n) / 1000.0 == magnitude) {
            const unsigned long long integral = static_cast<unsigned long long>(n) / 1000;
            const unsigned long long thousandths = static_cast<unsigned long long>(n) % 1000;
            if (integral != 0)
                p = writeDigits(p, integral);
            *p++ = '.';
            *p++ = static_cast<char>('0' + thousandths / 100);
            if (thousandths % 100 != 0) {
                *p++ = static_cast<char>('0' + thousandths / 10 % 10);
                if (thousandths % 10 != 0)
                    *p++ = static_cast<char>('0' + thousandths % 10);
            }
            *p++ = ' ';
            return p;
        }
        p = start;
    }
    const QByteArray text = fileNumber(value, precision).toLatin1();
    std::memcpy(p, text.constData(), static_cast<std::size_t>(text.size()));
    return p + text.size();
}

void appendFileNumber(QByteArray& out, double value, Precision precision)
{
    char buffer[kFileNumberRoom];
    out.append(buffer, writeFileNumber(buffer, value, precision) - buffer);
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {

// Keeps the longest prefix of `s` that reads as a number; returns its length.
std::size_t numberPrefix(const std::string& s, bool& hasDigits)
{
    std::size_t i = 0;
    hasDigits = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        hasDigits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            hasDigits = true;
        }
    }
    if (!hasDigits)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const std::size_t digitsFrom = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
        if (j > digitsFrom)
            i = j;
    }
    return i;
}

// For a number text (digits, an optional point, an optional exponent) that a double cannot
// hold: whether it is too large rather than too small, from the decimal place of its first
// significant digit.
bool beyondRangeIsLarge(std::string_view number)
{
    long long place = 0; // the power of ten of the first significant digit
    bool found = false;
    long long integerDigits = 0;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != '.' && number[i] != 'e'; ++i) {
        if (found)
            ++integerDigits;
        else if (number[i] != '0')
            found = true;
    }
    if (found) {
        place = integerDigits;
    } else if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && number[i] != 'e'; ++i) {
            --place;
            if (number[i] != '0') {
                found = true;
                break;
            }
        }
    }
    if (!found)
        return false; // zero is never out of range
    const std::size_t e = number.find('e');
    if (e == std::string_view::npos)
        return place > 0;
    std::size_t j = e + 1;
    const bool negativeExponent = j < number.size() && number[j] == '-';
    if (j < number.size() && (number[j] == '+' || number[j] == '-'))
        ++j;
    constexpr long long kFar = 1'000'000'000; // well past either end of the range
    long long exponent = 0;
    for (; j < number.size(); ++j)
        exponent = std::min(exponent * 10 + (number[j] - '0'), kFar);
    return place + (negativeExponent ? -exponent : exponent) > 0;
}

double parsePrefix(std::string s, std::size_t length)
{
    s.resize(length);
    for (char& c : s) {
        if (c == 'd' || c == 'D' || c == 'E')
            c = 'e';
    }
    std::size_t start = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        start = 1;
    }
    double value = 0.0;
    const auto result = std::from_chars(s.data() + start, s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = beyondRangeIsLarge(std::string_view(s).substr(start)) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

} // namespace

double val(const QString& text)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        s.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01');
    }
    bool hasDigits = false;
    const std::size_t length = numberPrefix(s, hasDigits);
    if (!hasDigits)
        return 0.0;
    return parsePrefix(s, length);
}

bool isNumeric(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    std::string s;
    for (const QChar c : trimmed) {
        if (c.unicode() >= 0x80)
            return false;
        s.push_back(static_cast<char>(c.unicode()));
    }
    bool hasDigits = false;
    return numberPrefix(s, hasDigits) == s.size() && hasDigits;
}

std::optional<double> typedNumber(const QString& text)
{
    if (!isNumeric(text))
        return std::nullopt;
    const double value = val(text);
    if (!(std::fabs(value) <= kLargestTypedNumber))
        return std::nullopt;
    return value;
}

bool isWithinTypedRange(const QString& text)
{
    return std::fabs(val(text)) <= kLargestTypedNumber;
}

} // namespace foundation
