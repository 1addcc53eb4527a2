/*
 * Checks the arithmetic that decides where chart windows stand and how large they are, in twips
 * and without opening a window. Tables of rows drive the rules for stored values, size limits and
 * moving a rectangle onto a screen area; plain tests cover the right edge and the opening place of
 * the Compare window. The Results and Compare variants share the limits of 6405 by 5700 and 19215
 * by 14985 but fall back differently.
 */
#include "polling/results/ChartController.h"
#include "polling/results/ChartPlacement.h"

#include <gtest/gtest.h>

using polling::ChartPlacement;
using polling::ChartSize;
using polling::ChartVariant;
using polling::StoredPlacement;
using polling::TwipsRect;

namespace {

constexpr int kScreen = 15360; // 1024 pixels at 96 DPI

// The stored values are listed as width, height, left, top, while the expected rectangle is left,
// top, width, height. In the first row {8000, 6000, 120, 240} therefore becomes {120, 240, 8000,
// 6000}.
struct LoadRow {
    const char* name;
    ChartVariant variant;
    StoredPlacement stored;
    qint32 histogramTop;
    TwipsRect expected;
};

class ChartLoadPlacementTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(ChartLoadPlacementTest, StoredValuesInRangeElseFallbacks)
{
    // Differs from the fallbacks of Results, so a Compare row that keeps 300 or 450 shows that the
    // value came from the current window.
    const TwipsRect current{300, 450, 1000, 1000};
    EXPECT_EQ(ChartPlacement::load(GetParam().variant, GetParam().stored, GetParam().histogramTop, kScreen, current),
              GetParam().expected);
}

// Width and height are accepted or rejected as a pair: a width of 6404, one short, also discards
// the good height of 8000, while the stored position stays. A size that is too large falls back to
// 6405 by 5700 and is not capped. Without a stored place, Results goes to the right edge, 15360 -
// 6405 = 8955, with histogramTop as its top, or 0 when that is -1. Compare ignores histogramTop
// and keeps its current place, each coordinate on its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChartLoadPlacementTest,
    ::testing::Values(
        LoadRow{"results_in_range", ChartVariant::Results, {8000, 6000, 120, 240}, -1, {120, 240, 8000, 6000}},
        LoadRow{"results_width_one_short", ChartVariant::Results, {6404, 8000, 120, 240}, -1, {120, 240, 6405, 5700}},
        LoadRow{"results_width_too_large", ChartVariant::Results, {20000, 6000, 120, 240}, -1, {120, 240, 6405, 5700}},
        LoadRow{"results_largest", ChartVariant::Results, {19215, 14985, 120, 240}, -1, {120, 240, 19215, 14985}},
        LoadRow{"results_nothing_stored", ChartVariant::Results, {0, 0, 0, 0}, -1, {kScreen - 6405, 0, 6405, 5700}},
        LoadRow{"results_top_from_the_bar", ChartVariant::Results, {0, 0, 0, 0}, 1995, {kScreen - 6405, 1995, 6405, 5700}},
        LoadRow{"results_negative_counts_as_absent", ChartVariant::Results, {8000, 6000, -5, -5}, 30,
                {kScreen - 8000, 30, 8000, 6000}},
        LoadRow{"compare_in_range", ChartVariant::Compare, {8000, 6000, 120, 240}, -1, {120, 240, 8000, 6000}},
        LoadRow{"compare_nothing_stored_stays", ChartVariant::Compare, {0, 0, 0, 0}, 1995, {300, 450, 6405, 5700}},
        LoadRow{"compare_top_alone", ChartVariant::Compare, {0, 0, 0, 900}, -1, {300, 900, 6405, 5700}}),
    [](const auto& row) { return std::string(row.param.name); });

struct ClampRow {
    const char* name;
    ChartVariant variant;
    int width;
    int height;
    ChartSize expected;
};

class ChartClampTest : public ::testing::TestWithParam<ClampRow> {};

TEST_P(ChartClampTest, ResultsSnapsBackAtOnceCompareRaisesTheSmallSide)
{
    EXPECT_EQ(ChartPlacement::clamp(GetParam().variant, GetParam().width, GetParam().height), GetParam().expected);
}

// For Results one short side resets both, so 6000 by 9000 loses its height and becomes 6405 by
// 5700. Compare raises just the short side and keeps 9000. Sides that are too long are capped
// separately in both variants. The flag is true only in the rows where both sides end at the
// minimum because of a reset, which for Compare takes two short sides.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChartClampTest,
    ::testing::Values(ClampRow{"results_in_range", ChartVariant::Results, 8000, 6000, {8000, 6000, false}},
                      ClampRow{"results_narrow", ChartVariant::Results, 6000, 9000, {6405, 5700, true}},
                      ClampRow{"results_low", ChartVariant::Results, 9000, 5000, {6405, 5700, true}},
                      ClampRow{"results_too_wide", ChartVariant::Results, 20000, 9000, {19215, 9000, false}},
                      ClampRow{"results_too_high", ChartVariant::Results, 9000, 16000, {9000, 14985, false}},
                      ClampRow{"compare_narrow", ChartVariant::Compare, 6000, 9000, {6405, 9000, false}},
                      ClampRow{"compare_narrow_and_too_high", ChartVariant::Compare, 6000, 16000, {6405, 14985, false}},
                      ClampRow{"compare_low", ChartVariant::Compare, 9000, 5000, {9000, 5700, false}},
                      ClampRow{"compare_both_small", ChartVariant::Compare, 6000, 5000, {6405, 5700, true}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ChartPlacementTest, RightEdgeIsPulledOntoTheScreen)
{
    // 10000 + 6405 = 16405 passes the edge at 15360, so the left side moves to 8955.
    EXPECT_EQ(ChartPlacement::pullLeft(10000, 6405, kScreen), kScreen - 6405);
    // Touching the edge exactly counts as fitting.
    EXPECT_EQ(ChartPlacement::pullLeft(kScreen - 6405, 6405, kScreen), kScreen - 6405);
    // Only the right edge is corrected; a window hanging out on the left stays there.
    EXPECT_EQ(ChartPlacement::pullLeft(-300, 6405, kScreen), -300);
}

struct WholeRow {
    const char* name;
    TwipsRect stored;
    TwipsRect area;
    TwipsRect expected;
};

class ChartWholeOnTest : public ::testing::TestWithParam<WholeRow> {};

// A place kept from a 1920 by 1080 screen (28800 by 16200 twips), opened on a 1024 by 768 one
// (15360 by 11520): moved no further than it takes to stand whole on it.
TEST_P(ChartWholeOnTest, AStoredPlaceThatDoesNotFitIsMovedWholeOntoTheArea)
{
    EXPECT_EQ(ChartPlacement::wholeOn(GetParam().stored, GetParam().area), GetParam().expected);
}

// Each axis is corrected separately and the size never changes: a left of 22395 becomes 8955 while
// the top of 3000 stays. An area can start below 0, as with the panel at the top, where a top of
// 100 moves down to 405. A window larger than the area cannot fit, so its top left corner wins. An
// area of zero size leaves the rectangle untouched.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChartWholeOnTest,
    ::testing::Values(
        WholeRow{"fits_stays", {1500, 750, 6405, 5700}, {0, 0, 15360, 11520}, {1500, 750, 6405, 5700}},
        WholeRow{"right_edge_of_a_larger_screen", {28800 - 6405, 3000, 6405, 5700}, {0, 0, 15360, 11520},
                 {15360 - 6405, 3000, 6405, 5700}},
        WholeRow{"bottom_edge_of_a_larger_screen", {8955, 16200 - 5700, 6405, 5700}, {0, 0, 15360, 11520},
                 {8955, 11520 - 5700, 6405, 5700}},
        WholeRow{"corner_of_a_larger_screen", {28800 - 9000, 16200 - 7500, 9000, 7500}, {0, 0, 15360, 11520},
                 {15360 - 9000, 11520 - 7500, 9000, 7500}},
        WholeRow{"above_a_panel_at_the_bottom", {1500, 11520 - 5700, 6405, 5700}, {0, 0, 15360, 11145},
                 {1500, 11145 - 5700, 6405, 5700}},
        WholeRow{"below_a_panel_at_the_top", {1500, 100, 6405, 5700}, {0, 405, 15360, 11115}, {1500, 405, 6405, 5700}},
        WholeRow{"larger_than_the_area_keeps_its_corner_on_it", {3000, 3000, 19215, 14985}, {0, 0, 15360, 11520},
                 {0, 0, 19215, 14985}},
        WholeRow{"no_area_told", {28800, 16200, 6405, 5700}, {0, 0, 0, 0}, {28800, 16200, 6405, 5700}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ChartPlacementTest, CompareOpensAtItsPlaceOrRightBelowTheResults)
{
    const TwipsRect results{9000, 2000, 6405, 5700};
    const TwipsRect compare{0, 0, 7000, 6000};
    // The first two arguments are top and then left, the reverse of the rectangle's order. Both
    // must be non-zero to be used; otherwise the window takes the left of the results and the top
    // 2000 + 5700 = 7700. The size comes from the compare rectangle either way.
    EXPECT_EQ(ChartPlacement::compareOpening(300, 450, results, compare), (TwipsRect{450, 300, 7000, 6000}));
    EXPECT_EQ(ChartPlacement::compareOpening(300, 0, results, compare), (TwipsRect{9000, 7700, 7000, 6000}));
    EXPECT_EQ(ChartPlacement::compareOpening(0, 450, results, compare), (TwipsRect{9000, 7700, 7000, 6000}));
    // Below the results even when that is off the screen.
    EXPECT_EQ(ChartPlacement::compareOpening(0, 0, {9000, 9000, 6405, 5700}, compare),
              (TwipsRect{9000, 14700, 7000, 6000}));
}

} // namespace
