/*
 * Checks the drawing plans that a progress bar's state hands out for a value, a maximum and a box
 * in pixels, without painting anything. Each test starts with a fresh ProgressBarState. Its
 * remembered last value decides whether the next call gives a plan at all and whether the bar must
 * be cleared first, so the order of the plan calls inside a test matters. The columns, text,
 * colours and recolour range of a plan are compared with positions worked out from the 802 by 16
 * box.
 */
#include "gradebook/course_data/Progress.h"

#include <gtest/gtest.h>

using gradebook::ProgressBarPlan;
using gradebook::ProgressBarState;
using gradebook::RgbColor;

namespace {

// The progress window's box: 12030 by 240 twips at 15 twips per pixel.
constexpr int kWidth = 802;
constexpr int kHeight = 16;

TEST(ProgressBar, TheSameValueTwiceDrawsOnce)
{
    ProgressBarState state;
    EXPECT_TRUE(state.plan(5, 10, kWidth, kHeight));
    EXPECT_FALSE(state.plan(5, 10, kWidth, kHeight));
}

TEST(ProgressBar, ASmallerValueClearsFirst)
{
    ProgressBarState state;
    ASSERT_TRUE(state.plan(7, 10, kWidth, kHeight));
    const auto next = state.plan(2, 10, kWidth, kHeight);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->clearFirst);
    EXPECT_FALSE(state.plan(3, 10, kWidth, kHeight)->clearFirst);
}

TEST(ProgressBar, AFirstValueOfZeroDrawsNoColumnAndZeroPercent)
{
    ProgressBarState state;
    const auto plan = state.plan(0, 10, kWidth, kHeight);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->columns.isEmpty());
    EXPECT_EQ(plan->text, QStringLiteral("0%"));
    // Zero again still draws: only values of 1 and more are skipped when repeated.
    EXPECT_TRUE(state.plan(0, 10, kWidth, kHeight));
}

// A repeat is judged by the value alone: after 4 of 4, a call for 4 of 9 gives no plan, although
// it would fill a different share of the box.
TEST(ProgressBar, TheLastValueIsSharedByTheNextOperation)
{
    ProgressBarState state;
    ASSERT_TRUE(state.plan(4, 4, kWidth, kHeight));
    EXPECT_FALSE(state.plan(4, 9, kWidth, kHeight));
    EXPECT_EQ(state.lastProgressValue(), 4);
}

TEST(ProgressBar, AtTheMaximumTheFillCoversAllButTheLastUnit)
{
    ProgressBarState state;
    const auto plan = state.plan(3, 3, kWidth, kHeight);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->text, QStringLiteral("100%"));
    EXPECT_TRUE(plan->whiteText);
    // Columns 0 .. round(802 / 3 * 2) = 535: two thirds of the box.
    EXPECT_EQ(plan->columns.size(), 536);
}

struct PercentRow {
    qint32 value;
    qint32 maximum;
    const char* text;
    bool white;
};

class PercentText : public ::testing::TestWithParam<PercentRow> {};

TEST_P(PercentText, TurnsWhiteAbove53)
{
    ProgressBarState state;
    const auto plan = state.plan(GetParam().value, GetParam().maximum, kWidth, kHeight);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->text, QString::fromLatin1(GetParam().text));
    EXPECT_EQ(plan->whiteText, GetParam().white);
}

INSTANTIATE_TEST_SUITE_P(Rows, PercentText,
                         ::testing::Values(PercentRow{53, 100, "53%", false}, PercentRow{54, 100, "54%", true},
                                           PercentRow{1, 8, "12%", false},   // 12.5 rounds to even
                                           PercentRow{7, 8, "88%", true},    // 87.5 rounds to even
                                           PercentRow{2, 3, "67%", true}));

TEST(ProgressBar, TheFillRunsFromOrangeToTheForeColour)
{
    ProgressBarState state;
    const auto plan = state.plan(100, 100, kWidth, kHeight);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->columns.first(), (RgbColor{252, 127, 3}));
    // The column of value 99, round(8.02 * 99) = 794, is pure blue.
    EXPECT_EQ(plan->columns.at(794), (RgbColor{0, 0, 255}));
    EXPECT_EQ(plan->textX, 394);
    EXPECT_EQ(plan->textY, 0);
}

// The recolour range stops at the fill's end or at column 482, whichever comes first. At 40 the
// fill ends at round(8.02 * 39) = 313, short of column 321, so first exceeds last and the range is
// empty. At 90 the fill reaches 714 and the limit of 482 applies.
TEST(ProgressBar, RecoloursTheTextOverTheMiddleOfTheFill)
{
    ProgressBarState state;
    const auto low = state.plan(40, 100, kWidth, kHeight);
    ASSERT_TRUE(low);
    EXPECT_GT(low->recolourFirst, low->recolourLast);

    const auto half = state.plan(50, 100, kWidth, kHeight);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->recolourFirst, 321); // round(8.02 * 40)
    EXPECT_EQ(half->recolourLast, 393);  // the fill's end, round(8.02 * 49)

    const auto full = state.plan(90, 100, kWidth, kHeight);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->recolourLast, 482); // the first column beyond 8.02 * 60
}

// A refused call leaves no trace: the value 1 is not remembered, so the last value still reads 0
// after both calls.
TEST(ProgressBar, AZeroMaximumOrNoBoxDrawsNothing)
{
    ProgressBarState state;
    EXPECT_FALSE(state.plan(1, 0, kWidth, kHeight));
    EXPECT_FALSE(state.plan(1, 10, 0, kHeight));
    EXPECT_EQ(state.lastProgressValue(), 0);
}

// Unclipped, the fill would end near 802 / 3 * 1999999999, about 5.3e11, which is beyond the box
// and beyond a 32-bit int as well.
TEST(ProgressBar, HugeValuesStayInsideTheBox)
{
    ProgressBarState state;
    const auto plan = state.plan(2000000000, 3, kWidth, kHeight);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->columns.size(), kWidth);
}

TEST(ColorSplit, TakesRedFromTheLowestByte)
{
    int r = 0;
    int g = 0;
    int b = 0;
    gradebook::splitColor(0x00C08040, r, g, b);
    EXPECT_EQ(r, 0x40);
    EXPECT_EQ(g, 0x80);
    EXPECT_EQ(b, 0xC0);
}

} // namespace
