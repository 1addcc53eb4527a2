/*
 * Checks where a button's circle and text go for a given size, which look a new button has, and
 * what setting a text colour does to it. The layout test feeds sizes and a circle switch from a
 * table into a fresh look and compares the whole result at once. The defaults and the colour rule
 * use objects of their own, so no state passes between tests.
 */
#include "polling/session_window/CustomButtonLook.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using polling::CustomButtonLayout;
using polling::CustomButtonLook;
using polling::Rgb;

namespace {


struct LayoutRow {
    const char* name;
    bool showCircle;
    double width;
    double height;
    double labelHeight;
    CustomButtonLayout expected;
};

class CustomButtonLayoutTest : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(CustomButtonLayoutTest, PlacesThePartsByTheControlsSize)
{
    const LayoutRow& row = GetParam();
    CustomButtonLook look;
    look.setShowCircle(row.showCircle);
    EXPECT_EQ(look.layout(row.width, row.height, row.labelHeight), row.expected);
}

// In the first row the circle is 0.6 * 255 = 153 across, 0.1 * 975 = 97.5 from the left and 0.2 *
// 255 = 51 down. The text starts at 97.5 + 153 + 50 = 300.5 and is centred: (255 - 195) / 2 = 30.
// A hidden circle still gets its rectangle, and a label taller than the button a negative top,
// (200 - 300) / 2 = -50.
INSTANTIATE_TEST_SUITE_P(
    Rows, CustomButtonLayoutTest,
    ::testing::Values(
        // The bar's start button: a circle 153 across, 97.5 in and 51 down; the text 50 on.
        LayoutRow{"StartButton", true, 975, 255, 195,
                  {QRectF(0, 0, 975, 255), QRectF(97.5, 51, 153, 153), true, QRectF(300.5, 30, 674.5, 195)}},
        LayoutRow{"WithoutTheCircleTheTextSpansTheWidth", false, 975, 255, 195,
                  {QRectF(0, 0, 975, 255), QRectF(97.5, 51, 153, 153), false, QRectF(0, 30, 975, 195)}},
        LayoutRow{"ASmallSquareButton", false, 200, 200, 300,
                  {QRectF(0, 0, 200, 200), QRectF(20, 40, 120, 120), false, QRectF(0, -50, 200, 300)}}),
    rowName<LayoutRow>);

TEST(CustomButtonLookTest, StartsGreenWithAGreyOutlineAndTrebuchet)
{
    const CustomButtonLook look;
    EXPECT_EQ(look.circleColor(), (Rgb{85, 204, 85}));
    EXPECT_EQ(look.borderColor(), (Rgb{200, 200, 200}));
    EXPECT_TRUE(look.showCircle());
    EXPECT_EQ(look.fontSize(), 8.25);
    EXPECT_EQ(look.fontName(), QString());
    EXPECT_EQ(look.effectiveFontName(), QStringLiteral("Trebuchet MS"));
    EXPECT_EQ(look.shape(), polling::ButtonShape::RoundedRectangle);
    EXPECT_EQ(look.textAlign(), polling::ButtonTextAlign::Left);
}

class TextColorTest : public ::testing::TestWithParam<Rgb> {};

// The colour passed in is not kept; even red leaves both colours black. textColor() is called
// without an object, so no instance can change its result.
TEST_P(TextColorTest, AnyTextColourTurnsTheCircleBlackAndLeavesTheTextBlack)
{
    CustomButtonLook look;
    look.setTextColor(GetParam());
    EXPECT_EQ(look.circleColor(), (Rgb{0, 0, 0}));
    EXPECT_EQ(CustomButtonLook::textColor(), (Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Colours, TextColorTest,
                         ::testing::Values(Rgb{192, 192, 192}, Rgb{128, 128, 128}, Rgb{0, 0, 0}, Rgb{255, 0, 0}));

} // namespace
