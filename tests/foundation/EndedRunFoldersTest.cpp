/*
 * Checks which folders foundation::clearEndedRunFolders deletes from a temporary root and which it
 * leaves. Each table row lays out one folder, the parameterised test makes one clearing pass over
 * the root, and then both the disk and the returned list of paths must agree with the row's
 * verdict. The rows cross three things: the folder's name, what its lock says, and whether a
 * living process holds that lock. A separate test covers links and the folder the caller asks to
 * keep.
 */
#include "foundation/EndedRunFolders.h"

#include "tests/support/LockHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::LockHolders;
using testsupport::lockLines;
using testsupport::writeLock;

const QString kRunPrefix = QStringLiteral("zantavox-");
const QString kRunLock = QStringLiteral("run.lock");

// A folder in the temporary root as a start finds it, and whether the start removes it.
struct TempFolderRow {
    std::string name;
    QString folder;
    // Lays the folder's contents (the folder itself exists).
    std::function<void(LockHolders& holders, const QString& folder)> lay;
    bool removed;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row prints its name
// and not the raw bytes of the struct.
void PrintTo(const TempFolderRow& row, std::ostream* os)
{
    *os << row.name;
}

void withPictureIn(const QString& folder)
{
    // The 4096 bytes make the folder non-empty, so removing it has to take its contents along.
    writeLock(QDir(folder).filePath(QStringLiteral("Screen.bmp")), QByteArray(4096, 'B'));
}

// A lock in the folder that a living process holds: the one its lines name, or (`namesHolder`
// false) a process that has ended.
void holdLock(LockHolders& holders, const QString& folder, bool otherProgram, bool namesHolder)
{
    const QString lock = QDir(folder).filePath(kRunLock);
    // The file is there, still empty, before the holder gets its path. The lines are written last
    // because the holder's process id is known only once it runs.
    writeLock(lock, {});
    holders.holder.emplace(lock, otherProgram);
    // A fatal assertion needs a void function and leaves just this one; the calling test goes on
    // with the failure recorded.
    ASSERT_TRUE(holders.holder->holds());
    writeLock(lock, lockLines(namesHolder ? holders.holder->pid() : testsupport::endedProcessId()));
    withPictureIn(folder);
}

class EndedRunFoldersTest : public ::testing::TestWithParam<TempFolderRow> {
protected:
    QTemporaryDir root;
    // Declared after the root, so it is destroyed first, before the temporary directory is
    // deleted.
    LockHolders holders;
};

TEST_P(EndedRunFoldersTest, OnlyTheFolderOfAnEndedRunGoes)
{
    const TempFolderRow& row = GetParam();
    ASSERT_TRUE(root.isValid());
    const QString folder = QDir(root.path()).filePath(row.folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    row.lay(holders, folder);

    const QStringList removed = foundation::clearEndedRunFolders(root.path(), kRunPrefix, kRunLock);

    EXPECT_EQ(!QFileInfo::exists(folder), row.removed);
    // The expected path is worked out from the name alone, so it can be formed after the folder
    // has gone. A kept folder must give an empty list.
    EXPECT_EQ(removed, row.removed ? QStringList{QFileInfo(folder).absoluteFilePath()} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EndedRunFoldersTest,
    ::testing::Values(
        TempFolderRow{"KilledRun", "zantavox-a1B2c3",
                  [](LockHolders&, const QString& folder) {
                      writeLock(QDir(folder).filePath(kRunLock), lockLines(testsupport::endedProcessId()));
                      withPictureIn(folder);
                  },
                  true},
        TempFolderRow{"ItsProcessIdNowRunsAnotherProgram", "zantavox-d4E5f6",
                  [](LockHolders& holders, const QString& folder) {
                      // This process is alive but is given no lock path, so the lock names a
                      // running process id while nobody holds the lock.
                      holders.other.emplace();
                      writeLock(QDir(folder).filePath(kRunLock), lockLines(holders.other->pid()));
                      withPictureIn(folder);
                  },
                  true},
        TempFolderRow{"HeldByALivingCopy", "zantavox-g7H8i9",
                  [](LockHolders& holders, const QString& folder) { holdLock(holders, folder, false, true); }, false},
        // The gradebook's workbook writer, or a test that writes a workbook.
        TempFolderRow{"HeldByALivingProcessOfAnotherProgram", "zantavox-v4W5x6",
                  [](LockHolders& holders, const QString& folder) { holdLock(holders, folder, true, true); }, false},
        // A lock is the test of a run's life, not the process id it names.
        TempFolderRow{"HeldThoughItsProcessIdHasEnded", "zantavox-y7Z8a9",
                  [](LockHolders& holders, const QString& folder) { holdLock(holders, folder, false, false); }, false},
        TempFolderRow{"NoLock", "zantavox-j1K2l3", [](LockHolders&, const QString& folder) { withPictureIn(folder); },
                  false},
        TempFolderRow{"ALockBeingWritten", "zantavox-m4N5o6",
                  [](LockHolders&, const QString& folder) { writeLock(QDir(folder).filePath(kRunLock), {}); }, false},
        TempFolderRow{"ALockOfAnotherHost", "zantavox-p7Q8r9",
                  [](LockHolders&, const QString& folder) {
                      // The process id has ended just as in KilledRun. The host name is what keeps
                      // this folder, since an id from another machine says nothing about processes
                      // here.
                      writeLock(QDir(folder).filePath(kRunLock),
                                lockLines(testsupport::endedProcessId(), QStringLiteral("another-host.example")));
                  },
                  false},
        TempFolderRow{"AnotherProgramsFolder", "other-s1T2u3",
                  [](LockHolders&, const QString& folder) {
                      // The same lock as in KilledRun; the folder stays because its name lacks the
                      // run prefix.
                      writeLock(QDir(folder).filePath(kRunLock), lockLines(testsupport::endedProcessId()));
                  },
                  false}),
    [](const ::testing::TestParamInfo<TempFolderRow>& info) { return info.param.name; });

TEST(EndedRunFolders, ALinkToAnEndedRunsFolderIsNotFollowedAndTheKeptFolderStays)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid());
    // The link's target looks like an ended run, so a pass that followed the link would have
    // reason to delete it.
    writeLock(QDir(elsewhere.path()).filePath(kRunLock), lockLines(testsupport::endedProcessId()));
    const QString link = QDir(root.path()).filePath(QStringLiteral("zantavox-link00"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    const QString kept = QDir(root.path()).filePath(QStringLiteral("zantavox-mine00"));
    ASSERT_TRUE(QDir().mkpath(kept));
    // By its name and lock this folder would be removed, as KilledRun is; the fourth argument of
    // the call is what spares it.
    writeLock(QDir(kept).filePath(kRunLock), lockLines(testsupport::endedProcessId()));

    EXPECT_EQ(foundation::clearEndedRunFolders(root.path(), kRunPrefix, kRunLock, kept), QStringList());
    EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath(kRunLock)));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
