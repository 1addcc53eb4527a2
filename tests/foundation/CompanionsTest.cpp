/*
 * Checks the lookup of the lectorbridge program against real folders: a test builds a temporary
 * program folder, fills it through `makeFile` and asks `foundation` for a yes or no or for a path.
 * The files are empty and are not run, so only name, place, file type and permission bits can
 * decide the answer. Two table-driven suites cover the program alone and the program with its
 * settings file, and two plain tests cover the letter case of the Resources folder and a folder
 * that bears the program's name.
 */
#include "foundation/Companions.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The parent folder must exist already, because `QFile` creates no folders. A failed `ASSERT_TRUE`
// leaves only this helper; the calling test is marked as failed but runs on.
void makeFile(const QString& path, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // `setPermissions` replaces the whole set of bits, so whatever the umask granted to group and
    // others is gone and the owner's execute bit alone tells the two kinds of file apart.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    ASSERT_TRUE(file.setPermissions(permissions));
}

struct CompanionRow {
    const char* name;
    const char* place; // relative to the program folder
    bool executable;
    bool found;
};

class LectorbridgeTest : public ::testing::TestWithParam<CompanionRow> {};

TEST_P(LectorbridgeTest, IsTheExecutableInTheProgramFolderOrItsResources)
{
    QTemporaryDir program;
    // Made for every row, since `makeFile` could not write `Resources/lectorbridge` without it.
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Resources")));
    makeFile(QDir(program.path()).filePath(QString::fromLatin1(GetParam().place)), GetParam().executable);
    EXPECT_EQ(foundation::isLectorbridgeInstalled(program.path()), GetParam().found);
}

// The last two rows carry the execute bit and still must not count: the name has to match as a
// whole, without an added `.exe` or a trailing `2`.
INSTANTIATE_TEST_SUITE_P(
    Places, LectorbridgeTest,
    ::testing::Values(CompanionRow{"InTheProgramFolder", "lectorbridge", true, true},
                      CompanionRow{"InResources", "Resources/lectorbridge", true, true},
                      CompanionRow{"AnyLetterCase", "Resources/LectorBridge", true, true},
                      CompanionRow{"NotExecutable", "lectorbridge", false, false},
                      CompanionRow{"TheWindowsProgram", "Lectorbridge.exe", true, false},
                      CompanionRow{"AnotherName", "lectorbridge2", true, false}),
    [](const ::testing::TestParamInfo<CompanionRow>& row) { return std::string(row.param.name); });

struct SettingsRow {
    const char* name;
    QList<const char*> programs; // executables, relative to the program folder
    QList<const char*> settings; // settings files
    const char* found;           // the path lectorbridgePath gives with its settings file; "" none
};

class LectorbridgeSettingsTest : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(LectorbridgeSettingsTest, SomeCallersNeedTheSettingsFileBesideTheProgram)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Resources")));
    for (const char* place : GetParam().programs)
        makeFile(QDir(program.path()).filePath(QString::fromLatin1(place)), true);
    for (const char* place : GetParam().settings)
        makeFile(QDir(program.path()).filePath(QString::fromLatin1(place)), false);
    const QString found = QString::fromLatin1(GetParam().found);
    // The expected path keeps the spelling of the row, so for `Resources/LectorBridge` the lookup
    // has to return the name as it stands on disk, not the one it searched for. A null and an
    // empty `QString` compare equal, so either passes for "none".
    EXPECT_EQ(foundation::lectorbridgePath(program.path(), foundation::LectorbridgeFiles::ProgramAndSettings),
              found.isEmpty() ? QString() : QDir(program.path()).filePath(found));
}

// Program and settings file must share one folder, which is why `ApartInTwoFolders` finds nothing.
// In `OnlyResourcesComplete` the program folder has a `lectorbridge` without settings; the lookup
// must pass over it and go on to Resources rather than stop at the first program.
INSTANTIATE_TEST_SUITE_P(
    Places, LectorbridgeSettingsTest,
    ::testing::Values(SettingsRow{"BothInTheProgramFolder", {"lectorbridge"}, {"Lectorbridge.xml"}, "lectorbridge"},
                      SettingsRow{"BothInResourcesAnyCase", {"Resources/LectorBridge"}, {"Resources/lectorbridge.XML"},
                                  "Resources/LectorBridge"},
                      SettingsRow{"ProgramAlone", {"lectorbridge"}, {}, ""},
                      SettingsRow{"SettingsAlone", {}, {"Lectorbridge.xml"}, ""},
                      SettingsRow{"ApartInTwoFolders", {"lectorbridge"}, {"Resources/Lectorbridge.xml"}, ""},
                      SettingsRow{"OnlyResourcesComplete", {"lectorbridge", "Resources/lectorbridge"},
                                  {"Resources/Lectorbridge.xml"}, "Resources/lectorbridge"}),
    [](const ::testing::TestParamInfo<SettingsRow>& row) { return std::string(row.param.name); });

TEST(LectorbridgeResourcesTest, TheResourcesFolderIsFoundInAnyLetterCase)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("resources")));
    makeFile(QDir(program.path()).filePath(QStringLiteral("resources/lectorbridge")), true);
    // Without the second argument no settings file is asked for: there is none here, and the path
    // is still found.
    EXPECT_EQ(foundation::lectorbridgePath(program.path()), QDir(program.path()).filePath(QStringLiteral("resources/lectorbridge")));
}

TEST(LectorbridgeFolderTest, AFolderOfThatNameIsNoCompanion)
{
    QTemporaryDir program;
    // Folders normally carry the execute bit too, as the right to enter them, so a test of that
    // bit alone would take this one for the program.
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("lectorbridge")));
    EXPECT_FALSE(foundation::isLectorbridgeInstalled(program.path()));
    // An empty program folder has to give false as well; `QDir` reads an empty path as the current
    // folder.
    EXPECT_FALSE(foundation::isLectorbridgeInstalled(QString()));
}

} // namespace
