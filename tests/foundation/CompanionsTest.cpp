#include "foundation/Companions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void makeFile(const QString& path, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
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
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Resources")));
    makeFile(QDir(program.path()).filePath(QString::fromLatin1(GetParam().place)), GetParam().executable);
    EXPECT_EQ(foundation::isLectorbridgeInstalled(program.path()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Places, LectorbridgeTest,
    ::testing::Values(CompanionRow{"InTheProgramFolder", "lectorbridge", true, true},
                      CompanionRow{"InResources", "Resources/lectorbridge", true, true},
                      CompanionRow{"AnyLetterCase", "Resources/LectorBridge", true, true},
                      CompanionRow{"NotExecutable", "lectorbridge", false, false},
                      CompanionRow{"TheWindowsProgram", "Lectorbridge.exe", true, false},
                      CompanionRow{"AnotherName", "lectorbridge2", true, false}),
    [](const ::testing::TestParamInfo<CompanionRow>& row) { return std::string(row.param.name); });

TEST(LectorbridgeFolderTest, AFolderOfThatNameIsNoCompanion)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("lectorbridge")));
    EXPECT_FALSE(foundation::isLectorbridgeInstalled(program.path()));
    EXPECT_FALSE(foundation::isLectorbridgeInstalled(QString()));
}

} // namespace
