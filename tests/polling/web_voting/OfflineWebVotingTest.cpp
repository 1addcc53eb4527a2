/*
 * Runs trimWebLog on real files in a temporary folder, which is removed with its contents when
 * each test ends. One parameterised test covers the size limit, the other a missing log and a
 * symbolic link.
 */
#include "polling/web_voting/OfflineWebVoting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Resizing sets the length without writing any content. A failed ASSERT returns from this helper
// only, and the calling test runs on.
void writeBytes(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

struct TrimRow {
    const char* name;
    qint64 size;
    bool deleted;
};

class TrimWebLogTest : public ::testing::TestWithParam<TrimRow> {};

TEST_P(TrimWebLogTest, DeletesTheLogOnlyFromItsLimitOn)
{
    QTemporaryDir folder;
    const QString log = QDir(folder.path()).filePath(QStringLiteral("orbelalog.txt"));
    writeBytes(log, GetParam().size);
    polling::OfflineWebVoting web;
    web.trimWebLog(log);
    EXPECT_EQ(!QFileInfo::exists(log), GetParam().deleted);
}

// The two middle rows are one byte apart and pin the limit: 1,999,000 bytes stay, 1,999,001 are
// deleted.
INSTANTIATE_TEST_SUITE_P(Sizes, TrimWebLogTest,
                         ::testing::Values(TrimRow{"Empty", 0, false}, TrimRow{"JustUnder", 1'999'000, false},
                                           TrimRow{"AtTheLimit", 1'999'001, true},
                                           TrimRow{"Above", 2'500'000, true}),
                         [](const ::testing::TestParamInfo<TrimRow>& row) { return std::string(row.param.name); });

TEST(TrimWebLogErrorsTest, AMissingLogAndALinkedOneAreLeftAlone)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    polling::OfflineWebVoting web;
    web.trimWebLog(dir.filePath(QStringLiteral("orbelalog.txt"))); // nothing there: no error

    // A link by the log's name that leads to a large file elsewhere: neither is touched.
    const QString elsewhere = dir.filePath(QStringLiteral("precious.bin"));
    // Well above the limit, so the size alone would call for deletion if the link were followed.
    writeBytes(elsewhere, 3'000'000);
    const QString link = dir.filePath(QStringLiteral("orbelalog.txt"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    web.trimWebLog(link);
    // Asks about the link itself, whereas exists() on a link reports on its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

} // namespace
