/*
 * Tests file lookups, copies and moves that treat names as equal whatever their letter case, even
 * where the file system tells them apart. Each test works in a temporary course of its own and
 * checks both the returned result and what is left on disk.
 */
#include "gradebook/course_data/FileMoves.h"

#include "foundation/FileHelpers.h"

#include "tests/support/TempCourse.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

TEST(FileHelpers, FileExistsAndIsDirectoryIgnoreLetterCase)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("SessionData/RemoteID.csv"), "x");
    EXPECT_TRUE(foundation::fileExists(course.path(QStringLiteral("sessiondata/REMOTEID.CSV"))));
    EXPECT_FALSE(foundation::fileExists(course.path(QStringLiteral("SessionData/Missing.csv"))));
    // A folder is not a file here, just as isDirectory refuses a file below.
    EXPECT_FALSE(foundation::fileExists(course.path(QStringLiteral("SessionData"))));
    EXPECT_FALSE(foundation::fileExists(QString()));
    EXPECT_TRUE(foundation::isDirectory(course.path(QStringLiteral("sessiondata"))));
    EXPECT_FALSE(foundation::isDirectory(course.path(QStringLiteral("SessionData/RemoteID.csv"))));
    EXPECT_FALSE(foundation::isDirectory(course.path(QStringLiteral("Nowhere"))));
}

TEST(FileMoves, CopyFileIfMissingLeavesAnExistingTargetAlone)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("a.csv"), "source");
    course.write(QStringLiteral("b.csv"), "target");
    // B.CSV counts as present because b.csv is there, so nothing is copied and the call still
    // succeeds.
    EXPECT_TRUE(copyFileIfMissing(course.path(QStringLiteral("a.csv")), course.path(QStringLiteral("B.CSV"))).ok);
    EXPECT_EQ(course.read(QStringLiteral("b.csv")), QByteArray("target"));

    EXPECT_TRUE(copyFileIfMissing(course.path(QStringLiteral("a.csv")), course.path(QStringLiteral("c.csv"))).ok);
    EXPECT_EQ(course.read(QStringLiteral("c.csv")), QByteArray("source"));

    // A missing source is no error for this call, unlike for moveFileReplace, and no empty target
    // is created.
    EXPECT_TRUE(copyFileIfMissing(course.path(QStringLiteral("none.csv")), course.path(QStringLiteral("d.csv"))).ok);
    EXPECT_FALSE(course.exists(QStringLiteral("d.csv")));
}

TEST(FileMoves, MoveFileReplaceReplacesTheTargetInAnyLetterCase)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("SessionData/Q1.jpg"), "new");
    course.write(QStringLiteral("Images/q1.JPG"), "old");
    ASSERT_TRUE(moveFileReplace(course.path(QStringLiteral("SessionData/Q1.jpg")),
                                course.path(QStringLiteral("Images/Q1.jpg")))
                    .ok);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/Q1.jpg")));
    // The content is new, but the file keeps the spelling q1.JPG it had before and does not take
    // the Q1.jpg that was asked for. The listing proves that no second file was left beside it.
    EXPECT_EQ(course.read(QStringLiteral("Images/q1.JPG")), QByteArray("new"));
    EXPECT_EQ(QDir(course.path(QStringLiteral("Images"))).entryList(QDir::Files), QStringList{QStringLiteral("q1.JPG")});
}

TEST(FileMoves, MoveFileReplaceOfAMissingSourceReportsAndKeepsTheTarget)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("Images/q1.jpg"), "old");
    EXPECT_FALSE(moveFileReplace(course.path(QStringLiteral("SessionData/none.jpg")),
                                 course.path(QStringLiteral("Images/q1.jpg")))
                     .ok);
    // The failed move must not have removed the old target beforehand.
    EXPECT_EQ(course.read(QStringLiteral("Images/q1.jpg")), QByteArray("old"));
}

} // namespace
