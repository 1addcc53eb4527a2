/*
 * Checks that saving replaces a file as a whole or leaves the old one, and that appending adds to
 * the end. Most tests save into a temporary folder, then read the file, the folder listing or the
 * mode back, since the returned result alone does not show what is on disk. Callbacks stand in for
 * the writer and the folder sync, to make either fail or to observe the order of steps. Links are
 * covered for both operations, which treat them differently.
 */
#include "foundation/SaveFile.h"

#include "tests/support/FailingDevice.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::readFile;
using foundation::FileResult;
using foundation::saveWholeFile;
using foundation::writeAll;

TEST(SaveWholeFile, ReplacesTheFileSpeltInAnyLetterCase)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("Config.CSV"));
    ASSERT_TRUE(saveWholeFile(existing, QByteArray("old\r\n")).ok);

    // The existing file is found despite the other spelling and keeps its name. On a file system
    // that tells letter cases apart, a plain save would leave two files, which the listing below
    // would show.
    ASSERT_TRUE(saveWholeFile(dir.filePath(QStringLiteral("config.csv")), QByteArray("new\r\n")).ok);
    EXPECT_EQ(readFile(existing), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.CSV")});
}

TEST(SaveWholeFile, AFailingWriterLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RemoteID.csv"));
    ASSERT_TRUE(saveWholeFile(path, QByteArray("kept\r\n")).ok);

    // The writer puts four bytes on the device before it fails, so the test also covers output
    // that was already begun; none of it may reach the old file.
    const FileResult result = saveWholeFile(path, [](QIODevice& device) {
        (void)writeAll(device, QByteArray("half"));
        return FileResult::failure(QStringLiteral("disk full"));
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("disk full"));
    EXPECT_EQ(readFile(path), QByteArray("kept\r\n"));
    // A count of one means that no partly written file is listed beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(SaveWholeFile, ReportsAFolderThatCannotHoldTheFile)
{
    QTemporaryDir dir;
    // A regular file where the folder should be: no user, root included, can write there.
    ASSERT_TRUE(saveWholeFile(dir.filePath(QStringLiteral("SessionData")), QByteArray("x")).ok);
    const FileResult result = saveWholeFile(dir.filePath(QStringLiteral("SessionData/Config.csv")), QByteArray("x"));
    EXPECT_FALSE(result.ok);
    // The wording comes from the system, so just its presence is checked.
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(WriteAll, ReportsTheDevicesErrorAtAnyPoint)
{
    // Of ten bytes, the device takes none, some, or all but the last before it fails.
    for (const qint64 limit : {0, 3, 9}) {
        testsupport::FailingDevice device(limit);
        const FileResult result = writeAll(device, QByteArray("0123456789"));
        EXPECT_FALSE(result.ok) << limit;
        EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
        // What was accepted before the error stays on the device: writeAll does not undo it, so
        // keeping the old file whole is the task of saveWholeFile.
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

namespace {

struct LinkRow {
    const char* name;
    bool targetExists;
};

class SaveOverALink : public ::testing::TestWithParam<LinkRow> {};

// A course file that is a link to a file elsewhere is replaced by a file of its own; the file
// the link pointed to is left byte for byte, or not made at all.
TEST_P(SaveOverALink, ReplacesTheLinkAndLeavesItsTargetAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("course/SessionData")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    const QString outside = root.filePath(QStringLiteral("elsewhere/secret.csv"));
    // Without this file the link below points to nothing, which is the second case.
    if (GetParam().targetExists)
        testsupport::writeFile(outside, QByteArray("not the course's\r\n"));
    const QString path = root.filePath(QStringLiteral("course/SessionData/L2609140930.csv"));
    ASSERT_TRUE(QFile::link(outside, path));

    ASSERT_TRUE(saveWholeFile(path, QByteArray("new\r\n")).ok);
    const QFileInfo saved(path);
    // Both checks are needed: isFile() follows a link, so it would also be true for a link to a
    // regular file. Reading the content back follows links as well.
    EXPECT_FALSE(saved.isSymLink());
    EXPECT_TRUE(saved.isFile());
    EXPECT_EQ(readFile(path), QByteArray("new\r\n"));
    if (GetParam().targetExists)
        EXPECT_EQ(readFile(outside), QByteArray("not the course's\r\n"));
    else
        EXPECT_FALSE(QFileInfo::exists(outside));
    // QDir::System is included because a link to nothing is listed under that filter, not under
    // Files alone.
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("course/SessionData"))).entryList(QDir::Files | QDir::System),
              QStringList{QStringLiteral("L2609140930.csv")});
}

INSTANTIATE_TEST_SUITE_P(Links, SaveOverALink,
                         ::testing::Values(LinkRow{"ToAFile", true}, LinkRow{"ToNothing", false}),
                         [](const ::testing::TestParamInfo<LinkRow>& row) { return std::string(row.param.name); });

// The mask can be read just by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: no other thread may create files between the two calls.
mode_t umaskNow()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Permission bits of the path itself, without the file type; lstat does not follow a link. A
// failed call gives 0, which matches neither mode expected below.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

TEST(SaveWholeFile, KeepsTheModeOfTheFileItReplacesAndGivesANewFileTheUsualOne)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("Config.csv"));
    testsupport::writeFile(kept, QByteArray("old\r\n"));
    // 0640 is set with chmod, which ignores the umask, and differs from the 0644 a new file gets
    // under the common umask 022. A save that forgot the old mode would therefore show.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_TRUE(saveWholeFile(kept, QByteArray("new\r\n")).ok);
    EXPECT_EQ(modeOf(kept), mode_t(0640));

    const QString fresh = dir.filePath(QStringLiteral("RemoteID.csv"));
    ASSERT_TRUE(saveWholeFile(fresh, QByteArray("x\r\n")).ok);
    // With a umask of 022 this is 0666 & ~022 = 0644.
    EXPECT_EQ(modeOf(fresh), mode_t(0666 & ~umaskNow()));
}

TEST(SaveWholeFile, SyncsTheFolderOnceTheNewNameIsInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.csv"));
    testsupport::writeFile(path, QByteArray("old\r\n"));
    QStringList synced;
    QByteArray seenAtSync;
    const FileResult result = saveWholeFile(
        path, [](QIODevice& device) { return writeAll(device, QByteArray("new\r\n")); },
        [&](const QString& folder) {
            synced.append(folder);
            // Reading the file during the sync fixes the order: had the sync come before the
            // replacement, this would still be the old content.
            seenAtSync = readFile(path);
            return FileResult::success();
        });
    EXPECT_TRUE(result.ok);
    // One entry shows that the folder was synced once, and by its absolute path.
    EXPECT_EQ(synced, QStringList{QDir(dir.path()).absolutePath()});
    EXPECT_EQ(seenAtSync, QByteArray("new\r\n"));
}

TEST(SaveWholeFile, ReportsAFolderThatCannotBeSynced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.csv"));
    const FileResult result = saveWholeFile(
        path, [](QIODevice& device) { return writeAll(device, QByteArray("new\r\n")); },
        [](const QString&) { return FileResult::failure(QStringLiteral("Input/output error")); });
    // A failed result therefore does not mean that the old content is still there, unlike after a
    // failing writer.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Input/output error"));
    // The file itself was replaced; only its name may not outlive a power loss.
    EXPECT_EQ(readFile(path), QByteArray("new\r\n"));
}

TEST(SyncFolder, SyncsAFolderAndReportsOneThatIsMissing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(foundation::syncFolder(dir.path()).ok);
    const FileResult missing = foundation::syncFolder(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST(AppendToFile, DoesNotWriteThroughALink)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("elsewhere.txt"));
    testsupport::writeFile(outside, QByteArray("kept\r\n"));
    const QString log = dir.filePath(QStringLiteral("L2609140930.log"));
    ASSERT_TRUE(QFile::link(outside, log));

    // Appending refuses a link and leaves it in place, whereas saveWholeFile replaces it with a
    // file of its own.
    EXPECT_FALSE(foundation::appendToFile(log, QByteArray("record\r\n")).ok);
    EXPECT_EQ(readFile(outside), QByteArray("kept\r\n"));
    EXPECT_TRUE(QFileInfo(log).isSymLink());
}
