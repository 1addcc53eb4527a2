/*
 * Checks the command bar's geometry by comparing returned values, so no window has to be opened. A
 * bar size, the measured clock labels and two flags go in, and a complete geometry in twips comes
 * out. The expected bars with a clock are copies of the plain small and large ones with just the
 * changed fields overwritten, so a change to a plain bar carries over to its clock variant. Later
 * tests chain the show, hide, grow and shrink steps, where the order of calls matters, and the
 * last ones cover reading the size setting, keeping the bar on the screen and placing a menu.
 */
#include "polling/session_window/CommandBarLayout.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <string>

using polling::BarSize;
using polling::ClockLabelSizes;
using polling::CommandBarGeometry;
using polling::TwipsPoint;
using polling::TwipsRect;

namespace {


// The clock labels as a measuring window would give them.
constexpr ClockLabelSizes kLabels{900, 510, 300, 510};

// One case for the whole layout. The clock and the countdown are separate inputs because the clock
// adds height to the bar while the countdown decides whether the two time buttons show.
struct GeometryRow {
    std::string name;
    BarSize size;
    bool clockShown;
    bool countdownRuns;
    CommandBarGeometry expected;
};

class CommandBarGeometryTest : public ::testing::TestWithParam<GeometryRow> {};

TEST_P(CommandBarGeometryTest, EveryElementSitsWhereTheLayoutPutsIt)
{
    const GeometryRow& row = GetParam();
    // The whole geometry is compared at once, so one wrong field fails the row. The expected font
    // sizes are multiples of a quarter point, which a double holds exactly.
    EXPECT_EQ(polling::commandBarGeometry(row.size, row.clockShown, kLabels, row.countdownRuns), row.expected);
}

// Designated initialisers must follow the order in which the struct declares its fields.
// Rectangles read left, top, width, height. With the clock off, the timer label has no size yet
// and the count label still has 975 by 495, not the measured 300 by 510.
const CommandBarGeometry kSmall{.width = 2880,
                                .height = 435,
                                // Stretched while the bar was still 4680 wide.
                                .background = {0, 0, 4680, 435},
                                .grayBar = {2710, 0, 180, 435},
                                .start = {120, 90, 975, 255},
                                .display = {1200, 90, 1215, 255},
                                .loan = {2500, 90, 185, 255},
                                .quit = {2710, 60, 130, 130},
                                .minimise = {2710, 280, 130, 130},
                                .addTime = {0, 435, 200, 200},
                                .subtractTime = {0, 645, 200, 200},
                                .timer = {405, 360, 0, 0},
                                .count = {1560, 360, 975, 495},
                                .buttonFontSize = 8.25,
                                .loanFontSize = 8.5,
                                .quitFontSize = 6,
                                .minimiseFontSize = 8.5,
                                .clockFontSize = 21.75,
                                .clockVisible = false,
                                .timeButtonsVisible = false};

// What the clock changes on the small bar. The height grows by 480, from 435 to 915, the minimise
// button moves down with it, and both labels take their measured sizes. The count label starts 500
// twips after the timer: 405 + 900 + 500 = 1805. Fields not set here must stay as they were
// without the clock.
CommandBarGeometry smallWithClock()
{
    CommandBarGeometry g = kSmall;
    g.height = 915;
    g.background = {0, 0, 2880, 915};
    g.grayBar = {2700, 0, 180, 915};
    g.minimise.top = 710;
    g.timer = {405, 360, 900, 510};
    g.count = {1805, 360, 300, 510};
    g.clockFontSize = 22;
    g.clockVisible = true;
    return g;
}

const CommandBarGeometry kLarge{.width = 5840,
                                .height = 870,
                                .background = {0, 0, 5840, 870},
                                .grayBar = {5480, 0, 360, 870},
                                .start = {120, 180, 1950, 510},
                                .display = {2400, 180, 2430, 510},
                                .loan = {5040, 180, 370, 510},
                                .quit = {5530, 60, 260, 260},
                                .minimise = {5530, 480, 260, 260},
                                .addTime = {0, 1500, 200, 200},
                                .subtractTime = {0, 1000, 200, 200},
                                .timer = {405, 360, 0, 0},
                                .count = {1560, 360, 975, 495},
                                .buttonFontSize = 16,
                                .loanFontSize = 16,
                                .quitFontSize = 16,
                                .minimiseFontSize = 16,
                                .clockFontSize = 21.75,
                                .clockVisible = false,
                                .timeButtonsVisible = false};

// The large bar grows by 960, from 870 to 1830. Here the gap between the labels is 1200: 350 + 900
// + 1200 = 2450. The time buttons become visible because the countdown runs, but keep their
// places.
CommandBarGeometry largeWithCountdown()
{
    CommandBarGeometry g = kLarge;
    g.height = 1830;
    g.background = {0, 0, 5840, 1830};
    g.grayBar = {5480, 0, 360, 1830};
    g.minimise.top = 1480;
    g.timer = {350, 760, 900, 510};
    g.count = {2450, 760, 300, 510};
    g.clockFontSize = 44;
    g.clockVisible = true;
    g.timeButtonsVisible = true;
    return g;
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndClock, CommandBarGeometryTest,
    ::testing::Values(GeometryRow{"Small", BarSize::Small, false, false, kSmall},
                      GeometryRow{"SmallWithClock", BarSize::Small, true, false, smallWithClock()},
                      GeometryRow{"Large", BarSize::Large, false, false, kLarge},
                      GeometryRow{"LargeWithClockAndCountdown", BarSize::Large, true, true, largeWithCountdown()}),
    rowName<GeometryRow>);

// Showing the clock must give the same result when repeated. The minimise button goes from 480 to
// 1480, so moving it by the same distance again would put it at 2480, below a bar that is 1830
// high.
TEST(CommandBarGeometry, ASecondShowClockLeavesTheMinimiseButtonOnTheBar)
{
    const CommandBarGeometry once =
        polling::showClockGeometry(polling::growFormGeometry(polling::designGeometry()), BarSize::Large, kLabels, false);
    const CommandBarGeometry twice = polling::showClockGeometry(once, BarSize::Large, kLabels, false);
    EXPECT_EQ(twice.minimise.top, 1480);
    EXPECT_LE(twice.minimise.bottom(), twice.height);
    EXPECT_EQ(twice, once);
}

TEST(CommandBarGeometry, ALayoutAfterTheClockGivesTheShortBarAgain)
{
    // The final-vote wait's end hides the clock and lays the bar out again in its size.
    for (BarSize size : {BarSize::Small, BarSize::Large}) {
        const CommandBarGeometry laidOut = polling::commandBarGeometry(size, false, kLabels, false);
        const CommandBarGeometry withClock = polling::showClockGeometry(laidOut, size, kLabels, true);
        // The clock is hidden first and the layout for the same size follows, since hiding alone
        // does not give the short bar back.
        const CommandBarGeometry again = size == BarSize::Small
                                             ? polling::shrinkFormGeometry(polling::hideClockGeometry(withClock))
                                             : polling::growFormGeometry(polling::hideClockGeometry(withClock));
        EXPECT_EQ(again.height, laidOut.height);
        EXPECT_EQ(again.minimise, laidOut.minimise);
        EXPECT_FALSE(again.clockVisible);
        EXPECT_FALSE(again.timeButtonsVisible);
    }
}

// Hiding only has to turn off the labels and the time buttons. The bar stays at 915 until a shrink
// or grow step sets its height again.
TEST(CommandBarGeometry, HideClockKeepsTheBarsHeight)
{
    const CommandBarGeometry shown = polling::commandBarGeometry(BarSize::Small, true, kLabels, true);
    const CommandBarGeometry hidden = polling::hideClockGeometry(shown);
    EXPECT_EQ(hidden.height, 915);
    EXPECT_FALSE(hidden.clockVisible);
    EXPECT_FALSE(hidden.timeButtonsVisible);
}

struct SizeRow {
    std::string name;
    QString setting;
    BarSize expected;
};

class CommandBarSizeTest : public ::testing::TestWithParam<SizeRow> {};

// The setting is trimmed and compared without regard to case. Anything else, an empty or misspelt
// value included, falls back to the large bar.
TEST_P(CommandBarSizeTest, OnlySmallInAnyCaseGivesTheSmallBar)
{
    EXPECT_EQ(polling::commandBarSize(GetParam().setting), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, CommandBarSizeTest,
                         ::testing::Values(SizeRow{"Upper", "SMALL", BarSize::Small},
                                           SizeRow{"LowerWithBlanks", "  small ", BarSize::Small},
                                           SizeRow{"Mixed", "Small", BarSize::Small},
                                           SizeRow{"Large", "LARGE", BarSize::Large},
                                           SizeRow{"Empty", "", BarSize::Large},
                                           SizeRow{"Misspelt", "SMAL", BarSize::Large}),
                         rowName<SizeRow>);

struct KeepRow {
    std::string name;
    QString modeText;
    TwipsPoint bar;
    TwipsPoint expected;
};

class KeepBarOnScreenTest : public ::testing::TestWithParam<KeepRow> {};

TEST_P(KeepBarOnScreenTest, TheBarIsPulledBackOntoTheScreen)
{
    EXPECT_EQ(polling::keepBarOnScreen(GetParam().modeText, GetParam().bar), GetParam().expected);
}

// The limits depend on the mode text: 9240 by 9645 for 768X1024 and 13050 by 13335 for the other
// modes listed. The point 9300, 9700 on 1080X1920 lies past the small limits and stays, which
// shows that they are not applied there. Each axis is limited by itself, so a top of -1 becomes 0
// while the left stays 500.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeepBarOnScreenTest,
    ::testing::Values(KeepRow{"SmallScreenLowerRight", "768X1024", {20000, 20000}, {9240, 9645}},
                      KeepRow{"SmallScreenJustInside", "768X1024", {9240, 9645}, {9240, 9645}},
                      KeepRow{"SmallScreenAnyCase", " 768x1024 ", {9241, 9646}, {9240, 9645}},
                      KeepRow{"OtherScreenLowerRight", "1024X1280", {20000, 20000}, {13050, 13335}},
                      KeepRow{"OtherScreenInside", "1080X1920", {9300, 9700}, {9300, 9700}},
                      KeepRow{"NegativeBecomesZero", "768X1024", {-300, -15}, {0, 0}},
                      KeepRow{"NegativeTopOnly", "1024X1280", {500, -1}, {500, 0}}),
    rowName<KeepRow>);

TEST(MenuPosition, TenTwipsRightOfAndBelowTheButtonsLowerRightCorner)
{
    // Left is 1500 + 2500 + 185 + 10 = 4195 and top is 3000 + 90 + 255 + 10 = 3355. The button's
    // rectangle is relative to the bar, so the bar's own position is added.
    const TwipsRect loan{2500, 90, 185, 255};
    EXPECT_EQ(polling::menuPosition({1500, 3000}, loan), (TwipsPoint{4195, 3355}));
}

} // namespace
