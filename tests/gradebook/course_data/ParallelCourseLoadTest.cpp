#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionLogWorkers.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sched.h>

using gradebooktest::CourseFixture;
using gradebooktest::makeLog;
using gradebooktest::voterLine;

namespace {

const std::array<double, 5> kAWorthOne = {1, 0, 0, 0, 0};
const std::array<double, 5> kBWorthTwo = {0, 2, 0, 0, 0};

QByteArray twoQuestions(const QList<QByteArray>& voters, const QByteArray& title = "")
{
    return makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 1,\"" + title + "\"",
                   {{"Q1", kAWorthOne}, {"Q2", kBWorthTwo}}, voters);
}

struct ParallelCase {
    const char* name;
    int workers;
    bool endsInFailures; // the last logs by name cannot be read, so an earlier one stays loaded
};

class ParallelCourseLoad : public ::testing::TestWithParam<ParallelCase> {
protected:
    // A course of many logs of different widths: registered, named and unregistered voters, a
    // student voting through two registered remotes, anonymous votes, a remote that ends the
    // prefix retries, a log without questions, a log that cannot be opened and a link out of
    // the course.
    void writeCourse(CourseFixture& fx) const
    {
        fx.context.helpDeskEmail = QStringLiteral("help@example.org");
        fx.registerRemotes("#1A2B3C,\"S1\"\r\n#D4E5F6,\"S1\"\r\n#222222,\"S2\"\r\n");
        fx.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        fx.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Bo"), QStringLiteral("Ng"));
        fx.roster.setRosterNames(QStringLiteral("S9"), QStringLiteral("Cy"), QStringLiteral("Ax"));

        for (int day = 1; day <= 14; ++day) {
            QList<QByteArray> voters;
            for (int v = 0; v < day * 3; ++v)
                voters.append(voterLine("9" + QByteArray::number(100000 + v * day), "", v % 3 == 0 ? "AB" : "B-"));
            voters.append(voterLine("1A2B3C", "", "A"));
            if (day % 4 == 0)
                voters.append(voterLine("D4E5F6", "", "XB"));
            if (day % 5 == 0)
                voters.append(voterLine("2ABCDE", "", "AA"));
            voters.append(voterLine("777777", "\"S5\"", day % 2 == 0 ? "AB" : "--"));
            fx.writeLog(QStringLiteral("L1009%1%2.csv").arg(day, 2, 10, QLatin1Char('0')).arg(QStringLiteral("0900")),
                        twoQuestions(voters, day % 3 == 0 ? "Week " + QByteArray::number(day) : ""));
        }
        fx.writeLog(QStringLiteral("L1009070930.csv"), "Scoring\r\n");
        EXPECT_TRUE(QFile::link(fx.logPath(QStringLiteral("Gone.csv")), fx.logPath(QStringLiteral("L1009080930.csv"))));
        const QString outside = outside_.filePath(QStringLiteral("L1009090930.csv"));
        QFile file(outside);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoQuestions({voterLine("1A2B3C", "", "A")}));
        file.close();
        EXPECT_TRUE(QFile::link(outside, fx.logPath(QStringLiteral("L1009090931.csv"))));
        if (GetParam().endsInFailures) {
            fx.writeLog(QStringLiteral("L1009300930.csv"), "Scoring\r\n");
            EXPECT_TRUE(QFile::link(outside, fx.logPath(QStringLiteral("L1009300931.csv"))));
        }
    }

    QTemporaryDir outside_;
};

void expectSameSession(const gradebook::LoadedSession& parallel, const gradebook::LoadedSession& serial)
{
    EXPECT_EQ(parallel.questionCount, serial.questionCount);
    EXPECT_EQ(parallel.questionTable, serial.questionTable);
    EXPECT_EQ(parallel.voterCount, serial.voterCount);
    EXPECT_EQ(parallel.voterTable, serial.voterTable);
    EXPECT_EQ(parallel.scoringSettings, serial.scoringSettings);
    EXPECT_EQ(parallel.retryRemotePrefixes, serial.retryRemotePrefixes);
}

void expectSameCourse(const gradebook::CourseData& parallel, const gradebook::CourseData& serial)
{
    EXPECT_EQ(parallel.studentCount, serial.studentCount);
    EXPECT_EQ(parallel.studentTable, serial.studentTable);
    EXPECT_EQ(parallel.sessionCount, serial.sessionCount);
    EXPECT_EQ(parallel.sessionFileNames, serial.sessionFileNames);
    EXPECT_EQ(parallel.sessionTitles, serial.sessionTitles);
    EXPECT_EQ(parallel.duplicateRegistrations.entries(), serial.duplicateRegistrations.entries());
}

// Reading the logs on several workers gives what reading them one after another gives: the
// table, the session left loaded, the awards, the roster and registrations, every message and
// every progress call, in the same order.
TEST_P(ParallelCourseLoad, EqualsTheLoadOnOneThread)
{
    auto serial = std::make_unique<CourseFixture>();
    auto parallel = std::make_unique<CourseFixture>();
    writeCourse(*serial);
    writeCourse(*parallel);

    gradebook::loadCourseSessions(serial->services, 1);
    gradebook::loadCourseSessions(parallel->services, GetParam().workers);

    ASSERT_GE(serial->data.sessionCount, 14);
    ASSERT_FALSE(serial->data.duplicateRegistrations.entries().empty());
    ASSERT_FALSE(serial->session.retryRemotePrefixes);
    expectSameCourse(parallel->data, serial->data);
    expectSameSession(parallel->session, serial->session);
    EXPECT_EQ(parallel->awards.entries(), serial->awards.entries());
    EXPECT_GT(serial->awards.size(), 0);
    for (int slot = 0; slot < gradebook::RosterTable::kSlots; ++slot)
        ASSERT_EQ(parallel->roster.at(slot), serial->roster.at(slot)) << "roster slot " << slot;
    EXPECT_EQ(parallel->registrations.registrationCount(), serial->registrations.registrationCount());
    for (int slot = 1; slot <= gradebook::RegistrationTable::kCapacity; ++slot)
        ASSERT_EQ(parallel->registrations.pairAt(slot), serial->registrations.pairAt(slot)) << "pair " << slot;

    // Message texts name each course's own folders nowhere, so they compare whole.
    EXPECT_EQ(parallel->boxes.shown(), serial->boxes.shown());
    ASSERT_EQ(serial->boxes.shown().size(), 2);
    EXPECT_TRUE(serial->boxes.shown().at(1).text.contains(QLatin1String("L1009080930.csv (No such file or directory)")));
    EXPECT_EQ(parallel->progress.messages, serial->progress.messages);
    EXPECT_EQ(parallel->progress.bars, serial->progress.bars);
    EXPECT_EQ(parallel->progress.shows, serial->progress.shows);
    EXPECT_EQ(parallel->progress.unloads, serial->progress.unloads);
    EXPECT_EQ(parallel->progress.cursorBegins, serial->progress.cursorBegins);
    EXPECT_EQ(parallel->grid.calls, serial->grid.calls);
    EXPECT_EQ(parallel->grid.paging, serial->grid.paging);
}

INSTANTIATE_TEST_SUITE_P(Workers, ParallelCourseLoad,
                         ::testing::Values(ParallelCase{"TwoWorkers", 2, false}, ParallelCase{"ThreeWorkers", 3, true},
                                           ParallelCase{"EightWorkers", 8, false},
                                           ParallelCase{"EightWorkersEndingInFailures", 8, true},
                                           ParallelCase{"MoreWorkersThanLogs", 64, false}),
                         [](const ::testing::TestParamInfo<ParallelCase>& row) { return std::string(row.param.name); });

class CourseLoadAwards : public ::testing::TestWithParam<int> {};

// The awards a load records are those that scoring each log into the award list records:
// per log the first award of each voter key, whatever the letter case, the blanks or the
// accents of the IDs, and whether an earlier line of the same key earned one.
TEST_P(CourseLoadAwards, EqualScoringEachLogIntoTheList)
{
    CourseFixture fx;
    fx.registerRemotes("#1A2B3C,\"s1\"\r\n#D4E5F6,\"S1\"\r\n");
    const QList<QList<QByteArray>> logs = {
        {voterLine("900001", "\"s5\"", "--"), voterLine("900002", "\"S5\"", "AB"), voterLine("900003", "\"s5 \"", "AB"),
         voterLine("1A2B3C", "", "A-"), voterLine("D4E5F6", "", "AB")},
        {voterLine("900004", "\"\xe9mile\"", "AB"), voterLine("900005", "\"\xc9MILE\"", "A-"),
         voterLine("900006", "", "AB"), voterLine("900006", "", "AB"), voterLine("900007", "\"S5\"", "--")},
        {voterLine("900008", "\"  \"", "AB"), voterLine("900002", "\"s5\"", "B-"), voterLine("900009", "\"S5\"", "A-")},
    };
    QStringList names;
    for (int day = 1; day <= logs.size(); ++day) {
        names.append(QStringLiteral("L100901%1.csv").arg(day * 1000 + 900));
        fx.writeLog(names.last(), twoQuestions(logs.at(day - 1)));
    }

    gradebook::loadCourseSessions(fx.services, GetParam());

    gradebook::ParticipationAwardList expected;
    gradebook::LoadedSession scratch;
    for (const QString& name : names) {
        ASSERT_TRUE(gradebook::loadSessionFile(scratch, fx.registrations, fx.logPath(name)));
        gradebook::scoreLoadedSession(scratch, fx.parameters, expected);
    }
    ASSERT_EQ(fx.data.sessionCount, 3);
    EXPECT_EQ(expected.size(), 6);
    EXPECT_EQ(fx.awards.entries(), expected.entries());
}

INSTANTIATE_TEST_SUITE_P(Workers, CourseLoadAwards, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& row) { return "Workers" + std::to_string(row.param); });

// A gradebook held to some cores of a larger machine loads with one worker a core it may use,
// not one a core of the machine, which would only take turns.
TEST(CourseLoadWorkers, OneWorkerACoreTheProcessMayUse)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    }
    ASSERT_FALSE(cores.empty());
    EXPECT_EQ(gradebook::SessionLogWorkers::machineWorkers(), int(cores.size()));
    for (const size_t held : {size_t(1), std::min<size_t>(2, cores.size())}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < held; ++i)
            CPU_SET(cores[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(gradebook::SessionLogWorkers::machineWorkers(), int(held));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

} // namespace
