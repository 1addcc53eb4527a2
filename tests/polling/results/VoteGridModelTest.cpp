/*
 * Checks the grid of 4000 voter cells: finding a cell by caption, colouring it after a vote, and
 * laying the cells out on pages. Captions are compared through a normalised key, and a look-up
 * that finds no match offers the first empty cell among the voters. Page size and current page are
 * state of the grid, so the paging tests depend on the order in which they resize and turn pages.
 * Cell numbers start at 1; cell 0 is a template that look-ups pass over.
 */
#include "polling/results/VoteGridModel.h"

#include "foundation/RemoteId.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <climits>
#include <map>
#include <string>
#include <vector>

using polling::GridCellPlace;
using polling::Rgb;
using polling::VoteGridModel;
namespace GridColors = polling::GridColors;

namespace {

// --- Look-ups ---

struct LookupRow {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::map<int, QString> captions; // every other cell of 1..voterCount holds "FFFFFFFF"
    int voterCount;
    QString wanted;
    int expected;
};

class LookupTest : public ::testing::TestWithParam<LookupRow> {};

TEST_P(LookupTest, FindsTheFirstMatchElseTheFirstEmptyCellAmongTheVoters)
{
    const LookupRow& row = GetParam();
    VoteGridModel grid;
    // A new grid has empty captions, and an empty cell is a valid result. Filling the cells first
    // leaves just the gaps that a row asks for.
    for (int cell = 1; cell <= 10; ++cell)
        ASSERT_TRUE(grid.setCaption(cell, QStringLiteral("FFFFFFFF")));
    for (const auto& [cell, caption] : row.captions)
        ASSERT_TRUE(grid.setCaption(cell, caption));

    EXPECT_EQ(grid.findCell(row.wanted, row.voterCount), row.expected);
}

// A match wins over an earlier empty cell: with cell 2 empty and the key in cell 5, the result is
// 5. Cells above voterCount count neither as a match nor as empty, and 0 means that nothing was
// found. "#", blanks and letter case are ignored, so " # " equals an empty text and cell 3 is
// found before the empty cell 5. A tab is kept, so the tabbed caption does not match and the empty
// cell 6 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cells, LookupTest,
    ::testing::Values(
        LookupRow{"KeyAfterAnEmptyCellWins", {{2, ""}, {5, "0012AB34"}}, 6, "0012AB34", 5},
        LookupRow{"NoKeyGivesTheFirstEmptyCell", {{2, ""}, {4, ""}}, 6, "0012AB34", 2},
        LookupRow{"NeitherGivesZero", {}, 6, "0012AB34", 0},
        LookupRow{"HashBlanksAndCaseIgnored", {{3, "#00ab12cd "}}, 6, "00AB12CD", 3},
        LookupRow{"WantedTextTreatedTheSame", {{3, "00AB12CD"}}, 6, " #00ab12cd", 3},
        LookupRow{"FirstOfTwoMatches", {{4, "0012AB34"}, {3, "0012ab34"}}, 6, "0012AB34", 3},
        LookupRow{"MatchAboveTheVotersNotSearched", {{7, "0012AB34"}, {8, ""}}, 6, "0012AB34", 0},
        LookupRow{"EmptyAboveTheVotersNotTaken", {{7, ""}, {2, ""}}, 1, "0012AB34", 0},
        LookupRow{"NoVoters", {{1, ""}}, 0, "", 0},
        LookupRow{"BlankTextMatchesABlankCaption", {{3, " # "}, {5, ""}}, 6, "", 3},
        LookupRow{"BlankTextStopsAtAnEmptyCell", {{3, " # "}, {2, ""}}, 6, "#", 2},
        LookupRow{"TabsAreNotBlanks", {{3, "\t00AB12CD"}, {6, ""}}, 6, "00AB12CD", 6}),
    [](const auto& row) { return row.param.name; });

// A remote whose text form has 7 characters is looked for with one leading "0".
TEST(VoteGridModelTest, RemoteLookupPadsTheTextFormToEightCharacters)
{
    const qint32 remote = 0x12345;
    const QString text = foundation::formatRemoteId(remote);
    // The test proves padding only while the text form is shorter than 8 characters.
    ASSERT_EQ(text.size(), 7);
    VoteGridModel grid;
    ASSERT_TRUE(grid.setCaption(1, QStringLiteral("SOMEONE")));
    ASSERT_TRUE(grid.setCaption(3, QLatin1Char('0') + text));

    EXPECT_EQ(grid.findRemoteCell(remote, 3), 3);
    // With two voters the match in cell 3 is out of reach.
    EXPECT_EQ(grid.findRemoteCell(remote, 2), 2); // the first empty cell
}

// Whatever captions come and go, the indexed look-up gives what a scan of the cells in order
// gives.
TEST(VoteGridModelTest, IndexedLookupAgreesWithAScanAfterManyCaptionChanges)
{
    // Several entries share a key, such as "12AB34" and "#12ab34 ", or the blank ones. Changing
    // one caption therefore often leaves another cell with the same key, which an index must still
    // find.
    const QStringList pool{"", " ", "#", "12AB34", "#12ab34 ", "0012AB34", "SMITH", "smith ", "\t"};
    // The reference answer, kept as a plain loop so that it shares only captionKey with the
    // look-up under test.
    const auto scan = [&](const VoteGridModel& grid, const QString& wanted, int voterCount) {
        const QString key = VoteGridModel::captionKey(wanted);
        int firstEmpty = 0;
        for (int cell = 1; cell <= voterCount; ++cell) {
            // Remembered but not returned yet, since a later cell may still match. For a blank
            // wanted text the key test below returns this same cell at once.
            if (grid.caption(cell).isEmpty() && firstEmpty == 0)
                firstEmpty = cell;
            if (VoteGridModel::captionKey(grid.caption(cell)) == key)
                return cell;
        }
        return firstEmpty;
    };
    // The fixed seed repeats the same steps in each run, so a failing step number can be
    // reproduced.
    QRandomGenerator random(12);
    VoteGridModel grid;
    for (int step = 0; step < 4000; ++step) {
        // The upper bound is excluded, so cells 1 to 40 change, about 100 times each over 4000
        // steps. The voter count below runs from 0 to 44 and so also reaches cells that stay
        // empty.
        const int cell = random.bounded(1, 41);
        ASSERT_TRUE(grid.setCaption(cell, pool[random.bounded(static_cast<int>(pool.size()))]));
        const QString wanted = pool[random.bounded(static_cast<int>(pool.size()))];
        const int voterCount = random.bounded(0, 45);
        ASSERT_EQ(grid.findCell(wanted, voterCount), scan(grid, wanted, voterCount))
            << "step " << step << " wanted '" << wanted.toStdString() << "' voters " << voterCount;
    }
}

// Valid cells run from 0 to 4000. Writes outside return false, and reads outside give an empty
// caption and white instead of failing.
TEST(VoteGridModelTest, CellsOutsideTheGridAreRefusedAndReadAsEmptyAndWhite)
{
    VoteGridModel grid;
    EXPECT_FALSE(grid.setCaption(4001, QStringLiteral("X")));
    EXPECT_FALSE(grid.setColor(-1, GridColors::LightRed));
    EXPECT_EQ(grid.caption(4001), QString());
    EXPECT_EQ(grid.color(-1), GridColors::White);
    // The template takes a caption but is never found.
    EXPECT_TRUE(grid.setCaption(0, QStringLiteral("0012AB34")));
    // The result 1 is the first empty cell, not a match: only the template holds the text.
    EXPECT_EQ(grid.findCell(QStringLiteral("0012AB34"), 10), 1);

    ASSERT_TRUE(grid.setColor(4000, GridColors::LightRed));
    ASSERT_TRUE(grid.setCaption(4000, QStringLiteral("KEPT")));
    // Resets colours up to the last cell but leaves the captions alone.
    grid.clearColors();
    EXPECT_EQ(grid.color(4000), GridColors::White);
    EXPECT_EQ(grid.caption(4000), QStringLiteral("KEPT"));
}

// --- Colours ---

struct ColorRow {
    std::string name;
    Rgb before;
    // Picks the colour only when byAnswer is true; otherwise the colour depends on the one before.
    qint16 code;
    bool byAnswer;
    Rgb after;
};

class VoteColorTest : public ::testing::TestWithParam<ColorRow> {};

TEST_P(VoteColorTest, GivesTheColourOfTheVote)
{
    const ColorRow& row = GetParam();
    EXPECT_EQ(VoteGridModel::colorAfterVote(row.before, row.code, row.byAnswer), row.after);
}

// By answer, codes 1 to 5 each give a fixed colour whatever the cell had, and other codes change
// nothing. Otherwise green turns blue and the other colours tested turn green, so repeated votes
// keep changing the cell. Code 6 turns a cell green there too.
INSTANTIATE_TEST_SUITE_P(
    Votes, VoteColorTest,
    ::testing::Values(ColorRow{"AYellow", GridColors::White, 1, true, {255, 255, 192}},
                      ColorRow{"BBlue", GridColors::LightRed, 2, true, {192, 255, 255}},
                      ColorRow{"CPurple", GridColors::White, 3, true, {192, 192, 255}},
                      ColorRow{"DRed", GridColors::White, 4, true, {255, 192, 192}},
                      ColorRow{"EGreen", GridColors::White, 5, true, {192, 255, 192}},
                      ColorRow{"OtherCodeKeepsTheColour", GridColors::LightRed, 6, true, GridColors::LightRed},
                      ColorRow{"ZeroKeepsTheColour", GridColors::White, 0, true, GridColors::White},
                      ColorRow{"RecordedWhiteTurnsGreen", GridColors::White, 2, false, {192, 255, 192}},
                      ColorRow{"RecordedGreenTurnsBlue", GridColors::LightGreen, 2, false, {192, 192, 255}},
                      ColorRow{"RecordedBlueTurnsGreen", GridColors::LightViolet, 2, false, {192, 255, 192}},
                      ColorRow{"RecordedAnswerColourTurnsGreen", GridColors::LightYellow, 6, false, {192, 255, 192}}),
    [](const auto& row) { return row.param.name; });

// --- Pages ---

// Cells fill a page row by row, left to right; every page uses the same places.
TEST(VoteGridModelTest, PlacesCellsRowByRowOnPages)
{
    // A new grid has pages of 5 rows by 6 columns, and the places below rely on that.
    VoteGridModel grid;
    EXPECT_EQ(grid.place(1), (GridCellPlace{1, 1, 1, 200, 1000}));
    EXPECT_EQ(grid.place(6), (GridCellPlace{1, 1, 6, 200 + 5 * 1590, 1000}));
    EXPECT_EQ(grid.place(7), (GridCellPlace{1, 2, 1, 200, 1390}));
    // Left is 200 + 5 * 1590 = 8150 and top is 1000 + 4 * 390 = 2560.
    EXPECT_EQ(grid.place(30), (GridCellPlace{1, 5, 6, 8150, 2560}));
    EXPECT_EQ(grid.place(31), (GridCellPlace{2, 1, 1, 200, 1000}));
    // 3999 cells come before it, which is 133 full pages of 30 and 9 more, so it is the tenth cell
    // of page 134: row 2, column 4.
    EXPECT_EQ(grid.place(4000), (GridCellPlace{134, 2, 4, 4970, 1390}));
    EXPECT_EQ(grid.pageCount(), 134);
    // The template has no place on a page.
    EXPECT_EQ(grid.place(0), GridCellPlace{});
}

struct SizeRow {
    std::string name;
    int outerWidth;
    int outerHeight;
    int rows;
    int columns;
    int fitWidth;
    int fitHeight; // with the designed button height
};

class PageSizeTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(PageSizeTest, RowsColumnsAndFitFollowTheOuterSize)
{
    const SizeRow& row = GetParam();
    VoteGridModel grid;
    // The outer size is first turned into whole rows and columns, and the fit is then computed
    // from those, so the fitted size can differ from the window's.
    grid.setPageSize(VoteGridModel::rowsForHeight(row.outerHeight), VoteGridModel::columnsForWidth(row.outerWidth));
    EXPECT_EQ(grid.rows(), row.rows);
    EXPECT_EQ(grid.columns(), row.columns);
    EXPECT_EQ(grid.fitWidth(), row.fitWidth);
    EXPECT_EQ(grid.fitHeight(), row.fitHeight);
}

// The fitted width is 1591 * columns + 540, so 6 columns give 10086. The fitted height is 2470 for
// one row and 390 for each further one, so 10 rows give 5980. Rows and columns stay between 1 and
// 4000, even for a window of size 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, PageSizeTest,
    ::testing::Values(
        SizeRow{"Designed", 10320, 6435, 10, 6, 10086, 5980},
        SizeRow{"Tiny", 2000, 2800, 1, 1, 2131, 2470},
        SizeRow{"NoRoomAtAll", 0, 0, 1, 1, 2131, 2470},
        // (outer width - 400) / 1590 exactly half way: to the even neighbour.
        SizeRow{"HalfColumnDown", 400 + 6 * 1590 + 795, 6435, 10, 6, 10086, 5980},
        SizeRow{"HalfColumnUp", 400 + 7 * 1590 + 795, 6435, 10, 8, 13268, 5980},
        // Beyond what 16 bits hold: 21 columns, 83 rows.
        SizeRow{"WideAndTall", 400 + 21 * 1590, 500 + 88 * 390, 83, 21, 33951, 34450},
        // A window as large as 32 bits allow still gives sizes inside them.
        SizeRow{"Huge", INT_MAX, INT_MAX, 4000, 4000, 1591 * 4000 + 540, 1000 + 390 * 3999 + 360 + 250 + 360 + 500}),
    [](const auto& row) { return row.param.name; });

struct PagingRow {
    std::string name;
    int voterCount;
    int rows;
    int columns;
    int nextClicks;
    QString label;
    int firstShown;
    int lastShown;
};

class PagingTest : public ::testing::TestWithParam<PagingRow> {};

TEST_P(PagingTest, NextStopsAtTheLastPageInUse)
{
    const PagingRow& row = GetParam();
    VoteGridModel grid;
    grid.setPageSize(row.rows, row.columns);
    // The result is dropped because rows may click more often than there are pages; the page must
    // then simply stay.
    for (int i = 0; i < row.nextClicks; ++i)
        (void)grid.nextPage(row.voterCount);
    EXPECT_EQ(grid.pageLabel(row.voterCount), row.label);
    EXPECT_EQ(grid.firstCellShown(), row.firstShown);
    EXPECT_EQ(grid.lastCellShown(), row.lastShown);
}

// The pages in use come from the voter count, with at least one: 95 voters on pages of 30 make 4,
// so nine clicks stop at page 4. The range shown covers the whole page, 91 to 120, past the last
// voter, but ends at cell 4000 when a page could hold more.
INSTANTIATE_TEST_SUITE_P(Pages, PagingTest,
                         ::testing::Values(PagingRow{"NoVoter", 0, 5, 6, 1, "1 / 1", 1, 30},
                                           PagingRow{"OnePageFull", 30, 5, 6, 1, "1 / 1", 1, 30},
                                           PagingRow{"OneVoterOver", 31, 5, 6, 1, "2 / 2", 31, 60},
                                           PagingRow{"ManyClicks", 95, 5, 6, 9, "4 / 4", 91, 120},
                                           PagingRow{"OneCellPerPage", 4000, 1, 1, 3, "4 / 4000", 4, 4},
                                           PagingRow{"AllOnOnePage", 4000, 4000, 4000, 2, "1 / 1", 1, 4000}),
                         [](const auto& row) { return row.param.name; });

TEST(VoteGridModelTest, OneCellPerPageMakes4000Pages)
{
    VoteGridModel grid;
    grid.setPageSize(1, 1);
    EXPECT_EQ(grid.pageCount(), 4000);
    // Page 4000 is reached after 3999 clicks; the rest must have no effect.
    for (int i = 0; i < 4100; ++i)
        (void)grid.nextPage(4000);
    EXPECT_EQ(grid.currentPage(), 4000);
    EXPECT_TRUE(grid.isShown(4000));
    // A larger page keeps the page number, beyond the pages there are: nothing shows.
    grid.setPageSize(2, 2);
    // Pages of 4 cells leave 1000 pages, and page 4000 would start at cell 15997. The first cell
    // shown then lies after the last, which callers must read as an empty range.
    EXPECT_EQ(grid.pageLabel(4000), QStringLiteral("4000 / 1000"));
    EXPECT_GT(grid.firstCellShown(), grid.lastCellShown());
    EXPECT_FALSE(grid.nextPage(4000));
    // Steps back by one page and does not jump to the last page in use.
    EXPECT_TRUE(grid.previousPage());
    EXPECT_EQ(grid.currentPage(), 3999);
}

// Growing the page from 30 to 60 cells on page 3 keeps page 3, now cells 121 to 180.
TEST(VoteGridModelTest, GrowingThePageKeepsThePageNumber)
{
    VoteGridModel grid;
    ASSERT_TRUE(grid.nextPage(100));
    ASSERT_TRUE(grid.nextPage(100));
    ASSERT_EQ(grid.currentPage(), 3);
    grid.setPageSize(10, 6);
    EXPECT_EQ(grid.currentPage(), 3);
    EXPECT_EQ(grid.firstCellShown(), 121);
    EXPECT_EQ(grid.lastCellShown(), 180);
    // 100 voters now need two pages, so the page number may exceed the count.
    EXPECT_EQ(grid.pageLabel(100), QStringLiteral("3 / 2"));
    EXPECT_FALSE(grid.nextPage(100));
    EXPECT_TRUE(grid.previousPage());
    EXPECT_EQ(grid.pageLabel(100), QStringLiteral("2 / 2"));
    // The first call goes from page 2 to page 1 and the second is refused. The expectation would
    // also hold if the first call failed, which is why the page is checked next.
    EXPECT_FALSE(grid.previousPage() && grid.previousPage());
    EXPECT_EQ(grid.currentPage(), 1);
}

} // namespace
