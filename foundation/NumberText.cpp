#include "foundation/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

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

QString NumberText(double value, Precision precision)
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

QString StrNumber(double value, Precision precision)
{
    const QString text = NumberText(value, precision);
    return text.startsWith(u'-') ? text : u' ' + text;
}

QString FileNumber(double value, Precision precision)
{
    return StrNumber(value, precision) + u' ';
}

double RoundHalfEven(double value)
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

double parsePrefix(std::string s, std::size_t length)
{
    s.resize(length);
    for (char& c : s) {
        if (c == 'd' || c == 'D')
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
        value = HUGE_VAL;
    return negative ? -value : value;
}

} // namespace

double Val(const QString& text)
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

bool IsNumeric(const QString& text)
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

} // namespace foundation
