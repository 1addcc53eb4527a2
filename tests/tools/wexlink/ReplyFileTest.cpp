// Where the web link may write a reply, and how it writes one.
#include "tools/wexlink/ReplyFile.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using wexlink::isPendingReplyPath;
using wexlink::writeReplyFile;

// Checks which paths isPendingReplyPath() accepts and what writeReplyFile() leaves on disk.
// ReplyFolders makes a fresh private folder for each test, with a readable sub-folder and a link
// inside it; ReplyPaths turns each row's folder word into a real path there and asks for the
// verdict. The write tests work in the private folder and look at content, mode and leftovers.
// modeOf() uses lstat, so a link is judged as itself and not by its target.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Keeps the permission, set-ID and sticky bits and drops the file type, so the result compares
    // with plain octal modes.
    return status.st_mode & 07777;
}

// A private folder as the polling program's temporary folder is (0700), a sub-folder that
// others may read, and a link to the private folder.
class ReplyFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The accepted rows depend on this: they need a folder that nobody else may read.
        ASSERT_EQ(modeOf(dir_.path()), 0700u);
        open_ = dir_.filePath(QStringLiteral("open"));
        ASSERT_TRUE(QDir().mkdir(open_));
        // mkdir() leaves the mode subject to the umask, so the open folder's mode is set outright.
        ASSERT_EQ(::chmod(QFile::encodeName(open_).constData(), 0755), 0);
        // Points back at the private folder it lies in, so a path through it ends in a folder that
        // is accepted under its own name; only the link is left to refuse.
        link_ = dir_.filePath(QStringLiteral("link"));
        ASSERT_TRUE(QFile::link(dir_.path(), link_));
    }

    [[nodiscard]] QString inPrivate(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString open_;
    QString link_;
};

struct PathRow {
    const char* name;
    // A word rather than a path for the fixture's folders, since the rows are built before any
    // temporary folder exists.
    QString folder; // "private", "open", "link", "missing", "relative" or a path
    QString fileName;
    bool accepted;
};

class ReplyPaths : public ReplyFolders, public ::testing::WithParamInterface<PathRow> {};

TEST_P(ReplyPaths, AcceptsOnlyPendingNamesInAPrivateFolder)
{
    const PathRow& row = GetParam();
    // The unclean case, open/.., leads back to the private folder, so only the form of the path
    // can refuse it.
    QString folder;
    if (row.folder == u"private")
        folder = dir_.path();
    else if (row.folder == u"open")
        folder = open_;
    else if (row.folder == u"link")
        folder = link_;
    else if (row.folder == u"missing")
        folder = dir_.filePath(QStringLiteral("gone"));
    else if (row.folder == u"unclean")
        folder = open_ + QStringLiteral("/..");
    else if (row.folder == u"relative")
        folder = QStringLiteral("zantavox-temp");
    else
        folder = row.folder;
    EXPECT_EQ(isPendingReplyPath(folder + u'/' + row.fileName), row.accepted);
}

// The folder rows all use WC1F3A.INI, which the first row accepts, so a refusal there comes from
// the folder; the name rows stay in the private folder, so there it comes from the name. Letter
// case is free, and nine hex digits are too many.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplyPaths,
    ::testing::Values(PathRow{"PendingName", QStringLiteral("private"), QStringLiteral("WC1F3A.INI"), true},
                      PathRow{"LowerCaseName", QStringLiteral("private"), QStringLiteral("wc1f3a.ini"), true},
                      PathRow{"NoDigits", QStringLiteral("private"), QStringLiteral("WC.INI"), false},
                      PathRow{"NotHex", QStringLiteral("private"), QStringLiteral("WCX1.INI"), false},
                      PathRow{"TooManyDigits", QStringLiteral("private"), QStringLiteral("WC123456789.INI"), false},
                      PathRow{"TmpName", QStringLiteral("private"), QStringLiteral("WC1F3A.TMP"), false},
                      PathRow{"OtherPrefix", QStringLiteral("private"), QStringLiteral("ZV1F3A.INI"), false},
                      PathRow{"SettingsFileName", QStringLiteral("private"),
                              QStringLiteral("web_voting_config.ini"), false},
                      PathRow{"FolderOthersMayRead", QStringLiteral("open"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"FolderIsALink", QStringLiteral("link"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"FolderMissing", QStringLiteral("missing"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"PathNotClean", QStringLiteral("unclean"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"PathRelative", QStringLiteral("relative"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"SharedTempFolder", QStringLiteral("/tmp"), QStringLiteral("WC1F3A.INI"), false},
                      PathRow{"RootFolder", QStringLiteral(""), QStringLiteral("WC1F3A.INI"), false}),
    [](const ::testing::TestParamInfo<PathRow>& row) { return std::string(row.param.name); });

// The listing at the end asks for hidden files too, so a leftover temporary file with a dot name
// would also show up.
TEST_F(ReplyFolders, WritesTheReplyWholeForTheUserOnly)
{
    const QString path = inPrivate(QStringLiteral("WC2B.INI"));
    const QByteArray reply = "[Vote]\r\nStatus=TRUE\r\n\r\n";
    const foundation::FileResult written = writeReplyFile(path, reply);
    ASSERT_TRUE(written.ok) << written.error.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), reply);
    EXPECT_EQ(modeOf(path), 0600u);
    // Only the reply is left: the temporary file it was written through has become it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("WC2B.INI")});
}

TEST_F(ReplyFolders, ReplacesALinkAtThePathWithoutWritingThroughIt)
{
    const QString target = open_ + QStringLiteral("/victim.txt");
    {
        // The inner scope closes the file, so its content is written out before the reply is.
        QFile victim(target);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("untouched");
    }
    const QString path = inPrivate(QStringLiteral("WC3C.INI"));
    ASSERT_TRUE(QFile::link(target, path));

    ASSERT_TRUE(writeReplyFile(path, "reply").ok);

    EXPECT_FALSE(QFileInfo(path).isSymLink());
    // As modeOf() does not follow links, 0600 is the mode of the new file standing in the link's
    // place.
    EXPECT_EQ(modeOf(path), 0600u);
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "untouched");
}

} // namespace
