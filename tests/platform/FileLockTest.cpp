/*
 * Checks platform::FileLock on real files in temporary folders. One test follows a single lock
 * from create, through its release, to takeFree by a new owner, and reads the file from outside
 * along the way to see that refused calls leave its bytes alone. The other gives takeFree paths it
 * must refuse, next to a plain file it must accept.
 */
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kLines = "4242\nzantavox\nthis-host\n";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileLock, IsHeldWhileItLivesAndByNoProgramStartedMeanwhile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("run.lock"));
    std::unique_ptr<platform::FileLock> lock = platform::FileLock::create(path, kLines);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(bytesOf(path), kLines);
    EXPECT_EQ(platform::FileLock::create(path, "other"), nullptr) << "an existing file is not made again";
    EXPECT_EQ(bytesOf(path), kLines);
    EXPECT_EQ(platform::FileLock::takeFree(path), nullptr) << "held, against this process's own second look too";

    // The child starts while the lock is held and sleeps far longer than the test needs. If it had
    // inherited the lock, the file would stay locked after the reset below and takeFree would
    // return null.
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(started.waitForStarted());
    lock.reset();
    const std::unique_ptr<platform::FileLock> taken = platform::FileLock::takeFree(path);
    ASSERT_NE(taken, nullptr) << "free once it goes, though a program started while it was held still runs";
    EXPECT_EQ(taken->content(4096), kLines);
    // The argument caps the bytes read: 4096 returns all 24 bytes of kLines, 4 returns just
    // "4242".
    EXPECT_EQ(taken->content(4), kLines.left(4));
    EXPECT_EQ(platform::FileLock::takeFree(path), nullptr) << "taken, it is held in turn";
    started.kill();
    started.waitForFinished();
}

TEST(FileLock, NoFreeLockIsTakenThroughALinkOrOfAFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("elsewhere.lock"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLines);
    file.close();
    const QString link = folder.filePath(QStringLiteral("run.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.lock")));

    // Shows that the file behind the link can be taken, so the next refusal is due to the link.
    // The returned lock is a temporary and is released at the end of this statement.
    EXPECT_NE(platform::FileLock::takeFree(target), nullptr);
    EXPECT_EQ(platform::FileLock::takeFree(link), nullptr);
    EXPECT_EQ(platform::FileLock::takeFree(folder.filePath(QStringLiteral("folder.lock"))), nullptr);
    EXPECT_EQ(platform::FileLock::takeFree(folder.filePath(QStringLiteral("missing.lock"))), nullptr);
}

} // namespace
