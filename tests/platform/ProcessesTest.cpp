#include "platform/Processes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/types.h>

namespace {

TEST(CompanionProcesses, EndsTheRunningOnesWithTheProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::CompanionProcesses companions;
    // Each companion tells its process ID, then waits.
    std::vector<QString> pidFiles;
    for (const char* name : {"first", "second"}) {
        pidFiles.push_back(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(companions.startDetached(QStringLiteral("/bin/sh"),
                                             {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 60"),
                                              pidFiles.back()}));
    }
    std::vector<pid_t> pids;
    for (const QString& file : pidFiles) {
        QByteArray text;
        const QDeadlineTimer deadline(10000);
        while (!text.endsWith('\n') && !deadline.hasExpired()) {
            QFile pid(file);
            text = pid.open(QIODevice::ReadOnly) ? pid.readAll() : QByteArray();
            QThread::msleep(10);
        }
        pids.push_back(static_cast<pid_t>(text.trimmed().toInt()));
        ASSERT_GT(pids.back(), 0);
        EXPECT_EQ(::kill(pids.back(), 0), 0) << "running";
    }
    EXPECT_EQ(companions.runningCount(), 2);

    companions.endRunning();

    EXPECT_EQ(companions.runningCount(), 0);
    for (const pid_t pid : pids)
        EXPECT_NE(::kill(pid, 0), 0) << pid << " has ended";
}

TEST(CompanionProcesses, ForgetsTheOnesThatEndedOnTheirOwn)
{
    const QString done = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(done.isEmpty());
    platform::CompanionProcesses companions;

    ASSERT_TRUE(companions.startDetached(done, {}));
    const QDeadlineTimer deadline(10000);
    while (companions.runningCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(companions.runningCount(), 0);
}

// What a companion keeps between its runs goes into the program's own temporary folder.
TEST(CompanionProcesses, GiveTheirCompanionsTheProgramsTemporaryFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString told = folder.filePath(QStringLiteral("told"));
    platform::CompanionProcesses companions(folder.path());

    ASSERT_TRUE(companions.startDetached(QStringLiteral("/bin/sh"),
                                         {QStringLiteral("-c"), QStringLiteral("echo \"$TMPDIR\" > \"$0.part\"; mv \"$0.part\" \"$0\""),
                                          told}));
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(told) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile file(told);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), QFile::encodeName(folder.path()));
}

TEST(CompanionProcesses, TellsAProgramThatCannotStart)
{
    platform::CompanionProcesses companions;
    EXPECT_FALSE(companions.startDetached(QStringLiteral("/nonexistent/wexlink"), {}));
    EXPECT_EQ(companions.runningCount(), 0);
}

// Timed from the moment the test program was loaded, before any test ran.
const QElapsedTimer sinceLoad = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
}();

// The age counts from the process's start, before its own code ran, not from the call; the
// system tells it in ticks of 10 ms.
TEST(ProcessAge, CountsFromTheStartOfTheProcess)
{
    const qint64 loadedAgo = sinceLoad.elapsed();
    const qint64 age = platform::processAgeMs();
    EXPECT_GE(age + 10, loadedAgo);
    // Started for this run of the tests, not taken from some other clock.
    EXPECT_LT(age, loadedAgo + 60000);
}

} // namespace
