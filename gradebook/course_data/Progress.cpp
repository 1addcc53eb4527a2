#include "gradebook/course_data/Progress.h"

#include "foundation/NumberText.h"

#include <algorithm>
#include <cmath>

namespace gradebook {

namespace {

int roundToInt(double value)
{
    return static_cast<int>(foundation::roundHalfEven(value));
}

int clampByte(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

void splitColor(quint32 colour, int& red, int& green, int& blue)
{
    red = static_cast<int>(colour & 0xFF);
    green = static_cast<int>((colour >> 8) & 0xFF);
    blue = static_cast<int>((colour >> 16) & 0xFF);
}

std::optional<ProgressBarPlan> ProgressBarState::plan(qint32 value, qint32 maximum, int width, int height)
{
    if (maximum <= 0 || width <= 0 || height <= 0)
        return std::nullopt;

    ProgressBarPlan out;
    out.clearFirst = value < lastProgressValue_;
    if (value == lastProgressValue_ && value >= 1)
        return std::nullopt;

    // Pixels per unit, in single precision, so that the fill's steps fall on the same pixels.
    const float e = static_cast<float>(width) / static_cast<float>(maximum);

    // The colour-graded fill: it starts at (B, 128, R) of the fore colour and reaches the
    // fore colour itself at the column of value maximum - 1.
    int r = 0;
    int g = 0;
    int b = 0;
    splitColor(kBarForeColor, r, g, b);
    const double fillEnd = std::clamp(static_cast<double>(e) * (static_cast<double>(value) - 1.0), -1.0,
                                      static_cast<double>(width) - 1.0);
    const int lastColumn = roundToInt(fillEnd);
    for (int i = 0; i <= lastColumn; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(e) + 1.0;
        const double m = maximum;
        out.columns.append(RgbColor{clampByte(roundToInt(b - t * (b - r) / m)),
                                    clampByte(roundToInt(128 - t * (128 - g) / m)),
                                    clampByte(roundToInt(r - t * (r - b) / m))});
    }

    const double percent = static_cast<double>(value) / static_cast<double>(maximum) * 100.0;
    const double shownValue = foundation::roundHalfEven(percent);
    const int shown = static_cast<int>(std::clamp(shownValue, -1e9, 1e9));
    out.text = QString::number(shown) + u'%';
    out.whiteText = shown > 53;
    out.textX = roundToInt(width / 2.0 - 7.0);
    out.textY = roundToInt(height / 2.0 - 8.0);

    if (value > 40) {
        out.recolourFirst = roundToInt(static_cast<double>(e) * 40.0);
        // The walk ends after the first column that lies beyond e * 60.
        const int firstBeyond = static_cast<int>(std::floor(static_cast<double>(e) * 60.0)) + 1;
        out.recolourLast = std::min({lastColumn, firstBeyond, width - 1});
    }

    lastProgressValue_ = value;
    return out;
}

} // namespace gradebook
