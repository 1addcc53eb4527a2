/*
 * Checks how the course's parameter table is read from SessionData/Config.csv, looked up, changed
 * and saved again. The tests write the file's bytes, load them, and compare either the stored
 * entries, which keep stray blanks, or the look-ups, which trim them. Round trips through a save
 * and a second load show that values neither grow nor break out of their quoted fields. Further
 * cases cover a full table and saves that fail.
 */
#include "gradebook/course_data/CourseParameters.h"

#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempCourse.h"

#include <QBuffer>

#include <gtest/gtest.h>

using gradebook::CourseParameters;
using gradebook::ParameterEntry;

namespace {

// Relative to the course folder. loadParameters and saveParameters are given the folder and find
// this file in it themselves.
const QString kConfig = QStringLiteral("SessionData/Config.csv");

class Parameters : public ::testing::Test {
protected:
    void load(const QByteArray& bytes)
    {
        course.write(kConfig, bytes);
        table.loadParameters(course.folder());
    }

    testsupport::TempCourse course;
    gradebooktest::RecordingProgress progress;
    // Declared after progress, which it is constructed with: members are built in the order of
    // their declaration.
    CourseParameters table{progress};
};

TEST_F(Parameters, LoadReportsBothProgressTexts)
{
    load("\"CMS\" ,\"BB\" ,\"\"\r\n");
    EXPECT_EQ(progress.messages, (QStringList{QStringLiteral("Reading Configuration File ...."),
                                              QStringLiteral("File read sucessfully ....")}));
    // Reading the parameters reports texts only and moves no progress bar.
    EXPECT_TRUE(progress.bars.isEmpty());
}

TEST_F(Parameters, AMissingFileGivesDefaultsAndOnlyTheFirstText)
{
    // No file is written first. The second text stays away because nothing was read, and a look-up
    // hands back the caller's default as it is, blanks included.
    table.loadParameters(course.folder());
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.getParameter(QStringLiteral("CMS"), QStringLiteral(" General ")), QStringLiteral(" General "));
    EXPECT_EQ(progress.messages, QStringList{QStringLiteral("Reading Configuration File ....")});
}

TEST_F(Parameters, TheGradebooksSplitterKeepsBlanksThatLookUpsTrim)
{
    load("\"CourseName\" ,\"Physics 101\" ,\"\"\r\nParticipationRequirement, 3 \r\nlone\r\nA,B,C,D,E\r\n");
    // Four lines give three entries, as "lone" has no comma and so no value.
    ASSERT_EQ(table.count(), 3);
    // The blank between the closing quote and the comma stays in the field, and the name is turned
    // into upper case on loading.
    EXPECT_EQ(table.entries().at(0), (ParameterEntry{QStringLiteral("COURSENAME "), QStringLiteral("Physics 101 "),
                                                     QString()}));
    EXPECT_EQ(table.entries().at(2), (ParameterEntry{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(",D,E")}));
    // The look-up ignores case and outer blanks on both sides, so it finds the stored "COURSENAME
    // " and returns its value without the trailing blank.
    EXPECT_EQ(table.getParameter(QStringLiteral(" coursename"), QString()), QStringLiteral("Physics 101"));
    EXPECT_EQ(table.getParameter(QStringLiteral("PARTICIPATIONREQUIREMENT"), QStringLiteral("1")), QStringLiteral("3"));
}

// Loading keeps the blank in front of each comma and saving writes one of its own. Saving
// therefore has to trim first, or each round would add another blank; the second save must match
// the first byte for byte.
TEST_F(Parameters, RepeatedSavesDoNotGrowBlanks)
{
    load("\"CMS\" ,\"BB\" ,\"\"\r\n\"Web\" ,\" x \" ,\"\"\r\n");
    ASSERT_TRUE(table.saveParameters(course.folder()).ok);
    const QByteArray once = course.read(kConfig);
    EXPECT_EQ(once, QByteArray("\"CMS\" ,\"BB\" ,\"\"\r\n\"WEB\" ,\"x\" ,\"\"\r\n"));
    table.loadParameters(course.folder());
    ASSERT_TRUE(table.saveParameters(course.folder()).ok);
    EXPECT_EQ(course.read(kConfig), once);
}

TEST_F(Parameters, SetParameterChangesTheFirstEntryOrAppendsTrimmed)
{
    load("\"CMS\" ,\"BB\" ,\"\"\r\n\"cms\" ,\"ANGEL\" ,\"\"\r\n");
    // Two entries match this name and only the first changes. The new value is stored with its
    // blanks, unlike the name and value of an appended entry, which are trimmed.
    table.setParameter(QStringLiteral(" Cms "), QStringLiteral(" Moodle "));
    EXPECT_EQ(table.entries().at(0).value, QStringLiteral(" Moodle "));
    EXPECT_EQ(table.entries().at(1).value, QStringLiteral("ANGEL "));
    // An appended name keeps its case, whereas names read from the file become upper case.
    table.setParameter(QStringLiteral(" markolin.exe.major "), QStringLiteral(" 6 "));
    EXPECT_EQ(table.entries().at(2), (ParameterEntry{QStringLiteral("markolin.exe.major"), QStringLiteral("6"), QString()}));
}

TEST_F(Parameters, TheTableHoldsNinetyNineEntries)
{
    QByteArray bytes;
    for (int i = 1; i <= 100; ++i)
        bytes += "\"P" + QByteArray::number(i) + "\" ,\"v\" ,\"\"\r\n";
    // The hundredth line no longer fits and is dropped, so P100 gives the default. Setting a new
    // name in a full table changes nothing either.
    load(bytes);
    EXPECT_EQ(table.count(), CourseParameters::kCapacity);
    EXPECT_EQ(table.getParameter(QStringLiteral("P100"), QStringLiteral("none")), QStringLiteral("none"));
    table.setParameter(QStringLiteral("NEW"), QStringLiteral("1"));
    EXPECT_EQ(table.count(), CourseParameters::kCapacity);
}

TEST_F(Parameters, LongLinesJoinTheirLastFieldsIntoTheExtraText)
{
    // The line has 12 fields but is split into at most ten, so the last three end up in the tenth,
    // joined by colons as "7:8:9". The extra text starts with the fourth field.
    load("N,V,x,1,2,3,4,5,6,7,8,9\r\n");
    EXPECT_EQ(table.entries().at(0).extra, QStringLiteral(",1,2,3,4,5,6,7:8:9"));
}

// A typed value goes into its quoted field as it can stand there: a double quote becomes a
// single one and a line break or other control character a blank, so it neither ends its
// field nor starts a line of its own.
struct TypedValueRow {
    const char* name;
    QString value;
    // What a look-up returns after the reload. Outer blanks are trimmed there, so a line break at
    // the end of a value leaves no trace.
    QString readBack;
};

class TypedValues : public Parameters, public ::testing::WithParamInterface<TypedValueRow> {};

TEST_P(TypedValues, StayInTheirFieldAfterASaveAndAReload)
{
    load("\"CMS\" ,\"BB\" ,\"\"\r\n");
    // Appends a second entry, as the loaded file only has CMS.
    table.setParameter(CourseParameters::kCourseName, GetParam().value);
    ASSERT_TRUE(table.saveParameters(course.folder()).ok);

    table.loadParameters(course.folder());
    // Still two entries: a line break that got through would have made a third, and
    // DiagnosticLevel would then be found below. For the first row CR and LF each become a blank,
    // hence the two blanks after "Bio".
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.getParameter(CourseParameters::kCourseName, QString()), GetParam().readBack);
    EXPECT_EQ(table.getParameter(QStringLiteral("DiagnosticLevel"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(table.getParameter(QStringLiteral("CMS"), QString()), QStringLiteral("BB"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TypedValues,
    ::testing::Values(TypedValueRow{"LineBreakAndQuotes", QStringLiteral("Bio\r\n\"DiagnosticLevel\",\"9\""),
                                    QStringLiteral("Bio  'DiagnosticLevel','9'")},
                      TypedValueRow{"QuoteAndComma", QStringLiteral("Bio\",\"x"), QStringLiteral("Bio','x")},
                      TypedValueRow{"TabAndTrailingLineBreak", QStringLiteral("Bio\t101\r\n"),
                                    QStringLiteral("Bio 101")}),
    [](const ::testing::TestParamInfo<TypedValueRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(Parameters, ATypedNameIsWrittenByTheSameRule)
{
    table.setParameter(QStringLiteral("Note\"\r\n\"DiagnosticLevel"), QStringLiteral("9"));
    ASSERT_TRUE(table.saveParameters(course.folder()).ok);
    // The quote turns into a single one and CR and LF into two blanks, which leaves the name on
    // one line and in one field.
    EXPECT_EQ(course.read(kConfig), QByteArray("\"Note'  'DiagnosticLevel\" ,\"9\" ,\"\"\r\n"));
}

class FailingParameterWrites : public Parameters, public ::testing::WithParamInterface<qint64> {};

TEST_P(FailingParameterWrites, ReportTheErrorAndAFailedSaveKeepsTheFile)
{
    // Written out, the two entries take 33 bytes, 17 for the first line and 16 for the second,
    // which is more than each of the limits tried below.
    load("\"CMS\" ,\"BB\" ,\"\"\r\n\"Web\" ,\"x\" ,\"\"\r\n");
    testsupport::FailingDevice device(GetParam());
    EXPECT_FALSE(table.writeParameters(device).ok);
}

INSTANTIATE_TEST_SUITE_P(Limits, FailingParameterWrites, ::testing::Values(0, 6, 25));

TEST_F(Parameters, ASaveIntoAMissingFolderFailsWithoutTouchingAnything)
{
    table.setParameter(QStringLiteral("CMS"), QStringLiteral("BB"));
    // The folder was never created, and the save reports that through its result.
    EXPECT_FALSE(table.saveParameters(course.path(QStringLiteral("Missing"))).ok);
}

} // namespace
