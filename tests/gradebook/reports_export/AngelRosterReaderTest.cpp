/*
 * Feeds gradebook.csv files to the Angel roster reader and checks the entries stored, the count
 * returned, the header flags and the box shown when no roster can be used. The reader has two ways
 * through a file, a first pass and a line pass, and the line ends decide which of them meets a bad
 * line, so many cases come once with LF and once with CR LF. Students are stored from entry 1 and
 * entry 0 stays empty, which is why a successful read returns one more than the number of
 * students. A failed read returns 0 and keeps nobody.
 */
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/CmsRosterIntake.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/gradebook/reports_export/RosterReaderFixture.h"

#include <QList>

#include <gtest/gtest.h>

using gradebook::AngelRosterReader;
using reportsexporttest::ExportFixture;

namespace {

// A roster entry as the reader leaves it.
struct Entry {
    // The login name or the User ID, whichever column the header settles on.
    const char* id;
    const char* first;
    const char* last;
    // In these rows it is the field just before the id, or empty when the id is itself the User
    // ID. With no User ID column that field is the first name, hence "Jane" in several rows.
    const char* angelUserId;
};

// One file and everything a single read of it leaves behind.
struct ReadRow {
    const char* name;
    QByteArray file;
    QList<Entry> entries; // entries 1, 2, ... in order
    // Set when the id was taken from the User ID column.
    bool idIsUserId;
    // Set when the header has a User ID column before "Overall", even if the login name became the
    // id.
    bool userIdSeen;
    const char* messageTitle; // the one box shown, "" for none
};

class AngelRosterRead : public ::testing::TestWithParam<ReadRow> {};

// Checks both ends of the stored range as well as the entries: entry 0 and the one after the last
// student must be empty.
TEST_P(AngelRosterRead, StoresTheStudentsFromEntryOne)
{
    const ReadRow& row = GetParam();
    ExportFixture fx;
    fx.course.write(QStringLiteral("gradebook.csv"), row.file);
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);

    const int count = reader.loadAngelRoster();

    // One student gives 2 and two give 3, as entry 0 is counted. Nobody gives 0, not 1, so callers
    // can take 0 as failure.
    EXPECT_EQ(count, row.entries.isEmpty() ? 0 : int(row.entries.size()) + 1);
    EXPECT_EQ(reader.rosterFileCount(), count);
    EXPECT_TRUE(fx.state.roster.at(0).studentId.isEmpty());
    for (qsizetype i = 0; i < row.entries.size(); ++i) {
        // Row entry 0 belongs to roster entry 1, hence the shift by one.
        const gradebook::RosterRecord& record = fx.state.roster.at(int(i) + 1);
        // Puts the entry's number into the message if a check in this round fails.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(record.studentId, QString::fromLatin1(row.entries[i].id));
        EXPECT_EQ(record.firstName, QString::fromLatin1(row.entries[i].first));
        EXPECT_EQ(record.lastName, QString::fromLatin1(row.entries[i].last));
        EXPECT_EQ(record.angelUserId, QString::fromLatin1(row.entries[i].angelUserId));
    }
    // One past the last entry stored, or 0 when nobody is.
    EXPECT_EQ(fx.state.roster.rosterCount(), row.entries.isEmpty() ? 0 : int(row.entries.size()) + 1);
    // For a file that fails this looks at entry 1, and so shows that students read before the bad
    // line were taken out again.
    EXPECT_TRUE(fx.state.roster.at(int(row.entries.size()) + 1).studentId.isEmpty());
    EXPECT_EQ(reader.angelIdIsUserId(), row.idIsUserId);
    EXPECT_EQ(reader.angelUserIdSeen(), row.userIdSeen);
    rosterreadertest::expectBoxTitled(fx, row.messageTitle);
    // No upload program is installed in this fixture, so even a failed read has nothing to start.
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// The student that most rows share, so that they differ only in the shape of the file.
const QList<Entry> kJaneByLogin{{"jdoe", "Jane", "Doe", "Jane"}};

// The comma inside "Doe, Jane" also splits, so the name takes data fields 0 and 1 and each later
// column sits one further on than in the header: Login Name is header field 1 but data field 2. In
// "Doe, Jane",a1,b2,c3 field 2 is therefore a1 and field 3 is b2. Of two id columns the later one
// gives the id, and a User ID behind "Overall" is not looked at. One line that is too short fails
// the whole file, while blank lines and blank ids are only passed over.
INSTANTIATE_TEST_SUITE_P(
    Files, AngelRosterRead,
    ::testing::Values(
        ReadRow{"LoginNameCrLf", "\"Name\",\"Login Name\",\"Overall\"\r\n\"Doe, Jane\",jdoe,91\r\n", kJaneByLogin,
                false, false, ""},
        // A file of line feeds is searched whole: "Overall" runs into the next line there and
        // ends nothing, yet no later field names a word.
        ReadRow{"LoginNameLf", "\"Name\",\"Login Name\",\"Overall\"\n\"Doe, Jane\",jdoe,91\n", kJaneByLogin, false,
                false, ""},
        ReadRow{"UserIdAndLoginName",
                "Name,User ID,Login Name,Overall,Quiz 1\r\n\"Doe, Jane\",u527,jdoe,88,8\r\n\"Smith, Ann\",u600,asmith,"
                "80,7\r\n",
                {{"jdoe", "Jane", "Doe", "u527"}, {"asmith", "Ann", "Smith", "u600"}}, false, true, ""},
        ReadRow{"UserIdOnly", "Name,User ID,Overall\n\"Doe, Jane\",u527,88\n", {{"u527", "Jane", "Doe", ""}}, true,
                true, ""},
        ReadRow{"LaterUserIdWins", "Name,Login Name,User ID,Overall\r\n\"Doe, Jane\",jdoe,u527,88\r\n",
                {{"u527", "Jane", "Doe", ""}}, true, true, ""},
        ReadRow{"LaterLoginNameWins", "Name,User ID,Login Name,Overall\n\"Doe, Jane\",u527,jdoe,88\n",
                {{"jdoe", "Jane", "Doe", "u527"}}, false, true, ""},
        ReadRow{"UserIdAfterOverallNotSeen", "Name,Login Name,Overall,User ID\r\n\"Doe, Jane\",jdoe,91,u527\r\n",
                kJaneByLogin, false, false, ""},
        // Neither word: data field 3 in the first pass (bare line feeds), 2 in the line pass.
        ReadRow{"NeitherWordLf", "Name,Overall,Quiz\n\"Doe, Jane\",a1,b2,c3\n", {{"b2", "Jane", "Doe", "a1"}}, false,
                false, ""},
        ReadRow{"NeitherWordCrLf", "Name,Overall,Quiz\r\n\"Doe, Jane\",a1,b2,c3\r\n", {{"a1", "Jane", "Doe", "Jane"}},
                false, false, ""},
        ReadRow{"QuotedHeaderWordsWithBlanks", "\" Name \",\" user id \",\" LOGIN NAME \",\"Overall\"\r\n"
                                               "\"Doe , Jane \", u527 , jdoe ,88\r\n",
                {{"jdoe", "Jane", "Doe", "u527"}}, false, true, ""},
        ReadRow{"BlankLinesAndBlankIdsSkipped",
                "Name,Login Name,Overall\r\n\r\n   \r\n\"Roe, Rick\", ,70\r\n\"Doe, Jane\",jdoe,91\r\n\r\n",
                kJaneByLogin, false, false, ""},
        ReadRow{"BlankPiecesSkippedLf", "Name,Login Name,Overall\n\n\"Roe, Rick\",\"\",70\n\"Doe, Jane\",jdoe,91\n",
                kJaneByLogin, false, false, ""},
        // No mark is taken out; "Name" only confirms the name fields, so a mark before it
        // changes nothing.
        ReadRow{"Utf8MarkBeforeName", "\xEF\xBB\xBF\"Name\",\"Login Name\",\"Overall\"\r\n\"Doe, Jane\",jdoe,91\r\n",
                kJaneByLogin, false, false, ""},
        ReadRow{"Utf16MarkTextBeforeName", "\xFF\xFEName,Login Name,Overall\n\"Doe, Jane\",jdoe,91\n", kJaneByLogin,
                false, false, ""},
        // A mark before "Login Name" hides the word: the line pass's default field 2 then
        // gives the same student.
        ReadRow{"MarkHidesTheWord", "\xEF\xBB\xBFLogin Name,Overall\r\nDoe,Jane,jdoe,91\r\n",
                {{"jdoe", "Jane", "Doe", "Jane"}}, false, false, ""},
        ReadRow{"ShortLineCrLf", "Name,Login Name,Overall\r\n\"Doe, Jane\",jdoe,91\r\nRoe\r\n", {}, false, false,
                "Angel Roster not found"},
        ReadRow{"ShortLineLf", "Name,Login Name,Overall\n\"Doe, Jane\",jdoe,91\n\"Roe, Rick\"\n", {}, false, false,
                "Angel Roster not found"},
        ReadRow{"HeaderOnly", "Name,Login Name,Overall\r\n", {}, false, false, "Angel Roster not found"},
        ReadRow{"HeaderAndBlankLines", "Name,Login Name,Overall\n\n  \n", {}, false, false, "Angel Roster not found"},
        ReadRow{"Empty", "", {}, false, false, "Angel Roster not found"}),
    reportsexporttest::RowName());

// No file is written, so this is the case of a missing roster without the upload program: a plain
// information box and no question.
TEST(AngelRosterReader, TheInformationBoxNamesTheFolderAndTheHelpAddress)
{
    ExportFixture fx;
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
    EXPECT_EQ(reader.loadAngelRoster(), 0);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    // Compared letter for letter, including the two blanks before "downloaded" and the CR LF
    // between the sentences.
    EXPECT_EQ(box.text, QStringLiteral("Exporting in Angel format requires the grade book to be  downloaded and placed "
                                       "in ") +
                            fx.course.folder() +
                            QStringLiteral(" directory with file name gradebook.csv.\r\nPlease see manual for more "
                                           "information or go to www.zantavox.org/support for help."));
    EXPECT_EQ(box.title, QStringLiteral("Angel Roster not found"));
    EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    // Only the download prompt fills in this text. The plain box leaves the template as it was.
    EXPECT_EQ(fx.state.rosterMissingPrompt, ExportFixture::kPromptTemplate);
}

// An answer to the download offer and whether a download must follow.
struct AngelRosterReaderMissingRow {
    const char* name;
    platform::MsgAnswer answer;
    bool downloads;
};

class AngelRosterMissingWithLectorbridge : public ::testing::TestWithParam<AngelRosterReaderMissingRow> {};

// The same missing file, but with the program and its settings installed: the reader now asks a
// question instead of showing the information box.
TEST_P(AngelRosterMissingWithLectorbridge, OffersTheDownload)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    fx.install(QStringLiteral("Lectorbridge.xml"));
    // The answer has to be waiting before the load, because the box is asked for in the middle of
    // it.
    fx.boxes.answerNext(GetParam().answer);
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
    // Yes gives 0 as well: agreeing to the download does not put a roster in place during this
    // call.
    EXPECT_EQ(reader.loadAngelRoster(), 0);
    rosterreadertest::expectDownloadOffer(fx, QStringLiteral("ANGEL"), QStringLiteral("ANGEL roster not found"),
                                          QStringLiteral("lectorbridge"), GetParam().downloads);
    ASSERT_FALSE(fx.boxes.shown().isEmpty());
    // The state keeps the prompt as it was shown, no longer the template.
    EXPECT_EQ(fx.state.rosterMissingPrompt, fx.boxes.shown().at(0).text);
}

INSTANTIATE_TEST_SUITE_P(Answers, AngelRosterMissingWithLectorbridge,
                         ::testing::Values(AngelRosterReaderMissingRow{"Yes", platform::MsgAnswer::Yes, true},
                                           AngelRosterReaderMissingRow{"No", platform::MsgAnswer::No, false}),
                         reportsexporttest::RowName());

// The same short line is read twice, with different line ends, by one reader. Only the line ends
// decide whether the user is offered a download or just told.
TEST(AngelRosterReader, AFirstPassFailureShowsThePromptAndTheLinePassOnlyTheBox)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    // A single answer is enough, since only the first of the two reads asks a question.
    fx.boxes.answerNext(platform::MsgAnswer::No);
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
    // Bare line feeds: the first pass meets the short line.
    fx.course.write(QStringLiteral("gradebook.csv"), "Name,Login Name,Overall\n\"Doe, Jane\",jdoe,91\nRoe\n");
    EXPECT_EQ(reader.loadAngelRoster(), 0);
    // CR LF: the line pass meets it, and shows the box even with Lectorbridge there.
    fx.course.write(QStringLiteral("gradebook.csv"), "Name,Login Name,Overall\r\n\"Doe, Jane\",jdoe,91\r\nRoe\r\n");
    EXPECT_EQ(reader.loadAngelRoster(), 0);
    // One box for each read. The titles below differ only in capitals, so they must be compared
    // exactly.
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("ANGEL roster not found"));
    EXPECT_EQ(fx.boxes.shown().at(1).title, QStringLiteral("Angel Roster not found"));
    // The students before the short line are not kept.
    EXPECT_FALSE(fx.state.roster.hasStudents());
    // jdoe came before the short line in both files, yet the count is back at 0.
    EXPECT_EQ(fx.state.roster.rosterCount(), 0);
}

// Reads two files with one reader, the first with a User ID column and the second without, so a
// flag carried over from the first read would show.
TEST(AngelRosterReader, EachReadSetsTheHeaderFlagsAfresh)
{
    ExportFixture fx;
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
    fx.course.write(QStringLiteral("gradebook.csv"), "Name,User ID,Login Name,Overall\r\n\"Doe, Jane\",u527,jdoe,88\r\n");
    EXPECT_EQ(reader.loadAngelRoster(), 2);
    EXPECT_TRUE(reader.angelUserIdSeen());
    // Replaces the file under the same name, as a new download would.
    fx.course.write(QStringLiteral("gradebook.csv"), "Name,Login Name,Overall\r\n\"Roe, Rick\",rroe,70\r\n");
    EXPECT_EQ(reader.loadAngelRoster(), 2);
    EXPECT_FALSE(reader.angelUserIdSeen());
    EXPECT_FALSE(reader.angelIdIsUserId());
    // rroe takes entry 1 and the count is 2 again, so the second read replaces the first student
    // and does not add to the list.
    EXPECT_EQ(fx.state.roster.at(1).studentId, QStringLiteral("rroe"));
    EXPECT_EQ(fx.state.roster.findRosterStudent(QStringLiteral("jdoe"), false), -1);
}

class AngelRosterCapacity : public ::testing::TestWithParam<rosterreadertest::CapacityRow> {};

// Tries the roster at its limit and just past it, with the sizes and line ends that the shared
// capacity rows give.
TEST_P(AngelRosterCapacity, HoldsFourThousandAndFailsOneMore)
{
    // The function makes one line from a student's number: for 7 it gives "Last 7, First",s7,1.
    // The ids therefore all differ, and no two lines can fall together as one student.
    const QByteArray file = rosterreadertest::studentsFile(
        "Name,Login Name,Overall", GetParam().students, GetParam().lineEnd,
        [](const QByteArray& n) { return "\"Last " + n + ", First\",s" + n + ",1"; });
    // The reader is made inside the callback, on the fixture that the helper passes in, so nothing
    // from an earlier read can count towards the limit.
    rosterreadertest::expectCapacity(GetParam(), QStringLiteral("gradebook.csv"), file, [](ExportFixture& fx) {
        return AngelRosterReader(fx.state, fx.boxes, fx.processes).loadAngelRoster();
    });
}

// The reader stores from entry 1: a full roster counts one more.
INSTANTIATE_TEST_SUITE_P(Sizes, AngelRosterCapacity, rosterreadertest::capacityRows(4001),
                         reportsexporttest::RowName());

// Goes through the intake that chooses a reader by course system, where the other tests call the
// reader directly.
TEST(AngelRosterReader, TheIntakeRunsItForAnAngelCourse)
{
    ExportFixture fx;
    // The name is in capitals here and in small letters elsewhere in these tests; the file has to
    // be found all the same.
    fx.course.write(QStringLiteral("GRADEBOOK.CSV"), "Name,Login Name,Overall\r\n\"Doe, Jane\",jdoe,91\r\n");
    AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
    // The tag has blanks around it and small letters. The check below expects it trimmed and in
    // capitals, as ANGEL.
    const int count = rosterreadertest::readThroughIntake(fx, gradebook::RosterSystem::Angel, QStringLiteral(" angel "),
                                                          [&reader] { return reader.loadAngelRoster(); });
    EXPECT_EQ(fx.state.window.cmsTag, QStringLiteral("ANGEL"));
    // The intake hands on the reader's own count, so one student is 2 here too.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(fx.state.roster.at(1).studentId, QStringLiteral("jdoe"));
}

} // namespace
