/*
 * Checks how a course's settings move between the record in memory and the course's Config.csv.
 * Defaults or a load fill the record, a write turns it into quoted three-column lines, and a
 * course with no file yet may start from a seed file in the resources folder. The tests set up a
 * temporary course, take one path through it and compare the bytes on disk, the record, or both.
 * Parameterized suites cover single input lines, typed names, links, failing writes and the static
 * web voting lookup.
 */
#include "polling/session_records/CourseConfig.h"

#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "polling/model/PollState.h"
#include "tests/support/TempCourse.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using foundation::FileResult;
using polling::CourseConfig;
using polling::CourseSettings;
using polling::CourseSettingsEnvironment;

namespace {

constexpr const char* kConfig = "SessionData/Config.csv";

// Members are built in the order declared, so course must stay above openCourse, whose initializer
// asks it for the folder. resources starts empty, so there is no seed file until a test calls
// writeSeed().
struct CourseConfigFixture : ::testing::Test {
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    QTemporaryDir resources;

    // 3, 1, 7 is the running version, which the defaults copy and the expected ZANTAVOX.EXE lines
    // show. k12 picks the edition, which changes two defaults and how some lines are read.
    CourseSettingsEnvironment environment(bool k12 = false) const
    {
        return CourseSettingsEnvironment{k12, 3, 1, 7, resources.path()};
    }
    CourseConfig config(bool k12 = false) const { return CourseConfig(environment(k12), openCourse); }
    // The course's settings at their defaults, as a new session gives them.
    CourseConfig defaultConfig() const
    {
        CourseConfig cfg = config();
        polling::PollState bar;
        cfg.setDefaultCourseSettings(bar);
        return cfg;
    }

    // A failed ASSERT here leaves this helper only, and the calling test goes on with the failure
    // recorded. The file is closed, and so flushed, at the end of the helper, before the test
    // saves anything.
    void writeSeed(const QByteArray& bytes) const
    {
        QFile file(QDir(resources.path()).filePath(QStringLiteral("Seed_Config.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The course's file, in whatever letter case it was created.
    QByteArray configBytes() const
    {
        QFile file(foundation::resolvePath(course.path(QString::fromLatin1(kConfig))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The expected record is filled by position, so a member added or moved in CourseSettings shifts
// these values. Two depend on the edition: unregistered votes are accepted outside K-12, and the
// student ID is shown inside it. INTEGRATE and the MARKOLIN.EXE version are empty because the
// defaults do not set them.
CourseSettings defaultsFor(bool k12)
{
    CourseSettings s;
    s.general = {QString(), "A", "A", "0", "SMALL", QString(), false, false};
    s.pollingSession = {"0", "1", "FALSE", "FALSE", "FALSE"};
    s.scoring = {"1", "1", "0", "1", "-1"};
    s.registrationAndExport = {"2", "GENERAL", QString(), !k12, k12, QString()};
    s.versions = {"3", "1", "7", QString(), QString(), QString()};
    return s;
}

// The 30 lines written for the defaults outside the K-12 edition, version 3.1.7.
const QByteArray kDefaultFile = "\"ZANTAVOX.EXE.MAJOR\",\"3\",\"\"\r\n"
                                "\"ZANTAVOX.EXE.MINOR\",\"1\",\"\"\r\n"
                                "\"ZANTAVOX.EXE.REV\",\"7\",\"\"\r\n"
                                "\"MARKOLIN.EXE.MAJOR\",\"\",\"\"\r\n"
                                "\"MARKOLIN.EXE.MINOR\",\"\",\"\"\r\n"
                                "\"MARKOLIN.EXE.REV\",\"\",\"\"\r\n"
                                "\"COURSENAME\",\"\",\"\"\r\n"
                                "\"FREQUENCY1\",\"A\",\"\"\r\n"
                                "\"FREQUENCY2\",\"A\",\"\"\r\n"
                                "\"COMMANDBARSIZE\",\"SMALL\",\"\"\r\n"
                                "\"INSTRUCTORREMOTE\",\"\",\"\"\r\n"
                                "\"FREQUENCYALERT\",\"0\",\"\"\r\n"
                                "\"TIMER\",\"0\",\"\"\r\n"
                                "\"SHOWGRID\",\"FALSE\",\"\"\r\n"
                                "\"SHOWGRIDVOTES\",\"FALSE\",\"\"\r\n"
                                "\"CHARTTYPE\",\"1\",\"\"\r\n"
                                "\"SHOWQUESTIONBOX\",\"FALSE\",\"\"\r\n"
                                "\"PARTICIPATIONPOINTS\",\"1\",\"\"\r\n"
                                "\"PARTICIPATIONREQUIREMENT\",\"1\",\"\"\r\n"
                                "\"PERFORMANCEANYCHOICE\",\"0\",\"\"\r\n"
                                "\"PERFORMANCECORRECTCHOICE\",\"1\",\"\"\r\n"
                                "\"PERFORMANCEMAXPOINTS\",\"-1\",\"\"\r\n"
                                "\"CLASSREGISTRATION\",\"2\",\"\"\r\n"
                                "\"CMS\",\"GENERAL\",\"\"\r\n"
                                "\"WEBCODE\",\"\",\"\"\r\n"
                                "\"ACCEPTUNREGISTEREDVOTES\",\"TRUE\",\"\"\r\n"
                                "\"INTEGRATE\",\"0\",\"\"\r\n"
                                "\"DISPLAYSTUDENTID\",\"FALSE\",\"\"\r\n"
                                "\"ENABLEWEBVOTING\",\"FALSE\",\"\"\r\n"
                                "\"ENABLEREMOTEVOTING\",\"FALSE\",\"\"\r\n";

// The value written on the line of `key`, or a null text when no line has that key.
QString writtenValue(const QByteArray& file, const QString& key)
{
    // For TIMER the head is "TIMER"," and the line "TIMER","4","" leaves 4","" after it, which is
    // cut at its first quote to 4. trimmed() drops the carriage return that splitting at the line
    // feed leaves behind. Letter case counts here, and the first matching line wins.
    for (const QByteArray& line : file.split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        const QString head = u'"' + key + QStringLiteral("\",\"");
        if (text.startsWith(head))
            return text.mid(head.size()).section(u'"', 0, 0);
    }
    return {};
}

} // namespace

TEST_F(CourseConfigFixture, DefaultsFollowTheEdition)
{
    for (const bool k12 : {false, true}) {
        CourseConfig cfg = config(k12);
        cfg.settings().registrationAndExport.integrate = QStringLiteral("2");
        cfg.settings().versions.markolinExeMajor = QStringLiteral("9");
        polling::PollState bar;
        bar.baseFrequency = 3;
        bar.baseRoom = 4;

        cfg.setDefaultCourseSettings(bar);

        CourseSettings expected = defaultsFor(k12);
        // Left as they were: INTEGRATE and the gradebook's version.
        expected.registrationAndExport.integrate = QStringLiteral("2");
        expected.versions.markolinExeMajor = QStringLiteral("9");
        EXPECT_EQ(cfg.settings(), expected) << k12;
        EXPECT_EQ(bar.baseFrequency, 0);
        EXPECT_EQ(bar.baseRoom, 0);
        EXPECT_FALSE(cfg.courseSettingsLoaded());
    }
}

TEST_F(CourseConfigFixture, WritesTheThirtyLinesByteForByte)
{
    CourseConfig cfg = defaultConfig();
    ASSERT_TRUE(cfg.writeCourseConfig().ok);
    EXPECT_EQ(configBytes(), kDefaultFile);
}

TEST_F(CourseConfigFixture, WritesValuesAsHeldBooleansAsWordsAndTheRunningVersion)
{
    CourseConfig cfg = defaultConfig();
    CourseSettings& s = cfg.settings();
    // The blanks at both ends and the comma are kept as typed, since the value is written in
    // quotes. The accented letter goes out as Latin-1, one byte E9 where UTF-8 would use two.
    s.general.courseName = QStringLiteral(" Biolog\u00e9, Section 2 ");
    s.general.enableWebVoting = true;
    // A blank INTEGRATE is written as 0, which is also why the default file shows 0 for a record
    // that holds nothing there.
    s.registrationAndExport.integrate = QStringLiteral("  ");
    s.registrationAndExport.displayStudentId = true;
    s.versions.zantavoxExeMajor = QStringLiteral("1"); // as read from an older file
    s.versions.markolinExeRev = QStringLiteral("12");
    ASSERT_TRUE(cfg.writeCourseConfig().ok);

    const QByteArray file = configBytes();
    EXPECT_TRUE(file.contains("\"COURSENAME\",\" Biolog\xE9, Section 2 \",\"\"\r\n"));
    EXPECT_EQ(writtenValue(file, QStringLiteral("ENABLEWEBVOTING")), QStringLiteral("TRUE"));
    EXPECT_EQ(writtenValue(file, QStringLiteral("INTEGRATE")), QStringLiteral("0"));
    EXPECT_EQ(writtenValue(file, QStringLiteral("DISPLAYSTUDENTID")), QStringLiteral("TRUE"));
    // The record says 1, but the line carries the environment's 3. The gradebook version below has
    // no such substitute and is written as held.
    EXPECT_EQ(writtenValue(file, QStringLiteral("ZANTAVOX.EXE.MAJOR")), QStringLiteral("3"));
    EXPECT_EQ(writtenValue(file, QStringLiteral("MARKOLIN.EXE.REV")), QStringLiteral("12"));
    EXPECT_EQ(file.count("\r\n"), 30);
}

TEST_F(CourseConfigFixture, RewritingAnExistingFileKeepsExactlyTheThirtySettings)
{
    // writeCourseConfig() does not take over what the file holds, so the two unknown lines and the
    // name Old are lost.
    course.write(QStringLiteral("SessionData/config.CSV"),
                 "\"DiagnosticLevel\" ,\"9\" ,\"\"\r\n\"SOMETHINGELSE\",\"x\",\"\"\r\n\"COURSENAME\",\"Old\",\"\"\r\n");
    CourseConfig cfg = defaultConfig();
    writeSeed("\"CMS\",\"BLACKBOARD\",\"\"\r\n"); // not used: the file exists
    ASSERT_TRUE(cfg.writeCourseConfig().ok);

    EXPECT_EQ(course.read(QStringLiteral("SessionData/config.CSV")), kDefaultFile);
    // A single entry shows that the new text went into the file under its existing letter case,
    // with no Config.csv and no temporary file beside it.
    EXPECT_EQ(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files),
              QStringList{QStringLiteral("config.CSV")});
}

TEST_F(CourseConfigFixture, AQuotedCourseNameWithACommaReloadsWhole)
{
    CourseConfig writer = config();
    polling::PollState bar;
    writer.setDefaultCourseSettings(bar);
    // Splitting at every comma would cut this name to Biology; commas inside the quotes belong to
    // the value.
    writer.settings().general.courseName = QStringLiteral("Biology, Section 2");
    writer.settings().registrationAndExport.webCode = QStringLiteral("a,b,c");
    writer.settings().versions.markolinExeMinor = QStringLiteral("4");
    ASSERT_TRUE(writer.writeCourseConfig().ok);

    CourseConfig reader = config();
    reader.loadCourseConfig();
    // The reader got no defaults, so what matches here came from the file or was the same in a new
    // record. INTEGRATE is of the second kind: the file says 0, that line is not read back, and
    // both records keep it empty.
    EXPECT_EQ(reader.settings(), writer.settings());
    EXPECT_TRUE(reader.courseSettingsLoaded());
}

// One line is parsed over the edition's defaults, and the result is checked in the text of the
// next write. Reading and writing are thus tested together, and a row can show a value that is
// read but not written, such as an older version number.
struct ParseRow {
    const char* name;
    bool k12;
    const char* line;
    const char* key;
    const char* written; // the value the next write puts on the key's line
};

// GoogleTest finds this overload through the namespace of ParseRow and prints the row's name when
// a case fails, not its raw bytes. Keep both in the same namespace.
void PrintTo(const ParseRow& row, std::ostream* out)
{
    *out << row.name;
}

class ParseConfigLineTest : public CourseConfigFixture, public ::testing::WithParamInterface<ParseRow> {};

TEST_P(ParseConfigLineTest, AppliesTheLine)
{
    const ParseRow& row = GetParam();
    CourseConfig cfg = config(row.k12);
    polling::PollState bar;
    cfg.setDefaultCourseSettings(bar);
    cfg.parseConfigLine(QString::fromLatin1(row.line));
    EXPECT_EQ(writtenValue(cfg.configText(cfg.settings()), QString::fromLatin1(row.key)),
              QString::fromLatin1(row.written));
}

// The switches do not share one rule. ENABLEWEBVOTING needs the word true, in any case, so 1 gives
// FALSE. In K-12, ACCEPTUNREGISTEREDVOTES is off for the word false, so empty or no gives TRUE,
// while DISPLAYSTUDENTID is off for false and for empty, so yes gives TRUE. Outside K-12,
// DISPLAYSTUDENTID stays FALSE even when the line says TRUE. The K-12 defaults are FALSE for the
// votes and TRUE for the ID, so the two K-12 rows with empty values show a real change.
const ParseRow kParseRows[] = {
    {"KeyInAnyCaseWithBlanks", false, " \" coursename \" , \"Chem 1\" ,\"\"", "COURSENAME", "Chem 1"},
    {"ParameterTableForm", false, "\"CMS\" ,\"MOODLE\" ,\"\"", "CMS", "MOODLE"},
    {"CommaInsideQuotesKept", false, "\"COURSENAME\",\"Biology, Section 2\",\"\"", "COURSENAME", "Biology, Section 2"},
    {"QuotesInsideValueDropped", false, "\"COURSENAME\",\"My \"best\" class\",\"\"", "COURSENAME", "My best class"},
    {"PlainColumnsTrimmed", false, "TIMER,  4  ", "TIMER", "4"},
    {"KnownKeyWithoutValueReadsEmpty", false, "\"FREQUENCY1\"", "FREQUENCY1", ""},
    {"KnownKeyWithEmptyValue", false, "\"INSTRUCTORREMOTE\",\"\"", "INSTRUCTORREMOTE", ""},
    {"FieldsAfterTheValueIgnored", false, "\"CMS\",\"BLACKBOARD\",\"x\",\"y\"", "CMS", "BLACKBOARD"},
    {"VersionReadButRunningOneWritten", false, "\"ZANTAVOX.EXE.MAJOR\",\"1\",\"\"", "ZANTAVOX.EXE.MAJOR", "3"},
    {"GradebookVersionKept", false, "\"MARKOLIN.EXE.MAJOR\",\"5\",\"\"", "MARKOLIN.EXE.MAJOR", "5"},
    {"IntegrateNotReadBack", false, "\"INTEGRATE\",\"3\",\"\"", "INTEGRATE", "0"},
    {"WebVotingTrueInAnyCase", false, "\"ENABLEWEBVOTING\",\" true \",\"\"", "ENABLEWEBVOTING", "TRUE"},
    {"WebVotingOnlyTrueCounts", false, "\"ENABLEWEBVOTING\",\"1\",\"\"", "ENABLEWEBVOTING", "FALSE"},
    {"RemoteVotingTrue", false, "\"ENABLEREMOTEVOTING\",\"TRUE\",\"\"", "ENABLEREMOTEVOTING", "TRUE"},
    {"UnregisteredFalseWrittenBackAsRead", false, "\"ACCEPTUNREGISTEREDVOTES\",\"FALSE\",\"\"",
     "ACCEPTUNREGISTEREDVOTES", "FALSE"},
    {"UnregisteredEmptyReadsTrue", false, "\"ACCEPTUNREGISTEREDVOTES\",\"\",\"\"", "ACCEPTUNREGISTEREDVOTES", "TRUE"},
    {"K12UnregisteredEmptyReadsTrue", true, "\"ACCEPTUNREGISTEREDVOTES\",\"\",\"\"", "ACCEPTUNREGISTEREDVOTES", "TRUE"},
    {"K12UnregisteredFalseAnyCase", true, "\"ACCEPTUNREGISTEREDVOTES\",\"false\",\"\"", "ACCEPTUNREGISTEREDVOTES",
     "FALSE"},
    {"K12UnregisteredOtherWordTrue", true, "\"ACCEPTUNREGISTEREDVOTES\",\"no\",\"\"", "ACCEPTUNREGISTEREDVOTES", "TRUE"},
    {"StudentIdAlwaysFalseOutsideK12", false, "\"DISPLAYSTUDENTID\",\"TRUE\",\"\"", "DISPLAYSTUDENTID", "FALSE"},
    {"K12StudentIdEmptyReadsFalse", true, "\"DISPLAYSTUDENTID\",\"\",\"\"", "DISPLAYSTUDENTID", "FALSE"},
    {"K12StudentIdFalseAnyCase", true, "\"DISPLAYSTUDENTID\",\"False\",\"\"", "DISPLAYSTUDENTID", "FALSE"},
    {"K12StudentIdOtherWordTrue", true, "\"DISPLAYSTUDENTID\",\"yes\",\"\"", "DISPLAYSTUDENTID", "TRUE"},
};

// The row's name becomes the last part of the test's name, so it must be unique in the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ParseConfigLineTest, ::testing::ValuesIn(kParseRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CourseConfigFixture, UnknownParameterOnlyAndEmptyLinesChangeNothing)
{
    CourseConfig cfg = defaultConfig();
    const CourseSettings before = cfg.settings();
    // Keys the record has no member for are ignored, as are lines with an empty first column. In
    // the last line COURSENAME stands in the value column, where it is no key.
    for (const char* line : {"\"DiagnosticLevel\",\"9\",\"\"", "\"WriteTimingInfo\",\"TRUE\"", "\"UNKNOWN\",\"x\"", "",
                             "   ", "\"\"", ",,,", "\"\",\"COURSENAME\""})
        cfg.parseConfigLine(QString::fromLatin1(line));
    EXPECT_EQ(cfg.settings(), before);
}

TEST_F(CourseConfigFixture, OutsideK12UnregisteredVotesCountWhateverTheFileSays)
{
    for (const bool k12 : {false, true}) {
        CourseConfig cfg = config(k12);
        cfg.parseConfigLine(QStringLiteral("\"ACCEPTUNREGISTEREDVOTES\",\"FALSE\",\"\""));
        // The record takes FALSE in both editions, so a later write can put it back as read. The
        // edition is applied by acceptsUnregisteredVotes(), which answers true outside K-12 in
        // spite of the record.
        EXPECT_FALSE(cfg.settings().registrationAndExport.acceptUnregisteredVotes);
        EXPECT_EQ(cfg.acceptsUnregisteredVotes(), !k12);
    }
}

TEST_F(CourseConfigFixture, LoadingSkipsBlankLinesAndKeepsValuesTheFileLacks)
{
    course.write(QStringLiteral("SessionData/CONFIG.csv"), "\"COURSENAME\",\"Chem\",\"\"\r\n"
                                                           "\r\n"
                                                           "   \r\n"
                                                           "\"TIMER\"\r\n"
                                                           "\"CHARTTYPE\",\"2\",\"\"\r\n");
    CourseConfig cfg = config();
    cfg.settings().general.frequency1 = QStringLiteral("C");
    cfg.settings().pollingSession.timerText = QStringLiteral("4");
    cfg.loadCourseConfig();
    EXPECT_EQ(cfg.settings().general.courseName, QStringLiteral("Chem"));
    // TIMER has a line with no second column, which empties the 4 set before loading. FREQUENCY1
    // has no line at all, so its C stays.
    EXPECT_EQ(cfg.settings().pollingSession.timerText, QString());
    EXPECT_EQ(cfg.settings().pollingSession.chartTypeText, QStringLiteral("2"));
    EXPECT_EQ(cfg.settings().general.frequency1, QStringLiteral("C"));
}

TEST_F(CourseConfigFixture, LoadingAMissingFileOnlyMarksTheSettingsLoaded)
{
    CourseConfig cfg = config();
    cfg.settings().general.courseName = QStringLiteral("Kept");
    const CourseSettings before = cfg.settings();
    cfg.loadCourseConfig();
    // The flag says that loading was done, not that a file was found.
    EXPECT_TRUE(cfg.courseSettingsLoaded());
    EXPECT_EQ(cfg.settings(), before);
}

TEST_F(CourseConfigFixture, WithoutFileOrSeedTheRecordIsWritten)
{
    CourseConfig cfg = defaultConfig();
    cfg.settings().general.courseName = QStringLiteral("Physics");
    ASSERT_TRUE(cfg.writeCourseConfig().ok);
    EXPECT_EQ(writtenValue(configBytes(), QStringLiteral("COURSENAME")), QStringLiteral("Physics"));
    EXPECT_EQ(configBytes().count("\r\n"), 30);
}

TEST_F(CourseConfigFixture, SeedingWritesTheSeedLinesWithTheCoursesValues)
{
    // The seed mixes lines whose value the course replaces (COURSENAME, TIMER, INTEGRATE,
    // ENABLEWEBVOTING), lines that stay as they are (the version, CMS, ACCEPTUNREGISTEREDVOTES), a
    // key unknown to the record, and a blank line, which is dropped. The untidy coursename line
    // comes out in the standard form.
    writeSeed("\"ZANTAVOX.EXE.MAJOR\",\"2\",\"\"\r\n"
              "  \"coursename\" , \"Seed name\" , \"\"  \r\n"
              "\r\n"
              "\"CMS\",\"BLACKBOARD\",\"\"\r\n"
              "\"DiagnosticLevel\",\"9\",\"\"\r\n"
              "\"ACCEPTUNREGISTEREDVOTES\",\"FALSE\",\"\"\r\n"
              "\"TIMER\",\"5\",\"\"\r\n"
              "\"INTEGRATE\",\"2\",\"\"\r\n"
              "\"ENABLEWEBVOTING\",\"FALSE\",\"\"\r\n");
    CourseConfig cfg = defaultConfig();
    cfg.settings().general.courseName = QStringLiteral("Biology, Section 2");
    cfg.settings().pollingSession.timerText = QStringLiteral("2");
    cfg.settings().general.enableWebVoting = true;
    // Differs from the seed's BLACKBOARD to show that the seed wins for CMS, unlike for the three
    // settings above.
    cfg.settings().registrationAndExport.cms = QStringLiteral("MOODLE");
    // The result has 24 lines: the seed's 8 that are not blank and 16 appended. Seven settings
    // that the seed lacks get no line: the other two ZANTAVOX.EXE parts, the three MARKOLIN.EXE
    // parts, WEBCODE and DISPLAYSTUDENTID. Like CMS, they are not taken from the record while
    // seeding.
    ASSERT_TRUE(cfg.writeCourseConfig().ok);

    // The seed's own lines in its order, then the course values the seed had no line for.
    EXPECT_EQ(configBytes(), QByteArray("\"ZANTAVOX.EXE.MAJOR\",\"2\",\"\"\r\n"
                                        "\"COURSENAME\",\"Biology, Section 2\",\"\"\r\n"
                                        "\"CMS\",\"BLACKBOARD\",\"\"\r\n"
                                        "\"DiagnosticLevel\",\"9\",\"\"\r\n"
                                        "\"ACCEPTUNREGISTEREDVOTES\",\"FALSE\",\"\"\r\n"
                                        "\"TIMER\",\"2\",\"\"\r\n"
                                        "\"INTEGRATE\",\"0\",\"\"\r\n"
                                        "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n"
                                        "\"FREQUENCY1\",\"A\",\"\"\r\n"
                                        "\"FREQUENCY2\",\"A\",\"\"\r\n"
                                        "\"COMMANDBARSIZE\",\"SMALL\",\"\"\r\n"
                                        "\"INSTRUCTORREMOTE\",\"\",\"\"\r\n"
                                        "\"FREQUENCYALERT\",\"0\",\"\"\r\n"
                                        "\"SHOWGRID\",\"FALSE\",\"\"\r\n"
                                        "\"SHOWGRIDVOTES\",\"FALSE\",\"\"\r\n"
                                        "\"CHARTTYPE\",\"1\",\"\"\r\n"
                                        "\"SHOWQUESTIONBOX\",\"FALSE\",\"\"\r\n"
                                        "\"PARTICIPATIONPOINTS\",\"1\",\"\"\r\n"
                                        "\"PARTICIPATIONREQUIREMENT\",\"1\",\"\"\r\n"
                                        "\"PERFORMANCEANYCHOICE\",\"0\",\"\"\r\n"
                                        "\"PERFORMANCECORRECTCHOICE\",\"1\",\"\"\r\n"
                                        "\"PERFORMANCEMAXPOINTS\",\"-1\",\"\"\r\n"
                                        "\"CLASSREGISTRATION\",\"2\",\"\"\r\n"
                                        "\"ENABLEREMOTEVOTING\",\"FALSE\",\"\"\r\n"));
}

TEST_F(CourseConfigFixture, RenameAndVotingModesOnACourseWithoutAFileSurviveSeeding)
{
    writeSeed("\"COURSENAME\",\"\",\"\"\r\n\"ENABLEWEBVOTING\",\"FALSE\",\"\"\r\n\"ENABLEREMOTEVOTING\",\"FALSE\",\"\"\r\n");
    CourseConfig cfg = config();
    const QString path = course.path(QString::fromLatin1(kConfig));

    ASSERT_TRUE(cfg.saveCourseName(path, QStringLiteral("Chemistry 2")).ok);
    EXPECT_EQ(writtenValue(configBytes(), QStringLiteral("COURSENAME")), QStringLiteral("Chemistry 2"));

    // Removing the file makes the second save seed again. The record has held the name since the
    // first save, so it replaces the seed's empty COURSENAME once more.
    QFile::remove(path);
    ASSERT_TRUE(cfg.saveVotingModes(path, true, true).ok);
    EXPECT_EQ(writtenValue(configBytes(), QStringLiteral("ENABLEWEBVOTING")), QStringLiteral("TRUE"));
    EXPECT_EQ(writtenValue(configBytes(), QStringLiteral("ENABLEREMOTEVOTING")), QStringLiteral("TRUE"));
    // The flag is set although the test never called loadCourseConfig() on cfg.
    EXPECT_TRUE(cfg.courseSettingsLoaded());

    CourseConfig reader = config();
    reader.loadCourseConfig();
    EXPECT_EQ(reader.settings().general.courseName, QStringLiteral("Chemistry 2"));
    EXPECT_TRUE(reader.settings().general.enableWebVoting);
}

TEST_F(CourseConfigFixture, ASeedWithoutLinesGivesTheThirtyLines)
{
    // The seed exists but holds only blank lines, so it counts as no seed. Were it followed like
    // the other seeds, the version, CMS and WEBCODE lines would be missing from the result.
    writeSeed("\r\n   \r\n");
    CourseConfig cfg = defaultConfig();
    ASSERT_TRUE(cfg.writeCourseConfig().ok);
    EXPECT_EQ(configBytes(), kDefaultFile);
}

TEST_F(CourseConfigFixture, VotingModesForAnotherCourseLeaveTheOpenCoursesSettingsAlone)
{
    CourseConfig cfg = defaultConfig();
    cfg.settings().general.courseName = QStringLiteral("Open course");
    cfg.settings().pollingSession.timerText = QStringLiteral("2"); // set for this session only
    const CourseSettings before = cfg.settings();

    testsupport::TempCourse other(QStringLiteral("Other"));
    other.write(QStringLiteral("SessionData/Config.csv"), "\"COURSENAME\",\"Other course\",\"\"\r\n"
                                                          "\"CMS\",\"MOODLE\",\"\"\r\n"
                                                          "\"ENABLEWEBVOTING\",\"FALSE\",\"\"\r\n");
    // The path picks the course. As it is not the open course's file, its contents go into
    // separate settings, both modes are changed there, and the whole text is written back to the
    // same place.
    ASSERT_TRUE(cfg.saveVotingModes(other.path(QStringLiteral("SessionData/Config.csv")), true, false).ok);

    EXPECT_EQ(cfg.settings(), before);
    const QByteArray written = other.read(QStringLiteral("SessionData/Config.csv"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("COURSENAME")), QStringLiteral("Other course"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("CMS")), QStringLiteral("MOODLE"));
    // The other file has no TIMER line, so the default 0 is written; a 2 would mean that the open
    // course's settings had leaked in.
    EXPECT_EQ(writtenValue(written, QStringLiteral("TIMER")), QStringLiteral("0"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("ENABLEWEBVOTING")), QStringLiteral("TRUE"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("ENABLEREMOTEVOTING")), QStringLiteral("FALSE"));
    EXPECT_TRUE(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files).isEmpty());
}

TEST_F(CourseConfigFixture, VotingModesForTheOpenCourseTakeEffectInMemory)
{
    course.write(QString::fromLatin1(kConfig), "\"COURSENAME\",\"Open course\",\"\"\r\n");
    CourseConfig cfg = config();
    cfg.loadCourseConfig();
    // The path names the open course's file in another letter case.
    ASSERT_TRUE(cfg.saveVotingModes(course.path(QStringLiteral("sessiondata/CONFIG.CSV")), false, true).ok);
    // Had letter case counted in comparing the paths, this would have passed for another course
    // and left the record unchanged.
    EXPECT_TRUE(cfg.settings().general.enableRemoteVoting);
    EXPECT_EQ(cfg.settings().general.courseName, QStringLiteral("Open course"));
    EXPECT_EQ(writtenValue(configBytes(), QStringLiteral("ENABLEREMOTEVOTING")), QStringLiteral("TRUE"));
}

TEST_F(CourseConfigFixture, SaveCourseNameReadsThatFileIntoTheRecord)
{
    testsupport::TempCourse other(QStringLiteral("Other"));
    other.write(QStringLiteral("SessionData/Config.csv"), "\"COURSENAME\",\"Old\",\"\"\r\n\"CMS\",\"SAKAI\",\"\"\r\n");
    CourseConfig cfg = config();
    ASSERT_TRUE(cfg.saveCourseName(other.path(QStringLiteral("SessionData/Config.csv")), QStringLiteral("New")).ok);
    // Unlike saveVotingModes(), a rename reads the named file into cfg's own record even when it
    // belongs to another course, so the record now holds that course's settings.
    EXPECT_EQ(cfg.settings().registrationAndExport.cms, QStringLiteral("SAKAI"));
    const QByteArray written = other.read(QStringLiteral("SessionData/Config.csv"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("COURSENAME")), QStringLiteral("New"));
    EXPECT_EQ(writtenValue(written, QStringLiteral("CMS")), QStringLiteral("SAKAI"));
}

struct TypedNameRow {
    const char* name;
    QString typed;
    QString readBack;
};

void PrintTo(const TypedNameRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypedCourseNameTest : public CourseConfigFixture, public ::testing::WithParamInterface<TypedNameRow> {};

// A name typed for the course is written as its field can hold it: it adds no line and no
// field, and reads back as written.
TEST_P(TypedCourseNameTest, StaysInItsField)
{
    const TypedNameRow& row = GetParam();
    CourseConfig cfg = defaultConfig();
    ASSERT_TRUE(cfg.saveCourseName(course.path(QString::fromLatin1(kConfig)), row.typed).ok);
    // A line break that got through from the typed name would make this 31.
    EXPECT_EQ(configBytes().count("\r\n"), 30);

    CourseConfig reader = config();
    reader.loadCourseConfig();
    EXPECT_EQ(reader.settings().general.courseName, row.readBack);
    foundation::ParameterTable parameters;
    ASSERT_TRUE(parameters.loadParameters(course.folder()));
    // The parameter table reads the same file, so a name that broke out of its field could set
    // DiagnosticLevel to 9. Getting the fallback 5 shows that no such line exists.
    EXPECT_EQ(parameters.getParameter(QStringLiteral("DiagnosticLevel"), QStringLiteral("5")), QStringLiteral("5"));
}

// Characters are replaced one for one: carriage return, line feed and tab each become a blank, and
// a double quote becomes a single one. So the break in the first name leaves two blanks. Commas
// can stay, because without a double quote they cannot end the field.
INSTANTIATE_TEST_SUITE_P(
    Names, TypedCourseNameTest,
    ::testing::Values(TypedNameRow{"ALineBreakAndAKey", QStringLiteral("Bio\r\n\"DiagnosticLevel\",\"9\""),
                                   QStringLiteral("Bio  'DiagnosticLevel','9'")},
                      TypedNameRow{"QuoteCommaQuote", QStringLiteral("Bio\",\"x"), QStringLiteral("Bio','x")},
                      TypedNameRow{"Tab", QStringLiteral("Bio\t101"), QStringLiteral("Bio 101")}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// read tells whether the target lies inside the course folder: the two paths that climb out with
// .. are not read, the one under Reports is.
struct LinkRow {
    const char* name;
    const char* target; // relative to the course folder
    bool read;
};

void PrintTo(const LinkRow& row, std::ostream* out)
{
    *out << row.name;
}

class LinkedConfigTest : public CourseConfigFixture, public ::testing::WithParamInterface<LinkRow> {};

} // namespace

// Config.csv is read only when, its links followed, it is a file of its course; one that
// leads elsewhere reads as missing.
TEST_P(LinkedConfigTest, IsReadOnlyInsideTheCourse)
{
    const QString target = QString::fromLatin1(GetParam().target);
    const QByteArray elsewhere = "\"COURSENAME\",\"Elsewhere\",\"\"\r\n\"CMS\",\"SAKAI\",\"\"\r\n"
                                 "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n";
    // The target is a complete file with the same contents in each row, so when its values are
    // missing below, the cause is its place.
    course.write(target, elsewhere);
    const QString path = course.path(QString::fromLatin1(kConfig));
    ASSERT_TRUE(QFile::link(course.path(target), path));
    const bool read = GetParam().read;

    CourseConfig loaded = defaultConfig();
    loaded.loadCourseConfig();
    EXPECT_EQ(loaded.settings().general.courseName, read ? QStringLiteral("Elsewhere") : QString());
    EXPECT_EQ(CourseConfig::isWebVotingEnabled(course.folder()), read);

    CourseConfig renamed = defaultConfig();
    (void)renamed.saveCourseName(path, QStringLiteral("New"));
    // saveCourseName() reads the file before it writes, so CMS tells whether the link was
    // followed: SAKAI comes from the target, GENERAL from the defaults.
    EXPECT_EQ(renamed.settings().registrationAndExport.cms, read ? QStringLiteral("SAKAI") : QStringLiteral("GENERAL"));
    // The save put a file of the course in the link's place and left what it led to alone.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(course.read(target), elsewhere);
    CourseConfig switched = defaultConfig();
    (void)switched.saveVotingModes(path, false, true);
    // The path now names a plain file written by the rename, so New is read in all three rows,
    // also where the link itself was not followed.
    EXPECT_EQ(switched.settings().general.courseName, QStringLiteral("New"));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedConfigTest,
                         ::testing::Values(LinkRow{"ToAnotherCourse", "../Chemistry/SessionData/Config.csv", false},
                                           LinkRow{"OutsideTheCourses", "../../Outside/Config.csv", false},
                                           LinkRow{"ToAFileOfTheCourse", "Reports/Config.csv", true}),
                         [](const auto& row) { return std::string(row.param.name); });

class FailedWriteTest : public CourseConfigFixture, public ::testing::WithParamInterface<int> {};

// The failing disk accepts this many bytes of the new file: none, part of a line, all but the end.
TEST_P(FailedWriteTest, IsReportedAndKeepsTheOldFile)
{
    const QByteArray old = "\"COURSENAME\",\"Old\",\"\"\r\n\"DiagnosticLevel\",\"9\",\"\"\r\n";
    course.write(QString::fromLatin1(kConfig), old);
    const int accepted = GetParam();
    // Replaces the saver given to CourseConfig. It keeps saveWholeFile(), but lets the real writer
    // fill a buffer, passes on just the first bytes and then returns a failure. Even when nearly
    // all the text has reached the device, that failure must keep the old file in place.
    auto failingDisk = [accepted](const QString& path, const foundation::DeviceWriter& writer) {
        return foundation::saveWholeFile(path, [&](QIODevice& device) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            (void)writer(buffer);
            (void)foundation::writeAll(device, bytes.left(accepted));
            return FileResult::failure(QStringLiteral("No space left on device"));
        });
    };
    CourseConfig cfg(environment(), openCourse, failingDisk);
    polling::PollState bar;
    cfg.setDefaultCourseSettings(bar);

    const FileResult result = cfg.writeCourseConfig();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("Config.csv"))) << result.error.toStdString();
    EXPECT_TRUE(result.error.endsWith(QStringLiteral("No space left on device")));
    EXPECT_EQ(configBytes(), old);
    // One entry, the old file: nothing that the failed save had begun to write is left beside it.
    EXPECT_EQ(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(AcceptedBytes, FailedWriteTest, ::testing::Values(0, 30, 800));

TEST_F(CourseConfigFixture, AFolderThatCannotHoldTheFileIsReported)
{
    // A plain file where the folder should be makes the path impossible to create, whatever rights
    // the test runs with.
    QDir(course.path(QStringLiteral("SessionData"))).removeRecursively();
    course.write(QStringLiteral("SessionData"), "not a folder");
    CourseConfig cfg = config();
    const FileResult result = cfg.writeCourseConfig();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Unable to write ")));

    // Another course's file, and a rename, report it the same way.
    EXPECT_FALSE(cfg.saveVotingModes(course.path(QStringLiteral("SessionData/Config.csv")), true, true).ok);
    EXPECT_FALSE(cfg.saveCourseName(course.path(QStringLiteral("SessionData/Config.csv")), QStringLiteral("X")).ok);
}

TEST_F(CourseConfigFixture, StoresSeventeenSettingsAsParameters)
{
    // DiagnosticLevel is not a course setting, so its 9 must come through unchanged, under the
    // upper-case name it gets on loading.
    course.write(QString::fromLatin1(kConfig), "\"COURSENAME\",\"Old\",\"\"\r\n\"DiagnosticLevel\",\"9\",\"\"\r\n");
    foundation::ParameterTable parameters;
    ASSERT_TRUE(parameters.loadParameters(course.folder()));

    CourseConfig cfg = defaultConfig();
    cfg.settings().general.courseName = QStringLiteral("New");
    cfg.settings().pollingSession.timerText = QStringLiteral("4");
    cfg.settings().registrationAndExport.webCode = QStringLiteral("W1");
    // A setting whose name matches an entry without regard to case updates that entry in place;
    // the others go to the end. The table then has 18 entries, the 17 settings and
    // DIAGNOSTICLEVEL. The versions, the voting modes, FREQUENCYALERT, CLASSREGISTRATION,
    // ACCEPTUNREGISTEREDVOTES, INTEGRATE and DISPLAYSTUDENTID are not stored.
    cfg.storeSettingsAsParameters(parameters);

    QStringList names;
    QStringList values;
    for (const foundation::ParameterEntry& entry : parameters.entries()) {
        names << entry.name;
        values << entry.value;
    }
    // The loaded entry keeps its upper-case name; the others are appended under their own names.
    EXPECT_EQ(names, QStringList({"COURSENAME", "DIAGNOSTICLEVEL", "Frequency1", "Frequency2", "CommandBarSize",
                                  "InstructorRemote", "timer", "ShowGrid", "ShowGridVotes", "ChartType",
                                  "ShowQuestionBox", "ParticipationPoints", "ParticipationRequirement",
                                  "PerformanceAnyChoice", "PerformanceCorrectChoice", "PerformanceMaxPoints",
                                  "WebCode", "CMS"}));
    // The values stand in the order of the names above. InstructorRemote is empty in the record
    // and still gets an entry, with an empty value.
    EXPECT_EQ(values, QStringList({"New", "9", "A", "A", "SMALL", "", "4", "FALSE", "FALSE", "1", "FALSE", "1", "1",
                                   "0", "1", "-1", "W1", "GENERAL"}));
    // Nothing is saved.
    EXPECT_EQ(configBytes(), QByteArray("\"COURSENAME\",\"Old\",\"\"\r\n\"DiagnosticLevel\",\"9\",\"\"\r\n"));
}

struct WebVotingRow {
    const char* name;
    const char* file; // nullptr: no file
    bool expected;
};

void PrintTo(const WebVotingRow& row, std::ostream* out)
{
    *out << row.name;
}

// Uses the plain test base, since isWebVotingEnabled() is static and needs just the course folder;
// no CourseConfig or environment is built.
class IsWebVotingEnabledTest : public ::testing::TestWithParam<WebVotingRow> {};

TEST_P(IsWebVotingEnabledTest, ReadsOnlyTheFirstSwitchLine)
{
    testsupport::TempCourse course;
    if (GetParam().file)
        course.write(QStringLiteral("SessionData/CONFIG.CSV"), GetParam().file);
    EXPECT_EQ(CourseConfig::isWebVotingEnabled(course.folder()), GetParam().expected);
}

// The first line that has both the key and a value decides, so FALSE followed by TRUE gives false.
// A line with the key alone is passed over, whereas parseConfigLine() takes a key such as
// FREQUENCY1 alone as an empty value.
const WebVotingRow kWebVotingRows[] = {
    {"NoFile", nullptr, false},
    {"NoSuchLine", "\"COURSENAME\",\"x\",\"\"\r\n", false},
    {"LowerCaseKeyAndValueWithBlanks", " enablewebvoting , true \r\n", true},
    {"QuotedFalse", "\"ENABLEWEBVOTING\",\"FALSE\",\"\"\r\n", false},
    {"FirstLineWins", "\"ENABLEWEBVOTING\",\"FALSE\"\r\n\"ENABLEWEBVOTING\",\"TRUE\"\r\n", false},
    {"BlankAndOneFieldLinesSkipped", "\r\n\"ENABLEWEBVOTING\"\r\n\"ENABLEWEBVOTING\",\"TRUE\"\r\n", true},
};

INSTANTIATE_TEST_SUITE_P(Files, IsWebVotingEnabledTest, ::testing::ValuesIn(kWebVotingRows),
                         [](const auto& row) { return std::string(row.param.name); });
