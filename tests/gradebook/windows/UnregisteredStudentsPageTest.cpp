/*
 * Checks the page behind the unregistered-students list without opening a window: how many rows it
 * reports, what text a row carries and what its two exports write. Each test fills the student
 * list in a GhostFixture, builds the page over that fixture with pageOf and calls loadData before
 * asking it anything. The results are then read from the page, from the message boxes the fixture
 * recorded and from the files in its course folder.
 */
#include "gradebook/windows/UnregisteredStudentsPage.h"

#include "gradebook/main_window/GradebookState.h"

#include "tests/gradebook/windows/GhostRemoteFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

using gradebook::StudentRowTexts;
using gradebook::UnregisteredStudentsPage;
using ExportKind = gradebook::UnregisteredStudentsPage::ExportKind;
using gradebooktest::GhostFixture;
using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;

// Fills entries from index 0 with one-based names, so index 15 holds Last16, First16 and S16.
// Nothing here checks the range: the caller must not ask for more students than entries has room
// for.
void fill(gradebook::UnregisteredStudentList& list, int students)
{
    for (int i = 0; i < students; ++i)
        list.entries[static_cast<size_t>(i)] = {QStringLiteral("Last%1").arg(i + 1), QStringLiteral("First%1").arg(i + 1),
                                                QStringLiteral("S%1").arg(i + 1), i, QString(), 0};
}

// Five students whose fields hold what a comma-separated export can get wrong: a comma, an
// apostrophe, quotes, a leading equals sign, a leading minus, a non-ASCII letter and outer spaces.
// The expected bytes come from golden files, so a change to a row here needs the same change
// there.
void fillGoldenStudents(gradebook::UnregisteredStudentList& list)
{
    const QList<std::array<QString, 3>> rows{
        {QStringLiteral("Smith"), QStringLiteral("Anne"), QStringLiteral("S1")},
        {QStringLiteral("O'Brien, Jr"), QStringLiteral("Pat"), QStringLiteral("S2")},
        {QStringLiteral("=cmd"), QStringLiteral("Bob"), QStringLiteral("-17")},
        {QStringLiteral("M\u00fcller"), QStringLiteral("Jo \"JJ\""), QStringLiteral("S4")},
        {QStringLiteral("  Lee "), QStringLiteral("Kim"), QStringLiteral("  S5 ")}};
    for (int i = 0; i < rows.size(); ++i)
        list.entries[static_cast<size_t>(i)] = {rows[i][0], rows[i][1], rows[i][2], i, QString(), 0};
}

UnregisteredStudentsPage pageOf(GhostFixture& f)
{
    return UnregisteredStudentsPage({f.state.unregisteredStudents, f.state.context.courseFolder, f.boxes, f.state.busy,
                                     f.saver});
}

// One case of the row count test. In the expected rows the second number is what lies beyond ten,
// 25 - 10 = 15, and the flag turns true at exactly ten students, when that number is still 0.
struct CountRow {
    const char* name;
    int students;
    gradebook::ListRows rows;
};

class StudentRowsTest : public ::testing::TestWithParam<CountRow> {};

TEST_P(StudentRowsTest, ShowsOneRowPerStudentUpToTen)
{
    GhostFixture f;
    fill(f.state.unregisteredStudents, GetParam().students);
    UnregisteredStudentsPage page = pageOf(f);
    page.loadData();
    EXPECT_EQ(page.entryCount(), GetParam().students);
    EXPECT_EQ(page.rows(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, StudentRowsTest,
                         ::testing::Values(CountRow{"One", 1, {1, 0, false}}, CountRow{"Nine", 9, {9, 0, false}},
                                           CountRow{"Ten", 10, {10, 0, true}},
                                           CountRow{"TwentyFive", 25, {10, 15, true}}),
                         [](const ::testing::TestParamInfo<CountRow>& row) { return std::string(row.param.name); });

TEST(UnregisteredStudentsPageTest, RowsShowThePositionPlusOneAndTheNamesAsStored)
{
    GhostFixture f;
    fill(f.state.unregisteredStudents, 25);
    UnregisteredStudentsPage page = pageOf(f);
    page.loadData();
    // rowTexts takes the zero-based position in the whole list, not a visible row: position 15
    // lies past the ten shown and carries serial 16.
    EXPECT_EQ(page.rowTexts(15), (StudentRowTexts{QStringLiteral("16"), QStringLiteral("Last16"),
                                                  QStringLiteral("First16"), QStringLiteral("S16")}));
    // With 25 students the last valid position is 24, so 25 is the first one to give no texts.
    EXPECT_EQ(page.rowTexts(25), std::nullopt);
    EXPECT_EQ(page.rowTexts(-1), std::nullopt);
}

TEST(UnregisteredStudentsPageTest, BothExportsWriteTheSameCommaSeparatedList)
{
    GhostFixture f;
    fillGoldenStudents(f.state.unregisteredStudents);
    UnregisteredStudentsPage page = pageOf(f);
    page.loadData();

    for (const auto& [kind, name] : {std::pair{ExportKind::Csv, QStringLiteral("Unregistered Student List.CSV")},
                                     std::pair{ExportKind::Text, QStringLiteral("Unregistered Student List.txt")}}) {
        // The boxes of the previous kind must go, or front() below would still find the first
        // export's message.
        f.boxes.clear();
        EXPECT_TRUE(page.exportList(kind));
        EXPECT_TRUE(page.exportList(kind)); // a second export replaces the file with the same bytes
        EXPECT_EQ(f.course.read(name), gradebooktest::windowsGolden(name)) << name.toStdString();
        const QString path = f.course.folder() + u'/' + name;
        EXPECT_EQ(f.boxes.shown().front(),
                  (MessageRequest{QStringLiteral("Un Registered Student Data sucessfully Exported to '") + path + u'\'',
                                  QStringLiteral("Export"), MsgButtons::Ok, MsgIcon::Information}));
    }
}

TEST(UnregisteredStudentsPageTest, AFailedExportSaysWhyAndShowsNoSuccess)
{
    GhostFixture f;
    fillGoldenStudents(f.state.unregisteredStudents);
    f.course.write(QStringLiteral("Unregistered Student List.txt"), "old");
    // The saver is swapped before pageOf hands it to the page.
    f.saver = gradebooktest::failingSave;
    UnregisteredStudentsPage page = pageOf(f);
    page.loadData();
    EXPECT_FALSE(page.exportList(ExportKind::Text));
    // The whole list is compared, so a success message after the error would fail the test as
    // well.
    EXPECT_EQ(f.boxes.shown(), (QList<MessageRequest>{{QStringLiteral("The following error occured while writing to "
                                                                      "file: 'No space left on device'"),
                                                       QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::None}}));
    // A failed export must leave the earlier file as it was, which is why one with known content
    // was written first.
    EXPECT_EQ(f.course.read(QStringLiteral("Unregistered Student List.txt")), QByteArray("old"));
    EXPECT_EQ(page.entryCount(), 5);
}

} // namespace
