#pragma once

namespace polling {

// A rectangle in twips (1/1440 inch), the unit in which the windows' places are designed and
// SCREENMASTER.INI keeps them.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    [[nodiscard]] int right() const { return left + width; }
    [[nodiscard]] int bottom() const { return top + height; }
    bool operator==(const TwipsRect&) const = default;
};

} // namespace polling
