/*
 * Checks how the list of students without a registered remote is built from the student table, the
 * roster and the course's registrations. Each case fills these three, runs the build over a list
 * that already holds an old entry, and compares all entries, blank ones included. A row gets in by
 * the first rule when its remote reads "Unregistered", or by the second when its remote is not
 * registered and the roster knows the student.
 */
#include "gradebook/main_window/UnregisteredStudents.h"

#include "gradebook/main_window/GradebookState.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <vector>

using gradebook::UnregisteredStudentList;
using gradebook::UnregisteredStudentRecord;

namespace {

struct Row {
    const char* id;
    const char* remote;
};

struct RosterEntry {
    const char* id;
    const char* first;
    const char* last;
};

// One table, roster and registration file with the list they must give. Only the leading entries
// are written out; the test pads the rest.
struct ListCase {
    const char* name;
    std::vector<Row> rows;            // StudentTable rows 1..n
    std::vector<RosterEntry> roster;
    QByteArray remoteIdCsv;           // the course's registrations
    std::vector<UnregisteredStudentRecord> expected; // entries 0.. in order; the rest blank
};

// Takes the last name first, while RosterEntry holds the first name first. The position is the
// entry's own index in the list, not the table row.
UnregisteredStudentRecord entry(const char* last, const char* first, const char* id, int position)
{
    return {QString::fromLatin1(last), QString::fromLatin1(first), QString::fromLatin1(id), position, {}, 0};
}

class UnregisteredStudentRows : public ::testing::TestWithParam<ListCase> {};

TEST_P(UnregisteredStudentRows, ListsTheRosterStudentsWithoutRemote)
{
    const ListCase& row = GetParam();
    gradebooktest::CourseFixture fx;
    fx.registerRemotes(row.remoteIdCsv);
    for (const RosterEntry& r : row.roster)
        fx.roster.setRosterNames(QString::fromLatin1(r.id), QString::fromLatin1(r.first), QString::fromLatin1(r.last));
    int r = 0;
    for (const Row& student : row.rows) {
        // Counted up before use because table rows start at 1; after the loop r is also the number
        // of students.
        ++r;
        fx.data.row(r).id = QString::fromLatin1(student.id);
        fx.data.row(r).remote = QString::fromLatin1(student.remote);
    }
    fx.data.studentCount = r;

    UnregisteredStudentList list;
    // Index 7 lies beyond what the cases list, so this entry can only vanish if the build clears
    // the whole list.
    list.entries[7] = entry("Stale", "Entry", "OLD", 7); // a rebuild clears what was there
    gradebook::buildUnregisteredStudentList(list, fx.data, fx.roster, fx.registrations);

    ASSERT_EQ(list.entries.size(), static_cast<size_t>(UnregisteredStudentList::kEntries));
    std::vector<UnregisteredStudentRecord> expected = row.expected;
    // The added records are default ones, so an unused entry must equal a default record in all
    // fields.
    expected.resize(list.entries.size());
    EXPECT_EQ(list.entries, expected);
}

// A1B2C3 is the only registered remote, so rows with B1C2D3 count as unregistered.
const QByteArray kRegistered = "#A1B2C3,\"S3\"\r\n";

// Skipped rows leave no gap in the positions. In RowOrderAndPositions, table row 1 is registered
// and row 3 is a remote's own row, so row 2 becomes entry 0 and row 4 becomes entry 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnregisteredStudentRows,
    ::testing::Values(
        ListCase{"RosterStudentWithoutVotes",
                 {{"S1", "Unregistered"}},
                 {{"S1", "Ann", "Lee"}},
                 kRegistered,
                 {entry("Lee", "Ann", "S1", 0)}},
        ListCase{"VotingStudentWithoutRegistration",
                 {{"S2", "B1C2D3"}},
                 {{"S2", "Bo", "Kim"}},
                 kRegistered,
                 {entry("Kim", "Bo", "S2", 0)}},
        ListCase{"RegisteredStudentIsNotListed", {{"S3", "A1B2C3"}}, {{"S3", "Cy", "Ng"}}, kRegistered, {}},
        ListCase{"RemoteRowIsNotListed", {{"#B1C2D3", "B1C2D3"}}, {}, kRegistered, {}},
        ListCase{"StudentMissingFromTheRosterIsNotListed", {{"S4", "B1C2D3"}}, {{"S1", "Ann", "Lee"}}, kRegistered, {}},
        // The roster look-up of the first rule finds nobody: an entry without a student ID,
        // which readers take as empty, still takes its place.
        ListCase{"UnregisteredRowMissingFromTheRosterTakesAnEmptyEntry",
                 {{"S9", "Unregistered"}, {"S1", "Unregistered"}},
                 {{"S1", "Ann", "Lee"}},
                 kRegistered,
                 {entry("", "", "", 0), entry("Lee", "Ann", "S1", 1)}},
        // "123" is listed by the first rule above "12" of the second: "12" is part of "123"
        // and is listed all the same.
        ListCase{"IdThatIsPartOfAListedIdIsListed",
                 {{"123", "Unregistered"}, {"12", "B1C2D3"}},
                 {{"123", "Di", "Roe"}, {"12", "Ed", "Poe"}},
                 kRegistered,
                 {entry("Roe", "Di", "123", 0), entry("Poe", "Ed", "12", 1)}},
        // A row listed by the first rule is not listed again by the second.
        ListCase{"RowAddsOneEntryAtMost",
                 {{" s5 ", " unregistered "}},
                 {{"S5", "Fay", "Wu"}},
                 kRegistered,
                 {entry("Wu", "Fay", "S5", 0)}},
        ListCase{"RowOrderAndPositions",
                 {{"S3", "A1B2C3"}, {"S2", "B1C2D3"}, {"#C1D2E3", "C1D2E3"}, {"S1", "Unregistered"}},
                 {{"S1", "Ann", "Lee"}, {"S2", "Bo", "Kim"}, {"S3", "Cy", "Ng"}},
                 kRegistered,
                 {entry("Kim", "Bo", "S2", 0), entry("Lee", "Ann", "S1", 1)}}));

} // namespace
