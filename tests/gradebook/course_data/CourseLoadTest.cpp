#include "gradebook/course_data/CourseLoad.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include <gtest/gtest.h>

using gradebook::CourseData;
using gradebook::GetSessionTitle;
using gradebook::LoadCourseSessions;
using gradebooktest::MakeLog;
using gradebooktest::VoterLine;

namespace {

const std::array<double, 5> kAWorthOne = {1, 0, 0, 0, 0};

// A one-question session (A earns 1, participation 1 for one answer with points).
QByteArray oneQuestion(const QList<QByteArray>& voters, const QByteArray& title = "")
{
    return MakeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 1,\"" + title + "\"",
                   {{"Q1", kAWorthOne}}, voters);
}

class CourseLoad : public ::testing::Test {
protected:
    void load() { LoadCourseSessions(fx.services); }
    [[nodiscard]] QStringList rowIds() const
    {
        QStringList ids;
        for (int r = 1; r <= fx.data.StudentCount; ++r)
            ids.append(fx.data.row(r).ID);
        return ids;
    }
    [[nodiscard]] const gradebook::StudentRecord& rowOf(const QString& id) const
    {
        for (int r = 1; r <= fx.data.StudentCount; ++r) {
            if (fx.data.row(r).ID == id)
                return fx.data.row(r);
        }
        static const gradebook::StudentRecord none;
        ADD_FAILURE() << "no row " << id.toStdString();
        return none;
    }
    [[nodiscard]] QStringList sessionNames() const
    {
        QStringList names;
        for (int k = 1; k <= fx.data.SessionCount; ++k)
            names.append(fx.data.SessionFileNames[static_cast<size_t>(k)]);
        return names;
    }

    gradebooktest::CourseFixture fx;
};

TEST_F(CourseLoad, SessionsAreTheLogNamesOfFifteenCharactersInNameOrder)
{
    fx.writeLog(QStringLiteral("L1009281430.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}, "Late"));
    fx.writeLog(QStringLiteral("l1009210900.CSV"), oneQuestion({VoterLine("1A2B3C", "", "B")}));
    fx.writeLog(QStringLiteral("L1009281430 copy.csv"), oneQuestion({VoterLine("D4E5F6", "", "A")}));
    fx.writeLog(QStringLiteral("RemoteID.csv"), "#1A2B3C,\"S1\"\r\n");
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009281430.csv"), QStringLiteral("l1009210900.CSV")}));
    EXPECT_EQ(fx.data.SessionTitles[1], QStringLiteral("Late"));
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("#1A2B3C")});
    EXPECT_EQ(fx.session.question(0).Title, QString()); // the last log stays loaded
}

TEST_F(CourseLoad, SessionsAreInTheOrderOfTheirStartTimes)
{
    fx.writeLog(QStringLiteral("L1009281430.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "B")}));
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009210900.csv"), QStringLiteral("L1009281430.csv")}));
    EXPECT_EQ(GetSessionTitle(fx.data, 1), QStringLiteral("09/21/2010"));
    EXPECT_EQ(GetSessionTitle(fx.data, 2), QStringLiteral("09/28/2010"));
    const gradebook::StudentRecord& row = rowOf(QStringLiteral("#1A2B3C"));
    EXPECT_EQ(row.Score[1], 0.0);
    EXPECT_EQ(row.Score[2], 2.0);
    EXPECT_EQ(row.Score[0], 2.0);
    EXPECT_TRUE(row.Voted[1]);
    EXPECT_TRUE(row.Voted[2]);
}

// A log without questions takes no session number, and is named once the load is done.
TEST_F(CourseLoad, ALogWithoutQuestionsIsSkippedAndNamed)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009220900.csv"), "Scoring\r\n");
    fx.writeLog(QStringLiteral("L1009230900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    load();
    EXPECT_EQ(sessionNames(), (QStringList{QStringLiteral("L1009210900.csv"), QStringLiteral("L1009230900.csv")}));
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0).text, QStringLiteral("These session logs could not be loaded and are left out "
                                                          "of the course:\r\nL1009220900.csv (no questions)"));
}

TEST_F(CourseLoad, ALogThatCannotBeOpenedIsNamedWithTheReason)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    ASSERT_TRUE(QFile::link(fx.logPath(QStringLiteral("Gone.csv")), fx.logPath(QStringLiteral("L1009220900.csv"))));
    load();
    EXPECT_EQ(fx.data.SessionCount, 1);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_TRUE(fx.boxes.shown().at(0).text.endsWith(QLatin1String("\r\nL1009220900.csv (No such file or directory)")))
        << fx.boxes.shown().at(0).text.toStdString();
}

TEST_F(CourseLoad, ReportsItsProgress)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009230900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    load();
    EXPECT_EQ(fx.progress.messages,
              (QStringList{QStringLiteral("Loading Session Data"), QStringLiteral("Loading Session Data in Memory - 1 Of 2"),
                           QStringLiteral("Loading Session Data in Memory - 2 Of 2"),
                           QStringLiteral("Adding Unregistered Students.."), QStringLiteral("Sorting Data"), QString()}));
    EXPECT_EQ(fx.progress.bars, (QList<std::pair<qint32, qint32>>{{1, 2}, {2, 2}, {2, 2}}));
    EXPECT_EQ(fx.progress.shows, 1);
    EXPECT_EQ(fx.progress.unloads, 1);
    EXPECT_EQ(fx.progress.cursorDepth, 0);
    EXPECT_EQ(fx.grid.calls, (QStringList{QStringLiteral("ClearTable"), QStringLiteral("UpdateTable")}));
}

// With more logs than sessions, the earliest 99 by name load, whatever order the folder lists.
TEST_F(CourseLoad, AHundredLogsLoadTheFirstNinetyNine)
{
    for (int i = 100; i >= 1; --i)
        fx.writeLog(QStringLiteral("L10%1.csv").arg(i, 8, 10, QLatin1Char('0')), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    load();
    ASSERT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("Too many log files, only able to load the first 99")});
    EXPECT_EQ(fx.data.SessionCount, 99);
    EXPECT_EQ(fx.data.SessionFileNames[1], QStringLiteral("L1000000001.csv"));
    EXPECT_EQ(fx.data.SessionFileNames[99], QStringLiteral("L1000000099.csv"));
    EXPECT_EQ(rowOf(QStringLiteral("#1A2B3C")).Score[0], 99 * 2.0);
}

// ---- duplicate registrations --------------------------------------------------------------------

class Duplicates : public CourseLoad {
protected:
    Duplicates()
    {
        fx.context.HelpDeskEmail = QStringLiteral("help@example.org");
        fx.registerRemotes("#1A2B3C,\"S1\"\r\n#D4E5F6,\"S1\"\r\n");
    }
};

TEST_F(Duplicates, AStudentVotingThroughTwoRegisteredRemotesIsListedOnce)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009220900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    fx.writeLog(QStringLiteral("L1009230900.csv"),
                oneQuestion({VoterLine("D4E5F6", "", "B"), VoterLine("1A2B3C", "", "A")}, "Week 3"));
    fx.writeLog(QStringLiteral("L1009240900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A"), VoterLine("D4E5F6", "", "B")}));
    load();

    // The first voter line of the session counts: B earns nothing.
    EXPECT_EQ(rowOf(QStringLiteral("S1")).Score[3], 0.0);
    EXPECT_EQ(rowOf(QStringLiteral("S1")).Score[4], 2.0);
    ASSERT_EQ(fx.data.DuplicateRegistrations.entries().size(), 1u);
    EXPECT_EQ(fx.data.DuplicateRegistrations.entries().at(0),
              (gradebook::DuplicateRegistrationRecord{QStringLiteral("S1"), QStringLiteral("1A2B3C,D4E5F6"),
                                                      QStringLiteral("Week 3,09/24/2010")}));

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
}

// Names written by the polling program tie two unregistered remotes to one student: the first
// line counts, and there is nothing registered to warn about.
TEST_F(CourseLoad, TwoNamedRemotesWithoutRegistrationsGiveNoWarning)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"),
                oneQuestion({VoterLine("1A2B3C", "\"S5\"", "A"), VoterLine("D4E5F6", "\"s5\"", "A")}));
    load();
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("S5")});
    EXPECT_EQ(rowOf(QStringLiteral("S5")).Score[0], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S5")).Remote, QStringLiteral("1A2B3C"));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(fx.roster.GetRosterRecord(QStringLiteral("S5")).RemoteID, QStringLiteral("1A2B3C"));
}

TEST(DuplicateReport, CutsAndPadsItsColumns)
{
    gradebook::DuplicateRegistrationList list;
    list.AddDuplicateEntry(QStringLiteral("S1234567890123"), QStringLiteral("AAAAAAAAA,BBBBBBBBB,C"), QStringLiteral("T1"));
    list.AddDuplicateEntry(QStringLiteral("S2"), QStringLiteral("AAAAAAAAA,BBBBBBBBB,C"), QStringLiteral("T1"));
    list.AddDuplicateEntry(QStringLiteral("s2 "), QStringLiteral("bbbbbbbbb,D"), QStringLiteral("T1"));
    EXPECT_EQ(list.FormatDuplicateReport(),
              QStringLiteral("1         S12345678901        AAAAAAAAA,BBBBBBB            T1\r\n"
                             "2         S2                  AAAAAAAAA,BBBBBBBBB,C        T1,T1"));
    list.ClearDuplicateList();
    EXPECT_EQ(list.FormatDuplicateReport(), QString());
}

// ---- rows and their order -----------------------------------------------------------------------

TEST_F(CourseLoad, RosterStudentsWithoutVotesGetAnUnregisteredRow)
{
    fx.roster.SetRosterNames(QStringLiteral("S7"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("1A2B3C", "", "A")}));
    load();
    const gradebook::StudentRecord& row = rowOf(QStringLiteral("S7"));
    EXPECT_EQ(row.Remote, QStringLiteral("Unregistered"));
    EXPECT_EQ(row.Score, (std::array<double, 100>{}));
    EXPECT_EQ(row.Voted, (std::array<bool, 100>{}));
}

TEST_F(CourseLoad, WithoutLogsRosterStudentsStillGetRows)
{
    fx.roster.SetRosterNames(QStringLiteral("S7"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    load();
    EXPECT_EQ(fx.data.SessionCount, 0);
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("S7")});
    EXPECT_EQ(fx.grid.paging, gradebook::GridPaging{});
}

class SortOrder : public CourseLoad {
protected:
    SortOrder()
    {
        fx.roster.SetRosterNames(QStringLiteral("S3"), QStringLiteral("Piet"), QStringLiteral("Van Dijk"));
        fx.roster.SetRosterNames(QStringLiteral("s1"), QStringLiteral("Zoe"), QStringLiteral("Abel"));
        fx.roster.SetRosterNames(QStringLiteral("S2"), QStringLiteral("Al"), QStringLiteral("Van"));
        fx.writeLog(QStringLiteral("L1009210900.csv"),
                    oneQuestion({VoterLine("D4E5F6", "", "A"), VoterLine("1A2B3C", "", "A"), VoterLine("0abcde", "", "A"),
                                 VoterLine("9A9A9A", "\"S3\"", "A"), VoterLine("8B8B8B", "\"S2\"", "A")}));
    }
};

// Unregistered remotes come last, by ID in code order; students by last name, a blank inside
// a name sorting as "_" (VAN_DIJK after VAN).
TEST_F(SortOrder, LastNameOrder)
{
    fx.grid.displayNameIndex = 0;
    load();
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("s1"), QStringLiteral("S2"), QStringLiteral("S3"),
                                     QStringLiteral("#1A2B3C"), QStringLiteral("#D4E5F6"), QStringLiteral("#abcde")}));
}

// Upper-case letters come before lower-case ones.
TEST_F(SortOrder, StudentIdOrder)
{
    fx.grid.displayNameIndex = 1;
    load();
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("s1"),
                                     QStringLiteral("#1A2B3C"), QStringLiteral("#D4E5F6"), QStringLiteral("#abcde")}));
}

TEST(SortKeys, ALastNameWithABlankSortsUnderUnderscores)
{
    gradebook::RosterTable roster;
    roster.SetRosterNames(QStringLiteral("A"), QStringLiteral("Jan"), QStringLiteral("Van Dijk"));
    roster.SetRosterNames(QStringLiteral("B"), QStringLiteral("Jan"), QStringLiteral("VanDam"));
    CourseData course;
    course.StudentCount = 2;
    course.row(1).ID = QStringLiteral("B");
    course.row(2).ID = QStringLiteral("A");
    gradebook::SortStudents(course, roster, 0);
    // The key of Van Dijk begins VAN_DIJK, and "_" sorts after the letters.
    EXPECT_EQ(course.row(1).ID, QStringLiteral("B"));
    EXPECT_EQ(course.row(2).ID, QStringLiteral("A"));
}

// ---- counters, titles, paging ---------------------------------------------------------------------

TEST(RowCounters, CountRowsByTheirFirstCharacter)
{
    CourseData course;
    course.row(0).ID = QStringLiteral("#A");
    course.row(1).ID = QStringLiteral("S1");
    course.row(2).ID = QStringLiteral(" #B");
    course.row(3).ID = QStringLiteral("#C");
    course.row(4000).ID = QStringLiteral("  ");
    EXPECT_EQ(gradebook::CountUnregisteredRows(course), 2);
    EXPECT_EQ(gradebook::CountStudentRows(course), 4);
}

struct TitleCase {
    const char* name;
    int session;
    const char* expected;
};

class SessionTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(SessionTitles, AreTheOwnTitleElseTheDateNumberedWithinTheDay)
{
    CourseData course;
    course.SessionCount = 4;
    course.SessionFileNames[1] = QStringLiteral("L1009280900.csv");
    course.SessionFileNames[2] = QStringLiteral("L1009281100.csv");
    course.SessionFileNames[3] = QStringLiteral("L1009281430.csv");
    course.SessionFileNames[4] = QStringLiteral("L1009290900.csv");
    course.SessionTitles[2] = QStringLiteral(" Lab 2 ");
    course.SessionTitles[4] = QStringLiteral("   ");
    EXPECT_EQ(GetSessionTitle(course, GetParam().session), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionTitles,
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

TEST_P(Paging, ShowsTheLastFourSessionsAndScrollsLongTables)
{
    for (int s = 1; s <= GetParam().sessions; ++s) {
        QList<QByteArray> voters;
        for (int v = 1; v <= GetParam().students; ++v)
            voters.append(VoterLine(QByteArray::number(0x100000 + v, 16).toUpper(), "", "A"));
        fx.writeLog(QStringLiteral("L10092%1.csv").arg(s, 5, 10, QLatin1Char('0')), oneQuestion(voters));
    }
    load();
    EXPECT_EQ(fx.grid.paging, GetParam().paging);
}

INSTANTIATE_TEST_SUITE_P(Courses, Paging,
                         ::testing::Values(PagingCase{4, 5, {0, std::nullopt, std::nullopt}},
                                           PagingCase{5, 6, {1, 5, 0}}, PagingCase{7, 9, {3, 7, 3}}));

TEST(CourseName, IsTheParameterElseTheFolderName)
{
    gradebooktest::RecordingProgress progress;
    gradebook::CourseParameters parameters(progress);
    gradebook::CourseContext context;
    context.CourseFolder = QStringLiteral("/data/Classes/Physics 101");
    CourseData course;
    gradebook::GetCourseName(course, parameters, context);
    EXPECT_EQ(course.CourseDisplayName, QStringLiteral("Physics 101"));
    parameters.SetParameter(QStringLiteral("COURSENAME"), QStringLiteral("Physics I"));
    gradebook::GetCourseName(course, parameters, context);
    EXPECT_EQ(course.CourseDisplayName, QStringLiteral("Physics I"));
}

TEST(SessionDate, IsTakenFromTheLogName)
{
    EXPECT_EQ(gradebook::GetSessionDate(QStringLiteral("L1009281430.csv")), QStringLiteral("09/28/2010"));
}

// ---- reloads and capacity -----------------------------------------------------------------------

TEST_F(CourseLoad, AReloadBlanksTheRowsOfThePreviousLoad)
{
    fx.writeLog(QStringLiteral("L1009210900.csv"),
                oneQuestion({VoterLine("1A2B3C", "", "A"), VoterLine("D4E5F6", "", "A")}));
    load();
    ASSERT_EQ(fx.data.StudentCount, 2);
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion({VoterLine("D4E5F6", "", "B")}));
    load();
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("#D4E5F6")});
    EXPECT_EQ(fx.data.row(1).Score[0], 0.0);
    EXPECT_EQ(fx.data.row(2).ID, QString());
}

TEST_F(CourseLoad, AFullStudentsTableRefusesFurtherRowsWithAMessage)
{
    QList<QByteArray> voters;
    for (int v = 1; v <= CourseData::kRows + 2; ++v)
        voters.append(VoterLine(QByteArray::number(0x100000 + v, 16).toUpper(), "", "A"));
    fx.writeLog(QStringLiteral("L1009210900.csv"), oneQuestion(voters));
    load();
    EXPECT_EQ(fx.data.StudentCount, CourseData::kRows);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_TRUE(fx.boxes.shown().at(0).text.startsWith(QLatin1String("The students table is full")));
}

// ---- the polling program's log --------------------------------------------------------------

TEST_F(CourseLoad, ALogWrittenByThePollingProgramBecomesAColumn)
{
    fx.registerRemotes("#1A2B3C0D,\"S001\"\r\n");
    fx.roster.SetRosterNames(QStringLiteral("S001"), QStringLiteral("Ada"), QStringLiteral("Byron"));
    fx.writeLog(QStringLiteral("L2609140930.csv"),
                gradebooktest::FixtureBytes(QStringLiteral("session_log/L2609140930.csv")));
    load();
    // S042 entered the roster from the log, without names: its key sorts before BYRON.
    EXPECT_EQ(rowIds(), (QStringList{QStringLiteral("S042"), QStringLiteral("S001")}));
    EXPECT_EQ(rowOf(QStringLiteral("S001")).Score[1], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S042")).Score[0], 2.0);
    EXPECT_EQ(rowOf(QStringLiteral("S042")).Remote, QStringLiteral("ABCDE68"));
    EXPECT_EQ(GetSessionTitle(fx.data, 1), QStringLiteral("09/14/2026"));
}

} // namespace
