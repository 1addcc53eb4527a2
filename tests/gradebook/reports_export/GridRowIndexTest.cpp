/*
 * Checks how a grid row is found by student ID. A small course is filled by hand, and each ID is
 * looked up in two indexes over it, one that keeps remotes without an owner and one that skips
 * them. Row numbers count from 1, so 0 can mean that no row was found.
 */
#include "gradebook/reports_export/GridRowIndex.h"

#include "gradebook/course_data/CourseLoad.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::GridRowIndex;
using gradebook::UnownedRemoteRows;

namespace {

// Rows 1..6 in use: s100, " S200 ", a remote of nobody, s100 again, a blank ID and an ID with
// an accent; row 7 holds an ID past the students in use.
gradebook::CourseData gridCourse()
{
    gradebook::CourseData course;
    const char* ids[] = {"s100", " S200 ", "#1A2B3C", "s100", "", "\xC3\xA9mile", "s700"};
    for (int r = 1; r <= 7; ++r)
        course.row(r).id = QString::fromUtf8(ids[r - 1]);
    // Row 7 is filled but lies outside this count, so the index must not find s700.
    course.studentCount = 6;
    return course;
}

struct LookupRow {
    const char* name;
    const char* id;
    int found;   // the row with UnownedRemoteRows::Found
    int skipped; // the row with UnownedRemoteRows::Skipped
};

class GridRowLookup : public ::testing::TestWithParam<LookupRow> {};

TEST_P(GridRowLookup, FindsTheFirstRowOfTheTrimmedIdWithoutCase)
{
    const gradebook::CourseData course = gridCourse();
    const QString id = QString::fromUtf8(GetParam().id);
    EXPECT_EQ(GridRowIndex(course).rowOf(id), GetParam().found);
    EXPECT_EQ(GridRowIndex(course, UnownedRemoteRows::Skipped).rowOf(id), GetParam().skipped);
}

// Row 5 has a blank ID, and three blanks trim to the same, yet the result is 0. Only blanks are
// trimmed, so a tab makes another ID. Of rows 1 and 4, both s100, the first wins. Case is ignored
// beyond ASCII too, as the accented row shows.
INSTANTIATE_TEST_SUITE_P(Ids, GridRowLookup,
                         ::testing::Values(LookupRow{"AsStored", "s100", 1, 1},
                                           LookupRow{"OtherCaseAndBlanks", "  s200 ", 2, 2},
                                           LookupRow{"ATabIsPartOfTheId", "s200\t", 0, 0},
                                           LookupRow{"FirstOfTwoRows", "S100", 1, 1},
                                           LookupRow{"UnownedRemote", "#1a2b3c", 3, 0},
                                           LookupRow{"BlankNeverFound", "   ", 0, 0},
                                           LookupRow{"Accented", "\xC3\x89MILE", 6, 6},
                                           LookupRow{"PastTheStudentsInUse", "s700", 0, 0},
                                           LookupRow{"Unknown", "s999", 0, 0}),
                         reportsexporttest::RowName());

} // namespace
