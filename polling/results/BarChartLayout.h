#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

namespace polling {

// The width in pixels of a text in the application's default font at 8 points; the labels
// under the bars are placed by it, whatever font they are drawn in.
using TextMeasure = std::function<int(const QString&)>;

// One bar of the chart in picture pixels (y grows downwards).
struct BarShape {
    int left = 0;
    int right = 0;
    int base = 0; // the front's bottom: the baseline
    int top = 0;  // the front's top; equal to base for no votes
    QString count;
    QPoint countAt; // top-left corner of the count's text
    bool operator==(const BarShape&) const = default;
};

// Where a label under a bar stands.
struct LabelPlace {
    QString caption;
    int left = 0;
    int top = 0;
    bool operator==(const LabelPlace&) const = default;
};

// Everything one drawing of the bar chart puts into the picture, and where it puts the
// letter and percentage labels over it, worked out from the picture's size, the bar width
// and gap, and the five counts with their percentages.
//
// The bars grow with the picture; the texts grow with them, so that an enlarged chart reads
// as the smallest one seen closer: the counts, letters and percentages, their distances from
// the bars and the strip under the baseline that holds them all take the text scale. In the
// smallest picture the scale is 1 and every place is the designed pixel.
struct BarChartLayout {
    static constexpr int kFirstBarLeft = 62;
    static constexpr int kSideDepth = 8;
    // The smallest picture, the one the texts are designed for.
    static constexpr int kDesignWidth = 389;
    static constexpr int kDesignHeight = 289;
    // The texts' sizes at scale 1: the labels' points and the counts' pixels (12 points at 96 DPI).
    static constexpr double kLabelPoints = 12;
    static constexpr int kCountPixels = 16;

    QSize picture;
    double textScale = 1;
    int baselineY = 0;
    std::array<int, 5> tickX{};
    int tickTop = 0;    // the tick's upper end (above the baseline)
    int tickBottom = 0; // its lower end
    std::array<LabelPlace, 5> letters;
    std::array<LabelPlace, 5> percents; // every drawing shows "0 %"; the captions come later
    std::array<BarShape, 5> bars;

    [[nodiscard]] static BarChartLayout compute(QSize picture, int barWidth, int barGap,
                                                const std::array<double, 5>& values,
                                                const std::array<double, 5>& percents, const TextMeasure& measure);

    // How much larger than in the smallest picture the texts are: the smaller of the two
    // sides' growth, so that they fit both across and down; never below 1.
    [[nodiscard]] static double textScaleFor(QSize picture);
    // The bar width and gap that a picture of this width gets: 37 and 25 parts of 350.
    [[nodiscard]] static int barWidthFor(int pictureWidth);
    [[nodiscard]] static int barGapFor(int pictureWidth);
    // Each count's share of the five, in percent; the sum is padded by a thousandth, so no
    // votes give 0 everywhere and one vote of one gives 99.9001.
    [[nodiscard]] static std::array<double, 5> computePercents(const std::array<double, 5>& values);
    // A percentage label's caption: "33 %", halves rounded to even; "0 %" for no share.
    [[nodiscard]] static QString percentCaption(double percent);
    // The first bar whose span (with its side) holds x strictly inside, or -1.
    [[nodiscard]] static int barAt(double x, int barWidth, int barGap);

    bool operator==(const BarChartLayout&) const = default;
};

} // namespace polling
