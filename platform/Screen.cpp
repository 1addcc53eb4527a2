/*
 * Converts between twips and pixels, rounding to the nearest whole number.
 */
#include "platform/Screen.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;

} // namespace

int twipsToPixels(double twips, int logicalDpi)
{
    // At 96 dpi, 100 twips are 6.67 pixels, which gives 7.
    return static_cast<int>(std::lround(twips * logicalDpi / kTwipsPerInch));
}

int pixelsToTwips(int pixels, int logicalDpi)
{
    if (logicalDpi <= 0)
        return 0;
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / logicalDpi));
}

} // namespace platform
