/*
 * Checks the geometry of the five-bar results chart against worked numbers, and the colours of its
 * schemes. compute() takes the picture size, a bar width and gap, five values with their percents
 * from computePercents, and a function that measures text. Texts and the strip under the baseline
 * grow by a scale that is 1 at 389 x 289. Width and gap come from the picture's width alone,
 * through barWidthFor and barGapFor, so they must be derived again when it changes.
 */
#include "polling/results/BarChartLayout.h"
#include "polling/results/ChartScheme.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using polling::BarChartLayout;
using polling::BarShape;
using polling::ChartScheme;
using polling::Rgb;

namespace {

// A stand-in for the 8-point default font: 6 pixels per character.
int sixPerCharacter(const QString& text)
{
    return 6 * static_cast<int>(text.size());
}

struct WidthRow {
    const char* name;
    int pictureWidth;
    int barWidth;
    int barGap;
};

class BarWidthTest : public ::testing::TestWithParam<WidthRow> {};

TEST_P(BarWidthTest, ThirtySevenAndTwentyFivePartsOf350HalvesToEven)
{
    // For 389 pixels, 389 * 37 / 350 = 41.12 gives a width of 41 and 389 * 25 / 350 = 27.79 a gap
    // of 28.
    EXPECT_EQ(BarChartLayout::barWidthFor(GetParam().pictureWidth), GetParam().barWidth);
    EXPECT_EQ(BarChartLayout::barGapFor(GetParam().pictureWidth), GetParam().barGap);
}

// At 175 pixels the exact results are 18.5 and 12.5. Halves to even give 18 and 12, where rounding
// halves up would give 19 and 13.
INSTANTIATE_TEST_SUITE_P(Rows, BarWidthTest,
                         ::testing::Values(WidthRow{"smallest_picture", 389, 41, 28},
                                           WidthRow{"smallest_general_layout", 397, 42, 28},
                                           WidthRow{"halves_go_down_to_even", 175, 18, 12},
                                           WidthRow{"wide_picture", 700, 74, 50}),
                         [](const auto& row) { return std::string(row.param.name); });

// Worked out by hand: the smallest picture, 389 x 289, one vote each for A and B.
TEST(BarChartLayoutTest, SmallPictureOneVoteOfTwoForAAndB)
{
    const std::array<double, 5> values{1, 1, 0, 0, 0};
    const auto percents = BarChartLayout::computePercents(values);
    // The divisor is the sum of the votes plus 0.001, so a question without votes gives 0 %
    // instead of a division by zero.
    EXPECT_DOUBLE_EQ(percents[0], 100.0 / 2.001);
    const BarChartLayout layout =
        BarChartLayout::compute(QSize(389, 289), 41, 28, values, percents, sixPerCharacter);

    // The strip under the baseline takes 64 of the 289 pixels, and the ticks reach 5 pixels to
    // either side of the line.
    EXPECT_EQ(layout.baselineY, 225);
    EXPECT_EQ(layout.tickTop, 220);
    EXPECT_EQ(layout.tickBottom, 230);
    // Ticks stand at the bars' centres, left + 20.5, with halves to even: 82.5 gives 82 but 151.5
    // gives 152. The steps therefore alternate between 70 and 68 pixels.
    EXPECT_EQ(layout.tickX, (std::array<int, 5>{82, 152, 220, 290, 358}));
    // Each bar starts 41 + 28 = 69 pixels after the one before.
    const std::array<int, 5> lefts{62, 131, 200, 269, 338};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.bars[i].left, lefts[i]);
        EXPECT_EQ(layout.bars[i].right, lefts[i] + 41);
        EXPECT_EQ(layout.bars[i].base, 225);
        // Letters stand left of the tick by their width, "0 %" 5 pixels less so.
        EXPECT_EQ(layout.letters[i], (polling::LabelPlace{QString(QChar('A' + static_cast<int>(i))),
                                                          layout.tickX[i] - 6, 233}));
        // The layout carries "0 %" under A and B too, although they have votes. The text is 18
        // pixels wide, and 18 - 5 makes the 13.
        EXPECT_EQ(layout.percents[i], (polling::LabelPlace{QStringLiteral("0 %"), layout.tickX[i] - 13, 253}));
    }
    // 49.975 % of 289 pixels: the front from 225 up to 117, the count above it.
    EXPECT_EQ(layout.bars[0].top, 117);
    EXPECT_EQ(layout.bars[0].count, QStringLiteral("1"));
    // 15 pixels left of the bar's right edge at 103, and 26 above its top.
    EXPECT_EQ(layout.bars[0].countAt, QPoint(88, 91));
    EXPECT_EQ(layout.bars[1].top, 117);
    EXPECT_EQ(layout.bars[1].countAt, QPoint(157, 91));
    // No votes: a flat front on the baseline, "0" above the side band.
    EXPECT_EQ(layout.bars[2].top, 225);
    EXPECT_EQ(layout.bars[2].count, QStringLiteral("0"));
    EXPECT_EQ(layout.bars[2].countAt, QPoint(226, 199));
}

TEST(BarChartLayoutTest, SmallPictureAllVotesForAPutTheCountOnTheTopLine)
{
    const std::array<double, 5> values{1, 0, 0, 0, 0};
    const BarChartLayout layout = BarChartLayout::compute(QSize(389, 289), 41, 28, values,
                                                          BarChartLayout::computePercents(values), sixPerCharacter);
    // One vote of 1.001 is 99.9 %, so the front is 216.53 pixels high and 225 - 216.53 = 8.47
    // rounds to 8.
    EXPECT_EQ(layout.bars[0].top, 8); // 28 before the 20 pixels
    // At 26 pixels above the top the count would have y = -18. It is held at 10 instead and moved
    // 8 pixels left, from 88 to 80.
    EXPECT_EQ(layout.bars[0].countAt, QPoint(80, 10));
}

TEST(BarChartLayoutTest, LowPictureMovesACountAboveTheTopLeft)
{
    // 200 pixels high: the full bar would reach y = 6, above 20, so the count moves left by the side.
    const std::array<double, 5> values{1, 0, 0, 0, 0};
    const BarChartLayout layout = BarChartLayout::compute(QSize(389, 200), 41, 28, values,
                                                          BarChartLayout::computePercents(values), sixPerCharacter);
    // Again y is held at 10, and x is another 8 pixels less than in the picture of full height: 72
    // against 80.
    EXPECT_EQ(layout.bars[0].countAt, QPoint(72, 10));
}

// Worked out by hand: 700 x 600, A 12 and B 3 of 15. The texts grow by 700 / 389 (the height
// grew more): the strip under the baseline is 115 pixels, not 64, and the counts keep their
// place over the bars' right halves.
TEST(BarChartLayoutTest, LargePictureTwelveAndThreeOfFifteen)
{
    const std::array<double, 5> values{12, 3, 0, 0, 0};
    const BarChartLayout layout = BarChartLayout::compute(QSize(700, 600), 74, 50, values,
                                                          BarChartLayout::computePercents(values), sixPerCharacter);
    // The smaller ratio decides: 700 / 389 is about 1.80, while 600 / 289 would be 2.08.
    EXPECT_DOUBLE_EQ(layout.textScale, 700.0 / 389);
    EXPECT_EQ(layout.baselineY, 485);
    // The ticks keep their 5 pixels to either side; they do not grow with the texts.
    EXPECT_EQ(layout.tickTop, 480);
    EXPECT_EQ(layout.tickBottom, 490);
    EXPECT_EQ(layout.tickX, (std::array<int, 5>{99, 223, 347, 471, 595}));
    // The distances of 8 and 28 pixels below the baseline grow to 14 and 50.
    EXPECT_EQ(layout.letters[4].top, 499);
    EXPECT_EQ(layout.percents[4].top, 535);
    EXPECT_EQ(layout.letters[4].left, 595 - 11);        // 6 pixels, grown
    EXPECT_EQ(layout.percents[4].left, 595 - 32 + 9); // 18 and 5 pixels, grown
    EXPECT_EQ(layout.bars[4].left, 558);
    EXPECT_EQ(layout.bars[4].right, 632);
    // 12 of 15.001 is 79.995 %, and of the 450 pixels of a full bar that makes 360: 485 - 360 =
    // 125.
    EXPECT_EQ(layout.bars[0].top, 125);
    EXPECT_EQ(layout.bars[0].base, 485);
    EXPECT_EQ(layout.bars[0].count, QStringLiteral("12"));
    // The 15 pixels from the right edge grow to 27 and the second digit takes another 11: 136 - 27
    // - 11 = 98. Above the top, 26 grows to 47.
    EXPECT_EQ(layout.bars[0].countAt, QPoint(98, 78));
    EXPECT_EQ(layout.bars[1].top, 395);
    // A single digit, so just 260 - 27 = 233.
    EXPECT_EQ(layout.bars[1].countAt, QPoint(233, 348));
}

// A picture twice the smallest holds the smallest chart seen twice as close: every distance
// of a text, from the bottom, from its bar or from its tick, doubles (give or take the pixel
// that rounding moves).
struct DoubledRow {
    const char* name;
    std::array<double, 5> values;
};

class DoubledPictureTest : public ::testing::TestWithParam<DoubledRow> {};

TEST_P(DoubledPictureTest, TextsKeepTheirPlacesToTheBars)
{
    const std::array<double, 5>& values = GetParam().values;
    const auto percents = BarChartLayout::computePercents(values);
    const QSize smallSize(389, 289);
    const QSize largeSize(778, 578);
    const BarChartLayout small = BarChartLayout::compute(smallSize, 41, 28, values, percents, sixPerCharacter);
    const BarChartLayout large = BarChartLayout::compute(largeSize, BarChartLayout::barWidthFor(778),
                                                         BarChartLayout::barGapFor(778), values, percents,
                                                         sixPerCharacter);
    // The bars must be exactly twice as wide, 2 * 41, or the comparisons of distances below would
    // have no common measure.
    ASSERT_EQ(BarChartLayout::barWidthFor(778), 82);
    EXPECT_DOUBLE_EQ(small.textScale, 1);
    EXPECT_DOUBLE_EQ(large.textScale, 2);
    EXPECT_EQ(578 - large.baselineY, 2 * (289 - small.baselineY));
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(large.letters[i].top - large.baselineY, 2 * (small.letters[i].top - small.baselineY));
        EXPECT_EQ(large.percents[i].top - large.baselineY, 2 * (small.percents[i].top - small.baselineY));
        EXPECT_EQ(large.tickX[i] - large.letters[i].left, 2 * (small.tickX[i] - small.letters[i].left));
        EXPECT_EQ(large.tickX[i] - large.percents[i].left, 2 * (small.tickX[i] - small.percents[i].left));
        const BarShape& s = small.bars[i];
        const BarShape& l = large.bars[i];
        EXPECT_NEAR(l.base - l.top, 2 * (s.base - s.top), 1);
        EXPECT_NEAR(l.right - l.countAt.x(), 2 * (s.right - s.countAt.x()), 1);
        // Top and count are rounded separately in both pictures, hence the wider tolerance of 2.
        EXPECT_NEAR(l.top - l.countAt.y(), 2 * (s.top - s.countAt.y()), 2);
    }
}

// In the second row A has every vote, so its count is held near the top edge, and that limit must
// grow with the picture as well.
INSTANTIATE_TEST_SUITE_P(Rows, DoubledPictureTest,
                         ::testing::Values(DoubledRow{"counts_over_their_bars", {12, 3, 9, 5, 0}},
                                           DoubledRow{"full_bar_count_on_the_top_line", {7, 0, 0, 0, 0}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BarChartLayoutTest, TwoDigitCountStandsSixPixelsFurtherLeft)
{
    const std::array<double, 5> one{1, 1, 0, 0, 0};
    const std::array<double, 5> ten{10, 10, 0, 0, 0};
    // No measuring function is passed, so the shift cannot come from measured text. Both cases
    // give A just under 50 % and the same bar top, which is why y must not move.
    const auto a = BarChartLayout::compute(QSize(389, 289), 41, 28, one, BarChartLayout::computePercents(one), {});
    const auto b = BarChartLayout::compute(QSize(389, 289), 41, 28, ten, BarChartLayout::computePercents(ten), {});
    EXPECT_EQ(b.bars[0].countAt, a.bars[0].countAt - QPoint(6, 0));
}

struct CaptionRow {
    const char* name;
    double votes;
    // All votes together; those not given to A go to B.
    double of;
    const char* caption;
};

class PercentCaptionTest : public ::testing::TestWithParam<CaptionRow> {};

TEST_P(PercentCaptionTest, WholePercentHalvesToEven)
{
    const std::array<double, 5> values{GetParam().votes, GetParam().of - GetParam().votes, 0, 0, 0};
    EXPECT_EQ(BarChartLayout::percentCaption(BarChartLayout::computePercents(values)[0]),
              QString::fromLatin1(GetParam().caption));
}

// The 0.001 in the divisor pushes exact halves down: 3 of 8 becomes 37.495 and gives 37, where
// 37.5 rounded to even would give 38.
INSTANTIATE_TEST_SUITE_P(Rows, PercentCaptionTest,
                         ::testing::Values(CaptionRow{"one_of_eight", 1, 8, "12 %"},
                                           CaptionRow{"three_of_eight", 3, 8, "37 %"},
                                           CaptionRow{"five_of_eight", 5, 8, "62 %"},
                                           CaptionRow{"one_of_three", 1, 3, "33 %"},
                                           CaptionRow{"two_of_three", 2, 3, "67 %"},
                                           CaptionRow{"one_of_two", 1, 2, "50 %"},
                                           CaptionRow{"one_of_one", 1, 1, "100 %"},
                                           CaptionRow{"one_of_4000", 1, 4000, "0 %"},
                                           CaptionRow{"no_votes", 0, 0, "0 %"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BarChartLayoutTest, BarUnderXCountsTheSideAndNotTheEdges)
{
    EXPECT_EQ(BarChartLayout::barAt(0, 41, 28), -1);
    // Bar A spans 62 to 103 and its side another 8 pixels up to 111. Both ends are outside, so 63
    // to 110 hit bar 0.
    EXPECT_EQ(BarChartLayout::barAt(62, 41, 28), -1);
    EXPECT_EQ(BarChartLayout::barAt(63, 41, 28), 0);
    EXPECT_EQ(BarChartLayout::barAt(110, 41, 28), 0);
    EXPECT_EQ(BarChartLayout::barAt(111, 41, 28), -1);
    // The fifth bar starts at 62 + 4 * 69 = 338.
    EXPECT_EQ(BarChartLayout::barAt(350, 41, 28), 4);
}

TEST(ChartSchemeTest, SchemesColourEachBar)
{
    const ChartScheme multi = ChartScheme::multiColor();
    EXPECT_EQ(multi.fronts, (std::array<Rgb, 5>{{{36, 152, 218}, {195, 56, 105}, {238, 236, 43}, {131, 77, 211},
                                                  {231, 140, 22}}}));
    EXPECT_EQ(multi.sides, multi.fronts);

    const ChartScheme mono = ChartScheme::monochrome();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mono.fronts[i], (Rgb{192, 192, 255}));
        EXPECT_EQ(mono.sides[i], (Rgb{128, 128, 255}));
    }

    // The index counts from 0, so 2 turns the third bar green and the others dark red.
    const ChartScheme mark = ChartScheme::highlight(2);
    EXPECT_EQ(mark.fronts, (std::array<Rgb, 5>{{{135, 14, 5}, {135, 14, 5}, {7, 224, 23}, {135, 14, 5}, {135, 14, 5}}}));
    EXPECT_EQ(mark.sides, mark.fronts);
    for (const Rgb& color : ChartScheme::highlight(-1).fronts)
        EXPECT_EQ(color, (Rgb{135, 14, 5}));
    // An index past the last bar is treated like -1, which marks no bar.
    EXPECT_EQ(ChartScheme::highlight(5), ChartScheme::highlight(-1));
}

} // namespace
