#pragma once

#include "polling/results/ResultsViews.h"

#include <array>

namespace polling {

// The colours of the five bars A to E: the fronts and the raised sides.
struct ChartScheme {
    std::array<Rgb, 5> fronts{};
    std::array<Rgb, 5> sides{};

    // CHARTTYPE "1": a colour of its own per answer, the side like the front.
    [[nodiscard]] static ChartScheme multiColor();
    // CHARTTYPE "2": one pale blue with a darker side.
    [[nodiscard]] static ChartScheme monochrome();
    // The correct answer green, every other bar dark red; a bar outside 0..4 marks none.
    [[nodiscard]] static ChartScheme highlight(int bar);
    // What a window starts with before its first scheme; never seen on the screen.
    [[nodiscard]] static ChartScheme pale();

    bool operator==(const ChartScheme&) const = default;
};

// The colours of the letter and percentage labels under the bars.
namespace ChartLabelColors {
inline constexpr Rgb Plain{0, 0, 0};
inline constexpr Rgb Highlighted{7, 224, 23}; // the marked bar's labels after the highlight scheme
inline constexpr Rgb Picked{0, 255, 0};       // where the window colours the marked bar's labels itself
} // namespace ChartLabelColors

// The bar colours of the highlight scheme.
namespace ChartMarkColors {
inline constexpr Rgb Correct{7, 224, 23};
inline constexpr Rgb Other{135, 14, 5};
} // namespace ChartMarkColors

} // namespace polling
