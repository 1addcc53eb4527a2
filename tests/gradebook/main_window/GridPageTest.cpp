/*
 * Checks the page that buildGridPage computes from a course table, a roster, export flags, a
 * scroll position and a layout, without opening a window. The fixture fills the table in memory,
 * and its page() helper builds a fresh GridPage from whatever the table holds at that moment, so
 * each test sets up sessions and rows before calling it. The later tests cover the small functions
 * beside it: the red name rule, the hover marks and the mapping from label index to header column.
 */
#include "gradebook/main_window/GridPage.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using gradebook::GridPage;
using gradebook::MainLayout;

// A course table built in memory: sessions named by day, rows added with their votes.
class GridPageTest : public ::testing::Test {
protected:
    // Sessions are numbered from 1. The names share one day and differ in the last digits, so k =
    // 1 gives L1009201001.csv and k = 2 gives L1009201002.csv. Without a title the first is headed
    // 09/20/2010 and the second 09/20/2010-2.
    void sessions(int count)
    {
        course->sessionCount = count;
        for (int k = 1; k <= count; ++k)
            course->sessionFileNames[static_cast<size_t>(k)] = QStringLiteral("L100920%1.csv").arg(1000 + k);
    }
    // A row with scores for the sessions in `votes` (session, points).
    gradebook::StudentRecord& addRow(const QString& id, const QString& remote, const QList<std::pair<int, double>>& votes = {})
    {
        // The count is raised before it is used as the index, so the first student lands in row 1
        // and the count stays equal to the last filled row.
        gradebook::StudentRecord& row = course->row(++course->studentCount);
        row.id = id;
        row.remote = remote;
        for (const auto& [k, points] : votes) {
            row.voted[static_cast<size_t>(k)] = true;
            row.score[static_cast<size_t>(k)] = points;
            // Slot 0 of the scores holds the row's total, and sessions use slots 1 and up. A test
            // that writes scores by hand must keep this sum in step, because the total shown on
            // the page is expected to match it.
            row.score[0] += points;
        }
        return row;
    }
    // The position's three values are the session scroll, the student scroll and the name choice,
    // where 0 shows last names and 1 shows student IDs. The default position starts at the first
    // session and the first student.
    [[nodiscard]] GridPage page(MainLayout layout = MainLayout::Normal, gradebook::GridPosition position = {}) const
    {
        return gradebook::buildGridPage(*course, roster, flags, position, gradebook::mainWindowLayout(layout));
    }

    std::unique_ptr<gradebook::CourseData> course = std::make_unique<gradebook::CourseData>();
    gradebook::RosterTable roster;
    // Export ticks indexed by session number, hence the extra element: session 4 is flags[4], not
    // flags[3].
    std::array<int, gradebook::CourseData::kSessions + 1> flags{};
};

TEST_F(GridPageTest, ThreeSessionsLeaveTheFourthColumnBlankAndDisabled)
{
    sessions(3);
    // Ten students are more than the six rows of a page, so every row is drawn and the loop below
    // can check them all alike.
    for (int s = 1; s <= 10; ++s)
        addRow(QStringLiteral("S%1").arg(s), QStringLiteral("R%1").arg(s), {{1, 1}});
    const GridPage p = page();
    EXPECT_FALSE(p.sessionScrollVisible);
    // A column past the last session carries session number 0 and a single blank as its header,
    // not an empty string.
    EXPECT_EQ(p.columns[3], (gradebook::GridColumn{0, QStringLiteral(" "), false, false}));
    for (const gradebook::GridRow& row : p.rows) {
        EXPECT_TRUE(row.drawn);
        EXPECT_EQ(row.cells[3], QStringLiteral(" "));
        EXPECT_EQ(row.cells[0], QStringLiteral("1.00"));
        EXPECT_EQ(row.cells[1], QStringLiteral("Ab"));
    }
    EXPECT_EQ(p.columns[0].header, QStringLiteral("09/20/2010"));
    EXPECT_TRUE(p.columns[0].enabled);
}

// One layout with the texts expected for the same two votes, so that the rows differ only in
// number format.
struct VotesRow {
    const char* name;
    MainLayout layout;
    std::array<QString, 4> cells;
    QString total;
    QString average;
};

class GridPageVotes : public GridPageTest, public ::testing::WithParamInterface<VotesRow> {};

TEST_P(GridPageVotes, ShowScoresAbsencesTotalAndAverageInTheLayoutsFormat)
{
    sessions(4);
    // Votes in sessions 1 and 3 of four leave 2 and 4 as "Ab". The total is 2.5 + 4 = 6.5, and the
    // average divides by all four sessions, absences included: 6.5 / 4 = 1.625, a tie that rounds
    // to the even 1.62.
    addRow(QStringLiteral("S1"), QStringLiteral("R1"), {{1, 2.5}, {3, 4}});
    const gradebook::GridRow row = page(GetParam().layout).rows[0];
    EXPECT_EQ(row.cells, GetParam().cells);
    EXPECT_EQ(row.total, GetParam().total);
    EXPECT_EQ(row.average, GetParam().average);
    EXPECT_FALSE(row.redName);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GridPageVotes,
    ::testing::Values(VotesRow{"normal", MainLayout::Normal,
                               {QStringLiteral("2.50"), QStringLiteral("Ab"), QStringLiteral("4.00"), QStringLiteral("Ab")},
                               QStringLiteral("6.50"), QStringLiteral("Average: 1.62")},
                      VotesRow{"dpi120", MainLayout::Dpi120,
                               {QStringLiteral("2.5"), QStringLiteral("Ab"), QStringLiteral("4"), QStringLiteral("Ab")},
                               QStringLiteral("6.5"), QStringLiteral("Average: 1.62")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GridPageTest, SessionsWithoutStudentsDrawOnlyABlankFirstRow)
{
    // Sessions alone are enough to keep the page from stopping: the first row is drawn to clear
    // its cells, and the headers still have something to show.
    sessions(2);
    const GridPage p = page();
    EXPECT_FALSE(p.stopped);
    const gradebook::GridRow& first = p.rows[0];
    EXPECT_TRUE(first.drawn);
    EXPECT_EQ(first.cells, (std::array<QString, 4>{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                                                   QStringLiteral(" ")}));
    // The name is empty here, while the cells and the total are a single blank; the two are
    // different strings to the comparison.
    EXPECT_EQ(first.name, QString());
    EXPECT_EQ(first.total, QStringLiteral(" "));
    EXPECT_EQ(first.average, QStringLiteral("Average: 0.00"));
    for (size_t r = 1; r < 6; ++r)
        EXPECT_FALSE(p.rows[r].drawn) << r;
}

TEST_F(GridPageTest, NoSessionAndNoStudentStopsAtOnce)
{
    const GridPage p = page();
    EXPECT_TRUE(p.stopped);
    for (const gradebook::GridRow& row : p.rows)
        EXPECT_FALSE(row.drawn);
    // The scroll maximum is the session count less the four visible columns, so no session gives 0
    // - 4 = -4. It is not clamped to zero.
    EXPECT_EQ(p.sessionScrollMax, -4);
}

TEST_F(GridPageTest, StudentsWithoutSessionsShowTheEmptyCourseAverage)
{
    // With no session there is nothing to divide by, and the average is shown as zero in the
    // layout's own number format.
    addRow(QStringLiteral("S1"), QStringLiteral("Unregistered"));
    EXPECT_EQ(page(MainLayout::Normal).rows[0].average, QStringLiteral("Average: 0.00"));
    EXPECT_EQ(page(MainLayout::Dpi120).rows[0].average, QStringLiteral("Average: 0"));
    EXPECT_EQ(page().columns[0].header, QStringLiteral(" "));
}

TEST_F(GridPageTest, LastNameChoiceNamesRowsFromTheRosterAndMarksUnregisteredOnesRed)
{
    sessions(1);
    // The arguments are the ID, the first name and the last name; the grid shows only the last of
    // them.
    roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Byron"));
    roster.setRosterNames(QStringLiteral("S3"), QStringLiteral("Carl"), QStringLiteral("Gauss"));
    addRow(QStringLiteral("S1"), QStringLiteral("1A2B3C2D"), {{1, 1}});
    addRow(QStringLiteral("S2"), QStringLiteral("D4E5F6"), {{1, 1}});        // votes, no roster last name
    addRow(QStringLiteral("S3"), QStringLiteral("Unregistered"));             // roster student without votes
    addRow(QStringLiteral("#ABCDEF"), QStringLiteral("ABCDEF"), {{1, 1}});   // a remote of nobody
    const GridPage p = page(MainLayout::Normal, {0, 0, 0});
    EXPECT_EQ(p.rows[0].name, QStringLiteral("Byron"));
    EXPECT_FALSE(p.rows[0].redName);
    EXPECT_EQ(p.rows[1].name, QStringLiteral("S2"));
    EXPECT_FALSE(p.rows[1].redName);
    EXPECT_EQ(p.rows[2].name, QStringLiteral("Gauss"));
    // Red follows the remote text "Unregistered", even though the roster knows this student's last
    // name.
    EXPECT_TRUE(p.rows[2].redName);
    EXPECT_EQ(p.rows[2].cells[0], QStringLiteral("Ab"));
    EXPECT_EQ(p.rows[3].name, QStringLiteral("#ABCDEF"));
    // This row's remote is not marked unregistered. What sets it apart from row 1, which stays
    // black without a last name too, is the ID that starts with '#'.
    EXPECT_TRUE(p.rows[3].redName);
    // Student ID chosen: the IDs.
    EXPECT_EQ(page(MainLayout::Normal, {0, 0, 1}).rows[0].name, QStringLiteral("S1"));
}

// A header or name cut to its display length shows the cut and carries the whole text; a text
// shown whole carries none, and an ID without a last name is never cut.
TEST_F(GridPageTest, CutHeadersAndNamesEndInAMarkAndCarryTheirWholeText)
{
    sessions(2);
    course->sessionTitles[1] = QStringLiteral("Cell membrane transport");
    roster.setRosterNames(QStringLiteral("s1001@uni.example.edu"), QStringLiteral("Ada"),
                          QStringLiteral("<script>alert(1)</script>"));
    addRow(QStringLiteral("s1001@uni.example.edu"), QStringLiteral("1A2B3C2D"), {{1, 1}});
    addRow(QStringLiteral("#1A2B3C2D1234567890"), QStringLiteral("1A2B3C2D1234567890"), {{2, 1}});

    const GridPage byId = page(MainLayout::Normal, {0, 0, 1});
    // The normal layout keeps 12 characters of a header and then adds the mark: "Cell membran" is
    // exactly 12.
    EXPECT_EQ(byId.columns[0].header, QStringLiteral("Cell membran\u2026"));
    EXPECT_EQ(byId.columns[0].headerToolTip, QStringLiteral("Cell membrane transport"));
    // Session 2 has no title, so its date is used. "09/20/2010-2" has exactly 12 characters, fits
    // whole and needs no tool tip.
    EXPECT_EQ(byId.columns[1].header, QStringLiteral("09/20/2010-2"));
    EXPECT_EQ(byId.columns[1].headerToolTip, QString());
    EXPECT_EQ(byId.rows[0].name, QStringLiteral("s1001@uni.exampl\u2026"));
    EXPECT_EQ(byId.rows[0].nameToolTip, QStringLiteral("s1001@uni.example.edu"));

    const GridPage byName = page(MainLayout::Normal, {0, 0, 0});
    EXPECT_EQ(byName.rows[0].name, QStringLiteral("<script>alert(1)\u2026"));
    EXPECT_EQ(byName.rows[0].nameToolTip, QStringLiteral("<script>alert(1)</script>"));
    // This ID has 19 characters, more than the 16 a name may have, yet it stays whole because it
    // stands in for a missing last name and is the only thing that identifies the row.
    EXPECT_EQ(byName.rows[1].name, QStringLiteral("#1A2B3C2D1234567890"));
    EXPECT_EQ(byName.rows[1].nameToolTip, QString());

    const GridPage wide = page(MainLayout::Dpi120, {0, 0, 1});
    EXPECT_EQ(wide.columns[0].header, QStringLiteral("Cell membrane transport"));
    EXPECT_EQ(wide.columns[0].headerToolTip, QString());
}

TEST_F(GridPageTest, ARemoteMarkedUnregisteredInAnyCaseIsRed)
{
    gradebook::StudentRecord record;
    record.id = QStringLiteral("S1");
    // The blanks and the mixed case show that the remote is trimmed and compared without regard to
    // case.
    record.remote = QStringLiteral(" unREGISTERED ");
    EXPECT_TRUE(gradebook::isRedName(record));
    record.remote = QStringLiteral("1A2B3C2D");
    EXPECT_FALSE(gradebook::isRedName(record));
}

TEST_F(GridPageTest, PagingPicksTheSessionsAndRowsAndShowsTheirExportTicks)
{
    sessions(5);
    // IDs are padded to two digits, and each student's score in session 4 equals the row number,
    // so a cell on the page tells which row it came from.
    for (int s = 1; s <= 20; ++s)
        addRow(QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0')), QStringLiteral("R"), {{4, s}});
    course->sessionTitles[4] = QStringLiteral("Fourth session");
    flags[4] = 1;
    // Scrolling by 1 session puts session 1 + 2 + 1 = 4 in column index 2. Scrolling by 10
    // students puts row 10 + 4 + 1 = 15 in grid row index 4. The scroll maximum is 5 - 4 = 1, so
    // this is the last session position.
    const GridPage p = page(MainLayout::Normal, {1, 10, 1});
    EXPECT_TRUE(p.sessionScrollVisible);
    EXPECT_EQ(p.sessionScrollMax, 1);
    EXPECT_EQ(p.columns[2], (gradebook::GridColumn{4, QStringLiteral("Fourth sessi\u2026"), true, true, QStringLiteral("Fourth session")}));
    EXPECT_FALSE(p.columns[0].ticked);
    EXPECT_EQ(p.rows[4].studentRow, 15);
    EXPECT_EQ(p.rows[4].name, QStringLiteral("S15"));
    EXPECT_EQ(p.rows[4].cells[2], QStringLiteral("15.00"));
}

TEST_F(GridPageTest, RowsPastTheLastStudentAreLeftAsTheyWere)
{
    sessions(1);
    for (int s = 1; s <= 3; ++s)
        addRow(QStringLiteral("S%1").arg(s), QStringLiteral("R"), {{1, 1}});
    const GridPage p = page();
    EXPECT_TRUE(p.rows[2].drawn);
    // An undrawn row tells the window to keep the old contents, unlike a blank row, which is drawn
    // to clear them.
    EXPECT_FALSE(p.rows[3].drawn);
    EXPECT_FALSE(p.rows[5].drawn);
}

// A label's index and caption with the mark expected when the pointer is over it; a default
// HoverMark means no mark at all.
struct HoverRow {
    const char* name;
    int index;
    QString caption;
    gradebook::HoverMark mark;
};

class HoverMarks : public ::testing::TestWithParam<HoverRow> {};

TEST_P(HoverMarks, MarkHeadersAndAbsentCellsOnly)
{
    EXPECT_EQ(gradebook::hoverMark(GetParam().index, GetParam().caption), GetParam().mark);
}

// Indexes 7 and 21 are headers and are marked whatever their caption, even when blank. For the
// other indexes the caption decides: "Ab", trimmed and in any case, is marked and gets the text
// "Absent", while a score or a blank cell gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Labels, HoverMarks,
    ::testing::Values(HoverRow{"header", 7, QStringLiteral("09/28/2010"), {true, true, QString()}},
                      HoverRow{"blankHeader", 21, QStringLiteral(" "), {true, true, QString()}},
                      HoverRow{"absentCell", 9, QStringLiteral("Ab"), {true, true, QStringLiteral("Absent")}},
                      HoverRow{"absentAnyCase", 9, QStringLiteral(" ab "), {true, true, QStringLiteral("Absent")}},
                      HoverRow{"scoreCell", 1, QStringLiteral("2.50"), {}},
                      HoverRow{"blankCell", 27, QStringLiteral(" "), {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Index 21 is column 21 / 7 = 3, the last of four. Being a multiple of seven is not enough: 28
// would be a fifth column and -7 lies before the first, so both give no column.
TEST(HeaderColumns, AreTheMultiplesOfSeven)
{
    EXPECT_EQ(gradebook::headerColumn(0), std::optional<int>(0));
    EXPECT_EQ(gradebook::headerColumn(21), std::optional<int>(3));
    EXPECT_EQ(gradebook::headerColumn(8), std::nullopt);
    EXPECT_EQ(gradebook::headerColumn(28), std::nullopt);
    EXPECT_EQ(gradebook::headerColumn(-7), std::nullopt);
}

} // namespace
