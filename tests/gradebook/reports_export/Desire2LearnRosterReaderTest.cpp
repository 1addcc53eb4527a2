/*
 * Runs the Desire2Learn reader over small gradesexport.csv files and checks the count, the roster
 * entries, the facts it keeps about the ID column and the box shown on failure. Each test writes
 * the file into the fixture's course folder before calling loadD2LRoster, since that call does the
 * reading. A read that yields no students ends in an information box, or in a download offer when
 * the download program is installed. The last tests cover reuse of one reader, the largest roster,
 * and the path through the intake that picks the reader by course code.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/gradebook/reports_export/RosterReaderFixture.h"

#include <QList>

#include <gtest/gtest.h>

using gradebook::Desire2LearnRosterReader;
using reportsexporttest::ExportFixture;

namespace {

// The values expected in the roster, so without the quotes, blanks and "#" that the file may have
// around them.
struct Desire2LearnRosterReaderStudent {
    const char* id;
    const char* first;
    const char* last;
};

struct Desire2LearnRosterReaderReadRow {
    const char* name;
    // Held as bytes because the rows depend on exact line ends and on byte order marks, which a
    // text conversion could change.
    QByteArray file;
    int count;                // RosterFileCount
    QList<Desire2LearnRosterReaderStudent> students;  // the roster's entries from 0 on
    bool hasUsername;
    // Filled only when OrgDefinedID serves as the ID column. It stays empty when Username is used
    // and also when no ID column is found, so hasUsername is needed to tell these two apart.
    const char* idColumnName;
    bool idHadHash;
    const char* messageTitle; // the one box shown, "" for none
};

class Desire2LearnRosterRead : public ::testing::TestWithParam<Desire2LearnRosterReaderReadRow> {};

// The count and the roster size are checked separately because they can differ: the file with a
// two-field header counts 2 lines but stores no student.
TEST_P(Desire2LearnRosterRead, CountsEveryStudentLine)
{
    const Desire2LearnRosterReaderReadRow& row = GetParam();
    ExportFixture fx;
    fx.course.write(QStringLiteral("gradesexport.csv"), row.file);
    Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);

    EXPECT_EQ(reader.loadD2LRoster(), row.count);
    // The reader keeps the count it returned, so callers that come later can ask for it without
    // reading the file again.
    EXPECT_EQ(reader.rosterFileCount(), row.count);
    EXPECT_EQ(fx.state.roster.rosterCount(), int(row.students.size()));
    for (qsizetype i = 0; i < row.students.size(); ++i) {
        const gradebook::RosterRecord& record = fx.state.roster.at(int(i));
        // The same three checks run for each student, so the index is added to a failure message
        // to tell which entry was wrong.
        SCOPED_TRACE(i);
        EXPECT_EQ(record.studentId, QString::fromLatin1(row.students[i].id));
        EXPECT_EQ(record.firstName, QString::fromLatin1(row.students[i].first));
        EXPECT_EQ(record.lastName, QString::fromLatin1(row.students[i].last));
    }
    EXPECT_EQ(reader.hasUsername(), row.hasUsername);
    EXPECT_EQ(reader.idColumnName(), QString::fromLatin1(row.idColumnName));
    EXPECT_EQ(reader.idHadHash(), row.idHadHash);
    rosterreadertest::expectBoxTitled(fx, row.messageTitle);
}

// Most files below hold these same two students in different layouts, so that only the layout can
// make a row fail.
const QList<Desire2LearnRosterReaderStudent> kTwo{{"jdoe", "Jane", "Doe"}, {"asmith", "Ann", "Smith"}};
const char* const kMissing = "Desire2Learn Roster not found";

// Username wins as the ID whenever the header has it, even if OrgDefinedID stands before it:
// "1001,jdoe,Doe,Jane" is stored as jdoe. Many layouts come with both CRLF and LF ends because the
// two are not read alike, as the UTF-16 mark rows show. One short line fails the whole file: after
// a good line for jdoe, "asmith,Smith" still gives a count of 0 and an empty roster. What was
// learned from the header stays even then, so hasUsername is true in those rows.
INSTANTIATE_TEST_SUITE_P(
    Files, Desire2LearnRosterRead,
    ::testing::Values(
        Desire2LearnRosterReaderReadRow{"UsernameBeforeOrgDefinedIdCrLf",
                "OrgDefinedID,Username,Last Name,First Name,End-of-Line Indicator\r\n1001,jdoe,Doe,Jane,#\r\n1002,"
                "asmith,Smith,Ann,#\r\n",
                2, kTwo, true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"UsernameLf", "OrgDefinedID,Username,Last Name,First Name\n1001,jdoe,Doe,Jane\n1002,asmith,Smith,Ann\n",
                2, kTwo, true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"OrgDefinedIdWithoutUsernameCrLf",
                "OrgDefinedID,Last Name,First Name\r\njdoe,Doe,Jane\r\nasmith,Smith,Ann\r\n", 2, kTwo, false,
                "OrgDefinedID", false, ""},
        Desire2LearnRosterReaderReadRow{"OrgDefinedIdWithoutUsernameLf", "Last Name,First Name,OrgDefinedID\nDoe,Jane,jdoe\nSmith,Ann,asmith\n",
                2, kTwo, false, "OrgDefinedID", false, ""},
        Desire2LearnRosterReaderReadRow{"QuotedHeaderAndCells",
                "\"OrgDefinedID\",\"Username\",\"Last Name\",\"First Name\"\r\n\"1001\",\" jdoe \",\"Doe\",\"Jane\"\r\n"
                "\"1002\",\"asmith\",\"Smith\",\"Ann\"\r\n",
                2, kTwo, true, "", false, ""},
        // One "#" anywhere in an ID field marks the whole file; the IDs are kept without it.
        Desire2LearnRosterReaderReadRow{"HashInOneId", "Username,Last Name,First Name\r\njdoe,Doe,Jane\r\n#asmith,Smith,Ann\r\n", 2, kTwo,
                true, "", true, ""},
        Desire2LearnRosterReaderReadRow{"HashIdsLf", "OrgDefinedID,Last Name,First Name\n#jdoe,Doe,Jane\n#asmith#,Smith,Ann\n", 2, kTwo, false,
                "OrgDefinedID", true, ""},
        Desire2LearnRosterReaderReadRow{"HashOutsideTheIdColumn", "Username,Last Name,First Name,Note\njdoe,Doe,Jane,#1\nasmith,Smith,Ann,\n",
                2, kTwo, true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"Utf8MarkLf", "\xEF\xBB\xBFUsername,Last Name,First Name\njdoe,Doe,Jane\nasmith,Smith,Ann\n", 2, kTwo,
                true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"Utf8MarkCrLf", "\xEF\xBB\xBF\"Username\",\"Last Name\",\"First Name\"\r\njdoe,Doe,Jane\r\nasmith,Smith,"
                                "Ann\r\n",
                2, kTwo, true, "", false, ""},
        // The line pass takes the UTF-16 mark text out of its header; the first pass does not,
        // and sees no "Username" there.
        Desire2LearnRosterReaderReadRow{"Utf16MarkTextCrLf", "\xFF\xFEUsername,Last Name,First Name\r\njdoe,Doe,Jane\r\nasmith,Smith,Ann\r\n", 2,
                kTwo, true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"Utf16MarkTextLfHidesTheIdColumn", "\xFF\xFEUsername,Last Name,First Name\njdoe,Doe,Jane\n", 1, {},
                false, "", false, ""},
        Desire2LearnRosterReaderReadRow{"BlankLinesSkipped", "Username,Last Name,First Name\r\n\r\njdoe,Doe,Jane\r\n  \r\nasmith,Smith,Ann\r\n",
                2, kTwo, true, "", false, ""},
        // A header of two fields names no column: every line counts, with nothing to keep.
        Desire2LearnRosterReaderReadRow{"TwoFieldHeader", "Username,Last Name\njdoe,Doe\nasmith,Smith\n", 2, {}, false, "", false, ""},
        // A comma inside quotes separates: the name's second half lands in the next column.
        Desire2LearnRosterReaderReadRow{"QuotesDoNotProtectCommas", "Username,Last Name,First Name\r\njdoe,\"Doe, Jr\",Jane\r\n", 1,
                {{"jdoe", "Jr", "Doe"}}, true, "", false, ""},
        Desire2LearnRosterReaderReadRow{"ShortLineCrLf", "Username,Last Name,First Name\r\njdoe,Doe,Jane\r\nasmith,Smith\r\n", 0, {}, true, "",
                false, kMissing},
        Desire2LearnRosterReaderReadRow{"ShortLineLf", "Username,Last Name,First Name\njdoe,Doe,Jane\nasmith\n", 0, {}, true, "", false,
                kMissing},
        Desire2LearnRosterReaderReadRow{"HeaderOnly", "Username,Last Name,First Name\r\n", 0, {}, true, "", false, kMissing},
        Desire2LearnRosterReaderReadRow{"Empty", "", 0, {}, false, "", false, kMissing}),
    reportsexporttest::RowName());

// Neither the file nor the download program exists here, so the reader can only explain what to
// do. The text must name the actual course folder, which differs in each run.
TEST(Desire2LearnRosterReader, TheInformationBoxSaysWhereTheFileGoes)
{
    ExportFixture fx;
    Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
    EXPECT_EQ(reader.loadD2LRoster(), 0);
    // This has to stop the test on failure, since the next line takes a reference to the first box
    // and needs one to exist.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    EXPECT_EQ(box.text,
              QStringLiteral("To integrate Zantavox with your Desire2Learn system, you must download your Desire2Learn "
                             "Gradebook and place a copy in your ") +
                  fx.course.folder() +
                  QStringLiteral(" directory with the filename \"gradesexport.csv\".\r\n\r\nYou may conduct sessions "
                                 "without this file in place; your student's voting information will be saved,but may "
                                 "not display or export in the proper format until after the \"gradesexport.csv\" file "
                                 "has been added to your course folder."));
    EXPECT_EQ(box.title, QStringLiteral("Desire2Learn Roster not found"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// The cases where the download program is present and the read fails, each with the user's answer
// and whether a download must follow.
struct Desire2LearnRosterReaderMissingRow {
    const char* name;
    QByteArray file; // "" writes none
    platform::MsgAnswer answer;
    bool downloads;
};

class Desire2LearnRosterMissingWithLectorbridge : public ::testing::TestWithParam<Desire2LearnRosterReaderMissingRow> {};

// Whatever made the read fail, the result is 0 and the box is a question, not the information box.
// Answering Yes does not change the result of this call, because the roster is not read again
// within it.
TEST_P(Desire2LearnRosterMissingWithLectorbridge, OffersTheDownload)
{
    ExportFixture fx;
    fx.install(QStringLiteral("Resources/lectorbridge"));
    fx.install(QStringLiteral("Resources/Lectorbridge.xml"));
    // An empty entry leaves the course folder without the file, which is a different case from an
    // empty file.
    if (!GetParam().file.isEmpty())
        fx.course.write(QStringLiteral("gradesexport.csv"), GetParam().file);
    fx.boxes.answerNext(GetParam().answer);
    Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
    EXPECT_EQ(reader.loadD2LRoster(), 0);
    rosterreadertest::expectDownloadOffer(fx, QStringLiteral("D2L"), QStringLiteral("D2L roster not found"),
                                          QStringLiteral("Resources/lectorbridge"), GetParam().downloads);
    // Reading the first element of an empty list would abort the program, so the test stops here
    // if no box was shown.
    ASSERT_FALSE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(fx.boxes.shown().at(0).icon, platform::MsgIcon::Question);
}

// The last row has a file whose only student line lacks both names. It must lead to the same offer
// as a file that is absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Desire2LearnRosterMissingWithLectorbridge,
    ::testing::Values(Desire2LearnRosterReaderMissingRow{"MissingYes", "", platform::MsgAnswer::Yes, true},
                      Desire2LearnRosterReaderMissingRow{"MissingNo", "", platform::MsgAnswer::No, false},
                      Desire2LearnRosterReaderMissingRow{"ShortLineInTheLinePassYes", "Username,Last Name,First Name\r\njdoe\r\n",
                                 platform::MsgAnswer::Yes, true}),
    reportsexporttest::RowName());

// One reader object reads two files in turn. The first sets the column name to OrgDefinedID; if
// that were not reset, the second read, which finds Username, would report both.
TEST(Desire2LearnRosterReader, EachReadFindsTheIdColumnAfresh)
{
    ExportFixture fx;
    Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
    fx.course.write(QStringLiteral("gradesexport.csv"), "OrgDefinedID,Last Name,First Name\r\njdoe,Doe,Jane\r\n");
    EXPECT_EQ(reader.loadD2LRoster(), 1);
    EXPECT_EQ(reader.idColumnName(), QStringLiteral("OrgDefinedID"));
    // Replaces the first file under the same name, so the second load sees a new header through
    // the same path.
    fx.course.write(QStringLiteral("gradesexport.csv"), "Username,Last Name,First Name\r\njdoe,Doe,Jane\r\n");
    EXPECT_EQ(reader.loadD2LRoster(), 1);
    // A null QString compares equal to an empty one, so this accepts either as "no column name".
    EXPECT_EQ(reader.idColumnName(), QString());
    EXPECT_TRUE(reader.hasUsername());
}

class Desire2LearnRosterCapacity : public ::testing::TestWithParam<rosterreadertest::CapacityRow> {};

// The lambda turns a student number into a line, for example "7" into "s7,Last,First", which keeps
// the IDs distinct while the names repeat. The file is built before the read and handed over
// together with the way to run the reader.
TEST_P(Desire2LearnRosterCapacity, HoldsFourThousandAndFailsOneMore)
{
    const QByteArray file =
        rosterreadertest::studentsFile("Username,Last Name,First Name", GetParam().students, GetParam().lineEnd,
                                       [](const QByteArray& n) { return "s" + n + ",Last,First"; });
    // The reader is made from the fixture passed in, not from one of this test, so that the helper
    // can look at the same roster and boxes afterwards. It lives only for this one call, which is
    // enough because the count is returned by value.
    rosterreadertest::expectCapacity(GetParam(), QStringLiteral("gradesexport.csv"), file, [](ExportFixture& fx) {
        return Desire2LearnRosterReader(fx.state, fx.boxes, fx.processes).loadD2LRoster();
    });
}

// The limit given here is the largest roster that still loads; one student more must fail.
INSTANTIATE_TEST_SUITE_P(Sizes, Desire2LearnRosterCapacity, rosterreadertest::capacityRows(4000),
                         reportsexporttest::RowName());

// Joins the parts tested separately: the lower-case code "d2l" has to select this system, run the
// registered reader and set the caption. The quotes around jdoe must not reach the roster.
TEST(Desire2LearnRosterReader, TheIntakeRunsItForADesire2LearnCourse)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("gradesexport.csv"), "Username,Last Name,First Name\r\n\"jdoe\",Doe,Jane\r\n");
    // The lambda below holds this reader by reference, so it must stay alive until
    // readThroughIntake has returned.
    Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
    const int count = rosterreadertest::readThroughIntake(fx, gradebook::RosterSystem::Desire2Learn,
                                                          QStringLiteral("d2l"),
                                                          [&reader] { return reader.loadD2LRoster(); });
    EXPECT_EQ(fx.state.window.cmsCaption, QStringLiteral("Desire2Learn"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(fx.state.roster.at(0).studentId, QStringLiteral("jdoe"));
}

} // namespace
