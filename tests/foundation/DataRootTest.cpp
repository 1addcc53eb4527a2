/*
 * Checks the rule that picks the folder for the courses. A row sets up a program folder, its
 * permissions and a set of environment variables, then compares `dataRoot` with the one folder
 * that should win. The order that results is the override variable, a writable program folder with
 * a Classes folder, `XDG_DATA_HOME`, and last `.local/share` under the home folder. Variables are
 * served from a `QHash` through a function, so no test has to change the environment of the
 * process. A separate test covers the developer's folder, which counts only in debug mode.
 */
#include "foundation/DataRoot.h"

#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using foundation::DataRootEnvironment;

// What stands beside the program under the name Classes: nothing, a folder, a folder in lower
// case, or a plain file.
enum class ProgramFolder { Bare, WithClasses, WithClassesInLowerCase, WithAClassesFile };
// The folder that should win. Its enumerator `ProgramFolder` does not clash with the enum above,
// as both enums are scoped.
enum class Expected { Override, XdgDataHome, HomeLocalShare, ProgramFolder };

struct DataRootRow {
    std::string name;
    bool overrideSet;
    // "absolute", "relative" or "" (not set).
    QString xdgDataHome;
    ProgramFolder program;
    bool programWritable;
    Expected expected;
};

class DataRootRule : public ::testing::TestWithParam<DataRootRow> {
protected:
    // The temporary folder is deleted after this, when the fixture is destroyed. Without the write
    // bit a Classes folder inside could not be removed, so the bit comes back first, also after a
    // skipped or failed row.
    void TearDown() override
    {
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir program;
    QTemporaryDir home;
    QTemporaryDir xdg;
    QTemporaryDir elsewhere;
};

TEST_P(DataRootRule, PicksTheFolderThatHoldsTheCourses)
{
    const DataRootRow& row = GetParam();
    // HOME is set in every row, so `.local/share` is there to fall back on.
    QHash<QString, QString> environment{{QStringLiteral("HOME"), home.path()}};
    if (row.overrideSet)
        environment.insert(DataRootEnvironment::kDataRootVariable, elsewhere.path());
    if (row.xdgDataHome == QStringLiteral("absolute"))
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdg.path());
    else if (row.xdgDataHome == QStringLiteral("relative"))
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("share"));
    switch (row.program) {
    case ProgramFolder::Bare:
        break;
    case ProgramFolder::WithClasses:
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Classes")));
        break;
    case ProgramFolder::WithClassesInLowerCase:
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("classes")));
        break;
    // The braces give `file` a scope of its own within the switch; its destructor closes the file.
    case ProgramFolder::WithAClassesFile: {
        QFile file(QDir(program.path()).filePath(QStringLiteral("Classes")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        break;
    }
    }
    // Has to come after the switch, since nothing could be created in the folder once the write
    // bit is gone.
    if (!row.programWritable) {
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Permission bits do not hold back the superuser. The folder would still count as writable
        // and the row would test the wrong case, so it is skipped.
        if (QFileInfo(program.path()).isWritable())
            GTEST_SKIP() << "the superuser writes into any folder";
    }
    // A name that is not in the hash gives a null string, which is how an unset variable looks to
    // the rule.
    const auto value = [&environment](const QString& name) { return environment.value(name); };

    const DataRootEnvironment rule{.programFolder = program.path(),
                                   .userDataFolder = foundation::userDataHome(value),
                                   .environmentValue = value};

    QString expected;
    switch (row.expected) {
    case Expected::Override:
        expected = elsewhere.path();
        break;
    case Expected::XdgDataHome:
        expected = QDir(xdg.path()).filePath(QStringLiteral("zantavox"));
        break;
    case Expected::HomeLocalShare:
        expected = QDir(home.path()).filePath(QStringLiteral(".local/share/zantavox"));
        break;
    case Expected::ProgramFolder:
        expected = program.path();
        break;
    }
    // Both sides are cleaned, so a doubled or trailing slash makes no difference. The argument
    // false means no debug mode.
    EXPECT_EQ(QDir::cleanPath(rule.dataRoot(false)), QDir::cleanPath(expected));
}

// A Classes folder counts only if the program folder can be written: the same setup gives the
// program folder when writable and `XDG_DATA_HOME` when not. A relative `XDG_DATA_HOME` is treated
// as if it were not set.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataRootRule,
    ::testing::Values(
        // A build folder: no Classes/ beside the program, so the courses never land in it.
        DataRootRow{"BuildFolderGoesToXdgDataHome", false, "absolute", ProgramFolder::Bare, true, Expected::XdgDataHome},
        DataRootRow{"BuildFolderWithoutXdgGoesToLocalShare", false, "", ProgramFolder::Bare, true,
                    Expected::HomeLocalShare},
        DataRootRow{"ARelativeXdgDataHomeIsIgnored", false, "relative", ProgramFolder::Bare, true,
                    Expected::HomeLocalShare},
        DataRootRow{"ReadOnlyProgramFolderGoesToXdgDataHome", false, "absolute", ProgramFolder::Bare, false,
                    Expected::XdgDataHome},
        // An installation that keeps its courses beside the program.
        DataRootRow{"ProgramFolderWithClassesKeepsThem", false, "absolute", ProgramFolder::WithClasses, true,
                    Expected::ProgramFolder},
        DataRootRow{"ProgramFolderWithClassesWithoutXdg", false, "", ProgramFolder::WithClasses, true,
                    Expected::ProgramFolder},
        DataRootRow{"ClassesInAnotherLetterCaseCounts", false, "absolute", ProgramFolder::WithClassesInLowerCase, true,
                    Expected::ProgramFolder},
        DataRootRow{"AFileNamedClassesDoesNotCount", false, "absolute", ProgramFolder::WithAClassesFile, true,
                    Expected::XdgDataHome},
        DataRootRow{"ReadOnlyProgramFolderWithClassesCannotKeepThem", false, "absolute", ProgramFolder::WithClasses,
                    false, Expected::XdgDataHome},
        DataRootRow{"ReadOnlyProgramFolderWithClassesWithoutXdg", false, "", ProgramFolder::WithClasses, false,
                    Expected::HomeLocalShare},
        // The override wins over every other rule.
        DataRootRow{"OverrideWinsOverABuildFolder", true, "absolute", ProgramFolder::Bare, true, Expected::Override},
        DataRootRow{"OverrideWinsOverProgramClasses", true, "", ProgramFolder::WithClasses, true, Expected::Override},
        DataRootRow{"OverrideWinsOverAReadOnlyProgramFolder", true, "absolute", ProgramFolder::WithClasses, false,
                    Expected::Override}),
    [](const ::testing::TestParamInfo<DataRootRow>& row) { return row.param.name; });

TEST(DataRootDebug, TheDeveloperRootWinsUnderDebugOnly)
{
    QTemporaryDir program;
    QTemporaryDir developer;
    QTemporaryDir elsewhere;
    // Both variables stay set for both calls, so the debug flag alone decides between them.
    const QHash<QString, QString> environment{
        {DataRootEnvironment::kDeveloperDataRootVariable, developer.path()},
        {DataRootEnvironment::kDataRootVariable, elsewhere.path()}};
    const DataRootEnvironment rule{.programFolder = program.path(),
                                   .userDataFolder = QStringLiteral("/nowhere"),
                                   .environmentValue = [&](const QString& name) { return environment.value(name); }};
    EXPECT_EQ(rule.dataRoot(true), developer.path());
    EXPECT_EQ(rule.dataRoot(false), elsewhere.path());
}

} // namespace
