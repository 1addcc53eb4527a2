/*
 * Checks that updateAllSessionFiles leaves a course exactly as a plain rewrite of one log after
 * another leaves it. Each case builds two courses with the same content, runs the reference
 * rewrite written out here on one and updateAllSessionFiles on the other, and then compares files,
 * tables, awards, roster, messages and progress calls. The courses are damaged after their first
 * load, so the rewrite meets logs it has to refuse as well as logs it can write. Checks on the
 * reference course alone make sure that the compared lists are not merely empty on both sides.
 */
#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using gradebooktest::CourseFixture;
using gradebooktest::makeLog;
using gradebooktest::voterLine;

namespace {

const std::array<double, 5> kRewriteAWorthOne = {1, 0, 0, 0, 0};
const std::array<double, 5> kRewriteBWorthTwo = {0, 2, 0, 0, 0};

// Builds a log of three questions whose texts hold an apostrophe, a bar and leading blanks, so
// both rewrites have to treat such characters alike. The title goes between quotes in the scoring
// line.
QByteArray threeQuestions(const QList<QByteArray>& voters, const QByteArray& title, const QByteArray& minReply)
{
    return makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = " + minReply +
                       ", Min Correct = 1,\"" + title + "\"",
                   {{"Q1", kRewriteAWorthOne}, {"it's q2|Y", kRewriteBWorthTwo}, {"  q3", kRewriteBWorthTwo}}, voters);
}

// The rewrite as it ran one log after another on the calling thread, every log then read
// again by a load on one thread: what the rewrite on every core must give.
QStringList updateOneLogAfterAnother(gradebook::CourseServices& services, const gradebook::RemoteChange& change,
                                     bool skipReload)
{
    gradebook::ProgressSink& progress = services.progress;
    QStringList failed;
    {
        // The scope ends after unload() and before the optional second load, so that load runs
        // outside this wait cursor. The test compares the number of cursor begins, so moving the
        // brace or the load matters.
        gradebook::WaitCursorScope cursor(progress);
        progress.show();
        progress.showProgressMessage(QStringLiteral("Updating Lectures"));
        const gradebook::CourseData& course = services.course;
        // The count is taken before the reload below changes it. A log that reached the folder
        // after the last load is not in the table, so this loop does not rewrite it.
        const int n = course.sessionCount;
        // The table is read from slot 1 to n, and the same i serves as the position shown in the
        // message and the bar.
        for (int i = 1; i <= n; ++i) {
            QString message = QStringLiteral("Updating Lectures - %1 Of %2").arg(i).arg(n);
            if (change.deleteFlag)
                message += QStringLiteral("   Deleting clicker log(s) for '") + change.remotes.join(QStringLiteral(", ")) +
                           u'\'';
            progress.showProgressMessage(message);
            (void)progress.drawProgressBar(i, n);
            const QString& name = course.sessionFileNames[static_cast<size_t>(i)];
            const QString path = services.context.sessionDataPath(name);
            // A path that mayReadCourseFile refuses is not loaded at all and goes on with
            // kNotACourseFile as its error. From here one result carries the first failure through
            // the steps below.
            foundation::FileResult result = gradebook::mayReadCourseFile(path, services.context.courseFolder)
                                                ? gradebook::loadSessionFile(services.session, services.registrations, path)
                                                : foundation::FileResult::failure(gradebook::kNotACourseFile);
            // A load that succeeds but leaves no question is turned into a failure. Otherwise the
            // log would be scored and written back from an empty session instead of keeping its
            // content.
            if (result && services.session.questionCount <= 0)
                result = foundation::FileResult::failure(QStringLiteral("no questions could be read"));
            // The session is shared by all the logs, so each one has to be loaded, scored and
            // written before the next load replaces it. A failed write lands in the same result
            // and is listed below.
            if (result) {
                gradebook::scoreLoadedSession(services.session, services.parameters, services.awards);
                result = gradebook::writeSessionFile(services.session, services.registrations, path, change,
                                                     services.saver);
            }
            if (!result)
                failed.append(name + QStringLiteral(" (") + result.error + u')');
        }
        // One failed log is enough to replace the success message with a box that lists each
        // failure on its own line. The texts are compared whole with those of
        // updateAllSessionFiles, so a change of wording has to be made on both sides.
        if (failed.isEmpty()) {
            progress.showProgressMessage(QStringLiteral("Lectures Updated Sucessfully"));
        } else {
            services.messages.inform(QStringLiteral("These session logs could not be updated and keep their "
                                                    "earlier content:\r\n") +
                                         failed.join(QStringLiteral("\r\n")),
                                     QString(), platform::MsgIcon::Exclamation);
        }
        // The reload takes in what is now on disk, and the session it leaves loaded is then scored
        // into the awards. The refresh message follows the load, and that order is part of what
        // the test compares.
        gradebook::loadCourseSessions(services, 1);
        gradebook::scoreLoadedSession(services.session, services.parameters, services.awards);
        progress.showProgressMessage(QStringLiteral("Refreshing Data....!"));
        progress.unload();
    }
    // Without skipReload the course is loaded a second time, which adds another set of messages
    // and progress calls to compare.
    if (!skipReload)
        gradebook::loadCourseSessions(services, 1);
    return failed;
}

// One row of the test: the change to apply and the state of the course before it. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct RewriteCase {
    const char* name;
    QStringList remotes;
    const char* newOwner;
    bool deleteFlag;
    bool skipReload;
    bool failingSaver;     // a saver of the caller's that refuses one log
    bool alreadyRewritten; // every log rewritten once before, so most come out unchanged
};

class CourseRewrite : public ::testing::TestWithParam<RewriteCase> {
protected:
    // A loaded course of logs of different widths: registered, named and unregistered voters,
    // a 12-character remote, a student voting through two registered remotes, anonymous votes,
    // participation awards and titles the rewrite cleans. After the load one log loses its
    // questions, one becomes a link out of the course and a new log arrives. `rewrittenBefore`
    // rewrites every log once after the load, so that most logs come out of the next rewrite
    // unchanged.
    void prepareCourse(CourseFixture& fx, bool rewrittenBefore) const
    {
        // S1 owns two remotes, and S9 has a name in the roster but no remote and no vote.
        fx.context.helpDeskEmail = QStringLiteral("help@example.org");
        fx.registerRemotes("#1A2B3C,\"S1\"\r\n#D4E5F6,\"S1\"\r\n#222222,\"S2\"\r\n#ABCDEF123456,\"S3\"\r\n");
        fx.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        fx.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Bo"), QStringLiteral("Ng"));
        fx.roster.setRosterNames(QStringLiteral("S9"), QStringLiteral("Cy"), QStringLiteral("Ax"));
        // The logs grow with the day, so the work per log is uneven: day 1 has 2 generated voters
        // and 4 fixed ones, 6 in all, while day 12 has 24 generated and 6 fixed ones, 30 in all.
        for (int day = 1; day <= 12; ++day) {
            QList<QByteArray> voters;
            // The remote is 9 followed by 100000 + v * day. Voter 0 therefore is 9100000 in every
            // log, while 9100002 comes up only on day 2 with v = 1, so the case that deletes it
            // touches a single log.
            for (int v = 0; v < day * 2; ++v)
                voters.append(voterLine("9" + QByteArray::number(100000 + v * day), "", v % 3 == 0 ? "ABX" : "B-A"));
            voters.append(voterLine("1A2B3C", "", "AXB"));
            // On days 3, 6, 9 and 12 student S1 votes through both registered remotes.
            if (day % 3 == 0)
                voters.append(voterLine("D4E5F6", "", "XBA"));
            // On even days the line names S7 although the remote is registered to S2. The next
            // voter likewise carries S8 while its remote belongs to S3.
            voters.append(voterLine("222222", day % 2 == 0 ? "\"S7\"" : "", "A-B"));
            voters.append(voterLine("ABCDEF123456", "\"S8\"", "BBB"));
            voters.append(voterLine("777777", "\"S5\"", day % 2 == 0 ? "ABA" : "---"));
            if (day % 4 == 0)
                voters.append(voterLine("2ABCDE", "", "AAA"));
            fx.writeLog(logName(day), threeQuestions(voters, day % 3 == 0 ? "Week 'x' " + QByteArray::number(day) : "",
                                                     day % 2 == 0 ? "2" : "0"));
        }
        // This load has to come before the changes below. It puts all 12 logs in the table, so the
        // rewrite still visits logs 5 and 7 after they have been spoiled.
        gradebook::loadCourseSessions(fx.services, 1);
        // The single null remote with no new owner and no delete flag is the same change as in the
        // NothingChanged row. The reload inside the function is enough, so the second one is
        // skipped.
        if (rewrittenBefore)
            (void)updateOneLogAfterAnother(fx.services, gradebook::RemoteChange{{QString()}, QString(), false}, true);
        // The load and the earlier rewrite have recorded awards by now. Clearing them means that
        // the awards compared later come from the rewrite under test.
        fx.awards.clearParticipationAwards();

        fx.writeLog(logName(5), "Scoring\r\n");
        // The log has to go first, because QFile::link does not replace a file that already has
        // the name.
        QFile::remove(fx.logPath(logName(7)));
        // The test calls this method twice with one fixture, so the second call writes the same
        // bytes over the same outside file, and both courses link to it.
        const QString outside = outside_.filePath(QStringLiteral("L1009070930.csv"));
        QFile file(outside);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(threeQuestions({voterLine("1A2B3C", "", "A")}, "", "1"));
        file.close();
        EXPECT_TRUE(QFile::link(outside, fx.logPath(logName(7))));
        // Log 13 is written after the load, so the rewrite passes it by and only the reload brings
        // it into the table.
        fx.writeLog(logName(13), threeQuestions({voterLine("1A2B3C", "", "B"), voterLine("D4E5F6", "", "A")}, "", "1"));
    }

    // Day 5 gives L1009050930.csv. The day is padded to two digits, so the names sort in the order
    // of the days.
    static QString logName(int day)
    {
        return QStringLiteral("L1009%1%2.csv").arg(day, 2, 10, QLatin1Char('0')).arg(QStringLiteral("0930"));
    }

    // Refuses log 3 without calling the writer and saves the other logs as usual. It is installed
    // after prepareCourse, so an earlier rewrite there does not meet it.
    static void useFailingSaver(CourseFixture& fx)
    {
        fx.services.saver = [](const QString& path, const foundation::DeviceWriter& writer) {
            if (path.endsWith(logName(3)))
                return foundation::FileResult::failure(QStringLiteral("disk full"));
            return foundation::saveWholeFile(path, writer);
        };
    }

    // Lies apart from both course folders, so a link to a file in it leads out of the course. The
    // folder is removed together with the fixture.
    QTemporaryDir outside_;
};

// Keyed by name, so the comparison does not hang on the order of the listing. QDir::System adds
// entries such as broken links, which would otherwise go unnoticed, and a working link is read
// through to its target.
std::map<QString, QByteArray> sessionDataFiles(const CourseFixture& fx)
{
    std::map<QString, QByteArray> files;
    const QDir folder(fx.context.courseFolder + QStringLiteral("/SessionData"));
    for (const QString& name : folder.entryList(QDir::Files | QDir::System))
        files[name] = fx.read(QStringLiteral("SessionData/") + name);
    return files;
}

// The rewrite on every core leaves what the rewrite one log after another left: the logs'
// bytes, the table, the session left loaded, the awards, every message and progress call.
TEST_P(CourseRewrite, EqualsTheRewriteOneLogAfterAnother)
{
    const RewriteCase& row = GetParam();
    auto serial = std::make_unique<CourseFixture>();
    auto parallel = std::make_unique<CourseFixture>();
    prepareCourse(*serial, row.alreadyRewritten);
    prepareCourse(*parallel, row.alreadyRewritten);
    if (row.failingSaver) {
        useFailingSaver(*serial);
        useFailingSaver(*parallel);
    }
    const gradebook::RemoteChange change{row.remotes, QString::fromLatin1(row.newOwner), row.deleteFlag};
    // Preparing the course already showed messages and moved the bar. The counts taken here let
    // the checks below prove that the rewrite itself added more.
    const int messagesBefore = static_cast<int>(serial->progress.messages.size());
    const int barsBefore = static_cast<int>(serial->progress.bars.size());
    const int boxesBefore = static_cast<int>(serial->boxes.shown().size());
    const int callsBefore = static_cast<int>(serial->grid.calls.size());
    ASSERT_EQ(serial->data.sessionCount, 12);

    const QStringList serialFailed = updateOneLogAfterAnother(serial->services, change, row.skipReload);
    const QStringList parallelFailed = gradebook::updateAllSessionFiles(parallel->services, change, row.skipReload);

    // The lists compare in order, so the failures must be reported in the order of the table,
    // whichever log finished first.
    EXPECT_EQ(parallelFailed, serialFailed);
    // Logs 5 and 7 cannot be rewritten in any row, and the failing saver can add log 3.
    ASSERT_GE(serialFailed.size(), 2);
    EXPECT_EQ(sessionDataFiles(*parallel), sessionDataFiles(*serial));
    // The 12 logs lose number 5, which has no questions, and number 7, which links out of the
    // course, and gain number 13: 12 - 2 + 1 = 11.
    EXPECT_EQ(serial->data.sessionCount, 11);
    EXPECT_EQ(parallel->data.studentCount, serial->data.studentCount);
    EXPECT_EQ(parallel->data.studentTable, serial->data.studentTable);
    EXPECT_EQ(parallel->data.sessionCount, serial->data.sessionCount);
    EXPECT_EQ(parallel->data.sessionFileNames, serial->data.sessionFileNames);
    EXPECT_EQ(parallel->data.sessionTitles, serial->data.sessionTitles);
    EXPECT_EQ(parallel->data.duplicateRegistrations.entries(), serial->data.duplicateRegistrations.entries());
    EXPECT_FALSE(serial->data.duplicateRegistrations.entries().empty());

    // These fields belong to the one session left in memory at the end, so they show that both
    // ways finish with the same log loaded.
    EXPECT_EQ(parallel->session.questionCount, serial->session.questionCount);
    EXPECT_EQ(parallel->session.questionTable, serial->session.questionTable);
    EXPECT_EQ(parallel->session.voterCount, serial->session.voterCount);
    EXPECT_EQ(parallel->session.voterTable, serial->session.voterTable);
    EXPECT_EQ(parallel->session.scoringSettings, serial->session.scoringSettings);
    EXPECT_EQ(parallel->session.retryRemotePrefixes, serial->session.retryRemotePrefixes);

    EXPECT_EQ(parallel->awards.entries(), serial->awards.entries());
    EXPECT_GT(serial->awards.size(), 0);
    // ASSERT stops at the first slot that differs instead of printing a failure for every later
    // one.
    for (int slot = 0; slot < gradebook::RosterTable::kSlots; ++slot)
        ASSERT_EQ(parallel->roster.at(slot), serial->roster.at(slot)) << "roster slot " << slot;

    EXPECT_EQ(parallel->boxes.shown(), serial->boxes.shown());
    EXPECT_GT(serial->boxes.shown().size(), boxesBefore);
    EXPECT_EQ(parallel->progress.messages, serial->progress.messages);
    EXPECT_GT(serial->progress.messages.size(), messagesBefore);
    EXPECT_EQ(parallel->progress.bars, serial->progress.bars);
    EXPECT_GT(serial->progress.bars.size(), barsBefore);
    EXPECT_EQ(parallel->progress.shows, serial->progress.shows);
    EXPECT_EQ(parallel->progress.unloads, serial->progress.unloads);
    EXPECT_EQ(parallel->progress.cursorBegins, serial->progress.cursorBegins);
    // Compared with zero and not with the other course, so each wait cursor that was begun must
    // also have ended.
    EXPECT_EQ(parallel->progress.cursorDepth, 0);
    EXPECT_EQ(parallel->grid.calls, serial->grid.calls);
    EXPECT_GT(serial->grid.calls.size(), callsBefore);
    EXPECT_EQ(parallel->grid.paging, serial->grid.paging);
}

// Only TwoRemotesDeletedAndReloadedTwice passes false for skipReload and so runs the second load.
// The rows with true at the end start from logs that a rewrite has already cleaned, so mainly the
// logs holding the named remote have something to change.
INSTANTIATE_TEST_SUITE_P(
    Changes, CourseRewrite,
    ::testing::Values(
        RewriteCase{"RegisteredRemoteToAnotherOwner", {QStringLiteral("1A2B3C")}, "S2", false, true, false, false},
        RewriteCase{"LongRemoteToAnotherOwner", {QStringLiteral("ABCDEF123456")}, "S1", false, true, false, false},
        RewriteCase{"UnregisteredRemoteDeleted", {QStringLiteral("9100002")}, "", true, true, false, false},
        RewriteCase{"TwoRemotesDeletedAndReloadedTwice", {QStringLiteral("D4E5F6"), QStringLiteral("222222")}, "",
                    true, false, false, false},
        RewriteCase{"NothingChanged", {QString()}, "", false, true, false, false},
        RewriteCase{"SaverOfTheCallerRefusingOneLog", {QStringLiteral("1A2B3C")}, "S2", false, true, true, false},
        RewriteCase{"RewrittenBeforeRemoteToAnotherOwner", {QStringLiteral("D4E5F6")}, "S2", false, true, false, true},
        RewriteCase{"RewrittenBeforeRemoteDeleted", {QStringLiteral("2ABCDE")}, "", true, true, false, true}),
    [](const ::testing::TestParamInfo<RewriteCase>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
