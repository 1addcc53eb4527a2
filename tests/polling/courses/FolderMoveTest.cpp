/*
 * Tests moving and merging whole course folders on a real disk, inside temporary folders that are
 * deleted again with their test. The fixture builds a small course tree with links into a second
 * folder outside it, a parameterized test acts on that tree, and one shared check compares the
 * result at whichever path should now hold it. Those tests run once for each strategy, so renaming
 * and copying must lead to the same outcome. Two plain tests at the end cover what depends on
 * copying: a copy that breaks off and a move to another file system.
 */
#include "platform/FolderMove.h"

#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::SystemFolderMove;
using testsupport::readFile;
using testsupport::writeFile;

// A course folder with a file, a sub-folder and links that lead outside it.
class FolderMoveTest : public ::testing::TestWithParam<SystemFolderMove::Strategy> {
protected:
    void SetUp() override
    {
        // One mkpath call creates Classes, Bio and SessionData; the files and links below need
        // these folders to be there already.
        ASSERT_TRUE(QDir().mkpath(course(QStringLiteral("SessionData"))));
        writeFile(course(QStringLiteral("Roster.txt")), "Doe, John, 1\r\n");
        writeFile(course(QStringLiteral("SessionData/Config.csv")), "\"COURSENAME\",\"Bio\"\r\n");
        writeFile(QDir(outside.path()).filePath(QStringLiteral("secret.txt")), "outside");
        // QFile::link takes the target first and the new link second. A link to a file and one to
        // a folder are both needed: code that follows links would duplicate the first and descend
        // into the second.
        ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("secret.txt")),
                                course(QStringLiteral("link-to-file"))));
        ASSERT_TRUE(QFile::link(outside.path(), course(QStringLiteral("SessionData/link-to-folder"))));
    }

    [[nodiscard]] QString course(const QString& relative = {}) const
    {
        // Without an argument this yields the course folder with a slash at its end, so the tests
        // that pass course() as the source also exercise that form.
        return QDir(root.path()).filePath(QStringLiteral("Classes/Bio/") + relative);
    }
    [[nodiscard]] QString at(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    // The folder may be a new target, a merged folder or, after a refused move, the source itself.
    void expectMovedTree(const QString& folder) const
    {
        EXPECT_EQ(readFile(folder + QStringLiteral("/Roster.txt")), QByteArray("Doe, John, 1\r\n"));
        EXPECT_EQ(readFile(folder + QStringLiteral("/SessionData/Config.csv")), QByteArray("\"COURSENAME\",\"Bio\"\r\n"));
        const QFileInfo fileLink(folder + QStringLiteral("/link-to-file"));
        // Reading through a link gives the same bytes as reading a copy would, so the check asks
        // for the link itself and for its unchanged target.
        EXPECT_TRUE(fileLink.isSymLink());
        EXPECT_EQ(fileLink.symLinkTarget(), QDir(outside.path()).filePath(QStringLiteral("secret.txt")));
        const QFileInfo folderLink(folder + QStringLiteral("/SessionData/link-to-folder"));
        EXPECT_TRUE(folderLink.isSymLink());
        EXPECT_EQ(folderLink.symLinkTarget(), outside.path());
        // Nothing a link points to was touched.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("secret.txt")});
        EXPECT_EQ(readFile(QDir(outside.path()).filePath(QStringLiteral("secret.txt"))), QByteArray("outside"));
    }

    QTemporaryDir root;
    QTemporaryDir outside;
};

TEST_P(FolderMoveTest, MovesTheTreeWithItsLinksAsLinks)
{
    SystemFolderMove move(GetParam());
    const QString target = at(QStringLiteral("Classes/Biology"));
    ASSERT_TRUE(move.moveFolder(course(), target).ok);
    EXPECT_FALSE(QFileInfo::exists(course()));
    expectMovedTree(target);
}

TEST_P(FolderMoveTest, MergesIntoAKeptFolder)
{
    SystemFolderMove move(GetParam());
    const QString kept = at(QStringLiteral("Resources/DeletedClasses/Bio"));
    // The kept folder starts with one entry of each sort: Reports has no counterpart in the
    // course, Roster.txt collides with a moved file, and SessionData.txt merely begins like the
    // moved SessionData folder.
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/Reports")));
    writeFile(kept + QStringLiteral("/Roster.txt"), "old\r\n");
    writeFile(kept + QStringLiteral("/SessionData.txt"), "kept\r\n");
    ASSERT_TRUE(move.mergeFolder(course(), kept).ok);
    EXPECT_FALSE(QFileInfo::exists(course()));
    expectMovedTree(kept);
    EXPECT_TRUE(QDir(kept + QStringLiteral("/Reports")).exists());
    EXPECT_EQ(readFile(kept + QStringLiteral("/SessionData.txt")), QByteArray("kept\r\n"));
    // The merged folder holds Roster.txt, SessionData and link-to-file from the course plus
    // Reports and SessionData.txt from before. The colliding Roster.txt counts once, which makes
    // 5; a backup or temporary file left behind would raise the number.
    EXPECT_EQ(QDir(kept).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 5);
}

TEST_P(FolderMoveTest, AnExistingTargetIsRefusedAndNothingMoves)
{
    SystemFolderMove move(GetParam());
    const QString target = at(QStringLiteral("Classes/Chem"));
    // An empty folder is the telling case: a POSIX rename replaces an empty directory without an
    // error, so the refusal cannot be left to the rename call.
    ASSERT_TRUE(QDir().mkpath(target));
    const platform::FolderMoveResult result = move.moveFolder(course(), target);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty());
    expectMovedTree(course());
}

TEST_P(FolderMoveTest, ALinkIsNoFolderToMove)
{
    SystemFolderMove move(GetParam());
    const QString link = at(QStringLiteral("Classes/Elsewhere"));
    ASSERT_TRUE(QFile::link(outside.path(), link));
    // Following the link here would move or empty the outside folder. The link must survive as a
    // link, and nothing may appear under the new name.
    EXPECT_FALSE(move.moveFolder(link, at(QStringLiteral("Classes/Moved"))).ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Classes/Moved"))));
}

INSTANTIATE_TEST_SUITE_P(Strategies, FolderMoveTest,
                         ::testing::Values(SystemFolderMove::Strategy::RenameFirst,
                                           SystemFolderMove::Strategy::CopyThenRemove),
                         [](const auto& row) {
                             // GoogleTest appends this text to the test name, so a failure shows
                             // which strategy it belongs to. The names must be unique and free of
                             // blanks and punctuation.
                             return row.param == SystemFolderMove::Strategy::RenameFirst ? std::string("Rename")
                                                                                          : std::string("Copy");
                         });

TEST(FolderCopyTest, ACopyThatFailsIsTakenBackAndTheSourceStays)
{
    QTemporaryDir root;
    const QString source = QDir(root.path()).filePath(QStringLiteral("Bio"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/SessionData")));
    writeFile(source + QStringLiteral("/Roster.txt"), "Doe, John, 1\r\n");
    // A pipe cannot be copied: the copy fails part of the way through.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/SessionData/pipe")).constData(), 0600), 0);
    // The strategy is forced, because a rename within one file system would carry the pipe along
    // and succeed.
    SystemFolderMove move(SystemFolderMove::Strategy::CopyThenRemove);
    const QString target = QDir(root.path()).filePath(QStringLiteral("Moved"));
    EXPECT_FALSE(move.moveFolder(source, target).ok);
    // Roster.txt or SessionData may already have been copied when the pipe stops the work, so the
    // partial target has to be removed again. The source must still be whole, which means it
    // cannot be deleted piece by piece while copying.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(readFile(source + QStringLiteral("/Roster.txt")), QByteArray("Doe, John, 1\r\n"));
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/SessionData/pipe")));
}

TEST(FolderCopyTest, MovesAcrossFileSystems)
{
    // /dev/shm is a memory file system on most Linux systems: a rename there cannot work.
    QTemporaryDir here;
    QTemporaryDir there(QStringLiteral("/dev/shm/zv-move-XXXXXX"));
    struct stat hereStatus {};
    struct stat thereStatus {};
    // Differing st_dev values prove that the two folders lie on separate file systems. Where
    // /dev/shm is absent or shares the device, the test is skipped, as a plain rename would work
    // there and prove nothing.
    if (!there.isValid() || ::stat(QFile::encodeName(here.path()).constData(), &hereStatus) != 0 ||
        ::stat(QFile::encodeName(there.path()).constData(), &thereStatus) != 0 ||
        hereStatus.st_dev == thereStatus.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const QString source = QDir(here.path()).filePath(QStringLiteral("Bio"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/SessionData")));
    writeFile(source + QStringLiteral("/SessionData/Config.csv"), "x\r\n");
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/link")));
    // The default strategy is used here, so the move has to succeed although a rename between the
    // two devices fails.
    SystemFolderMove move;
    const QString target = QDir(there.path()).filePath(QStringLiteral("Bio"));
    ASSERT_TRUE(move.moveFolder(source, target).ok);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(target + QStringLiteral("/SessionData/Config.csv")), QByteArray("x\r\n"));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/link")).symLinkTarget(), QStringLiteral("/etc/hostname"));
}

} // namespace
