/*
 * Tests the lookup of a value by section and key in an ini file. Section, key and path match in
 * any letter case, and whatever cannot be found comes back as the text NULL.
 */
#include "gradebook/course_data/IniRead.h"

#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

class IniFile : public ::testing::Test {
protected:
    IniFile()
    {
        // The file holds a comment, a value with a blank at its end, an empty value, a quoted one
        // and a section name that appears twice.
        course.write(QStringLiteral("Resources/helpmaster.ini"),
                     "; settings\r\n[HelpIndex]\r\nfrmSubject = 12 main.htm \r\n\r\n[AppSettings]\r\n"
                     "UseNewWebSync=TRUE\r\nEmpty=\r\nQuoted = \" a b \"\r\n[appsettings]\r\nLater=1\r\n");
        path = course.path(QStringLiteral("Resources/HELPMASTER.INI"));
    }
    testsupport::TempCourse course;
    QString path;
};

// An existing key without a value gives an empty string, not NULL. Outer blanks are dropped, but
// those inside quotes stay. Later gives NULL because only the first of the two equally named
// sections is searched.
TEST_F(IniFile, ReadsValuesAndNullForWhatIsMissing)
{
    EXPECT_EQ(readIniString(QStringLiteral("appsettings"), QStringLiteral("usenewwebsync"), path), QStringLiteral("TRUE"));
    EXPECT_EQ(readIniString(QStringLiteral("HelpIndex"), QStringLiteral("frmSubject"), path),
              QStringLiteral("12 main.htm"));
    EXPECT_EQ(readIniString(QStringLiteral("AppSettings"), QStringLiteral("Empty"), path), QString());
    EXPECT_EQ(readIniString(QStringLiteral("AppSettings"), QStringLiteral("Quoted"), path), QStringLiteral(" a b "));
    EXPECT_EQ(readIniString(QStringLiteral("AppSettings"), QStringLiteral("Absent"), path), QStringLiteral("NULL"));
    EXPECT_EQ(readIniString(QStringLiteral("NoSection"), QStringLiteral("frmSubject"), path), QStringLiteral("NULL"));
    EXPECT_EQ(readIniString(QStringLiteral("AppSettings"), QStringLiteral("Later"), path), QStringLiteral("NULL"));
    EXPECT_EQ(readIniString(QStringLiteral("A"), QStringLiteral("B"), course.path(QStringLiteral("none.ini"))),
              QStringLiteral("NULL"));
}

// A value of 12000 characters comes back with 9999, cut without an error.
TEST_F(IniFile, LongValuesAreCut)
{
    course.write(QStringLiteral("long.ini"), "[S]\r\nK=" + QByteArray(12000, 'x') + "\r\n");
    EXPECT_EQ(readIniString(QStringLiteral("S"), QStringLiteral("K"), course.path(QStringLiteral("long.ini"))).size(),
              9999);
}

} // namespace
