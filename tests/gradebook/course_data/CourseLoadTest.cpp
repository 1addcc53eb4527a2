/*
 * Writes small session logs into a temporary course folder, runs the whole course load over them
 * and checks the rows, scores, session names, message boxes and progress that come out. Tests
 * built on CourseLoad put logs, registrations and roster names in place first, then call load(),
 * then read the results back from fx. Sessions and student rows are numbered from 1, and index 0
 * of a row's scores holds the total over the sessions. The plain TEST cases need no folder and
 * call the sorting, counting, title and report functions on tables filled by hand.
 */
#include "gradebook/course_data/CourseLoad.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include <gtest/gtest.h>

using gradebook::CourseData;
using gradebook::getSessionTitle;
using gradebook::loadCourseSessions;
using gradebooktest::makeLog;
using gradebooktest::voterLine;

namespace {

// Points for the answers A to E. Together with the participation point a vote for A brings 2.0 for
// the session, while a vote for B brings 0.0, because an answer worth nothing earns no
// participation either.
const std::array<double, 5> kAWorthOne = {1, 0, 0, 0, 0};

// A one-question session (A earns 1, participation 1 for one answer with points).
QByteArray oneQuestion(const QList<QByteArray>& voters, const QByteArray& title = "")
{
    // The title is the last, quoted field of the scoring line. The minimum of one reply lets a
    // single vote reach the participation point in a session of one question.
    return makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 1,\"" + title + "\"",
                   {{"Q1", kAWorthOne}}, voters);
}

// gtest builds a new object for each test, so a test begins with its own course folder and tables.
// State carries over only between several load() calls inside one test, which is what the reload
// test relies on.
class CourseLoad : public ::testing::Test {
protected:
    void load() { loadCourseSessions(fx.services); }
    // IDs in the order the load's sort left them, so comparing the whole list checks both which
    // rows exist and where they stand.
    [[nodiscard]] QStringList rowIds() const
    {
        QStringList ids;
        for (int r = 1; r <= fx.data.studentCount; ++r)
            ids.append(fx.data.row(r).id);
        return ids;
    }
    // Finds a row by its exact ID, case included. An unknown ID marks the test as failed but does
    // not stop it, so the caller still gets a record to read from.
    [[nodiscard]] const gradebook::StudentRecord& rowOf(const QString& id) const
    {
        for (int r = 1; r <= fx.data.studentCount; ++r) {
            if (fx.data.row(r).id == id)
                return fx.data.row(r);
        }
        // Static because the function returns a reference; a plain local would be gone by the time
        // the caller reads it.
        static const gradebook::StudentRecord none;
        ADD_FAILURE() << "no row " << id.toStdString();
        return none;
    }
    [[nodiscard]] QStringList sessionNames() const
    {
        QStringList names;
        // File names are stored by session number, with the first session at index 1.
        for (int k = 1; k <= fx.data.sessionCount; ++k)
            names.append(fx.data.sessionFileNames[static_cast<size_t>(k)]);
        return names;
    }

    gradebooktest::CourseFixture fx;
};

// A session log's name is "L", ten digits and ".csv", which makes 15 characters. The check on the
// name ignores case, but the order does not: "L" comes before "l" in code order, so the log of the
// 28th is session 1 ahead of the one of the 21st.
TEST_F(CourseLoad, SessionsAreTheLogNamesOfFifteenCharactersInNameOrder)
{
    fx.writeLog(QStringLiteral("L1009281430.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}, "Late"));
    fx.writeLog(QStringLiteral("l1009210900.CSV"), oneQuestion({voterLine("1A2B3C", "", "B")}));
    // This name has 20 characters and RemoteID.csv has 12, so neither becomes a session. If the
    // copy were read, a row #D4E5F6 would show up below.
    fx.writeLog(QStringLiteral("L1009281430 copy.csv"), oneQuestion({voterLine("D4E5F6", "", "A")}));
    fx.writeLog(QStringLiteral("RemoteID.csv"), "#1A2B3C,\"S1\"\r\n");
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009281430.csv"), QStringLiteral("l1009210900.CSV")}));
    EXPECT_EQ(fx.data.sessionTitles[1], QStringLiteral("Late"));
    // The row keeps the remote's own ID although RemoteID.csv assigns it to S1: the session load
    // does not read that file, and a test that wants registrations calls registerRemotes first.
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("#1A2B3C")});
    EXPECT_EQ(fx.session.question(0).title, QString()); // the last log stays loaded
}

TEST_F(CourseLoad, SessionsAreInTheOrderOfTheirStartTimes)
{
    // The later session is written first, so the expected order cannot come from the order in
    // which the files were made.
    fx.writeLog(QStringLiteral("L1009281430.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "B")}));
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009210900.csv"), QStringLiteral("L1009281430.csv")}));
    // With no title of its own a session is shown by the date in its name: 100921 is year, month
    // and day and gives 09/21/2010.
    EXPECT_EQ(getSessionTitle(fx.data, 1), QStringLiteral("09/21/2010"));
    EXPECT_EQ(getSessionTitle(fx.data, 2), QStringLiteral("09/28/2010"));
    const gradebook::StudentRecord& row = rowOf(QStringLiteral("#1A2B3C"));
    // The vote for B scores 0.0 and the one for A 2.0, which add up to 2.0 at index 0. Both
    // sessions still count as voted, so voted tells a wrong answer apart from an absence.
    EXPECT_EQ(row.score[1], 0.0);
    EXPECT_EQ(row.score[2], 2.0);
    EXPECT_EQ(row.score[0], 2.0);
    EXPECT_TRUE(row.voted[1]);
    EXPECT_TRUE(row.voted[2]);
}

// A log without questions takes no session number, and is named once the load is done.
TEST_F(CourseLoad, ALogWithoutQuestionsIsSkippedAndNamed)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    // A scoring line alone, with no question columns after it. The log that follows must move up
    // to session 2 and leave no gap in the numbering.
    fx.writeLog(QStringLiteral("L1009220900.csv"), "Scoring\r\n");
    fx.writeLog(QStringLiteral("L1009230900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009210900.csv"), QStringLiteral("L1009230900.csv")}));
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0).text, QStringLiteral("These session logs could not be loaded and are left out "
                                                          "of the course:\r\nL1009220900.csv (no questions)"));
}

TEST_F(CourseLoad, ALogThatCannotBeOpenedIsNamedWithTheReason)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    // A link to a file that does not exist: the folder lists the name, but opening it fails. The
    // assertion ends the test here if the link cannot be made, as the load would then have nothing
    // to complain about.
    ASSERT_TRUE(QFile::link(fx.logPath(QStringLiteral("Gone.csv")), fx.logPath(QStringLiteral("L1009220900.csv"))));
    load();
    EXPECT_EQ(fx.data.sessionCount, 1);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    // Only the end of the text is compared: the line for the log carries the system's reason in
    // brackets, where a log without questions has "(no questions)".
    EXPECT_TRUE(fx.boxes.shown().at(0).text.endsWith(QLatin1String("\r\nL1009220900.csv (No such file or directory)")))
        << fx.boxes.shown().at(0).text.toStdString();
}

TEST_F(CourseLoad, ReportsItsProgress)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009230900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    load();
    // The messages are compared as one list, so their order matters: one per log with its number
    // and the total, then adding students, then sorting.
    EXPECT_EQ(fx.progress.messages,
              (QStringList{QStringLiteral("Loading Session Data"), QStringLiteral("Loading Session Data in Memory - 1 Of 2"),
                           QStringLiteral("Loading Session Data in Memory - 2 Of 2"),
                           QStringLiteral("Adding Unregistered Students.."), QStringLiteral("Sorting Data"), QString()}));
    // One step for each of the two logs, then the full bar once more for the work after the last
    // log.
    EXPECT_EQ(fx.progress.bars, (QList<std::pair<qint32, qint32>>{{1, 2}, {2, 2}, {2, 2}}));
    EXPECT_EQ(fx.progress.shows, 1);
    EXPECT_EQ(fx.progress.unloads, 1);
    // Zero means that each change to a busy cursor was undone by the end of the load.
    EXPECT_EQ(fx.progress.cursorDepth, 0);
    // The grid is cleared before the tables are rebuilt and drawn again once they are complete,
    // each exactly once.
    EXPECT_EQ(fx.grid.calls, (QStringList{QStringLiteral("ClearTable"), QStringLiteral("UpdateTable")}));
}

// With more logs than sessions, the earliest 99 by name load, whatever order the folder lists.
TEST_F(CourseLoad, AHundredLogsLoadTheFirstNinetyNine)
{
    // Counting down makes the log that sorts last the first one written. The number is padded to
    // eight digits, so i = 7 gives L1000000007.csv, which has the required 15 characters and sorts
    // by number.
    for (int i = 100; i >= 1; --i)
        fx.writeLog(QStringLiteral("L10%1.csv").arg(i, 8, 10, QLatin1Char('0')), oneQuestion({voterLine("1A2B3C", "", "A")}));
    load();
    ASSERT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("Too many log files, only able to load the first 99")});
    EXPECT_EQ(fx.data.sessionCount, 99);
    EXPECT_EQ(fx.data.sessionFileNames[1], QStringLiteral("L1000000001.csv"));
    EXPECT_EQ(fx.data.sessionFileNames[99], QStringLiteral("L1000000099.csv"));
    // Each loaded session adds 2.0, which makes 198. The hundredth log would raise it to 200, so
    // this also shows that it was left out of the scores.
    EXPECT_EQ(rowOf(QStringLiteral("#1A2B3C")).score[0], 99 * 2.0);
}

// ---- duplicate registrations --------------------------------------------------------------------

class Duplicates : public CourseLoad {
protected:
    // Registers two remotes to the same student before any load, which is the state the duplicate
    // warning is about. The help desk address is set because the warning text quotes it.
    Duplicates()
    {
        fx.context.helpDeskEmail = QStringLiteral("help@example.org");
        fx.registerRemotes("#1A2B3C,\"S1\"\r\n#D4E5F6,\"S1\"\r\n");
    }
};

// The first two logs use one remote each and must add nothing to the duplicate list. In the third
// and fourth both remotes vote, with the order of the voter lines swapped, to show that the first
// line decides and not a particular remote or the better score.
TEST_F(Duplicates, AStudentVotingThroughTwoRegisteredRemotesIsListedOnce)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009220900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009230900.csv"),
                oneQuestion({voterLine("D4E5F6", "", "B"), voterLine("1A2B3C", "", "A")}, "Week 3"));
    fx.writeLog(QStringLiteral("L1009240900.csv"), oneQuestion({voterLine("1A2B3C", "", "A"), voterLine("D4E5F6", "", "B")}));
    load();

    // The first voter line of the session counts: B earns nothing.
    EXPECT_EQ(rowOf(QStringLiteral("S1")).score[3], 0.0);
    // Here the line with A comes first, so the student gets 2.0 and the B from the other remote is
    // ignored.
    EXPECT_EQ(rowOf(QStringLiteral("S1")).score[4], 2.0);
    // Two affected sessions give one entry for the student. It lists the remotes once and collects
    // the session titles, "Week 3" for the third and the date for the untitled fourth.
    ASSERT_EQ(fx.data.duplicateRegistrations.entries().size(), 1u);
    EXPECT_EQ(fx.data.duplicateRegistrations.entries().at(0),
              (gradebook::DuplicateRegistrationRecord{QStringLiteral("S1"), QStringLiteral("1A2B3C,D4E5F6"),
                                                      QStringLiteral("Week 3,09/24/2010")}));

    // A single box is shown after the load, however many sessions are affected.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    EXPECT_EQ(box.title, QStringLiteral("Warning - Multiple clickers Registered with one Student"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(box.text,
              QStringLiteral("Warning! The student(s) below appear to be registered to multiple remotes used in the "
                             "following session (also listed).\r\n"
                             "Often, this occurs when a student is inadvertently registered to the wrong clicker.\r\n"
                             "\r\n"
                             "To resolve this problem:\r\n"
                             "1.Find the below listed student(s) on the main screen of Markolin.\r\n"
                             "2.Click on the student's name to view all clickers registered to that student.\r\n"
                             "3.Confirm the correct ID with the student, and remove the incorrect clicker ID.\r\n"
                             "\r\n"
                             "If you have questions or are unsure about how to proceed, contact help@example.org for "
                             "additional assistance.\r\n"
                             "\r\n"
                             "SrNo   StudentID          Registered Clicker(s)             Affected Session(s)\r\n"
                             "1         S1                  1A2B3C,D4E5F6                Week 3,09/24/2010"));
    // The table, its heading first, is laid out in columns of spaces.
    ASSERT_GE(box.tableFromLine, 0);
    // tableFromLine counts lines of the text from 0 and points at the heading. In the rows the
    // number takes 10 characters, the student ID 20 and the remotes 29, so the fields start at 0,
    // 10, 30 and 59.
    EXPECT_TRUE(box.text.split(QStringLiteral("\r\n")).at(box.tableFromLine).startsWith(QStringLiteral("SrNo   ")));
    // The box shows the heading's captions over the columns the rows start their fields at.
    EXPECT_EQ(box.tableColumns, QList<int>({0, 10, 30, 59}));
}

// Names written by the polling program tie two unregistered remotes to one student: the first
// line counts, and there is nothing registered to warn about.
TEST_F(CourseLoad, TwoNamedRemotesWithoutRegistrationsGiveNoWarning)
{
    // "S5" and "s5" are the same student, and the row keeps the spelling met first.
    fx.writeLog(QStringLiteral("L1009210900.csv"),
                oneQuestion({voterLine("1A2B3C", "\"S5\"", "A"), voterLine("D4E5F6", "\"s5\"", "A")}));
    load();
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("S5")});
    // 2.0 and not 4.0, as the second remote's vote is not added to the first.
    EXPECT_EQ(rowOf(QStringLiteral("S5")).score[0], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S5")).remote, QStringLiteral("1A2B3C"));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    // The load also writes to the roster: the student named in the log is entered there with the
    // remote whose line counted.
    EXPECT_EQ(fx.roster.getRosterRecord(QStringLiteral("S5")).remoteId, QStringLiteral("1A2B3C"));
}

// The columns are 10, 20 and 29 characters wide. The 14-character ID is cut to 12, and in that row
// the remote list is cut to 17; the row with the short ID shows the same list with all its 21
// characters.
TEST(DuplicateReport, CutsAndPadsItsColumns)
{
    gradebook::DuplicateRegistrationList list;
    list.addDuplicateEntry(QStringLiteral("S1234567890123"), QStringLiteral("AAAAAAAAA,BBBBBBBBB,C"), QStringLiteral("T1"));
    list.addDuplicateEntry(QStringLiteral("S2"), QStringLiteral("AAAAAAAAA,BBBBBBBBB,C"), QStringLiteral("T1"));
    // Matches S2 despite the case and the trailing blank, so no third row appears. The remotes of
    // the first entry stay as they are, and the session is appended even though it repeats, which
    // gives "T1,T1".
    list.addDuplicateEntry(QStringLiteral("s2 "), QStringLiteral("bbbbbbbbb,D"), QStringLiteral("T1"));
    EXPECT_EQ(list.formatDuplicateReport(),
              QStringLiteral("1         S12345678901        AAAAAAAAA,BBBBBBB            T1\r\n"
                             "2         S2                  AAAAAAAAA,BBBBBBBBB,C        T1,T1"));
    list.clearDuplicateList();
    EXPECT_EQ(list.formatDuplicateReport(), QString());
}

// ---- rows and their order -----------------------------------------------------------------------

TEST_F(CourseLoad, RosterStudentsWithoutVotesGetAnUnregisteredRow)
{
    fx.roster.setRosterNames(QStringLiteral("S7"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("1A2B3C", "", "A")}));
    load();
    const gradebook::StudentRecord& row = rowOf(QStringLiteral("S7"));
    EXPECT_EQ(row.remote, QStringLiteral("Unregistered"));
    // Compares all 100 places, the total included, so a value left in any session would fail here.
    EXPECT_EQ(row.score, (std::array<double, 100>{}));
    EXPECT_EQ(row.voted, (std::array<bool, 100>{}));
}

// The roster students are added even when there are no sessions to go through, so a new course
// shows its class list.
TEST_F(CourseLoad, WithoutLogsRosterStudentsStillGetRows)
{
    fx.roster.setRosterNames(QStringLiteral("S7"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    load();
    EXPECT_EQ(fx.data.sessionCount, 0);
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("S7")});
    EXPECT_EQ(fx.grid.paging, gradebook::GridPaging{});
}

// Three roster students and three unknown remotes. S3 and S2 vote under the names in the log, and
// s1 does not vote, so its row comes from the roster alone.
class SortOrder : public CourseLoad {
protected:
    SortOrder()
    {
        fx.roster.setRosterNames(QStringLiteral("S3"), QStringLiteral("Piet"), QStringLiteral("Van Dijk"));
        fx.roster.setRosterNames(QStringLiteral("s1"), QStringLiteral("Zoe"), QStringLiteral("Abel"));
        fx.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Al"), QStringLiteral("Van"));
        // The remote 0abcde loses its leading zero and is listed as #abcde. Its lower-case letters
        // place it after #D4E5F6 in code order.
        fx.writeLog(QStringLiteral("L1009210900.csv"),
                    oneQuestion({voterLine("D4E5F6", "", "A"), voterLine("1A2B3C", "", "A"), voterLine("0abcde", "", "A"),
                                 voterLine("9A9A9A", "\"S3\"", "A"), voterLine("8B8B8B", "\"S2\"", "A")}));
    }
};

// Unregistered remotes come last, by ID in code order; students by last name, a blank inside
// a name sorting as "_" (VAN_DIJK after VAN).
TEST_F(SortOrder, LastNameOrder)
{
    // displayNameIndex chooses the sort key: 0 sorts by last name, 1 by student ID. Here the keys
    // begin ABEL, VAN and VAN_DIJK.
    fx.grid.nameIndex = 0;
    load();
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("s1"), QStringLiteral("S2"), QStringLiteral("S3"),
                                     QStringLiteral("#1A2B3C"), QStringLiteral("#D4E5F6"), QStringLiteral("#abcde")}));
}

// Upper-case letters come before lower-case ones.
TEST_F(SortOrder, StudentIdOrder)
{
    // The IDs are compared by character code, so s1 follows S3 although 1 is less than 3. The
    // unregistered remotes stay at the end in this order too.
    fx.grid.nameIndex = 1;
    load();
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("s1"),
                                     QStringLiteral("#1A2B3C"), QStringLiteral("#D4E5F6"), QStringLiteral("#abcde")}));
}

TEST(SortKeys, ALastNameWithABlankSortsUnderUnderscores)
{
    gradebook::RosterTable roster;
    roster.setRosterNames(QStringLiteral("A"), QStringLiteral("Jan"), QStringLiteral("Van Dijk"));
    roster.setRosterNames(QStringLiteral("B"), QStringLiteral("Jan"), QStringLiteral("VanDam"));
    CourseData course;
    // Set by hand, since no load has counted the rows that are filled here.
    course.studentCount = 2;
    course.row(1).id = QStringLiteral("B");
    course.row(2).id = QStringLiteral("A");
    // VANDAM and VAN_DIJK first differ at the fourth character, where "D" comes before "_". Had
    // the blank been kept, it would sort before the letters and put A first.
    gradebook::sortStudents(course, roster, 0);
    // The key of Van Dijk begins VAN_DIJK, and "_" sorts after the letters.
    EXPECT_EQ(course.row(1).id, QStringLiteral("B"));
    EXPECT_EQ(course.row(2).id, QStringLiteral("A"));
}

// ---- counters, titles, paging ---------------------------------------------------------------------

TEST(RowCounters, CountRowsByTheirFirstCharacter)
{
    // studentCount is left alone, so the counters have to go by the row IDs themselves.
    CourseData course;
    course.row(0).id = QStringLiteral("#A");
    course.row(1).id = QStringLiteral("S1");
    course.row(2).id = QStringLiteral(" #B");
    course.row(3).id = QStringLiteral("#C");
    course.row(4000).id = QStringLiteral("  ");
    EXPECT_EQ(gradebook::countUnregisteredRows(course), 2);
    EXPECT_EQ(gradebook::countStudentRows(course), 4);
}

struct TitleCase {
    // Becomes the last part of the gtest name, so it must be unique and hold no blanks or dashes.
    const char* name;
    int session;
    const char* expected;
};

class SessionTitleRows : public ::testing::TestWithParam<TitleCase> {};

// Sessions 1 to 3 fall on one day and session 4 on the next. Session 3 gets "-3" because session 2
// counts as the second of the day even though it shows its own title; the first of a day gets no
// number. A title of blanks counts as none, while a real one keeps its outer blanks.
TEST_P(SessionTitleRows, AreTheOwnTitleElseTheDateNumberedWithinTheDay)
{
    CourseData course;
    course.sessionCount = 4;
    course.sessionFileNames[1] = QStringLiteral("L1009280900.csv");
    course.sessionFileNames[2] = QStringLiteral("L1009281100.csv");
    course.sessionFileNames[3] = QStringLiteral("L1009281430.csv");
    course.sessionFileNames[4] = QStringLiteral("L1009290900.csv");
    course.sessionTitles[2] = QStringLiteral(" Lab 2 ");
    course.sessionTitles[4] = QStringLiteral("   ");
    EXPECT_EQ(getSessionTitle(course, GetParam().session), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(TitleRows, SessionTitleRows,
                         ::testing::Values(TitleCase{"FirstOfTheDay", 1, "09/28/2010"},
                                           TitleCase{"OwnTitleUntrimmed", 2, " Lab 2 "},
                                           TitleCase{"ThirdOfTheDay", 3, "09/28/2010-3"},
                                           TitleCase{"BlankTitleGivesTheDate", 4, "09/29/2010"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct PagingCase {
    int sessions;
    int students;
    gradebook::GridPaging paging;
};

class Paging : public CourseLoad, public ::testing::WithParamInterface<PagingCase> {};

// Builds a course of the given size, with the same students voting in each session, and checks the
// paging handed to the grid.
TEST_P(Paging, ShowsTheLastFourSessionsAndScrollsLongTables)
{
    for (int s = 1; s <= GetParam().sessions; ++s) {
        QList<QByteArray> voters;
        // Gives remotes 100001, 100002 and so on. Starting at 0x100000 keeps all IDs at six digits
        // without a leading zero, which the load would drop.
        for (int v = 1; v <= GetParam().students; ++v)
            voters.append(voterLine(QByteArray::number(0x100000 + v, 16).toUpper(), "", "A"));
        fx.writeLog(QStringLiteral("L10092%1.csv").arg(s, 5, 10, QLatin1Char('0')), oneQuestion(voters));
    }
    load();
    EXPECT_EQ(fx.grid.paging, GetParam().paging);
}

// In these cases the first value is the number of sessions less 4 (7 gives 3) and the last the
// number of students less 6 (9 gives 3). A last value of 0 is still set, which differs from the
// empty one of the small table.
INSTANTIATE_TEST_SUITE_P(Courses, Paging,
                         ::testing::Values(PagingCase{4, 5, {0, std::nullopt, std::nullopt}},
                                           PagingCase{5, 6, {1, 5, 0}}, PagingCase{7, 9, {3, 7, 3}}));

TEST(CourseName, IsTheParameterElseTheFolderName)
{
    gradebooktest::RecordingProgress progress;
    gradebook::CourseParameters parameters(progress);
    gradebook::CourseContext context;
    // Only the last part of this path serves as the name, and only while no COURSENAME parameter
    // is set.
    context.courseFolder = QStringLiteral("/data/Classes/Physics 101");
    CourseData course;
    gradebook::getCourseName(course, parameters, context);
    EXPECT_EQ(course.courseDisplayName, QStringLiteral("Physics 101"));
    parameters.setParameter(QStringLiteral("COURSENAME"), QStringLiteral("Physics I"));
    gradebook::getCourseName(course, parameters, context);
    EXPECT_EQ(course.courseDisplayName, QStringLiteral("Physics I"));
}

TEST(SessionDate, IsTakenFromTheLogName)
{
    // The digits after "L" are year, month, day, hour and minute, each with two digits: 10, 09,
    // 28, 14, 30.
    EXPECT_EQ(gradebook::getSessionDate(QStringLiteral("L1009281430.csv")), QStringLiteral("09/28/2010"));
}

// ---- reloads and capacity -----------------------------------------------------------------------

TEST_F(CourseLoad, AReloadBlanksTheRowsOfThePreviousLoad)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"),
                oneQuestion({voterLine("1A2B3C", "", "A"), voterLine("D4E5F6", "", "A")}));
    load();
    ASSERT_EQ(fx.data.studentCount, 2);
    // Replaces the log under the same name, now with one voter whose answer earns nothing.
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({voterLine("D4E5F6", "", "B")}));
    load();
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("#D4E5F6")});
    // The 2.0 of the first load must not be added to or kept.
    EXPECT_EQ(fx.data.row(1).score[0], 0.0);
    // Rows past the new studentCount have to be blanked as well, or the old second student would
    // remain in the table.
    EXPECT_EQ(fx.data.row(2).id, QString());
}

TEST_F(CourseLoad, AFullStudentsTableRefusesFurtherRowsWithAMessage)
{
    QList<QByteArray> voters;
    // Two voters more than the table has rows. Both are refused, yet the message appears only
    // once.
    for (int v = 1; v <= CourseData::kRows + 2; ++v)
        voters.append(voterLine(QByteArray::number(0x100000 + v, 16).toUpper(), "", "A"));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion(voters));
    load();
    EXPECT_EQ(fx.data.studentCount, CourseData::kRows);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_TRUE(fx.boxes.shown().at(0).text.startsWith(QLatin1String("The students table is full")));
}

// ---- the polling program's log --------------------------------------------------------------

TEST_F(CourseLoad, ALogWrittenByThePollingProgramBecomesAColumn)
{
    fx.registerRemotes("#1A2B3C0D,\"S001\"\r\n");
    fx.roster.setRosterNames(QStringLiteral("S001"), QStringLiteral("Ada"), QStringLiteral("Byron"));
    // fixtureBytes answers with no bytes when the fixture cannot be opened; the log would then
    // count as one without questions, and the expectations on S042 would fail.
    fx.writeLog(QStringLiteral("L2609140930.csv"),
                gradebooktest::fixtureBytes(QStringLiteral("session_log/L2609140930.csv")));
    load();
    // S042 entered the roster from the log, without names: its key sorts before BYRON.
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("S042"), QStringLiteral("S001")}));
    EXPECT_EQ(rowOf(QStringLiteral("S001")).score[1], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S042")).score[0], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S042")).remote, QStringLiteral("ABCDE68"));
    EXPECT_EQ(getSessionTitle(fx.data, 1), QStringLiteral("09/14/2026"));
}

} // namespace
