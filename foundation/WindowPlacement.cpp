#include "foundation/WindowPlacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace foundation {

namespace {

// Along one side: the least move that puts [start, start + length) inside [low, high), or
// `low` where the length does not fit.
int inside(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect keepWholeAndClear(const QRect& window, const QRect& area, const QRect& keepClear)
{
    if (area.isEmpty())
        return window;
    QRect whole = window;
    whole.moveLeft(inside(window.left(), window.width(), area.left(), area.right() + 1));
    whole.moveTop(inside(window.top(), window.height(), area.top(), area.bottom() + 1));
    if (keepClear.isEmpty() || !whole.intersects(keepClear))
        return whole;

    // Below, right of, above and left of the rectangle kept clear: the nearest of those that is
    // whole on the area. Below and right come first, where the windows placed from the bar go.
    QRect below = whole;
    below.moveTop(keepClear.bottom() + 1);
    QRect right = whole;
    right.moveLeft(keepClear.right() + 1);
    QRect above = whole;
    above.moveBottom(keepClear.top() - 1);
    QRect left = whole;
    left.moveRight(keepClear.left() - 1);
    std::optional<QRect> nearest;
    int nearestDistance = 0;
    for (const QRect& candidate : std::array{below, right, above, left}) {
        if (!area.contains(candidate) || candidate.intersects(keepClear))
            continue;
        const int distance = std::abs(candidate.left() - window.left()) + std::abs(candidate.top() - window.top());
        if (!nearest || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest.value_or(whole);
}

} // namespace foundation
