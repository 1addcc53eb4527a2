/*
 * Plain arithmetic on window sizes and positions in twips: where the two chart windows open, which
 * sizes a resize may keep, and how a window is brought back onto the screen. The functions keep no
 * state and do not call each other. Where a variant is passed in, it picks between the two
 * windows' rules, and the caller gets the result back to apply.
 */
#include "polling/results/ChartPlacement.h"

#include "polling/results/ChartController.h"

#include <algorithm>

namespace polling {

TwipsRect ChartPlacement::load(ChartVariant variant, const StoredPlacement& stored, qint32 histogramTop,
                               int screenWidth, const TwipsRect& current)
{
    TwipsRect rect = current;
    const bool sizeInRange = stored.width >= kMinWidth && stored.width <= kMaxWidth && stored.height >= kMinHeight
                             && stored.height <= kMaxHeight;
    // Width and height stand or fall together: a stored 8000 by 5000 is refused for its height and
    // opens at 6405 by 5700.
    rect.width = sizeInRange ? stored.width : kMinWidth;
    rect.height = sizeInRange ? stored.height : kMinHeight;

    if (variant == ChartVariant::Results) {
        if (stored.top >= 1)
            rect.top = stored.top;
        else
            rect.top = histogramTop != -1 ? histogramTop : 0;
        // Needs the width settled above, so that the window's right edge meets the screen's.
        rect.left = stored.left >= 1 ? stored.left : screenWidth - rect.width;
    } else {
        if (stored.top > 0)
            rect.top = stored.top;
        if (stored.left > 0)
            rect.left = stored.left;
    }
    return rect;
}

ChartSize ChartPlacement::clamp(ChartVariant variant, int width, int height)
{
    const bool narrow = width < kMinWidth;
    const bool low = height < kMinHeight;
    // 6000 by 8000 becomes the fixed 6405 by 5700 for the results window, but 6405 by 8000 for the
    // compare window.
    const bool fixed = variant == ChartVariant::Results ? (narrow || low) : (narrow && low);
    if (fixed)
        return {kMinWidth, kMinHeight, true};
    return {qBound(kMinWidth, width, kMaxWidth), qBound(kMinHeight, height, kMaxHeight), false};
}

double ChartPlacement::controlScale(const ChartSize& size)
{
    const double across = static_cast<double>(size.width) / kMinWidth;
    const double down = static_cast<double>(size.height) / kMinHeight;
    return std::max(1.0, std::min(across, down));
}

TwipsRect ChartPlacement::wholeOn(const TwipsRect& rect, const TwipsRect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return rect;
    TwipsRect whole = rect;
    // The outer max has the last word, so a window wider than the area lands on area.left instead
    // of beyond it.
    whole.left = std::max(area.left, std::min(rect.left, area.right() - rect.width));
    whole.top = std::max(area.top, std::min(rect.top, area.bottom() - rect.height));
    return whole;
}

int ChartPlacement::pullLeft(int left, int width, int screenWidth)
{
    return left > screenWidth - width ? screenWidth - width : left;
}

TwipsRect ChartPlacement::compareOpening(int storedTop, int storedLeft, const TwipsRect& results,
                                         const TwipsRect& compare)
{
    TwipsRect rect = compare;
    // One stored value alone is not enough here, while load takes each by itself.
    if (storedTop > 0 && storedLeft > 0) {
        rect.top = storedTop;
        rect.left = storedLeft;
    } else {
        rect.top = results.top + results.height;
        rect.left = results.left;
    }
    return rect;
}

} // namespace polling
