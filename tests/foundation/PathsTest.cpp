#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using foundation::joinPath;
using foundation::resolvePath;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ResolvePath, MatchesEachComponentWithoutLetterCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Classes/Bio 1/SessionData"));
    touch(dir.filePath(QStringLiteral("Classes/Bio 1/SessionData/Config.CSV")));

    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("classes/BIO 1/sessiondata/config.csv"))),
              dir.filePath(QStringLiteral("Classes/Bio 1/SessionData/Config.CSV")));
}

TEST(ResolvePath, KeepsTheGivenSpellingFromTheFirstMissingComponentOn)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Classes"));
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("CLASSES/New Course/SessionData"))),
              dir.filePath(QStringLiteral("Classes/New Course/SessionData")));
}

TEST(ResolvePath, PrefersTheExactSpellingWhenBothExist)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.txt")));
    touch(dir.filePath(QStringLiteral("A.TXT")));
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("A.TXT"))), dir.filePath(QStringLiteral("A.TXT")));
    EXPECT_EQ(resolvePath(dir.filePath(QStringLiteral("a.Txt"))), dir.filePath(QStringLiteral("A.TXT")));
}

TEST(JoinPath, TakesEitherSeparatorInTheRelativePart)
{
    EXPECT_EQ(joinPath(QStringLiteral("/data/Classes/Bio"), QStringLiteral("SessionData\\L2609140930.csv")),
              QStringLiteral("/data/Classes/Bio/SessionData/L2609140930.csv"));
    EXPECT_EQ(joinPath(QStringLiteral("/data"), QStringLiteral("/x/y")), QStringLiteral("/data/x/y"));
}
