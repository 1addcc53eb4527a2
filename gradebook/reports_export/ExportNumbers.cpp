/*
 * Rounds figures to cents with ties to even, and writes them as text.
 */
#include "gradebook/reports_export/ExportNumbers.h"

#include "foundation/NumberText.h"

#include <cmath>

namespace gradebook {

double roundCentsHalfEven(double value)
{
    // For an infinity the fraction below would be infinity minus infinity, a NaN.
    if (!std::isfinite(value))
        return value;
    const double scaled = value * 100.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(scaled));
    double rounded = 0;
    // 0.125 gives whole 12, even and kept; 0.375 gives 37, odd, so 38.
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
    else
        rounded = foundation::roundHalfEven(scaled);
    const double cents = rounded / 100.0;
    return cents == 0 ? 0.0 : cents; // no "-0"
}

QString centsHalfEvenText(double value)
{
    return foundation::numberTextWithZero(roundCentsHalfEven(value));
}

} // namespace gradebook
