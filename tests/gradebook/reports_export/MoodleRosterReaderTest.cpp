/*
 * Drives MoodleRosterReader from a roster file on disk to its visible effects. Each test writes
 * tab-separated text into the fixture's course folder, or leaves the file out, and calls
 * importMoodleRoster. It then compares the returned count with what landed in the shared state's
 * roster, and some tests also check the message boxes shown and the processes started. A read that
 * yields no student is expected to return 0 and leave the roster empty, whatever was stored
 * before. The last test goes through the course-open intake instead of calling the reader
 * directly.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/MoodleRosterReader.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/gradebook/reports_export/RosterReaderFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <tuple>

using gradebook::MoodleRosterReader;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using reportsexporttest::ExportFixture;

namespace {

namespace moodle {

// The defaulted equality compares all three fields exactly, including case and blanks, so a test
// notices an id that was not trimmed.
struct Entry {
    QString firstName;
    QString lastName;
    QString studentId;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Entry. The bars between fields make stray blanks visible in a failure message.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << '{' << e.firstName.toStdString() << '|' << e.lastName.toStdString() << '|' << e.studentId.toStdString()
        << '}';
}

// The roster's entries 0 .. rosterCount - 1.
QList<Entry> entries(const gradebook::RosterTable& roster)
{
    // Slot order is kept, so comparing two lists also checks that students are stored in file
    // order.
    QList<Entry> list;
    for (int slot = 0; slot < roster.rosterCount(); ++slot)
        list.append({roster.at(slot).firstName, roster.at(slot).lastName, roster.at(slot).studentId});
    return list;
}

// Holds both an ID number and an Email address column, so a row under it shows which of the two
// becomes the student id.
const QByteArray kFullHeader =
    "First name\tSurname\tID number\tInstitution\tDepartment\tEmail address\tLast downloaded from this course";

} // namespace moodle

// --- the file's forms, each with LF and with CR LF line ends ----------------------------------

struct MoodleRosterReaderRosterRow {
    // Becomes part of the generated test name, so it must be unique and made only of letters,
    // digits or underscores.
    const char* name;
    // Joined with the chosen line end and nothing after the last one. A final empty element
    // therefore makes the file end in a line end.
    QList<QByteArray> lines;
    QList<moodle::Entry> expected; // empty: the roster counts as missing
};

enum class LineEnd { Lf, CrLf };

// Combine passes the row and the line end as one tuple, so each form runs once per line end
// against the same expectation.
class MoodleRosterForms : public ::testing::TestWithParam<std::tuple<MoodleRosterReaderRosterRow, LineEnd>> {};

TEST_P(MoodleRosterForms, GiveTheSameStudentsWithEitherLineEnd)
{
    const auto& [row, lineEnd] = GetParam();
    ExportFixture fx;
    // With no lines the join is empty, so both line ends write an empty file.
    fx.course.write(QStringLiteral("MoodleRoster.txt"), row.lines.join(lineEnd == LineEnd::Lf ? "\n" : "\r\n"));
    const int count = MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster();
    EXPECT_EQ(moodle::entries(fx.state.roster), row.expected);
    // The return value must agree with the table: 0 when the roster counts as missing, otherwise
    // the number of entries stored.
    EXPECT_EQ(count, row.expected.size());
    EXPECT_EQ(fx.state.roster.rosterCount(), row.expected.size());
    // Only a missing roster says anything.
    EXPECT_EQ(fx.boxes.shown().size(), row.expected.isEmpty() ? 1 : 0);
}

// Columns are found by header words, and a name column that is not found falls back to column 0.
// In the quoted row neither name matches, so both names read "Ann" with its quotes, while the
// email column is still found. With emails in columns 0 and 3, column 3 wins and gives b@x. In
// ShortLineFailsTheWholeRead the email is column 3 but "Bo\tLu" has only two fields, so Ann,
// already read, is dropped too. A blank first field merely skips its line, and a blank email still
// stores the student.
INSTANTIATE_TEST_SUITE_P(
    Files, MoodleRosterForms,
    ::testing::Combine(
        ::testing::Values(
            MoodleRosterReaderRosterRow{"EmailIsTheIdNotTheIdNumber",
                      {moodle::kFullHeader, "Jane\tDoe\t1001\tUni\tPhysics\tjane@uni.edu\t1694000000",
                       "Bob\tSmith\t1002\tUni\tPhysics\t bob@uni.edu \t1694000000", ""},
                      {{"Jane", "Doe", "jane@uni.edu"}, {"Bob", "Smith", "bob@uni.edu"}}},
            MoodleRosterReaderRosterRow{"OneStudentInTheFirstEntry", {"First name\tSurname\tEmail address", "Ann\tLee\tann@x.org"},
                      {{"Ann", "Lee", "ann@x.org"}}},
            MoodleRosterReaderRosterRow{"RightMostEmailColumnCounts",
                      {"Email address\tFirst name\tSurname\tSecondary email address", "a@x\tAnn\tLee\tb@x"},
                      {{"Ann", "Lee", "b@x"}}},
            MoodleRosterReaderRosterRow{"HeaderWordsWithoutCaseOrBlanks",
                      {" SURNAME \t first NAME \tmy EMAIL", "Lee\tAnn\tann@x"}, {{"Ann", "Lee", "ann@x"}}},
            MoodleRosterReaderRosterRow{"NoFirstNameHeaderReadsColumnZero", {"Surname\tEmail address", "Lee\tann@x"},
                      {{"Lee", "Lee", "ann@x"}}},
            MoodleRosterReaderRosterRow{"QuotedHeaderWordsAreNotNamedButEmailIsHeld",
                      {"\"First name\"\t\"Surname\"\t\"Email address\"", "\"Ann\"\t\"Lee\"\t\"ann@x\""},
                      {{"\"Ann\"", "\"Ann\"", "\"ann@x\""}}},
            MoodleRosterReaderRosterRow{"BlankFirstFieldSkippedWhateverItsEmail",
                      {"First name\tSurname\tEmail address", " \tLee\tlee@x", "Ann\tKim\tann@x"},
                      {{"Ann", "Kim", "ann@x"}}},
            MoodleRosterReaderRosterRow{"BlankEmailStoredWithABlankId", {"First name\tSurname\tEmail address", "Ann\tKim\t "},
                      {{"Ann", "Kim", ""}}},
            MoodleRosterReaderRosterRow{"BlankLinesSkipped",
                      {"First name\tSurname\tEmail address", "", "  ", "Ann\tKim\tann@x", "", "Bo\tLu\tbo@x"},
                      {{"Ann", "Kim", "ann@x"}, {"Bo", "Lu", "bo@x"}}},
            MoodleRosterReaderRosterRow{"EqualIdsKeepTheirOwnEntries",
                      {"First name\tSurname\tEmail address", "Ann\tKim\tann@x", "Anne\tKim\tANN@X"},
                      {{"Ann", "Kim", "ann@x"}, {"Anne", "Kim", "ANN@X"}}},
            MoodleRosterReaderRosterRow{"Utf8MarkStaysInTheHeaderAndColumnZeroIsStillTheFirstName",
                      {"\xEF\xBB\xBF" "First name\tSurname\tEmail address", "Ann\tKim\tann@x"},
                      {{"Ann", "Kim", "ann@x"}}},
            MoodleRosterReaderRosterRow{"Utf16MarkTextStaysInTheHeader",
                      {"\xFF\xFE" "Surname\tFirst name\tEmail address", "Kim\tAnn\tann@x"},
                      {{"Ann", "Kim", "ann@x"}}},
            MoodleRosterReaderRosterRow{"WindowsCodePageNames", {"First name\tSurname\tEmail address", "Ren\xE9\tM\xFCller\tr@x"},
                      {{QStringLiteral(u"Ren\u00e9"), QStringLiteral(u"M\u00fcller"), "r@x"}}},
            MoodleRosterReaderRosterRow{"ShortLineFailsTheWholeRead",
                      {"First name\tSurname\tID number\tEmail address", "Ann\tKim\t1\tann@x", "Bo\tLu"}, {}},
            MoodleRosterReaderRosterRow{"HeaderOnlyIsMissing", {"First name\tSurname\tEmail address", ""}, {}},
            MoodleRosterReaderRosterRow{"EmptyFileIsMissing", {}, {}},
            MoodleRosterReaderRosterRow{"OnlySkippedLinesIsMissing", {"First name\tSurname\tEmail address", "\tKim\tk@x"}, {}}),
        ::testing::Values(LineEnd::Lf, LineEnd::CrLf)),
    [](const ::testing::TestParamInfo<std::tuple<MoodleRosterReaderRosterRow, LineEnd>>& row) {
        // The suffix keeps the two runs of a row apart, since GoogleTest rejects duplicate
        // parameter names.
        return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) == LineEnd::Lf ? "_Lf" : "_CrLf");
    });

// --- the capacity both programs keep ------------------------------------------------------------

struct CapacityRow {
    const char* name;
    int students;
    // Expected both as the return value and as the roster count.
    int stored;
};

class MoodleRosterCapacity : public ::testing::TestWithParam<CapacityRow> {};

TEST_P(MoodleRosterCapacity, AStudentPastTheCapacityFailsTheRead)
{
    ExportFixture fx;
    // The header has no line end because each student line below starts with its own. The last
    // student therefore ends the file without one.
    QByteArray text = "First name\tSurname\tEmail address";
    // Counting from 1 gives the first student the id s1@x, which the check on slot 0 relies on.
    for (int n = 1; n <= GetParam().students; ++n)
        text += "\r\nF" + QByteArray::number(n) + "\tL\ts" + QByteArray::number(n) + "@x";
    fx.course.write(QStringLiteral("MoodleRoster.txt"), text);
    EXPECT_EQ(MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster(), GetParam().stored);
    EXPECT_EQ(fx.state.roster.rosterCount(), GetParam().stored);
    // Slot 0 is read even when nothing is stored. An empty id there shows that a failed read
    // leaves no first student behind.
    EXPECT_EQ(fx.state.roster.at(0).studentId, GetParam().stored > 0 ? QStringLiteral("s1@x") : QString());
}

// 4000 students fit exactly. One more gives 0 rather than 4000, so an overfull file is refused as
// a whole and not cut short.
INSTANTIATE_TEST_SUITE_P(Sizes, MoodleRosterCapacity,
                         ::testing::Values(CapacityRow{"Full", 4000, 4000}, CapacityRow{"OnePast", 4001, 0}),
                         reportsexporttest::RowName());

// --- a missing roster, with and without Lectorbridge ----------------------------------------------

struct MoodleRosterReaderMissingRow {
    const char* name;
    // Files put in place before the import. An empty list also selects which message the test
    // expects, the plain notice instead of the question.
    QList<const char*> installed;
    MsgAnswer answer;
    // Must not be null, because the test reads its first character to tell whether a start is
    // expected.
    const char* downloadStarted; // "" for none
};

class MoodleRosterMissing : public ::testing::TestWithParam<MoodleRosterReaderMissingRow> {};

TEST_P(MoodleRosterMissing, AsksToDownloadOnlyWithTheProgram)
{
    ExportFixture fx;
    for (const char* file : GetParam().installed)
        fx.install(QString::fromLatin1(file));
    // Puts a student in the roster first, so the zero counts below prove that a missing file
    // clears earlier entries.
    fx.state.roster.setRosterNames(QStringLiteral("old@x"), QStringLiteral("Old"), QStringLiteral("Student"));
    // The answer has to be queued before the import, because the box is shown while
    // importMoodleRoster runs.
    fx.boxes.answerNext(GetParam().answer);
    // The result is 0 even when the user accepts, since the download is only started and nothing
    // is read from it in this call.
    EXPECT_EQ(MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster(), 0);
    EXPECT_EQ(fx.state.roster.rosterCount(), 0);
    EXPECT_FALSE(fx.state.roster.hasStudents());

    // Stops the test here if the count is wrong, because the checks below index the first box.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    if (GetParam().installed.isEmpty()) {
        // The whole request is compared, so the double blank before "downloaded", the line break,
        // the title, the buttons and the icon all count.
        EXPECT_EQ(fx.boxes.shown().at(0),
                  (platform::MessageRequest{
                      QStringLiteral("Exporting in Moodle format requires the grade book to be  downloaded and placed ") +
                          fx.course.folder() +
                          QStringLiteral(" directory with file name MoodleRoster.txt.\r\nPlease see manual for more "
                                         "information or go to ") +
                          fx.state.context.helpWebAddress + QStringLiteral(" for help."),
                      QStringLiteral("File Not Found"), MsgButtons::Ok, MsgIcon::Information}));
    } else {
        const QString prompt = QStringLiteral(
            "You do not have a Moodle roster in your course folder. A course roster is required before you can upload "
            "your polling results to Moodle. Would you like to download your course roster now (recommended)?");
        EXPECT_EQ(fx.boxes.shown().at(0), (platform::MessageRequest{prompt, QStringLiteral("Moodle roster not found"),
                                                                    MsgButtons::YesNo, MsgIcon::Question}));
        // The question is also left in the shared state, whether the user answers yes or no.
        EXPECT_EQ(fx.state.rosterMissingPrompt, prompt);
    }
    // Stays empty unless the row names a program, so the comparison at the end also proves that
    // nothing was started.
    QList<testsupport::RecordingProcesses::Start> expected;
    // One start is expected, with the program's full path and the single argument "download".
    if (*GetParam().downloadStarted)
        expected.append({fx.appPath(QString::fromLatin1(GetParam().downloadStarted)), {QStringLiteral("download")}});
    EXPECT_EQ(fx.processes.starts(), expected);
}

// The Resources row expects the copy found there to be the one started, not a path in the main
// folder. Declining still shows the question but starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Programs, MoodleRosterMissing,
    ::testing::Values(MoodleRosterReaderMissingRow{"WithoutLectorbridge", {}, MsgAnswer::Ok, ""},
                      MoodleRosterReaderMissingRow{"AcceptedDownloads", {"lectorbridge", "Lectorbridge.xml"}, MsgAnswer::Yes, "lectorbridge"},
                      MoodleRosterReaderMissingRow{"DeclinedStartsNothing", {"lectorbridge", "Lectorbridge.xml"}, MsgAnswer::No, ""},
                      MoodleRosterReaderMissingRow{"ResourcesCopyDownloads",
                                 {"Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                                 MsgAnswer::Yes,
                                 "Resources/lectorbridge"},
                      // The prompt needs the program alone; the download needs its settings too.
                      MoodleRosterReaderMissingRow{"ProgramWithoutSettingsAsksButCannotDownload", {"lectorbridge"}, MsgAnswer::Yes, ""}),
    reportsexporttest::RowName());

// On a file system that distinguishes case, opening the exact name MoodleRoster.txt would miss
// this file, so the reader has to match the name without case.
TEST(MoodleRosterFile, IsFoundWithoutLetterCase)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("MOODLEROSTER.TXT"), "First name\tSurname\tEmail address\r\nAnn\tKim\tann@x\r\n");
    EXPECT_EQ(MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster(), 1);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST(MoodleRosterFile, AnIdStoredTwiceIsLookedUpInItsFirstEntry)
{
    ExportFixture fx;
    // Fills three slots: ann@x in 0, Bo with a blank id in 1, and ANN@X, trimmed, in 2. Bo's line
    // ends in a tab, so its email field exists but is empty and the line is not too short.
    fx.course.write(QStringLiteral("MoodleRoster.txt"),
                    "First name\tSurname\tEmail address\r\nAnn\tKim\tann@x\r\nBo\tLu\t\r\nAnne\tKim\t ANN@X\r\n");
    EXPECT_EQ(MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster(), 3);
    // Slots 0 and 2 both match without case, and the lower one is returned. Passing false asks for
    // a lookup that adds nothing.
    EXPECT_EQ(fx.state.roster.findRosterStudent(QStringLiteral("Ann@X"), false), 0);
    // A blank id finds nobody, although slot 1 was stored with one.
    EXPECT_EQ(fx.state.roster.findRosterStudent(QString(), false), -1);
    // The course load appends the students it meets only in logs after them.
    EXPECT_EQ(fx.state.roster.findRosterStudent(QStringLiteral("new@x"), true), 3);
}

// --- through the intake at course open ------------------------------------------------------------

TEST(MoodleRosterIntake, OpensAMoodleCourseWithTheQuotesTakenOut)
{
    // Read directly, quotes stay part of a field, as the quoted row above shows. Here Kim and
    // ann@x must arrive without them, so the intake path has to remove them before the fields are
    // stored.
    ExportFixture fx;
    fx.course.write(QStringLiteral("MoodleRoster.txt"),
                    "First name\tSurname\tEmail address\nAnn\t\"Kim\"\t\"ann@x\"\nBo\tLu\tbo@x\n");
    // The lambda below captures the reader by reference, so it must outlive the intake call.
    MoodleRosterReader reader(fx.state, fx.boxes, fx.processes);
    // The system name is passed in lower case with blanks around it, yet the caption and tag
    // checked below come out as Moodle and MOODLE.
    const int count = rosterreadertest::readThroughIntake(fx, gradebook::RosterSystem::Moodle,
                                                          QStringLiteral(" moodle "),
                                                          [&reader] { return reader.importMoodleRoster(); });
    EXPECT_EQ(fx.state.window.cmsCaption, QStringLiteral("Moodle"));
    EXPECT_EQ(fx.state.window.cmsTag, QStringLiteral("MOODLE"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(moodle::entries(fx.state.roster),
              (QList<moodle::Entry>{{"Ann", "Kim", "ann@x"}, {"Bo", "Lu", "bo@x"}}));
    // Looks up by an id in other case than the stored ann@x.
    EXPECT_EQ(fx.state.roster.getRosterRecord(QStringLiteral("ANN@X")).firstName, QStringLiteral("Ann"));
}

} // namespace
