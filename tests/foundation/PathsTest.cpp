/*
 * Checks how paths are resolved without regard to letter case, how a relative part is joined to a
 * folder, and when a file counts as belonging to a course. Each test builds real folders, files
 * and links under its own temporary directory, so the answers depend on what is on disk and not on
 * path text alone. The course tests share a fixture that lays out the same tree anew for each
 * test, so links added by one are not seen by another.
 */
#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using foundation::joinPath;
using foundation::resolvePath;

namespace {

// Creates an empty file. The folder has to exist already, because opening a file for writing
// creates no folders. A failed assertion returns from this helper only; the calling test goes on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ResolvePath, MatchesEachComponentWithoutLetterCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Classes/Bio 1/SessionData"));
    touch(dir.filePath(QStringLiteral("Classes/Bio 1/SessionData/Config.CSV")));

    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("classes/BIO 1/sessiondata/config.csv"))),
              dir.filePath(QStringLiteral("Classes/Bio 1/SessionData/Config.CSV")));
}

TEST(ResolvePath, KeepsTheGivenSpellingFromTheFirstMissingComponentOn)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Classes"));
    // CLASSES is found on disk and takes its spelling there; New Course is not, so it and
    // SessionData after it stay as typed.
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("CLASSES/New Course/SessionData"))),
              dir.filePath(QStringLiteral("Classes/New Course/SessionData")));
}

TEST(ResolvePath, PrefersTheExactSpellingWhenBothExist)
{
    // Two names that differ only in case need a file system that tells them apart.
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.txt")));
    touch(dir.filePath(QStringLiteral("A.TXT")));
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("A.TXT"))), dir.filePath(QStringLiteral("A.TXT")));
    // Neither file is spelled a.Txt, so the choice between them has to be a fixed one: A.TXT,
    // first in character order though created second.
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("a.Txt"))), dir.filePath(QStringLiteral("A.TXT")));
}

TEST(JoinPath, TakesEitherSeparatorInTheRelativePart)
{
    EXPECT_EQ(joinPath(QStringLiteral("/data/Classes/Bio"), QStringLiteral("SessionData\\L2609140930.csv")),
              QStringLiteral("/data/Classes/Bio/SessionData/L2609140930.csv"));
    // A leading separator does not make the relative part absolute: /x/y still lands below /data.
    EXPECT_EQ(joinPath(QStringLiteral("/data"), QStringLiteral("/x/y")), QStringLiteral("/data/x/y"));
}

// A course at <root>/Classes/Bio with SessionData/L1.csv, a file outside it at <root>/outside.csv,
// a second course at <root>/Classes/Chem and a link to the whole data root.
class CourseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("Classes/Bio/SessionData"));
        QDir(root.path()).mkpath(QStringLiteral("Classes/Chem"));
        touch(path(QStringLiteral("Classes/Bio/SessionData/L1.csv")));
        touch(path(QStringLiteral("outside.csv")));
        touch(path(QStringLiteral("Classes/Chem/L9.csv")));
        ASSERT_TRUE(QFile::link(root.path(), path(QStringLiteral("rootLink"))));
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // The target is stored as given, so a relative one counts from the folder holding the link,
    // not from root.
    bool link(const QString& target, const QString& relative) const { return QFile::link(target, path(relative)); }

    QTemporaryDir root;
    QString course() const { return path(QStringLiteral("Classes/Bio")); }
};

TEST_F(CourseFileTest, ARegularFileInsideTheCourseIsOne)
{
    EXPECT_TRUE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L1.csv")), course()));
    // The course reached through a link to the data root is the same course.
    EXPECT_TRUE(
        foundation::isCourseFile(path(QStringLiteral("rootLink/Classes/Bio/SessionData/L1.csv")), course()));
    EXPECT_TRUE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L1.csv")),
                                         path(QStringLiteral("rootLink/Classes/Bio"))));
    // Letter case aside, as every course path.
    EXPECT_TRUE(foundation::isCourseFile(path(QStringLiteral("classes/BIO/sessiondata/l1.CSV")),
                                         path(QStringLiteral("CLASSES/bio"))));
}

TEST_F(CourseFileTest, ALinkIsOneOnlyWhenItStaysInsideTheCourse)
{
    const QString logs = QStringLiteral("Classes/Bio/SessionData/");
    ASSERT_TRUE(link(path(logs + QStringLiteral("L1.csv")), logs + QStringLiteral("L2.csv")));
    ASSERT_TRUE(link(path(QStringLiteral("outside.csv")), logs + QStringLiteral("L3.csv")));
    ASSERT_TRUE(link(path(QStringLiteral("Classes/Chem/L9.csv")), logs + QStringLiteral("L4.csv")));
    // Three steps up from SessionData pass Bio and Classes and reach root, where outside.csv lies.
    ASSERT_TRUE(link(QStringLiteral("../../../outside.csv"), logs + QStringLiteral("L5.csv")));

    EXPECT_TRUE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L2.csv")), course()));
    // The path of the link itself lies inside the course here and in the next two checks; only
    // following it to its target gives the refusal.
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L3.csv")), course()));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L4.csv")), course()));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L5.csv")), course()));
}

TEST_F(CourseFileTest, FoldersMissingFilesAndDanglingLinksAreNone)
{
    // Nothing creates gone.csv; a link can be made without its target.
    ASSERT_TRUE(link(path(QStringLiteral("gone.csv")), QStringLiteral("Classes/Bio/SessionData/L6.csv")));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData")), course()));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L7.csv")), course()));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Bio/SessionData/L6.csv")), course()));
    // A file beside the course whose name starts like the course's folder.
    QDir(root.path()).mkpath(QStringLiteral("Classes/Biology"));
    // The file does exist, so the refusal must come from the folder: compared as bare text,
    // Classes/Biology/L1.csv begins with Classes/Bio.
    touch(path(QStringLiteral("Classes/Biology/L1.csv")));
    EXPECT_FALSE(foundation::isCourseFile(path(QStringLiteral("Classes/Biology/L1.csv")), course()));
}
