#pragma once

#include <QImage>

namespace polling {

struct BarChartLayout;
struct ChartScheme;

// Draws a bar chart into the picture's bitmap: white ground, the baseline and its ticks,
// each bar's raised side, black edges and front, and the count above it. Antialiasing is off
// and pens are whole device pixels, so the chart lands on the pixels its layout names.
class ChartPainter {
public:
    // firstDrawing: the picture's first drawing, whose baseline is 1 pixel wide and whose
    // first count is not bold.
    [[nodiscard]] static QImage draw(const BarChartLayout& layout, const ChartScheme& scheme, bool firstDrawing);
};

} // namespace polling
