/*
 * Checks how the comma-separated roster of a general course becomes the roster table, and what the
 * user is told about lines that do not fit. Except for the last test, each one goes through
 * GeneralCourse: the roster file is put into the course folder first, then an intake runs on that
 * folder. Results are read from three places of the same fixture: the roster table, the recorded
 * message boxes and the recorded duplicate lists. The last test drives the reader itself, since it
 * needs one reader for two reads.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/GeneralRosterReader.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::CmsRosterIntake;
using gradebook::GeneralRosterReader;
using reportsexporttest::ExportFixture;

namespace {

// An expected student, ID first. The file has the reverse order, so the line Doe,Jane,1001 is
// expected as 1001, Jane, Doe.
struct GeneralRosterReaderStudent {
    const char* id;
    const char* first;
    const char* last;
};

// The roster's students in slot order.
QList<QStringList> rosterOf(const gradebook::RosterTable& roster)
{
    QList<QStringList> students;
    for (int slot = 0; slot < roster.rosterCount(); ++slot)
        students.append({roster.at(slot).studentId, roster.at(slot).firstName, roster.at(slot).lastName});
    return students;
}

QList<QStringList> studentsOf(const QList<GeneralRosterReaderStudent>& list)
{
    QList<QStringList> students;
    for (const GeneralRosterReaderStudent& s : list)
        students.append({QString::fromUtf8(s.id), QString::fromUtf8(s.first), QString::fromUtf8(s.last)});
    return students;
}

// Loads Roster.txt through LoadCmsRoster of a general course; the duplicate dialog is recorded.
struct GeneralCourse : ExportFixture {
    int load(const QByteArray& bytes, const QString& fileName = QStringLiteral("Roster.txt"))
    {
        course.write(fileName, bytes);
        return loadWritten();
    }
    // Each call builds a new intake, and each call of its duplicate callback appends one list to
    // dialogs. That lets a test tell one dialog with two IDs from two dialogs.
    int loadWritten()
    {
        CmsRosterIntake intake(state, boxes, {[this](const QStringList& ids) { dialogs.append(ids); }});
        intake.loadCmsRoster(QStringLiteral("General"), state.window);
        return intake.rosterFileCount();
    }

    QList<QStringList> dialogs;
};

// --- the reader: each file with LF and with CR LF line ends ------------------------------------

struct FileRow {
    const char* name;
    QByteArray text; // lines ended by "\n"; the CR LF variant is made from it
    QList<GeneralRosterReaderStudent> students;
    QList<int> skippedLines; // named by the one message
};

class GeneralRosterFiles : public ::testing::TestWithParam<std::tuple<FileRow, bool>> {};

TEST_P(GeneralRosterFiles, GiveTheSameStudentsForEitherLineEnd)
{
    const auto& [row, crLf] = GetParam();
    GeneralCourse fx;
    QByteArray bytes = row.text;
    // The rows hold bare line feeds, so the replacement cannot double a carriage return. It
    // matters most after an empty last field: in Doe,Jane, the CR that now follows the comma must
    // not be taken for an ID.
    if (crLf)
        bytes.replace("\n", "\r\n");
    const int count = fx.load(bytes);
    EXPECT_EQ(rosterOf(fx.state.roster), studentsOf(row.students));
    EXPECT_EQ(count, int(row.students.size()));
    EXPECT_TRUE(fx.dialogs.isEmpty());
    if (row.skippedLines.isEmpty()) {
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    } else {
        // One message covers all short lines of a file. The ASSERT stops the test here, because
        // at(0) below needs an entry.
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        for (const int line : row.skippedLines)
            EXPECT_TRUE(fx.boxes.texts().at(0).contains(QStringLiteral("\r\nLine %1: ").arg(line)));
    }
}

// Combine runs the 15 files with both line ends, 30 cases in all. In QuotesDoNotProtectCommas the
// comma inside the quotes still splits, which gives last name Doe, first name Jr and ID Jane, with
// 1001 ignored as a fourth field. In the UTF-16 row the mark stands before the !, so the line no
// longer begins as a comment and is read as a student. The UTF-8 mark and Doe are separate
// literals because the hex escape would otherwise take in the D.
INSTANTIATE_TEST_SUITE_P(
    Files, GeneralRosterFiles,
    ::testing::Combine(
        ::testing::Values(
            FileRow{"ThreeFields", "Doe,Jane,1001\nSmith,John,1002\n", {{"1001", "Jane", "Doe"}, {"1002", "John", "Smith"}}, {}},
            FileRow{"EmptyIdIsTheLastName", "Doe,Jane,\n", {{"Doe", "Jane", "Doe"}}, {}},
            FileRow{"FurtherFieldsIgnored", "Doe,Jane,1001,extra,more\n", {{"1001", "Jane", "Doe"}}, {}},
            FileRow{"BlanksTrimmed", "  Doe , Jane ,  1001  \n", {{"1001", "Jane", "Doe"}}, {}},
            FileRow{"CommentHeaderWithThreeFields", "!Last Name,First Name,Student ID\nDoe,Jane,1001\n",
                    {{"1001", "Jane", "Doe"}}, {}},
            FileRow{"QuotedCommentHeader", "\"!Last Name\",\"First Name\",\"Student ID\"\nDoe,Jane,1001\n",
                    {{"1001", "Jane", "Doe"}}, {}},
            FileRow{"QuotesRemoved", "\"Doe\",\"Jane\",\"1001\"\n", {{"1001", "Jane", "Doe"}}, {}},
            FileRow{"QuotesDoNotProtectCommas", "\"Doe, Jr\",Jane,1001\n", {{"Jane", "Jr", "Doe"}}, {}},
            FileRow{"BlankLineBetween", "Doe,Jane,1001\n   \nSmith,John,1002\n",
                    {{"1001", "Jane", "Doe"}, {"1002", "John", "Smith"}}, {}},
            FileRow{"ShortLinesSkippedAndNamed", "Doe,Jane,1001\nLee,Ann\nSmith,John,1002\nKim\n",
                    {{"1001", "Jane", "Doe"}, {"1002", "John", "Smith"}}, {2, 4}},
            FileRow{"LastLineWithoutEnd", "Doe,Jane,1001\nSmith,John,1002", {{"1001", "Jane", "Doe"}, {"1002", "John", "Smith"}}, {}},
            FileRow{"Windows1252Names", "M\xFCller,J\xFCrgen,1003\n", {{"1003", "J\xC3\xBCrgen", "M\xC3\xBCller"}}, {}},
            FileRow{"Utf8MarkStaysInTheFirstLastName", "\xEF\xBB\xBF" "Doe,Jane,1001\n",
                    {{"1001", "Jane", "\xC3\xAF\xC2\xBB\xC2\xBF" "Doe"}}, {}},
            FileRow{"Utf16MarkMakesTheCommentAStudentLine", "\xFF\xFE!Last,First,ID\nDoe,Jane,1001\n",
                    {{"ID", "First", "\xC3\xBF\xC3\xBE!Last"}, {"1001", "Jane", "Doe"}}, {}},
            FileRow{"Empty", "", {}, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FileRow, bool>>& row) {
        return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) ? "_CrLf" : "_Lf");
    });

TEST(GeneralRoster, TheSkippedLinesMessageNamesEachLine)
{
    GeneralCourse fx;
    (void)fx.load("Doe,Jane,1001\r\nLee,Ann\r\n");
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    // The file is written as Roster.txt, yet the message is expected to spell it Roster.Txt: the
    // text does not follow the name on disk.
    const QString path = fx.course.path(QStringLiteral("Roster.Txt"));
    EXPECT_EQ(fx.boxes.shown().at(0),
              (platform::MessageRequest{GeneralRosterReader::shortLinesText(path, {2}, {QStringLiteral("Lee,Ann")}),
                                        QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                                        platform::MsgIcon::Exclamation}));
    // The check above builds its expected text with this same function and would not notice a
    // changed wording, so the wording is pinned here.
    EXPECT_EQ(GeneralRosterReader::shortLinesText(QStringLiteral("R.txt"), {2}, {QStringLiteral("Lee,Ann")}),
              QStringLiteral("These lines of the roster file R.txt hold fewer than three fields (last name, first "
                             "name, student ID) and were skipped:\r\nLine 2: Lee,Ann"));
}

TEST(GeneralRoster, AFileNamedInAnyCaseIsRead)
{
    GeneralCourse fx;
    EXPECT_EQ(fx.load("Doe,Jane,1001\r\n", QStringLiteral("ROSTER.TXT")), 1);
}

TEST(GeneralRoster, MoreThan4000StudentsKeepTheFirst4000AndSaySo)
{
    GeneralCourse fx;
    QByteArray bytes;
    // IDs run from 1 to 4003 in file order, so 4003 - 4000 = 3 students are left out, and the last
    // slot, 3999 counted from 0, must hold ID 4000.
    for (int i = 1; i <= 4003; ++i)
        bytes += "Last" + QByteArray::number(i) + ",First," + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(fx.load(bytes), 4000);
    EXPECT_EQ(fx.state.roster.rosterCount(), 4000);
    EXPECT_EQ(fx.state.roster.at(3999).studentId, QStringLiteral("4000"));
    ASSERT_EQ(fx.boxes.texts().size(), 1);
    EXPECT_EQ(fx.boxes.texts().at(0),
              GeneralRosterReader::studentsLeftOutText(fx.course.path(QStringLiteral("Roster.Txt")), 3));
}

class MissingGeneralRoster : public ::testing::TestWithParam<bool> {};

TEST_P(MissingGeneralRoster, GivesAnEmptyRosterAndNoMessage)
{
    GeneralCourse fx;
    // With the program and its settings both in place, the empty list of starts below shows that a
    // general course asks for no download.
    if (GetParam()) {
        fx.install(QStringLiteral("lectorbridge"));
        fx.install(QStringLiteral("Lectorbridge.xml"));
    }
    EXPECT_EQ(fx.loadWritten(), 0);
    EXPECT_FALSE(fx.state.roster.hasStudents());
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_TRUE(fx.processes.starts().isEmpty());
    EXPECT_TRUE(fx.dialogs.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lectorbridge, MissingGeneralRoster, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "Installed" : "Absent");
                         });

// --- the duplicate check ------------------------------------------------------------------------

struct DuplicateRow {
    const char* name;
    QByteArray text;
    QStringList listed; // empty: no dialog
};

class DuplicateIds : public ::testing::TestWithParam<DuplicateRow> {};

TEST_P(DuplicateIds, AreListedOnceInTheDialogAndTheRosterStaysEmpty)
{
    GeneralCourse fx;
    const int count = fx.load(GetParam().text);
    if (GetParam().listed.isEmpty()) {
        // Message boxes are not checked in this branch, because the row with two-field lines skips
        // them with a message.
        EXPECT_TRUE(fx.dialogs.isEmpty());
        EXPECT_GT(count, 0);
        return;
    }
    EXPECT_EQ(fx.dialogs, QList<QStringList>{GetParam().listed});
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(fx.state.roster.hasStudents());
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// IDs are compared trimmed and without case, and listed in the spelling that came first: a17 and
// A17 give a17. Upper-casing a sharp s gives SS, which is why that row's two IDs meet. The list is
// sorted as text, so 1717 stands before 717. An empty ID is replaced by the last name, so two
// students named Doe without IDs clash.
INSTANTIATE_TEST_SUITE_P(
    Files, DuplicateIds,
    ::testing::Values(
        DuplicateRow{"CaseAndBlanksIgnored", "Doe,Jane,a17\r\nLee,Ann,A17 \r\n", {QStringLiteral("a17")}},
        DuplicateRow{"ThreeTimesListedOnce", "A,B,x1\r\nC,D,x1\r\nE,F,X1\r\n", {QStringLiteral("x1")}},
        DuplicateRow{"SuffixIsNoDuplicate", "A,B,717\r\nC,D,1717\r\n", {}},
        DuplicateRow{"EachTwiceBothListedSorted", "A,B,717\r\nC,D,1717\r\nE,F,717\r\nG,H,1717\r\n",
                     {QStringLiteral("1717"), QStringLiteral("717")}},
        DuplicateRow{"TwoFieldLinesAreSkippedNotChecked", "Doe,Jane,1\r\nLee,Ann\r\nKim,Ann\r\n", {}},
        DuplicateRow{"CommentsAreNotChecked", "!x,y,1\r\nDoe,Jane,1\r\n", {}},
        DuplicateRow{"QuotesGoAsTheReaderTakesThem", "A,B,\"a1\"\r\nC,D,a1\r\n", {QStringLiteral("a1")}},
        DuplicateRow{"EqualLastNamesWithoutIdAreDuplicates", "Doe,Jane,\r\nDoe,John,\r\n", {QStringLiteral("Doe")}},
        DuplicateRow{"LineFeedFileChecked", "A,B,z9\nC,D,z9\n", {QStringLiteral("z9")}},
        DuplicateRow{"Windows1252IdsMatchInUpperCase", "A,B,m\xfcller\r\nC,D,M\xdcLLER\r\n",
                     {QStringLiteral(u"m\u00fcller")}},
        DuplicateRow{"SharpSMatchesItsUpperCase", "A,B,stra\xdf" "e\r\nC,D,STRASSE\r\n", {QStringLiteral(u"stra\u00dfe")}}),
    reportsexporttest::RowName());

// The reader keeps its buffers from read to read: a shorter file read after a longer one gives
// its own students only.
TEST(GeneralRoster, ASecondReadGivesTheSecondFileOnly)
{
    GeneralCourse fx;
    GeneralRosterReader reader(fx.state.roster, fx.state.context, fx.boxes, {});
    const QString path = fx.course.path(QStringLiteral("Roster.txt"));
    fx.course.write(QStringLiteral("Roster.txt"), "Doe,Jane,1001\r\n\"Smith\",John,1002\r\nLee,Ann,a7\r\n");
    ASSERT_EQ(reader.loadGeneralRoster(path), 3);
    // The table is emptied by hand, so anything left of the first file can only come from the
    // reader's buffers. A7 equals the first file's a7 but for case, so a leftover ID would show up
    // as a duplicate.
    fx.state.roster.clear();
    fx.course.write(QStringLiteral("Roster.txt"), "Kim,Bo,A7\n");
    EXPECT_EQ(reader.loadGeneralRoster(path), 1);
    EXPECT_EQ(rosterOf(fx.state.roster), studentsOf({{"A7", "Bo", "Kim"}}));
    EXPECT_TRUE(fx.dialogs.isEmpty());
}

} // namespace
