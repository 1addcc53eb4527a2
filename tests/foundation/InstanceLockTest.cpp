/*
 * Runs InstanceLock against real lock files in a temporary folder and checks what take() answers:
 * the lock is taken, a living copy holds it, or it is unavailable and the start goes on. The
 * fixture supplies the lock's path and its raw bytes, while the helpers lay down holders and catch
 * debug lines. One test calls take() on a second thread while a guard lock is held, and a
 * parameterised suite lays bad locks that have to be taken over with a stated reason.
 */
#include "foundation/InstanceLock.h"

#include "tests/support/LockHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using foundation::InstanceLock;
using testsupport::BadLockRow;

class InstanceLockTest : public ::testing::Test {
protected:
    [[nodiscard]] QString path() const { return QDir(root.path()).filePath(QStringLiteral("zantavox.lock")); }
    [[nodiscard]] QByteArray lockBytes() const
    {
        // A lock that cannot be opened reads as empty bytes, so a missing file fails the checks on
        // its content.
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root;
};

TEST_F(InstanceLockTest, AFreePlaceIsTakenForTheRunAndGivenBackOnRelease)
{
    InstanceLock lock(path());
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::Taken);
    // The line feed belongs to the check: without it, process 123 would also match a file that
    // begins with 1234.
    EXPECT_TRUE(lockBytes().startsWith(QByteArray::number(::getpid()) + '\n'));
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::Taken) << "a second call keeps it";

    lock.release();
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(InstanceLockTest, ALivingCopyOfThisProgramOnThisHostKeepsItsLock)
{
    testsupport::LivingCopy copy;
    // Kept so that the comparison after take() shows the holder's file unchanged, byte for byte.
    const QByteArray held = testsupport::lockLines(copy.pid());
    testsupport::writeLock(path(), held);

    InstanceLock lock(path());
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::HeldByLivingCopy);
    EXPECT_FALSE(lock.isTaken());
    EXPECT_EQ(lockBytes(), held);
    EXPECT_EQ(InstanceLock::takeOverReason(path()), std::nullopt);
}

// A copy starting in the same moment looks into the lock first, and takes its time on a busy
// computer: this start waits for its turn, however long, and then meets the living copy.
TEST_F(InstanceLockTest, AStartWaitsItsTurnBehindASlowStartAndThenMeetsTheLivingCopy)
{
    testsupport::LivingCopy copy;
    testsupport::writeLock(path(), testsupport::lockLines(copy.pid()));
    QLockFile otherStartsTurn(path() + QStringLiteral(".rmlock"));
    ASSERT_TRUE(otherStartsTurn.tryLock(0));

    std::optional<InstanceLock::Outcome> outcome;
    // The thread writes outcome and the test reads it after join(), which orders the two accesses
    // without a mutex.
    std::thread start([&] { outcome = InstanceLock(path()).take(); });
    // The other start's look, slowed down well past anything a start could guess at.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    // The turn has to end before join(), because the joined thread is itself waiting for it.
    otherStartsTurn.unlock();
    start.join();

    EXPECT_EQ(outcome, InstanceLock::Outcome::HeldByLivingCopy);
}

TEST_F(InstanceLockTest, AFolderWithFilesInItsPlaceIsKeptAndTheStartGoesOnWithoutTheLock)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("zantavox.lock")));
    testsupport::writeLock(QDir(path()).filePath(QStringLiteral("notes.txt")), "kept");
    testsupport::CapturedDebugLines debug;

    InstanceLock lock(path());
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::Unavailable);
    EXPECT_TRUE(QFileInfo::exists(QDir(path()).filePath(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(debug.contains(QStringLiteral("Starting without the lock"))) << debug.lines().join(u'\n').toStdString();
}

class BadLockTest : public InstanceLockTest, public ::testing::WithParamInterface<BadLockRow> {};

TEST_P(BadLockTest, IsTakenOverWithADebugLine)
{
    testsupport::LockHolders holders;
    GetParam().lay(holders, path());
    ASSERT_TRUE(QFileInfo::exists(path()));
    // Asked before take(), while the bad lock is still in place; the same text must then turn up
    // in the debug lines.
    const std::optional<QString> reason = InstanceLock::takeOverReason(path());
    ASSERT_TRUE(reason.has_value());
    testsupport::CapturedDebugLines debug;

    InstanceLock lock(path());
    EXPECT_EQ(lock.take(), InstanceLock::Outcome::Taken);

    // exists() would also be true for a folder left at the path, so the check asks for a file.
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_TRUE(lockBytes().startsWith(QByteArray::number(::getpid()) + '\n')) << lockBytes().toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("Taking over the lock"))) << debug.lines().join(u'\n').toStdString();
    EXPECT_TRUE(debug.contains(*reason)) << reason->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadLockTest, ::testing::ValuesIn(testsupport::badLockRows()),
                         [](const ::testing::TestParamInfo<BadLockRow>& row) { return row.param.name; });

TEST_F(InstanceLockTest, AnUnwritableDataRootDoesNotStopTheStart)
{
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not bind the superuser, so the test first finds out whether they took
    // effect.
    if (QFileInfo(root.path()).isWritable()) {
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "the superuser writes into any folder";
    }
    InstanceLock lock(path());
    const InstanceLock::Outcome outcome = lock.take();
    // The rights come back before the result is checked, so that the temporary folder can be
    // removed whatever the outcome.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(outcome, InstanceLock::Outcome::Unavailable);
}

} // namespace
