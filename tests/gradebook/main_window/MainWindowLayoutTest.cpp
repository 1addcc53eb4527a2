/*
 * Checks the two layouts of the main window, normal and 120 DPI, as tables of text rules and
 * control positions. mainWindowLayout picks the table for a MainLayout, and its text functions
 * turn scores, headers, names, course labels and averages into what the window shows. Most tests
 * run the same input through both layouts, since the rules differ in trimming, cut length and
 * number format. The last tests check the tables themselves: the window name, the kind and the
 * geometry.
 */
#include "gradebook/main_window/MainWindowLayout.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

using gradebook::MainLayout;
using gradebook::mainWindowLayout;

// Serves the texts that come back as a plain string; those that may also carry a tool tip use
// ShownRow.
struct TextRow {
    const char* name;
    MainLayout layout;
    QString input;
    QString expected;
};

std::string textRowName(const ::testing::TestParamInfo<TextRow>& row)
{
    return row.param.name;
}

struct ScoreRow {
    const char* name;
    MainLayout layout;
    double value;
    QString expected;
};

class ScoreTexts : public ::testing::TestWithParam<ScoreRow> {};

TEST_P(ScoreTexts, RoundHalfToEvenToTwoDecimalsThenFollowTheLayout)
{
    EXPECT_EQ(mainWindowLayout(GetParam().layout).scoreText(GetParam().value), GetParam().expected);
}

// Both layouts round to two decimals, but only the normal one keeps trailing zeros: 2.5 becomes
// "2.50" there and "2.5" at 120 DPI. 1.625 is exact in binary and so a true tie, which goes to the
// even 1.62 where rounding half up would give 1.63. -0.001 rounds to zero and must lose its sign.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ScoreTexts,
    ::testing::Values(ScoreRow{"normalWhole", MainLayout::Normal, 7, QStringLiteral("7.00")},
                      ScoreRow{"normalHalf", MainLayout::Normal, 2.5, QStringLiteral("2.50")},
                      ScoreRow{"normalNegative", MainLayout::Normal, -1, QStringLiteral("-1.00")},
                      ScoreRow{"normalHalfToEven", MainLayout::Normal, 1.625, QStringLiteral("1.62")},
                      ScoreRow{"normalNoGrouping", MainLayout::Normal, 1234.5, QStringLiteral("1234.50")},
                      ScoreRow{"normalNoNegativeZero", MainLayout::Normal, -0.001, QStringLiteral("0.00")},
                      ScoreRow{"dpiWhole", MainLayout::Dpi120, 7, QStringLiteral("7")},
                      ScoreRow{"dpiHalf", MainLayout::Dpi120, 2.5, QStringLiteral("2.5")},
                      ScoreRow{"dpiNegative", MainLayout::Dpi120, -1, QStringLiteral("-1")},
                      ScoreRow{"dpiThird", MainLayout::Dpi120, 1.0 / 3.0, QStringLiteral("0.33")},
                      ScoreRow{"dpiHalfToEven", MainLayout::Dpi120, 1.625, QStringLiteral("1.62")}),
    [](const auto& row) { return std::string(row.param.name); });

// A text cut to the layout's length ends in the mark, and its whole text is the tool tip.
struct ShownRow {
    const char* name;
    MainLayout layout;
    QString input;
    QString expected;
    // Empty when nothing was lost, so a filled tool tip also tells that the text was cut.
    QString toolTip;
};

std::string shownRowName(const ::testing::TestParamInfo<ShownRow>& row)
{
    return row.param.name;
}

class HeaderTexts : public ::testing::TestWithParam<ShownRow> {};
TEST_P(HeaderTexts, AreTrimmedAndCutWithAMarkInTheNormalLayoutOnly)
{
    const gradebook::ShownText shown = mainWindowLayout(GetParam().layout).headerText(GetParam().input);
    EXPECT_EQ(shown.text, GetParam().expected);
    EXPECT_EQ(shown.toolTip, GetParam().toolTip);
}
// The normal layout trims first and then keeps 12 characters plus the mark: "Midterm review!" has
// 15 and becomes "Midterm revi" with the mark. The tool tip is the trimmed text, without the outer
// blanks. A text of exactly 12 is left whole. At 120 DPI the text is passed through untouched,
// blanks included.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HeaderTexts,
    ::testing::Values(
        ShownRow{"normal15", MainLayout::Normal, QStringLiteral("Midterm review!"), QStringLiteral("Midterm revi\u2026"),
                 QStringLiteral("Midterm review!")},
        ShownRow{"dpi15", MainLayout::Dpi120, QStringLiteral("Midterm review!"), QStringLiteral("Midterm review!"), {}},
        ShownRow{"normalLong", MainLayout::Normal, QStringLiteral(" Cell membrane transport "),
                 QStringLiteral("Cell membran\u2026"), QStringLiteral("Cell membrane transport")},
        ShownRow{"normalColon", MainLayout::Normal, QStringLiteral("Quiz: Genetics"), QStringLiteral("Quiz: Geneti\u2026"),
                 QStringLiteral("Quiz: Genetics")},
        ShownRow{"normalBlanks", MainLayout::Normal, QStringLiteral("  Quiz 1 "), QStringLiteral("Quiz 1"), {}},
        ShownRow{"dpiBlanks", MainLayout::Dpi120, QStringLiteral("  Quiz 1 "), QStringLiteral("  Quiz 1 "), {}},
        ShownRow{"normalExactlyTwelve", MainLayout::Normal, QStringLiteral("09/28/2010-2"), QStringLiteral("09/28/2010-2"), {}}),
    shownRowName);

class NameTexts : public ::testing::TestWithParam<ShownRow> {};
TEST_P(NameTexts, FollowTheLayoutAndMarkTheirCut)
{
    const gradebook::ShownText shown = mainWindowLayout(GetParam().layout).nameText(GetParam().input);
    EXPECT_EQ(shown.text, GetParam().expected);
    EXPECT_EQ(shown.toolTip, GetParam().toolTip);
}
// The normal layout trims and keeps 16 characters. The 120 DPI layout does not trim: it puts one
// blank in front and keeps 14 characters of the input, so two leading blanks leave room for just
// the 12 letters of "Vandenberghe". The tool tip is trimmed in both layouts.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NameTexts,
    ::testing::Values(
        ShownRow{"normalCut", MainLayout::Normal, QStringLiteral("  Vandenberghe-Smithson "),
                 QStringLiteral("Vandenberghe-Smi\u2026"), QStringLiteral("Vandenberghe-Smithson")},
        ShownRow{"dpiCut", MainLayout::Dpi120, QStringLiteral("  Vandenberghe-Smithson "),
                 QStringLiteral("   Vandenberghe\u2026"), QStringLiteral("Vandenberghe-Smithson")},
        ShownRow{"normalMarkup", MainLayout::Normal, QStringLiteral("<script>alert(1)</script>"),
                 QStringLiteral("<script>alert(1)\u2026"), QStringLiteral("<script>alert(1)</script>")},
        ShownRow{"normalEmail", MainLayout::Normal, QStringLiteral("s1001@uni.example.edu"),
                 QStringLiteral("s1001@uni.exampl\u2026"), QStringLiteral("s1001@uni.example.edu")},
        ShownRow{"normalExactlySixteen", MainLayout::Normal, QStringLiteral("s1001@uni.exampl"),
                 QStringLiteral("s1001@uni.exampl"), {}},
        // Only blanks past the cut: nothing of the name is lost.
        ShownRow{"dpiTrailingBlanks", MainLayout::Dpi120, QStringLiteral("Byron               "),
                 QStringLiteral(" Byron         "), {}},
        ShownRow{"normalShort", MainLayout::Normal, QStringLiteral("Byron"), QStringLiteral("Byron"), {}},
        ShownRow{"dpiShort", MainLayout::Dpi120, QStringLiteral("Byron"), QStringLiteral(" Byron"), {}}),
    shownRowName);

// The text used in place of a last name follows its own rule: the normal layout trims it, and the
// 120 DPI layout returns it as stored, without the extra leading blank that nameText adds.
class MissingLastNames : public ::testing::TestWithParam<TextRow> {};
TEST_P(MissingLastNames, ShowTheRowsId)
{
    EXPECT_EQ(mainWindowLayout(GetParam().layout).missingLastNameText(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Layouts, MissingLastNames,
    ::testing::Values(TextRow{"normalTrimmed", MainLayout::Normal, QStringLiteral(" #1A2B3C2D1234567 "),
                              QStringLiteral("#1A2B3C2D1234567")},
                      TextRow{"dpiAsStored", MainLayout::Dpi120, QStringLiteral(" #1A2B3C2D1234567 "),
                              QStringLiteral(" #1A2B3C2D1234567 ")}),
    textRowName);

class CourseLabels : public ::testing::TestWithParam<TextRow> {};
TEST_P(CourseLabels, CutToFortyInTheNormalLayoutOnly)
{
    EXPECT_EQ(mainWindowLayout(GetParam().layout).courseLabelText(GetParam().input), GetParam().expected);
}
// The cut label has exactly 40 characters and no mark, unlike headers and names, so the text alone
// does not show that something was lost. A label of exactly 40 is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CourseLabels,
    ::testing::Values(TextRow{"normal45", MainLayout::Normal, QString(45, u'x'), QString(40, u'x')},
                      TextRow{"dpi45", MainLayout::Dpi120, QString(45, u'x'), QString(45, u'x')},
                      TextRow{"normal40", MainLayout::Normal, QString(40, u'y'), QString(40, u'y')}),
    textRowName);

// A total and a session count with the full text expected, including the "Average: " prefix.
struct AverageRow {
    const char* name;
    MainLayout layout;
    double total;
    int sessions;
    QString expected;
};
class Averages : public ::testing::TestWithParam<AverageRow> {};
TEST_P(Averages, DivideTheTotalByEverySessionOfTheCourse)
{
    EXPECT_EQ(mainWindowLayout(GetParam().layout).averageText(GetParam().total, GetParam().sessions), GetParam().expected);
}
// Zero sessions must give zero and not the result of a division by zero. For four sessions 6.5 / 4
// = 1.625 is a tie and is shown as 1.62 in both layouts, so the average is rounded by the same
// rule as the scores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Averages,
    ::testing::Values(AverageRow{"normalNoSession", MainLayout::Normal, 0, 0, QStringLiteral("Average: 0.00")},
                      AverageRow{"dpiNoSession", MainLayout::Dpi120, 0, 0, QStringLiteral("Average: 0")},
                      AverageRow{"normalFourSessions", MainLayout::Normal, 6.5, 4, QStringLiteral("Average: 1.62")},
                      AverageRow{"dpiFourSessions", MainLayout::Dpi120, 6.5, 4, QStringLiteral("Average: 1.62")}),
    [](const auto& row) { return std::string(row.param.name); });

// Takes the layout itself as its parameter, so the checks below run once for each of the two
// tables.
class LayoutTables : public ::testing::TestWithParam<MainLayout> {};

TEST_P(LayoutTables, NamesTheWindowForItsHelpKey)
{
    // The window name is the key that the help command looks up, so changing it here would also
    // need a change in the help index.
    EXPECT_EQ(mainWindowLayout(GetParam()).windowName,
              GetParam() == MainLayout::Normal ? QStringLiteral("frmSubject") : QStringLiteral("FrmS_120DPI"));
    // Makes sure that the lookup returned the table of the layout asked for and not the other one.
    EXPECT_EQ(mainWindowLayout(GetParam()).kind, GetParam());
}

TEST_P(LayoutTables, KeepEveryControlInsideTheWindowAndTheColumnsInOrder)
{
    const gradebook::MainWindowLayout& l = mainWindowLayout(GetParam());
    for (const gradebook::TwipsBox& box : {l.syncButton, l.reportsButton, l.exitButton, l.exportSelectedButton,
                                           l.exportAllButton, l.helpButton, l.returnButton, l.studentScroll,
                                           l.sessionScroll}) {
        // A control's right and bottom edges may touch the window's edge but not pass it.
        EXPECT_LE(box.left + box.width, l.windowWidth);
        EXPECT_LE(box.top + box.height, l.windowHeight);
    }
    for (size_t c = 1; c < 4; ++c) {
        EXPECT_LT(l.headerLeft[c - 1], l.headerLeft[c]);
        EXPECT_LT(l.cellLeft[c - 1], l.cellLeft[c]);
        // With whole numbers, "less than left + 1" means "at most left": a button of width 50 at
        // 100 may be followed by one at 150, but not by one at 149.
        EXPECT_LT(l.editLeft[c - 1] + l.editWidth, l.editLeft[c] + 1);
    }
    // The left edge of the names is stored per row, so each row is checked on its own against the
    // one left edge of the totals.
    for (size_t r = 0; r < 6; ++r)
        EXPECT_LE(l.nameLeft[r] + l.nameWidth, l.totalLeft) << r;
    // Compares left edges only: the last cell column must start to the left of the student scroll
    // bar.
    EXPECT_LT(l.cellLeft[3], l.studentScroll.left);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTables, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const auto& row) { return row.param == MainLayout::Normal ? "normal" : "dpi120"; });

} // namespace
