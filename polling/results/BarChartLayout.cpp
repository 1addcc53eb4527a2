/*
 * Works out where the parts of the bar chart stand, as plain arithmetic that draws nothing and
 * keeps no state. Bar width and gap come from the picture's width and the percentages from the
 * counts; compute turns them into bars, ticks, counts and labels in picture pixels. barAt goes the
 * other way, from a mouse position to a bar, and must be given the width and gap of the drawing.
 */
#include "polling/results/BarChartLayout.h"

#include "foundation/NumberText.h"

#include <algorithm>

namespace polling {

namespace {

int rounded(double value)
{
    return static_cast<int>(foundation::roundHalfEven(value));
}

const QString kNoPercent = QStringLiteral("0 %");

} // namespace

BarChartLayout BarChartLayout::compute(QSize picture, int barWidth, int barGap, const std::array<double, 5>& values,
                                       const std::array<double, 5>& percents, const TextMeasure& measure)
{
    const int w = barWidth;
    const int g = barGap;
    const double h = picture.height();
    const double k = textScaleFor(picture);
    // A distance of the designed picture, at the text scale.
    const auto scaled = [k](double pixels) { return rounded(pixels * k); };
    // With an empty measure the width is 0, and the letters then start at their tick instead of to
    // the left of it.
    const auto width = [&](const QString& text) { return measure ? scaled(measure(text)) : 0; };

    BarChartLayout layout;
    layout.picture = picture;
    layout.textScale = k;
    // The bars stand on a line lifted 20 above the one their heights are measured from, and
    // the letters and percentages fill the strip under it.
    const int lift = scaled(20);
    const int base = picture.height() - scaled(44);
    layout.baselineY = base - lift;
    layout.tickTop = layout.baselineY - 5;
    layout.tickBottom = layout.baselineY + 5;
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const int x = rounded(kFirstBarLeft + (n - 1) * (w + g) + w / 2.0);
        layout.tickX[i] = x;
        const QString letter(QChar(64 + n));
        layout.letters[i] = {letter, x - width(letter), layout.baselineY + scaled(8)};
        layout.percents[i] = {kNoPercent, x - width(kNoPercent) + scaled(5), layout.baselineY + scaled(28)};
    }

    for (std::size_t i = 0; i < 5; ++i) {
        BarShape& bar = layout.bars[i];
        bar.left = kFirstBarLeft + static_cast<int>(i) * (g + w);
        bar.right = bar.left + w;
        // A full bar takes three quarters of the picture's height. At 389 by 289 base is 245, and
        // a 50 percent bar reaches 245 - 108.375, rounded to 137; the lift of 20 makes that a top
        // of 117 over a baseline of 225.
        const int top = rounded(base - h / 300 * (percents[i] * 225 / 100));
        bar.base = base - lift;
        bar.top = top - lift;

        // The count stands above the bar; near the picture's top it moves to a fixed line.
        int countTop = top;
        double right = bar.right;
        if (countTop < scaled(20)) {
            countTop = scaled(40);
            right -= 8 * k;
        }
        bar.count = QString::number(static_cast<qint64>(values[i]));
        const int x = rounded(right - (6.0 * bar.count.size() - 8) * k);
        // Uses the top before the lift: in the smallest picture 137 puts the count at 91, while a
        // full bar's 28 is not above 46 and gets the fixed line at 10.
        bar.countAt = countTop > scaled(46) ? QPoint(x - scaled(17), countTop - scaled(46))
                                            : QPoint(x - scaled(25), scaled(10));
    }
    return layout;
}

double BarChartLayout::textScaleFor(QSize picture)
{
    const double across = static_cast<double>(picture.width()) / kDesignWidth;
    const double down = static_cast<double>(picture.height()) / kDesignHeight;
    // A picture of 778 by 289 keeps scale 1, since only its width has doubled.
    return std::max(1.0, std::min(across, down));
}

int BarChartLayout::barWidthFor(int pictureWidth)
{
    return rounded(pictureWidth * 37.0 / 350);
}

int BarChartLayout::barGapFor(int pictureWidth)
{
    return rounded(pictureWidth * 25.0 / 350);
}

std::array<double, 5> BarChartLayout::computePercents(const std::array<double, 5>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    std::array<double, 5> percents{};
    for (std::size_t i = 0; i < 5; ++i)
        percents[i] = values[i] * 100 / (sum + 0.001);
    return percents;
}

QString BarChartLayout::percentCaption(double percent)
{
    if (!(percent > 0))
        return kNoPercent;
    // Rounding hides the padded sum: 99.9001 reads 100 %, and one vote of three, 33.32, reads 33
    // %.
    return QString::number(static_cast<qint64>(foundation::roundHalfEven(percent))) + QStringLiteral(" %");
}

int BarChartLayout::barAt(double x, int barWidth, int barGap)
{
    for (int i = 0; i <= 4; ++i) {
        const int left = kFirstBarLeft + i * (barWidth + barGap);
        // With width 41 and gap 28, bar 0 takes the whole pixels 63 to 110 and bar 1 begins after
        // 131; a position between them gives -1.
        if (left < x && x < left + barWidth + kSideDepth)
            return i;
    }
    return -1;
}

} // namespace polling
