/*
 * Exercises the foundation helpers for files, folders and short texts against real temporary
 * directories. The file queries and folder creation share a fixture that is laid out anew for each
 * test; the tests for temporary names, text writing and drive space make their own folder, and the
 * text helpers run from plain tables. Failures are expected as return values: false, a FileResult
 * with an error text, or a record left as it was.
 */
#include "foundation/FileHelpers.h"

#include "platform/TempFolder.h"

#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;
using foundation::createFolderPath;
using foundation::cutAtNul;
using foundation::DriveSpaceInfo;
using foundation::ensureFolderExists;
using foundation::fileExists;
using foundation::FileResult;
using foundation::getProgramDriveSpace;
using foundation::isDirectory;
using foundation::lastPathElement;
using foundation::makeTempFileName;
using foundation::textBeforeParen;
using foundation::writeTextFile;

namespace {

// A folder holding SessionData/ and Config.csv (with text) and Empty.csv (empty).
class CourseFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-built folder.
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("SessionData")));
        writeFile(path("Config.csv"), "\"CourseName\",\"Physics\",\"\"\r\n");
        writeFile(path("Empty.csv"), QByteArray());
    }
    // This joins names without looking at the disk, so it also serves for entries that do not
    // exist.
    QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(CourseFiles, FileExistsForFilesOnly)
{
    // "config.CSV" must find Config.csv even on a file system that tells letter case apart. A file
    // of zero bytes counts as existing, a folder does not count as a file.
    const struct {
        const char* path;
        bool expected;
    } rows[] = {{"Config.csv", true},  {"config.CSV", true},   {"Empty.csv", true},
                {"SessionData", false}, {"Missing.csv", false}, {"Missing/Config.csv", false}};
    for (const auto& row : rows)
        EXPECT_EQ(fileExists(path(row.path)), row.expected) << row.path;
    // path() would put the temporary directory in front, so the null path is passed directly.
    EXPECT_FALSE(fileExists(QString()));
}

TEST_F(CourseFiles, IsDirectoryForFoldersOnly)
{
    const struct {
        const char* path;
        bool expected;
    } rows[] = {{"SessionData", true}, {"SESSIONDATA", true}, {"SessionData/", true},
                {"Config.csv", false}, {"Missing", false}};
    for (const auto& row : rows)
        EXPECT_EQ(isDirectory(path(row.path)), row.expected) << row.path;
    EXPECT_FALSE(isDirectory(QString()));
}

TEST_F(CourseFiles, CreateFolderPathMakesEveryMissingFolder)
{
    // Neither Reports nor Images exists yet, so each call has to make three levels, and the second
    // path also ends in a separator.
    for (const char* relative : {"Reports/2024/Spring", "Images/2024/Spring/"}) {
        EXPECT_TRUE(createFolderPath(path(relative))) << relative;
        EXPECT_TRUE(QFileInfo(path(relative)).isDir()) << relative;
    }
    // The same folder asked for again, with or without a final separator.
    EXPECT_TRUE(createFolderPath(path("Reports/2024/Spring/")));
    // A folder that is already there counts as success, not as a failure to create it.
    EXPECT_TRUE(ensureFolderExists(path("Images/2024/Spring")));
}

TEST_F(CourseFiles, CreateFolderPathUsesAFolderOfAnotherLetterCase)
{
    // SessionData is matched without regard to case, and just Logs is new below it.
    EXPECT_TRUE(createFolderPath(path("sessiondata/Logs")));
    EXPECT_TRUE(QFileInfo(path("SessionData/Logs")).isDir());
    // No second folder in the asked spelling may appear beside the existing one.
    EXPECT_FALSE(QFileInfo::exists(path("sessiondata")));
}

TEST_F(CourseFiles, CreateFolderPathFailsWhereAFileStands)
{
    // A file in the middle of the path and a file at its end both block creation, and an empty
    // path is refused too.
    EXPECT_FALSE(createFolderPath(path("Config.csv/Sub")));
    EXPECT_FALSE(createFolderPath(path("Config.csv")));
    EXPECT_FALSE(createFolderPath(QString()));
}

TEST(MakeTempFileName, MakesDistinctEmptyFilesInThePrivateFolder)
{
    platform::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = makeTempFileName(folder, QStringLiteral("ZVWeb"));
    // The first file still exists at this point, so the same prefix has to lead to another name.
    const QString second = makeTempFileName(folder, QStringLiteral("ZVWeb"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);

    // Three characters of the prefix are kept, so "ZVWeb" gives ZVW, followed by one to four
    // upper-case hex digits and .TMP.
    const QRegularExpression form(QStringLiteral("^ZVW[0-9A-F]{1,4}\\.TMP$"));
    for (const QString& name : {first, second}) {
        const QFileInfo info(name);
        // The file itself is created, not just its name, which keeps the name taken until the
        // caller writes to it.
        EXPECT_TRUE(info.isFile()) << name.toStdString();
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        EXPECT_TRUE(form.match(info.fileName()).hasMatch()) << name.toStdString();
    }
}

TEST(MakeTempFileName, KeepsEveryNameInsideThePrivateFolder)
{
    platform::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Prefixes with separators, with no characters and with fewer than three. If "../x" were
    // joined as it stands, the file would land in the parent folder, which the comparison of
    // absolute paths below would show.
    for (const QString& prefix : {QStringLiteral("../x"), QStringLiteral("/"), QString(), QStringLiteral("ab")}) {
        const QString name = makeTempFileName(folder, prefix);
        ASSERT_FALSE(name.isEmpty()) << prefix.toStdString();
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(folder.path()).absoluteFilePath())
            << prefix.toStdString();
        EXPECT_TRUE(QFileInfo(name).isFile());
    }
}

TEST(WriteTextFile, WritesWindows1252WithCrLf)
{
    // One CR LF is added after the text, even an empty one, and line breaks inside it stay as they
    // are. In Windows-1252 é is E9 and the euro sign 80; a character without a code there becomes
    // a question mark. The euro literal is split so that the 5 is not read as part of the hex
    // escape.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } rows[] = {
        {"Plain", QStringLiteral("Physics"), "Physics\r\n"},
        {"Empty", QString(), "\r\n"},
        {"Accents", QStringLiteral("Caf\u00E9 \u20AC5"), "Caf\xE9 \x80" "5\r\n"},
        {"OutsideTheCodePage", QStringLiteral("\u4E2D"), "?\r\n"},
        {"InnerLinesKept", QStringLiteral("a\r\nb"), "a\r\nb\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    writeFile(path, QByteArray(500, 'o')); // a longer old file leaves nothing behind
    for (const auto& row : rows) {
        const FileResult result = writeTextFile(path, row.text);
        ASSERT_TRUE(result.ok) << row.name;
        // All rows write to the same path, so each must fully replace the one before. The first
        // leaves 9 bytes where 500 stood.
        EXPECT_EQ(readFile(path), row.bytes) << row.name;
    }
    // The target is the sole file left, so a helper file used while writing would have to be gone
    // by now.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

TEST(WriteTextFile, ReportsAMissingFolder)
{
    QTemporaryDir dir;
    // The parent folder does not exist, and writing is expected to fail with an explanation and
    // not to create it.
    const FileResult result = writeTextFile(dir.filePath(QStringLiteral("missing/out.txt")), QStringLiteral("x"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(GetProgramDriveSpace, FillsTheRecordFromTheFileSystem)
{
    QTemporaryDir dir;
    DriveSpaceInfo info;
    getProgramDriveSpace(dir.path(), info);
    // The sector size is expected to be 512 whatever the file system; the other values are checked
    // by range or against each other, since they depend on the machine.
    EXPECT_EQ(info.bytesPerSector, 512);
    EXPECT_GE(info.sectorsPerCluster, 1);
    EXPECT_GE(info.totalClusters, info.freeClusters);
    EXPECT_GT(info.totalClusters, 0);
    // The factors are converted before they are multiplied, so the product for a large drive
    // cannot overflow an integer type.
    EXPECT_DOUBLE_EQ(info.freeBytes,
                     double(info.freeClusters) * double(info.sectorsPerCluster) * double(info.bytesPerSector));
}

TEST(GetProgramDriveSpace, AFailedQueryKeepsTheRecord)
{
    QTemporaryDir dir;
    // The values agree with each other, as in a filled record: 8 × 512 × 1000 is 4'096'000.
    const DriveSpaceInfo before{8, 512, 1000, 2000, 4'096'000.0};
    for (const QString& folder : {dir.filePath(QStringLiteral("no/such/folder")), QString()}) {
        // A new copy for each folder, so a change made by one failed query cannot carry over into
        // the next check.
        DriveSpaceInfo info = before;
        getProgramDriveSpace(folder, info);
        EXPECT_EQ(info, before) << folder.toStdString();
    }
}

TEST(TextHelpers, lastPathElement)
{
    // Both slash kinds separate, and whichever comes last decides: "a\b/ c " gives " c " with its
    // blanks kept. A text that ends in a separator has an empty last element.
    const struct {
        QString text;
        QString expected;
    } rows[] = {
        {QStringLiteral("/srv/zantavox/Classes/Physics 101"), QStringLiteral("Physics 101")},
        {QStringLiteral("C:\\Zantavox\\Classes\\Physics 101"), QStringLiteral("Physics 101")},
        {QStringLiteral("/srv/zantavox/Classes/"), QString()},
        {QStringLiteral("C:\\Zantavox\\Classes\\"), QString()},
        {QStringLiteral("Physics 101"), QStringLiteral("Physics 101")},
        {QStringLiteral("a\\b/ c "), QStringLiteral(" c ")},
        {QString(), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lastPathElement(row.text), row.expected) << row.text.toStdString();
}

TEST(TextHelpers, cutAtNul)
{
    // The cut is at the first NUL and drops the padding behind it. The NUL is added as QChar(0) to
    // build a string that really contains one.
    const struct {
        QString text;
        QString expected;
    } rows[] = {
        {QStringLiteral("C:\\Temp\\ZVW1A.TMP") + QChar(0) + QStringLiteral("   "), QStringLiteral("C:\\Temp\\ZVW1A.TMP")},
        {QStringLiteral("no nul"), QStringLiteral("no nul")},
        {QString(QChar(0)) + QStringLiteral("after"), QString()},
        {QString(), QString()},
    };
    // A null QString compares equal to an empty one, so the rows that expect QString() accept
    // either.
    for (const auto& row : rows)
        EXPECT_EQ(cutAtNul(row.text), row.expected) << row.text.toStdString();
}

TEST(TextHelpers, textBeforeParen)
{
    // The cut is at the first parenthesis and the rest is trimmed, but at least two characters
    // must stand before it. "AB(x)" has it at index 2 and gives "AB"; "A(Doe)" has it at index 1
    // and stays whole. In "x (a) (b)" the blank counts, so the index is 2 and the result "x".
    const struct {
        QString text;
        QString expected;
    } rows[] = {
        {QStringLiteral("S1234 (Doe, Jane)"), QStringLiteral("S1234")},
        {QStringLiteral("  42  (Roe, Rick)"), QStringLiteral("42")},
        {QStringLiteral("AB(x)"), QStringLiteral("AB")},
        {QStringLiteral("(Doe, Jane)"), QStringLiteral("(Doe, Jane)")},
        {QStringLiteral("A(Doe)"), QStringLiteral("A(Doe)")},
        {QStringLiteral("S1234"), QStringLiteral("S1234")},
        {QStringLiteral("x (a) (b)"), QStringLiteral("x")},
        {QString(), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(textBeforeParen(row.text), row.expected) << row.text.toStdString();
}
