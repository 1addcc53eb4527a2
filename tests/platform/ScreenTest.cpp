/*
 * Checks the conversion between twips and screen pixels in both directions. A twip is 1/1440 of an
 * inch, so pixels are twips * dpi / 1440, rounded to the nearest whole with halves going away from
 * zero. Value tables drive the first two tests; the last pins single results.
 */
#include "platform/Screen.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

struct TwipsRow {
    const char* name;
    double twips;
    int dpi;
    int pixels;
};

class TwipsToPixels : public ::testing::TestWithParam<TwipsRow> {};

TEST_P(TwipsToPixels, RoundsAtTheLogicalDpi)
{
    const TwipsRow& row = GetParam();
    EXPECT_EQ(platform::twipsToPixels(row.twips, row.dpi), row.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, TwipsToPixels,
    ::testing::Values(TwipsRow{"OneInchAt96", 1440, 96, 96}, TwipsRow{"OneInchAt120", 1440, 120, 120},
                      TwipsRow{"BarTopAt96", 1480, 96, 99},        // 98.67
                      TwipsRow{"BelowHalfAt96", 7, 96, 0},         // 0.47
                      TwipsRow{"HalfAt120GoesUp", 6, 120, 1},      // 0.5
                      TwipsRow{"NegativeHalfGoesDown", -6, 120, -1}, TwipsRow{"FractionOfATwip", 7.5, 96, 1},
                      TwipsRow{"Zero", 0, 96, 0}),
    [](const auto& row) { return std::string(row.param.name); });

class PixelsRoundTrip : public ::testing::TestWithParam<int> {};

// A place saved in twips and read back lands on the same pixel, at any DPI.
TEST_P(PixelsRoundTrip, TwipsGiveTheSamePixelBack)
{
    const int dpi = GetParam();
    // Rounding to a whole twip errs by at most half a twip. At 192 DPI a pixel is 7.5 twips, so
    // the error is a fifteenth of a pixel, too small to land on a neighbour.
    for (int pixels = -50; pixels <= 2000; ++pixels)
        ASSERT_EQ(platform::twipsToPixels(platform::pixelsToTwips(pixels, dpi), dpi), pixels) << pixels;
}

INSTANTIATE_TEST_SUITE_P(Screen, PixelsRoundTrip, ::testing::Values(72, 96, 110, 120, 144, 192));

TEST(Screen, PixelsBecomeWholeTwips)
{
    EXPECT_EQ(platform::pixelsToTwips(99, 96), 1485);
    EXPECT_EQ(platform::pixelsToTwips(100, 120), 1200);
    EXPECT_EQ(platform::pixelsToTwips(1, 110), 13); // 13.09
}

} // namespace
