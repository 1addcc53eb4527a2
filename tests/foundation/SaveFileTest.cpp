#include "foundation/SaveFile.h"

#include "tests/support/FailingDevice.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readFile;
using foundation::FileResult;
using foundation::saveWholeFile;
using foundation::writeAll;

TEST(SaveWholeFile, ReplacesTheFileSpeltInAnyLetterCase)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("Config.CSV"));
    ASSERT_TRUE(saveWholeFile(existing, QByteArray("old\r\n")).ok);

    ASSERT_TRUE(saveWholeFile(dir.filePath(QStringLiteral("config.csv")), QByteArray("new\r\n")).ok);
    EXPECT_EQ(readFile(existing), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.CSV")});
}

TEST(SaveWholeFile, AFailingWriterLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RemoteID.csv"));
    ASSERT_TRUE(saveWholeFile(path, QByteArray("kept\r\n")).ok);

    const FileResult result = saveWholeFile(path, [](QIODevice& device) {
        (void)writeAll(device, QByteArray("half"));
        return FileResult::failure(QStringLiteral("disk full"));
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("disk full"));
    EXPECT_EQ(readFile(path), QByteArray("kept\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(SaveWholeFile, ReportsAFolderThatCannotHoldTheFile)
{
    QTemporaryDir dir;
    // A regular file where the folder should be: no user, root included, can write there.
    ASSERT_TRUE(saveWholeFile(dir.filePath(QStringLiteral("SessionData")), QByteArray("x")).ok);
    const FileResult result = saveWholeFile(dir.filePath(QStringLiteral("SessionData/Config.csv")), QByteArray("x"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(WriteAll, ReportsTheDevicesErrorAtAnyPoint)
{
    for (const qint64 limit : {0, 3, 9}) {
        testsupport::FailingDevice device(limit);
        const FileResult result = writeAll(device, QByteArray("0123456789"));
        EXPECT_FALSE(result.ok) << limit;
        EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
        EXPECT_EQ(device.written().size(), limit);
    }
}

TEST(AppendToFile, CreatesThenAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(foundation::appendToFile(path, QByteArray("a\r\n")).ok);
    ASSERT_TRUE(foundation::appendToFile(path, QByteArray("b\r\n")).ok);
    EXPECT_EQ(readFile(path), QByteArray("a\r\nb\r\n"));
}
