/*
 * Checks what the program settles as it starts: whether the command line asks for debug mode,
 * which window layout suits the screen, where the data root lies, and whether roster files have
 * doubled extensions to repair. The start values are set against temporary folders and a made-up
 * environment, so the machine's own variables play no part. Roster repair is tested from two
 * sides: through renames in a folder, and through the function that turns an error number into a
 * message.
 */
#include "gradebook/main_window/StartUp.h"

#include "foundation/DataRoot.h"
#include "gradebook/course_data/Progress.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using gradebook::MainLayout;

// --- The command line ---

struct CommandLineRow {
    const char* name;
    QStringList arguments; // after the program's name
    bool debug;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineRow> {};

TEST_P(CommandLineTest, OnlyTheWordDebugAloneCounts)
{
    // The program's name goes first, as in a real argument list, and must not count as a word.
    EXPECT_EQ(foundation::isDebugCommandLine(QStringList{QStringLiteral("markolin")} + GetParam().arguments),
              GetParam().debug);
}

// Case and surrounding blanks do not matter, but the word has to be the only argument and the
// whole of it: "DEBUG now" fails as one argument just as DEBUG and now fail as two.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineTest,
    ::testing::Values(CommandLineRow{"Nothing", {}, false}, CommandLineRow{"Upper", {"DEBUG"}, true},
                      CommandLineRow{"Lower", {"debug"}, true}, CommandLineRow{"Mixed", {"DeBuG"}, true},
                      CommandLineRow{"SurroundingBlanks", {"  debug  "}, true},
                      CommandLineRow{"SecondWord", {"DEBUG", "now"}, false},
                      CommandLineRow{"WordsInOneArgument", {"DEBUG now"}, false},
                      CommandLineRow{"OtherWord", {"DEBUGGER"}, false}),
    [](const ::testing::TestParamInfo<CommandLineRow>& row) { return std::string(row.param.name); });

// --- The main window's layout ---

struct LayoutRow {
    const char* name;
    QSize size;
    int dpi;
    MainLayout expected;
};

class SelectMainWindowTest : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(SelectMainWindowTest, PicksTheLayoutForTheScreen)
{
    const testsupport::FixedScreen screen(GetParam().size, GetParam().dpi);
    EXPECT_EQ(gradebook::selectMainWindow(screen), GetParam().expected);
}

// In these rows Dpi120 needs three things at once: width 1024, height 768 and more than 96 dpi. 97
// is enough and 96 is not; at 1280 wide or 800 high, even 120 dpi gives Normal.
INSTANTIATE_TEST_SUITE_P(
    Rows, SelectMainWindowTest,
    ::testing::Values(LayoutRow{"Small120", QSize(1024, 768), 120, MainLayout::Dpi120},
                      LayoutRow{"Small97", QSize(1024, 768), 97, MainLayout::Dpi120},
                      LayoutRow{"Small96", QSize(1024, 768), 96, MainLayout::Normal},
                      LayoutRow{"Large120", QSize(1280, 1024), 120, MainLayout::Normal},
                      LayoutRow{"WidthOnly120", QSize(1024, 800), 120, MainLayout::Normal},
                      LayoutRow{"HeightOnly120", QSize(1280, 768), 120, MainLayout::Normal},
                      LayoutRow{"Large96", QSize(1920, 1080), 96, MainLayout::Normal}),
    [](const ::testing::TestParamInfo<LayoutRow>& row) { return std::string(row.param.name); });

// --- Main's start values ---

class StartValuesTest : public ::testing::Test {
protected:
    // Builds the environment from the fixture's folders. A name missing from variables gives a
    // null QString, as for a variable that is not set. The lambda looks names up through the
    // fixture when it is called, so the result must not outlive the test.
    gradebook::StartUpEnvironment environment(const QStringList& arguments)
    {
        return {.arguments = QStringList{QStringLiteral("markolin")} + arguments,
                .programFolder = program.path(),
                .userDataFolder = user.path(),
                .environmentValue = [this](const QString& name) { return variables.value(name); }};
    }

    // Each test gets its own empty folders, which QTemporaryDir deletes again when the fixture is
    // destroyed.
    QTemporaryDir program;
    QTemporaryDir user;
    QTemporaryDir developer;
    QHash<QString, QString> variables;
    testsupport::ScriptedMessageBoxes boxes;
    gradebook::NullProgress progress;
    // Declared after boxes and progress because it is built from them, and members are built in
    // the order of their declaration.
    gradebook::GradebookState state{boxes, progress};
};

TEST_F(StartValuesTest, EveryRunStartsOnTheDataRootWithFreshValues)
{
    // Stale values, as an earlier run might leave them; setStartValues has to replace all three.
    state.session.retryRemotePrefixes = false;
    state.rosterMissingPrompt = QStringLiteral("You do not have a Moodle roster");
    state.context.courseFolder = QStringLiteral("/elsewhere/Classes/Old");

    gradebook::setStartValues(state, environment({}));

    const QString users = QDir(user.path()).filePath(QStringLiteral("zantavox"));
    EXPECT_TRUE(state.session.retryRemotePrefixes);
    EXPECT_FALSE(state.debugMode);
    // cleanPath evens out differences in spelling, such as a trailing slash, so the check is about
    // the folder and not its text.
    EXPECT_EQ(QDir::cleanPath(state.dataRoot), users);
    EXPECT_EQ(QDir::cleanPath(state.context.courseFolder), users);
    EXPECT_EQ(state.context.appFolder, program.path());
    EXPECT_EQ(state.rosterMissingPrompt,
              QStringLiteral("You do not have a Blackboard roster in your course folder. A course roster is required "
                             "before you can upload your polling results to Blackboard. Would you like to download "
                             "your course roster now (recommended)?"));
    // Classes is made under the data root and not beside the program. A Classes folder there would
    // turn the program folder into the data root on the next start, as the following test shows.
    EXPECT_TRUE(QFileInfo(QDir(users).filePath(QStringLiteral("Classes"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(QStringLiteral("Classes"))));
}

TEST_F(StartValuesTest, AProgramFolderThatKeepsClassesIsTheDataRoot)
{
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Classes")));
    gradebook::setStartValues(state, environment({}));
    EXPECT_EQ(state.dataRoot, program.path());
    // The user's folder stays untouched when it is not the one chosen.
    EXPECT_FALSE(QFileInfo::exists(QDir(user.path()).filePath(QStringLiteral("zantavox"))));
}

TEST_F(StartValuesTest, DebugOpensTheDeveloperFolderAndMakesNothingThere)
{
    variables.insert(foundation::DataRootEnvironment::kDeveloperDataRootVariable, developer.path());

    gradebook::setStartValues(state, environment({QStringLiteral(" Debug ")}));

    EXPECT_TRUE(state.debugMode);
    EXPECT_EQ(state.dataRoot, developer.path());
    EXPECT_EQ(state.context.courseFolder, developer.path());
    // The developer folder is used as it stands: no Classes folder is added, unlike with the
    // override in the next test.
    EXPECT_FALSE(QFileInfo::exists(QDir(developer.path()).filePath(QStringLiteral("Classes"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(QStringLiteral("Classes"))));
}

TEST_F(StartValuesTest, TheDataRootOverrideIsThePollingProgramsOwn)
{
    // This variable works without the debug word, and the folder it names is treated like an
    // ordinary data root, so Classes is made in it.
    variables.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), developer.path());
    gradebook::setStartValues(state, environment({}));
    EXPECT_EQ(state.dataRoot, developer.path());
    EXPECT_TRUE(QFileInfo(QDir(developer.path()).filePath(QStringLiteral("Classes"))).isDir());
}

// --- Roster file names ---

struct RosterNamesRow {
    const char* name;
    QStringList before;                        // files in the course folder
    // QDir::Name puts capitals first, so a list can read Roster.txt.txt, class.txt.txt,
    // roster.txt.
    QStringList after;                         // the folder's files afterwards, sorted
    std::optional<platform::MessageRequest> message;
};

// Shared by the repair rows and the EEXIST row further down, so both ways of meeting a taken name
// have to give the same message.
const platform::MessageRequest kAlreadyThere{
    QStringLiteral("It seems you already have a roster file in your MyCourse folder. This may have happened because "
                   "you have \r\n two roster files saved with different file extensions (e.g. \"roster.txt\" and "
                   "\"roster.txt.txt\").\r\n Please review your two class roster files and remote one of them and "
                   "then restart Markolin."),
    QStringLiteral("Warning!"), platform::MsgButtons::Ok, platform::MsgIcon::Critical};

class FixRosterFileNamesTest : public ::testing::TestWithParam<RosterNamesRow> {};

TEST_P(FixRosterFileNamesTest, RepairsDoubledExtensions)
{
    QTemporaryDir course;
    for (const QString& file : GetParam().before)
        testsupport::writeFile(QDir(course.path()).filePath(file), file.toUtf8());
    testsupport::ScriptedMessageBoxes boxes;

    gradebook::fixRosterFileNames(course.path(), boxes);

    EXPECT_EQ(QDir(course.path()).entryList(QDir::Files, QDir::Name), GetParam().after);
    if (GetParam().message) {
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0), *GetParam().message);
    } else {
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

// The new name has a fixed spelling, so ROSTER.TXT.TXT becomes Roster.txt. In RosterTwice the name
// in the way is roster.txt with a small r, so the clash has to be found regardless of case. Its
// warning also ends the repair: class.txt.txt keeps its name although class.txt is free.
INSTANTIATE_TEST_SUITE_P(
    Rows, FixRosterFileNamesTest,
    ::testing::Values(
        RosterNamesRow{"NothingToRepair", {"Roster.txt"}, {"Roster.txt"}, std::nullopt},
        RosterNamesRow{"RosterRenamed", {"Roster.txt.txt"}, {"Roster.txt"}, std::nullopt},
        RosterNamesRow{"RosterInAnyCase", {"ROSTER.TXT.TXT"}, {"Roster.txt"}, std::nullopt},
        RosterNamesRow{"ClassRenamed", {"class.txt.txt"}, {"class.txt"}, std::nullopt},
        RosterNamesRow{"BothRenamed", {"Roster.txt.txt", "class.txt.txt"}, {"Roster.txt", "class.txt"}, std::nullopt},
        // Both roster files stay, and the class file is not looked at.
        RosterNamesRow{"RosterTwice", {"roster.txt", "Roster.txt.txt", "class.txt.txt"},
                       {"Roster.txt.txt", "class.txt.txt", "roster.txt"}, kAlreadyThere},
        RosterNamesRow{"ClassTwice", {"class.txt", "class.txt.txt"}, {"class.txt", "class.txt.txt"}, kAlreadyThere}),
    [](const ::testing::TestParamInfo<RosterNamesRow>& row) { return std::string(row.param.name); });

const platform::MessageRequest kInUse{
    QStringLiteral("Your class roster appears to be incorrectly named (\u201Cclass.txt.txt\u201D or "
                   "\u201Croster.txt.txt\u201D instead of \u201Cclass.txt\u201D \r\nor \u201Croster.txt.\u201D The "
                   "software cannot rename the file properly because it is open and in use in another program. \r\n "
                   "Please close the file so that we may fix the file extension and then restart Markolin."),
    QStringLiteral("Warning!"), platform::MsgButtons::Ok, platform::MsgIcon::Critical};

struct RenameFailureRow {
    const char* name;
    // An errno value, as a failed rename would leave it.
    int error;
    platform::MessageRequest expected;
};

class RosterRenameFailureTest : public ::testing::TestWithParam<RenameFailureRow> {};

TEST_P(RosterRenameFailureTest, GivesTheFailuresMessage)
{
    EXPECT_EQ(gradebook::rosterRenameFailure(GetParam().error), GetParam().expected);
}

// EACCES, EPERM and EBUSY are all reported as a file in use. ENOSPC has no message of its own, so
// the system's text is shown and the number goes into the title. strerror answers in the local
// encoding, hence fromLocal8Bit.
INSTANTIATE_TEST_SUITE_P(
    Rows, RosterRenameFailureTest,
    ::testing::Values(RenameFailureRow{"NameTaken", EEXIST, kAlreadyThere},
                      RenameFailureRow{"AccessRefused", EACCES, kInUse}, RenameFailureRow{"NotPermitted", EPERM, kInUse},
                      RenameFailureRow{"Busy", EBUSY, kInUse},
                      RenameFailureRow{"DiskFull", ENOSPC,
                                       {QString::fromLocal8Bit(std::strerror(ENOSPC)),
                                        QStringLiteral("Error while renaming file : ") + QString::number(ENOSPC),
                                        platform::MsgButtons::Ok, platform::MsgIcon::Critical}}),
    [](const ::testing::TestParamInfo<RenameFailureRow>& row) { return std::string(row.param.name); });

TEST(FixRosterFileNames, AFolderThatRefusesTheRenameGetsTheInUseWarning)
{
    QTemporaryDir course;
    const QString file = QDir(course.path()).filePath(QStringLiteral("Roster.txt.txt"));
    testsupport::writeFile(file, "roster");
    // A rename changes the folder's entries, so the folder is what has to lose its write
    // permission; taking it from the file would not stop the rename.
    ASSERT_TRUE(QFile::setPermissions(course.path(), QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(course.path()).isWritable()) // run as root: permissions do not hold
        GTEST_SKIP() << "the folder stays writable";
    testsupport::ScriptedMessageBoxes boxes;

    // Write permission is given back straight after this call, ahead of the checks: a failing
    // ASSERT leaves the test at once, and QTemporaryDir could not then delete the file inside.
    gradebook::fixRosterFileNames(course.path(), boxes);
    (void)QFile::setPermissions(course.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), kInUse);
    // A refused rename must leave the roster under its old name, not lose it.
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
