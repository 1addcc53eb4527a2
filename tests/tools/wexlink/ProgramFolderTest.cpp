// The programs as this build folder holds them: each finds its companions and the settings it
// reads from its own place, as an installed copy finds them in its bin/ folder.
#include "foundation/Companions.h"
#include "foundation/ContextHelp.h"
#include "foundation/WebVotingConfig.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString folderOf(const char* program)
{
    return QFileInfo(QString::fromLocal8Bit(program)).absolutePath();
}

TEST(ProgramFolder, ThePollingProgramFindsTheWebLinkItsBuildMade)
{
    const QString wexlink = QFileInfo(QStringLiteral(ZV_WEXLINK)).absoluteFilePath();
    ASSERT_TRUE(QFileInfo(wexlink).isExecutable()) << wexlink.toStdString();

    EXPECT_EQ(foundation::wexlinkPath(folderOf(ZV_POLLING_PROGRAM)), wexlink)
        << "the polling program looks in " << folderOf(ZV_POLLING_PROGRAM).toStdString();
}

struct ReaderRow {
    const char* name;
    const char* program; // a built program that reads the polling program's Resources/
};

class ProgramFolderReaders : public ::testing::TestWithParam<ReaderRow> {};

// The web link and the gradebook read the web-voting settings file and the help index of the
// Resources/ beside them: the link must send with the address and account the polling program
// keeps there, and the gradebook sync with them.
TEST_P(ProgramFolderReaders, LieBesideThePollingProgram)
{
    const QString polling = folderOf(ZV_POLLING_PROGRAM);
    const QString reader = folderOf(GetParam().program);

    EXPECT_EQ(reader, polling);
    EXPECT_EQ(foundation::helpFoldersFor(reader), foundation::helpFoldersFor(polling));
    EXPECT_EQ(foundation::webVotingConfigPath(reader, QString()), foundation::webVotingConfigPath(polling, QString()));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFolderReaders,
                         ::testing::Values(ReaderRow{"WebLink", ZV_WEXLINK}, ReaderRow{"Gradebook", ZV_GRADEBOOK_PROGRAM}),
                         [](const ::testing::TestParamInfo<ReaderRow>& row) { return std::string(row.param.name); });

} // namespace
