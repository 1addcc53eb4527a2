// The start-up's small rules as tables: the command line and the edition, the data root,
// frequency letters, the instructor's ID, session log names and the latest session log.
#include "polling/session_window/ProgramEntry.h"
#include "polling/session_window/StartUpRules.h"

#include "foundation/WebServiceClient.h"
#include "tests/support/TempCourse.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <string>

namespace {


// --- The command line ---

struct DebugRow {
    std::string name;
    QStringList arguments;
    bool debug;
};

class DebugCommandLine : public ::testing::TestWithParam<DebugRow> {};

TEST_P(DebugCommandLine, IsExactlyTheWord)
{
    EXPECT_EQ(polling::ProgramEntry::isDebugCommandLine(GetParam().arguments), GetParam().debug);
}

// The word must be the second and last argument. Blanks around it and its case are ignored, but
// nothing may be joined to it, put before it or follow it: {"zantavox", "DEBUG", "x"} fails
// although its second argument matches, and so does "--debug".
INSTANTIATE_TEST_SUITE_P(
    Table, DebugCommandLine,
    ::testing::Values(DebugRow{"Upper", {"zantavox", "DEBUG"}, true},
                      DebugRow{"Lower", {"zantavox", "debug"}, true},
                      DebugRow{"MixedWithBlanks", {"zantavox", "  DeBuG  "}, true},
                      DebugRow{"None", {"zantavox"}, false},
                      DebugRow{"FollowedByMore", {"zantavox", "DEBUG", "x"}, false},
                      DebugRow{"JoinedToMore", {"zantavox", "DEBUGX"}, false},
                      DebugRow{"Other", {"zantavox", "--debug"}, false}),
    rowName<DebugRow>);

struct K12Row {
    std::string name;
    QString argv0;
    bool debug;
    bool k12;
};

class K12Edition : public ::testing::TestWithParam<K12Row> {};

TEST_P(K12Edition, FollowsTheProgramsOwnName)
{
    // The row's argv0 is passed as a one-element argument list, so the name has to come from the
    // first argument alone.
    const QString name = polling::ProgramEntry::programName({GetParam().argv0});
    EXPECT_EQ(polling::ProgramEntry::isK12Edition(name, GetParam().debug), GetParam().k12);
    // The same name and flag also go through a ProgramStart filled by hand, without running
    // main(). This keeps the static isK12Edition() and the member k12Edition() in agreement for
    // every row.
    const polling::ProgramStart start{GetParam().debug, polling::ProgramEntry::k12ExeName(GetParam().debug), name, {}};
    EXPECT_EQ(start.k12Edition(), GetParam().k12);
}

// Folder, letter case and an .exe ending don't matter, so "./ZANTAVOX_K12" counts as the K12
// edition. The debug flag changes which name is looked for: "zantavox_k12" counts only without
// debug and "clicker_k12" only with it, which is why each name appears with both flag values.
INSTANTIATE_TEST_SUITE_P(
    Table, K12Edition,
    ::testing::Values(K12Row{"Plain", "/usr/bin/zantavox", false, false},
                      K12Row{"Link", "/usr/local/bin/zantavox_k12", false, true},
                      K12Row{"AnyCase", "./ZANTAVOX_K12", false, true},
                      K12Row{"WithExtension", "zantavox_k12.exe", false, true},
                      K12Row{"DebugNeedsItsOwnName", "zantavox_k12", true, false},
                      K12Row{"DebugName", "/opt/clicker_k12", true, true},
                      K12Row{"DebugNameWithoutDebug", "clicker_k12", false, false}),
    rowName<K12Row>);

TEST(K12ExeName, DependsOnTheCommandLine)
{
    EXPECT_EQ(polling::ProgramEntry::k12ExeName(false), QStringLiteral("zantavox_k12"));
    EXPECT_EQ(polling::ProgramEntry::k12ExeName(true), QStringLiteral("clicker_k12"));
}

TEST(RosterTemplates, AreKeptWordForWord)
{
    // The two roster messages are compared whole, so a change of one blank or full stop fails
    // here.
    EXPECT_EQ(polling::RosterMissingTemplates::Roster,
              QStringLiteral("You do not have a Blackboard roster in your course folder. Before continuing, you should "
                             "launch the Markolin application and download your course roster from Blackboard."));
    EXPECT_EQ(polling::RosterMissingTemplates::AngelRoster,
              QStringLiteral("You do not have an ANGEL roster in your course folder. Before continuing, you should "
                             "launch the Markolin application and download your course roster from ANGEL."));
    // For the gradebook message only the start and the end are compared; the wording between them
    // can change without failing this test. The literal "[path]" and the line break after it
    // belong to the constant itself.
    EXPECT_TRUE(polling::RosterMissingTemplates::GradebookFile.startsWith(
        QStringLiteral("To integrate Zantavox with your Angel system, you must download your Angel gradebook and "
                       "place a copy in [path]\\.\r\nYou may conduct sessions")));
    EXPECT_TRUE(polling::RosterMissingTemplates::GradebookFile.endsWith(
        QStringLiteral("until after the \"gradebook.csv\" file has been added to your course folder.")));
}

// --- The data root ---

class DataRoot : public ::testing::Test {
protected:
    // Runs the whole entry on the fixture's folders and returns what main() decided. Folder
    // contents and variables must be set up before this call.
    polling::ProgramStart run(const QStringList& arguments)
    {
        // Variables are looked up in the test's own hash and not in the process environment, so
        // settings on the developer's machine can't change the result. A name that was not
        // inserted comes back as a null QString, which stands for an unset variable. The last hook
        // records the data root that the course list would open on.
        polling::ProgramEntry entry({arguments, program.path(), user.path(),
                                     [this](const QString& name) { return environment.value(name); }},
                                    satellite, {[this](const polling::ProgramStart& start) { shown << start.dataRoot; }});
        return entry.main();
    }

    // Each test gets its own three folders, and QTemporaryDir removes them with the fixture. None
    // of them has a Classes folder at the start, so one found after a run was made by the test or
    // by main().
    QTemporaryDir program;
    QTemporaryDir user;
    QTemporaryDir elsewhere;
    QHash<QString, QString> environment;
    // Starts as true so that a test can see main() switch it off; with the default of false the
    // check would prove nothing.
    foundation::SatelliteState satellite{.satelliteMode = true};
    QStringList shown;
};

TEST_F(DataRoot, IsTheUsersDataFolderWithClassesMade)
{
    const polling::ProgramStart start = run({"zantavox"});
    const QString users = QDir(user.path()).filePath(QStringLiteral("zantavox"));
    // cleanPath drops doubled or trailing separators, so the comparison is about the folder and
    // not about how the path was joined.
    EXPECT_EQ(QDir::cleanPath(start.dataRoot), users);
    EXPECT_TRUE(QDir(users).exists(QStringLiteral("Classes")));
    EXPECT_FALSE(QDir(program.path()).exists(QStringLiteral("Classes"))) << "nothing lands beside the program";
    // Comparing the whole list also proves that the hook ran exactly once, with the same string
    // that main() returned.
    EXPECT_EQ(shown, QStringList{start.dataRoot}) << "the course list opens on it";
    EXPECT_FALSE(satellite.satelliteMode);
}

TEST_F(DataRoot, IsTheProgramsFolderWhereItAlreadyKeepsClasses)
{
    // The Classes folder is the only difference from the test before, and it alone moves the root
    // from the user's folder to the program's. It has to exist before run().
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Classes")));
    const polling::ProgramStart start = run({"zantavox"});
    EXPECT_EQ(start.dataRoot, program.path());
    EXPECT_FALSE(QDir(user.path()).exists(QStringLiteral("zantavox")));
}

TEST_F(DataRoot, TheEnvironmentOverridesIt)
{
    // No Classes folder exists in the override folder beforehand, so finding one there afterwards
    // shows that an overridden root is prepared like the usual one.
    environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), elsewhere.path());
    const polling::ProgramStart start = run({"zantavox"});
    EXPECT_EQ(start.dataRoot, elsewhere.path());
    EXPECT_TRUE(QDir(elsewhere.path()).exists(QStringLiteral("Classes")));
    EXPECT_FALSE(QDir(program.path()).exists(QStringLiteral("Classes")));
}

TEST_F(DataRoot, AReadOnlyProgramFolderSendsItToTheUsersDataFolder)
{
    // Takes away write permission but keeps execute, so that the folder can still be entered. Both
    // ways out of this test give write permission back, the skip and the normal run, so that
    // QTemporaryDir finds the folder writable when it cleans up.
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
    // The superuser passes permission checks, so the folder still counts as writable and the case
    // can't be set up.
    if (QFileInfo(program.path()).isWritable()) {
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "the superuser writes into any folder";
    }
    const polling::ProgramStart start = run({"zantavox"});
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir::cleanPath(start.dataRoot), QDir(user.path()).filePath(QStringLiteral("zantavox")));
    EXPECT_TRUE(QDir(user.path()).exists(QStringLiteral("zantavox/Classes")));
}

TEST_F(DataRoot, DebugTakesTheDeveloperRootAndMakesNothing)
{
    // Both variables are set, to different folders, to show which one wins in debug mode: the root
    // must be the developer's folder, and the program's folder, named by the other variable, must
    // stay without Classes.
    environment.insert(QStringLiteral("ZANTAVOX_DEVELOPER_DATA_ROOT"), elsewhere.path());
    environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), program.path());
    const polling::ProgramStart start = run({"zantavox", " debug "});
    EXPECT_TRUE(start.debugCommandLine);
    EXPECT_EQ(start.dataRoot, elsewhere.path());
    EXPECT_EQ(start.k12ExeName, QStringLiteral("clicker_k12"));
    EXPECT_FALSE(QDir(elsewhere.path()).exists(QStringLiteral("Classes")));
    EXPECT_FALSE(QDir(program.path()).exists(QStringLiteral("Classes")));
}

// --- Frequencies and the instructor remote ---

struct FrequencyRow {
    std::string name;
    QString setting;
    int index;
};

class FrequencyLetter : public ::testing::TestWithParam<FrequencyRow> {};

TEST_P(FrequencyLetter, IsItsPlaceInABCDE)
{
    EXPECT_EQ(polling::frequencyIndex(GetParam().setting), GetParam().index);
}

// The index counts from zero after trimming and ignoring case, so " c " gives 2. An empty setting
// counts as A and gives 0, while a letter past E gives -1 and is not moved to the nearest valid
// one; callers have to tell these two apart.
INSTANTIATE_TEST_SUITE_P(Table, FrequencyLetter,
                         ::testing::Values(FrequencyRow{"A", "A", 0}, FrequencyRow{"LowerA", "a", 0},
                                           FrequencyRow{"E", "E", 4}, FrequencyRow{"BlanksAroundC", " c ", 2},
                                           FrequencyRow{"Empty", "", 0}, FrequencyRow{"F", "F", -1},
                                           FrequencyRow{"Z", "z", -1}),
                         rowName<FrequencyRow>);

struct InstructorRow {
    std::string name;
    QString setting;
    QString id;
};

class InstructorId : public ::testing::TestWithParam<InstructorRow> {};

TEST_P(InstructorId, LosesBlanksCaseAndEveryLeadingZero)
{
    EXPECT_EQ(polling::instructorIdFromSetting(GetParam().setting), GetParam().id);
}

// Blanks must go before the zeros, or the blank in " 00a1b2c3 " would shield them; the result is
// "A1B2C3". A setting of zeros only ends up empty, the same as no setting, and zeros after the
// first other character stay, as in "10203".
INSTANTIATE_TEST_SUITE_P(Table, InstructorId,
                         ::testing::Values(InstructorRow{"ThreeZeros", "000", ""},
                                           InstructorRow{"LeadingZero", "0A1B2C3D", "A1B2C3D"},
                                           InstructorRow{"LowerWithBlanks", " 00a1b2c3 ", "A1B2C3"},
                                           InstructorRow{"InnerZerosStay", "10203", "10203"},
                                           InstructorRow{"Empty", "", ""}),
                         rowName<InstructorRow>);

// --- Session log names ---

struct NameRow {
    std::string name;
    QDateTime moment;
    QStringList existing; // files in SessionData
    QString expected;
};

class SessionName : public ::testing::TestWithParam<NameRow> {};

TEST_P(SessionName, IsTheMinutesOrTheNextFreeOne)
{
    testsupport::TempCourse course;
    // The content "x" has no meaning; only the file names in SessionData decide the result.
    for (const QString& file : GetParam().existing)
        course.write(QStringLiteral("SessionData/") + file, "x");
    EXPECT_EQ(polling::newSessionLogName(course.folder(), GetParam().moment), GetParam().expected);
}

// The name is L, then two digits each for year, month, day, hour and minute, so 2009-03-07
// 14:05:59 gives L0903071405; seconds are dropped, not rounded. While a .csv of that name exists
// in any case, the moment moves on by a minute: with 1405 and 1406 taken the result is 1407. The
// step is made on the date and time, not on the digits, so 0912312359 is followed by 1001010000.
// Files ending in .log or .raw don't take a name.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionName,
    ::testing::Values(
        NameRow{"Example", QDateTime(QDate(2009, 3, 7), QTime(14, 5, 59)), {}, "SessionData/L0903071405.csv"},
        NameRow{"MidnightPadded", QDateTime(QDate(2030, 1, 1), QTime(0, 0, 1)), {}, "SessionData/L3001010000.csv"},
        NameRow{"SameMinute", QDateTime(QDate(2009, 3, 7), QTime(14, 5)), {"L0903071405.csv"},
                "SessionData/L0903071406.csv"},
        NameRow{"SameMinuteOtherCase", QDateTime(QDate(2009, 3, 7), QTime(14, 5)), {"l0903071405.CSV"},
                "SessionData/L0903071406.csv"},
        NameRow{"TwoTaken", QDateTime(QDate(2009, 3, 7), QTime(14, 5)), {"L0903071405.csv", "L0903071406.csv"},
                "SessionData/L0903071407.csv"},
        NameRow{"OnlyTheLogCounts", QDateTime(QDate(2009, 3, 7), QTime(14, 5)), {"L0903071405.log", "L0903071405.raw"},
                "SessionData/L0903071405.csv"},
        NameRow{"PastMidnight", QDateTime(QDate(2009, 12, 31), QTime(23, 59)), {"L0912312359.csv"},
                "SessionData/L1001010000.csv"}),
    rowName<NameRow>);

struct LatestRow {
    std::string name;
    QStringList files;
    QString latest;
};

class LatestSessionFile : public ::testing::TestWithParam<LatestRow> {};

TEST_P(LatestSessionFile, IsTheGreatestFifteenCharacterName)
{
    testsupport::TempCourse course;
    for (const QString& file : GetParam().files)
        course.write(QStringLiteral("SessionData/") + file, "x");
    EXPECT_EQ(polling::latestSessionFile(course.folder()), GetParam().latest);
}

// Fifteen characters are L, ten digits and ".csv"; "L123.csv" is too short and "L09030714051.csv"
// has one digit too many. Names of the right length with another first letter or ending are passed
// over. The ending and the L match in any case, but the comparison is by character code:
// "l0801010000.CSV" beats the later date in "L0903071405.csv" because a small l sorts after a
// capital L. The name comes back as it is spelled on disk.
INSTANTIATE_TEST_SUITE_P(
    Table, LatestSessionFile,
    ::testing::Values(LatestRow{"Example", {"L0903071405.csv", "L0912311159.csv", "L123.csv"}, "L0912311159.csv"},
                      LatestRow{"NoFifteen", {"L123.csv", "L09030714051.csv"}, ""},
                      LatestRow{"Empty", {}, ""},
                      LatestRow{"OtherFilesIgnored", {"L0903071405.csv", "L0912311159.raw", "X0912311159.csv"},
                                "L0903071405.csv"},
                      LatestRow{"AnyCase", {"L0903071405.csv", "l0801010000.CSV"}, "l0801010000.CSV"}),
    rowName<LatestRow>);

// A plain TEST may share the name of the parameterized suite, since googletest registers the rows
// under "Table/LatestSessionFile".
TEST(LatestSessionFile, FindsTheFolderWithoutCase)
{
    testsupport::TempCourse course;
    QDir(course.folder()).rename(QStringLiteral("SessionData"), QStringLiteral("sessiondata"));
    // Written under the lower-case folder, so where the file system tells case apart, only a
    // lookup that ignores case finds it.
    course.write(QStringLiteral("sessiondata/L0903071405.csv"), "x");
    EXPECT_EQ(polling::latestSessionFile(course.folder()), QStringLiteral("L0903071405.csv"));
}

TEST(WholeNumberParameter, FallsBackOnTheDefault)
{
    // Zero is a valid value and must not be taken for a missing one.
    EXPECT_EQ(polling::wholeNumberParameter(QStringLiteral(" 0 "), 5), 0);
    EXPECT_EQ(polling::wholeNumberParameter(QStringLiteral("12"), 5), 12);
    EXPECT_EQ(polling::wholeNumberParameter(QStringLiteral("x"), 5), 5);
    // The default here is 1, so that it differs from the 2 that cutting off the fraction would
    // give; a number with a fraction counts as unreadable.
    EXPECT_EQ(polling::wholeNumberParameter(QStringLiteral("2.5"), 1), 1);
}

} // namespace
