#include "foundation/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlacementRow {
    const char* name;
    QRect window;
    QRect area;
    QRect keepClear;
    QRect expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(WindowPlacementTest, KeepsTheWindowWholeAndClearMovingItAsLittleAsNeeded)
{
    const PlacementRow& row = GetParam();
    const QRect placed = foundation::keepWholeAndClear(row.window, row.area, row.keepClear);
    EXPECT_EQ(placed, row.expected);
    EXPECT_EQ(placed.size(), row.window.size());
}

const QRect kScreen(0, 0, 1280, 1024);
const QRect kPanelled(0, 30, 1024, 708); // a panel above and one below a 1024 by 768 screen

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowPlacementTest,
    ::testing::Values(
        PlacementRow{"whole_and_clear_stays", QRect(280, 224, 223, 138), kScreen, QRect(100, 200, 150, 20),
                     QRect(280, 224, 223, 138)},
        // The pop-up's own place covers the small bar's right end by a few pixels: just below it.
        PlacementRow{"just_below_the_bar_end", QRect(280, 224, 223, 138), kScreen, QRect(100, 200, 192, 29),
                     QRect(280, 229, 223, 138)},
        PlacementRow{"nothing_kept_clear", QRect(280, 224, 223, 138), kScreen, QRect(), QRect(280, 224, 223, 138)},
        // The pop-up of a bar dragged to the bottom: up, then above the bar.
        PlacementRow{"below_the_bottom_goes_above_the_bar", QRect(1052, 913, 223, 138), kScreen,
                     QRect(870, 889, 192, 29), QRect(1052, 751, 223, 138)},
        PlacementRow{"below_the_bottom_without_a_bar", QRect(1052, 913, 223, 138), kScreen, QRect(),
                     QRect(1052, 886, 223, 138)},
        PlacementRow{"past_the_right_edge", QRect(901, 300, 223, 138), QRect(0, 0, 1024, 768), QRect(),
                     QRect(801, 300, 223, 138)},
        PlacementRow{"past_the_left_and_top", QRect(-40, -10, 300, 200), kScreen, QRect(), QRect(0, 0, 300, 200)},
        PlacementRow{"panels_count", QRect(10, 10, 300, 200), kPanelled, QRect(), QRect(10, 30, 300, 200)},
        PlacementRow{"panel_below", QRect(10, 700, 300, 200), kPanelled, QRect(), QRect(10, 538, 300, 200)},
        // Compare under the chart, half below the screen: pulled up, it would cover the bar's right
        // end; above the bar is nearer than left of it.
        PlacementRow{"onto_the_bar_goes_above_it", QRect(853, 741, 427, 380), kScreen, QRect(500, 700, 389, 58),
                     QRect(853, 320, 427, 380)},
        PlacementRow{"right_of_the_bar_when_nearest", QRect(400, 100, 200, 100), kScreen, QRect(380, 90, 30, 200),
                     QRect(410, 100, 200, 100)},
        PlacementRow{"left_of_the_bar_at_the_right_edge", QRect(1100, 100, 150, 100), kScreen,
                     QRect(1090, 0, 190, 1024), QRect(940, 100, 150, 100)},
        // No place is both whole and clear: whole wins.
        PlacementRow{"whole_before_clear", QRect(100, 100, 1200, 1000), kScreen, QRect(500, 500, 100, 100),
                     QRect(80, 24, 1200, 1000)},
        // Larger than the screen: its top-left corner stays on it.
        PlacementRow{"larger_than_the_area", QRect(-50, 40, 1400, 1100), kScreen, QRect(), QRect(0, 0, 1400, 1100)}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
