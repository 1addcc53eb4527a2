// Number texts of the files: val and isNumeric on any text, and the formatters on any value.
// A printed value reads back to a value that prints the same (15 significant digits for
// doubles, 7 for single precision), and the fast byte writers give the texts of the plain ones.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"

#include <QRegularExpression>

#include <cmath>

using foundation::Precision;

namespace {

void checkPrinted(double value, Precision precision)
{
    // Single precision prints the value as a float; a double beyond the float range is infinite there.
    if (precision == Precision::Single)
        value = static_cast<double>(static_cast<float>(value));
    const QString text = foundation::numberText(value, precision);
    if (!std::isfinite(value))
        return;
    fuzz::check(foundation::isNumeric(text), "a printed number is not numeric");
    // The largest doubles print as 1.79769313486232E+308, above the largest double, and that
    // text reads as an overflow, which stays infinite: no round trip for them.
    if (std::fabs(value) > 1.79769313486231e308)
        return;
    const double back = foundation::val(text);
    if (!std::isfinite(back))
        fuzz::fail("a printed finite number reads back as infinite or NaN", text.toLatin1(),
                   foundation::numberText(back).toLatin1());
    fuzz::checkEqual(text, foundation::numberText(back, precision), "a printed number reads back to another");

    // The byte writer's short cuts give the text of the plain formatter.
    QByteArray fast;
    foundation::appendFileNumber(fast, value, precision);
    fuzz::checkEqual(foundation::fileNumber(value, precision).toLatin1(), fast, "appendFileNumber and fileNumber differ");
    fuzz::checkEqual((value < 0 ? QString() : QStringLiteral(" ")) + text + u' ',
                     foundation::fileNumber(value, precision), "fileNumber is not the text between its blanks");
}

void checkFixed(double value, int decimals)
{
    const QString text = foundation::fixedText(value, decimals);
    if (!std::isfinite(value) || std::fabs(value) * std::pow(10.0, decimals) >= 4503599627370496.0)
        return;
    // Digits, a point and exactly `decimals` digits after it; a value that rounds to zero has no sign.
    const qsizetype point = text.indexOf(u'.');
    fuzz::check(decimals == 0 ? point < 0 : point >= 1 && text.size() - point - 1 == decimals,
                "fixedText has the wrong number of decimals");
    fuzz::check(!text.startsWith(u'-') || foundation::val(text) != 0, "fixedText wrote a signed zero");
    const double back = foundation::val(text);
    const double step = std::pow(10.0, -decimals);
    fuzz::check(std::fabs(back - value) <= step / 2 * (1 + 1e-9) + std::fabs(value) * 1e-15,
                "fixedText rounded to a value more than half a step away");
}

void checkRounding(double value)
{
    if (!std::isfinite(value))
        return;
    const double r = foundation::roundHalfEven(value);
    fuzz::check(r == std::floor(r), "roundHalfEven gave a fraction");
    const double diff = std::fabs(r - value);
    fuzz::check(diff <= 0.5, "roundHalfEven went more than a half away");
    if (diff == 0.5)
        fuzz::check(std::fmod(r, 2.0) == 0.0, "roundHalfEven broke a tie to an odd number");
}

void checkText(const QString& text)
{
    const double value = foundation::val(text);
    if (foundation::isNumeric(text))
        fuzz::check(!std::isnan(value), "a numeric text reads as NaN");
    // Without an exponent, a number of fewer than 300 characters cannot leave the double range.
    const bool exponent = text.contains(u'e', Qt::CaseInsensitive) || text.contains(u'd', Qt::CaseInsensitive);
    if (!exponent && text.size() < 300)
        fuzz::check(std::isfinite(value), "a short number without an exponent read as infinite");
    // A negative exponent never makes a number larger than its mantissa.
    const QString trimmed = text.trimmed();
    const qsizetype e = trimmed.indexOf(QRegularExpression(QStringLiteral("[EeDd]-")));
    if (foundation::isNumeric(trimmed) && e > 0) {
        const double mantissa = foundation::val(trimmed.left(e));
        if (std::isfinite(mantissa) && !(std::fabs(value) <= std::fabs(mantissa)))
            fuzz::fail("a negative exponent made a number larger", trimmed.toLatin1(),
                       foundation::numberText(value).toLatin1());
    }
    checkPrinted(value, Precision::Double);
    checkPrinted(value, Precision::Single);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes 0-7: a double as it lies in memory; byte 8: the decimals; the rest: a text.
    if (size < 9)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[8] % 10;
    const QString text = foundation::fromAnsi(fuzz::bytesOf(data + 9, size - 9));

    checkPrinted(value, Precision::Double);
    checkPrinted(value, Precision::Single);
    checkFixed(value, decimals);
    checkRounding(value);
    checkText(text);
    return 0;
}
