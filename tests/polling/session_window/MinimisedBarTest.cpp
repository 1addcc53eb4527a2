/*
 * Checks how the minimised bar's place is read from and written to the course's SCREENMASTER.INI.
 * The read tests write a file into a temporary course, build the bar on that folder and ask for
 * its place, with {0, 0} as the argument. The save test goes the other way and then reads the
 * place back through the same bar.
 */
#include "polling/session_window/MinimisedBar.h"

#include "foundation/IniFiles.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <string>

using polling::TwipsPoint;

namespace {

struct PlaceRow {
    std::string name;
    QByteArray ini; // SCREENMASTER.INI, or empty for none
    // Left comes first, then top, the reverse of the key order in the rows' files.
    TwipsPoint expected;
};

class MinimisedBarPlaceTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(MinimisedBarPlaceTest, ASavedPlaceCountsOnlyAboveZero)
{
    testsupport::TempCourse course;
    if (!GetParam().ini.isEmpty())
        course.write(QStringLiteral("SCREENMASTER.INI"), GetParam().ini);
    const polling::MinimisedBar bar(course.folder());
    EXPECT_EQ(bar.activatePosition({0, 0}), GetParam().expected);
}

// The two coordinates are judged separately: Left=-15 becomes 0 while Top=45 in the same file is
// kept. Values under another section's name are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, MinimisedBarPlaceTest,
    ::testing::Values(PlaceRow{"NoFile", {}, {0, 0}},
                      PlaceRow{"Saved", "[frmCommandMinimize]\r\nTop=300\r\nLeft=4500\r\n", {4500, 300}},
                      PlaceRow{"TopZero", "[frmCommandMinimize]\r\nTop=0\r\nLeft=4500\r\n", {4500, 0}},
                      PlaceRow{"LeftNegative", "[frmCommandMinimize]\r\nTop=45\r\nLeft=-15\r\n", {0, 45}},
                      PlaceRow{"OtherSection", "[frmCommand]\r\nTop=45\r\nLeft=15\r\n", {0, 0}}),
    [](const ::testing::TestParamInfo<PlaceRow>& row) { return row.param.name; });

TEST(MinimisedBar, RestoreSavesItsPlaceInTwips)
{
    testsupport::TempCourse course;
    const polling::MinimisedBar bar(course.folder());
    // The order is left, top, width, height, so the 600 lands under Top and the 1500 under Left.
    bar.savePosition({1500, 600, 720, 705});
    const QString ini = foundation::screenMasterPath(course.folder());
    EXPECT_EQ(foundation::readIniString("frmCommandMinimize", "Top", ini), "600");
    EXPECT_EQ(foundation::readIniString("frmCommandMinimize", "Left", ini), "1500");
    EXPECT_EQ(foundation::readIniString("frmCommandMinimize", "Width", ini), "720");
    EXPECT_EQ(foundation::readIniString("frmCommandMinimize", "Height", ini), "705");
    EXPECT_EQ(bar.activatePosition({0, 0}), (TwipsPoint{1500, 600}));
}

} // namespace
