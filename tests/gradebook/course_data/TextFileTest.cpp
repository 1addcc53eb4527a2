/*
 * Checks text files byte by byte in a temporary course folder: how line ends and accented letters
 * reach the disk, how mixed line ends come back, and what a missing file or folder gives.
 */
#include "gradebook/course_data/TextFile.h"

#include "foundation/FileHelpers.h"

#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

TEST(TextFiles, WriteTextFileReplacesTheFileAndReadTextFileEndsEveryLine)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("reply.ini"), "old contents that are longer");
    // The new text is shorter than the old, so a file that was not truncated would show leftover
    // bytes.
    ASSERT_TRUE(foundation::writeTextFile(course.path(QStringLiteral("REPLY.ini")), QStringLiteral("[S]\r\nK=\u00e9")).ok);
    EXPECT_EQ(course.read(QStringLiteral("reply.ini")), QByteArray("[S]\r\nK=\xe9\r\n"));

    // A lone carriage return ends a line and comes back as \r\n, while a lone line feed stays
    // inside its line, as between c and d.
    course.write(QStringLiteral("lines.txt"), "a\r\nb\rc\nd");
    EXPECT_EQ(readTextFile(course.path(QStringLiteral("lines.txt"))), QStringLiteral("a\r\nb\r\nc\nd\r\n"));
    EXPECT_EQ(readTextFile(course.path(QStringLiteral("none.txt"))), QString());
}

TEST(TextFiles, WriteTextFileIntoAMissingFolderFails)
{
    testsupport::TempCourse course;
    EXPECT_FALSE(foundation::writeTextFile(course.path(QStringLiteral("NoFolder/x.txt")), QStringLiteral("x")).ok);
}

} // namespace
