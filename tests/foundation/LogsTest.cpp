/*
 * Checks byte for byte what Logs writes into a course folder as debug, web and trace records, and
 * how waitMilliseconds() passes the time. The fixture fixes a fake clock at one moment, so the
 * expected time stamps are constants, and names the debug log before each of its tests, because
 * debug records without a path are dropped. The wait tests use a fake clock whose ticks and pumps
 * can be read, and the real clock where a Qt timer has to fire.
 */
#include "foundation/Logs.h"

#include "tests/support/DebugLogTexts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using foundation::Logs;

namespace {

struct LogsFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse: logs is given clock and
    // openCourse, so both have to stand before it.
    testsupport::TempCourse course;
    testsupport::FakeClock clock{QDateTime(QDate(2026, 9, 14), QTime(9, 30, 5))};
    foundation::OpenCourse openCourse{course.folder()};
    Logs logs{clock, openCourse};

    void SetUp() override
    {
        // Written with a backslash but read back below with a slash: both have to lead to the same
        // file in SessionData.
        logs.setDebugLogPath(QStringLiteral("SessionData\\L2609140930.log"));
    }
};

} // namespace

TEST_F(LogsFixture, DebugRecordIsOneQuotedFieldPerEntry)
{
    logs.writeDebugLog(QStringLiteral("Missed Confirm for command 5"));
    // The LF stays inside the quotes, so this one record covers two lines of the file; CR LF ends
    // the record.
    logs.writeDebugLog(QStringLiteral("two\nlines"));
    EXPECT_EQ(course.read(QStringLiteral("SessionData/L2609140930.log")),
              QByteArray("\"2026-09-14 09:30:05 , Missed Confirm for command 5\"\r\n"
                         "\"2026-09-14 09:30:05 , two\nlines\"\r\n"));
}

TEST_F(LogsFixture, DebugLinesFollowTheDiagnosticLevel)
{
    struct Row {
        int level;
        QByteArray expected;
    };
    const Row rows[] = {
        {0, ""},
        {5, "error|receiver|checksum|"},
        {9, "error|receiver|checksum|step|"},
    };
    for (const Row& row : rows) {
        // Records are added to the file, so one row's lines would otherwise count for the next. At
        // the first row there is no file yet, and the failed removal does no harm.
        QFile::remove(course.path(QStringLiteral("SessionData/L2609140930.log")));
        logs.setDiagnosticLevel(row.level);
        logs.debugAbove(Logs::kErrors, QStringLiteral("error"));
        logs.debugAbove(Logs::kReceiverDetails, QStringLiteral("receiver"));
        logs.debugAbove(Logs::kChecksums, QStringLiteral("checksum"));
        logs.debugAbove(Logs::kStepTraces, QStringLiteral("step"));
        QByteArray got;
        // The bar after each text shows where records end and in which order they came.
        for (const QString& text : testsupport::debugLogTexts(course))
            got += text.toLatin1() + '|';
        EXPECT_EQ(got, row.expected) << row.level;
    }
}

TEST_F(LogsFixture, DebugLinesBeforeTheSessionIsNamedAreLost)
{
    logs.setDebugLogPath(QString());
    logs.writeDebugLog(QStringLiteral("early"));
    // Lists the whole folder, so a record that landed under some other name would be noticed too.
    EXPECT_TRUE(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files).isEmpty());
}

TEST_F(LogsFixture, WebRecordsSpanTwoLinesEach)
{
    logs.writeWebLog(QStringLiteral("GET host fnc=StartSession 120 ms"));
    logs.writeWebLog(QStringLiteral("second"));
    // A CR LF stands before the closing quote as well as after it.
    EXPECT_EQ(course.read(QStringLiteral("orbelalog.txt")),
              QByteArray("\"2026-09-14 09:30:05 GET host fnc=StartSession 120 ms\r\n\"\r\n"
                         "\"2026-09-14 09:30:05 second\r\n\"\r\n"));
}

TEST_F(LogsFixture, TraceLogCreatesItsFolderAndAddsAnEmptyLine)
{
    logs.writeTraceLog(QStringLiteral("14/09/2026 09:30:05: Fetched session values"));
    // Unlike the other two logs, this one adds neither quotes nor a time stamp: the caller's text
    // already holds its own.
    EXPECT_EQ(course.read(QStringLiteral("TraceLog/zantavox_system_trace_log.txt")),
              QByteArray("14/09/2026 09:30:05: Fetched session values\r\n\r\n"));
}

TEST_F(LogsFixture, AnUnwritableLogLosesTheRecordQuietly)
{
    // A folder where the web log should be: the record cannot be written.
    QDir(course.folder()).mkpath(QStringLiteral("orbelalog.txt"));
    logs.writeWebLog(QStringLiteral("lost"));
    // Getting here without a crash or an exception is the whole check.
    SUCCEED();
}

TEST(Logs, TheGradebooksDisabledLogsWriteNothing)
{
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    const foundation::OpenCourse openCourse{course.folder()};
    // A path and the level 9 are set below, so the silence can come from this false alone.
    Logs logs(clock, openCourse, false);
    logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
    logs.setDiagnosticLevel(9);
    logs.writeDebugLog(QStringLiteral("x"));
    logs.writeTraceLog(QStringLiteral("x"));
    logs.writeWebLog(QStringLiteral("x"));
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930.log")));
    EXPECT_FALSE(course.exists(QStringLiteral("TraceLog")));
    EXPECT_FALSE(course.exists(QStringLiteral("orbelalog.txt")));
}

TEST(WaitMilliseconds, ZeroReturnsAtOnceWithoutLettingEventsRun)
{
    testsupport::FakeClock clock;
    foundation::waitMilliseconds(clock, 0);
    EXPECT_EQ(clock.pumps(), 0);
    EXPECT_EQ(clock.elapsedMs(), 0);
}

TEST(WaitMilliseconds, LastsTheGivenTimeAcrossTheTickCountersWrap)
{
    testsupport::FakeClock clock;
    clock.setTick(0xFFFFFFFFu - 30); // wraps 31 ms into the wait
    foundation::waitMilliseconds(clock, 100);
    // The counter starts at 2^32 - 31 and stands at 69 after 100 ms. An unsigned difference of the
    // two is still 100, while a plain comparison of the ticks would go wrong at the wrap.
    EXPECT_EQ(clock.elapsedMs(), 100);
    EXPECT_GT(clock.pumps(), 0);
}

TEST(WaitMilliseconds, LetsTimersRunWhileItWaits)
{
    platform::SystemClock clock;
    bool fired = false;
    // A Qt timer fires from event processing, so the wait has to let events run; a bare sleep
    // would leave fired false.
    QTimer::singleShot(5, [&fired] { fired = true; });
    const quint32 start = clock.tickCount();
    foundation::waitMilliseconds(clock, 40);
    EXPECT_TRUE(fired);
    // At least 40, as a real clock may run over.
    EXPECT_GE(clock.tickCount() - start, 40u);
}
