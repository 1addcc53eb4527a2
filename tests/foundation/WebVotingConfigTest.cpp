// Where both programs and the web link find the web-voting settings file, and the user's copy
// made for a read-only installation.
#include "foundation/WebVotingConfig.h"

#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using foundation::webVotingConfigPath;

namespace {

// The three contents differ in their host, so comparing bytes tells which file a copy was made
// from.
const QByteArray kInstalled = "[WebVoting]\r\nwsHost=https://vote.example/service.php\r\n";
const QByteArray kOwnCopy = "[WebVoting]\r\nwsHost=https://own.example/service.php\r\n";
const QByteArray kUserCopy = "[WebVoting]\r\nwsHost=https://user.example/service.php\r\n";

// lstat looks at a link itself, not at its target. The mask drops the file type and keeps the
// permission bits: a regular file's 0100600 becomes 0600. If the call fails, the zeroed struct
// gives 0, which matches none of the expected modes.
mode_t webVotingConfigModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Missing parent folders are made first. A failed ASSERT leaves only this helper, not the calling
// test, and it needs the void return type.
void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A missing file and an empty one both read as an empty array, which lets a row with empty
// userCopyBytes use the same comparison as the others.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installation under <root>/prefix: the program in bin/, its shared files in
// share/zantavox/, the user's settings under <root>/config.
struct Installation {
    // The folder and all in it are deleted with this object, so each test starts from an empty
    // tree. QTemporaryDir can't be copied, hence Installation is passed by reference.
    QTemporaryDir root;
    [[nodiscard]] QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    [[nodiscard]] QString programFolder() const { return path(QStringLiteral("prefix/bin")); }
    [[nodiscard]] QString configHome() const { return path(QStringLiteral("config")); }
    [[nodiscard]] QString programCopy() const { return path(QStringLiteral("prefix/bin/Resources/web_voting_config.ini")); }
    [[nodiscard]] QString installed() const
    {
        return path(QStringLiteral("prefix/share/zantavox/Resources/web_voting_config.ini"));
    }
    [[nodiscard]] QString userFolder() const { return path(QStringLiteral("config/zantavox")); }
    [[nodiscard]] QString userCopy() const { return path(QStringLiteral("config/zantavox/web_voting_config.ini")); }
};

enum class WebVotingConfigExpected { ProgramCopy, UserCopy };

struct PlaceRow {
    const char* name;
    // Runs after bin/ has been made and before the first lookup; it puts in place whatever else
    // the row needs.
    void (*prepare)(const Installation& at);
    // When true, the lookup gets a null string as the config home, so there is no user folder to
    // fall back on.
    bool emptyConfigHome;
    WebVotingConfigExpected place;
    QByteArray userCopyBytes; // empty: no user copy may exist
};

struct Places : ::testing::Test, ::testing::WithParamInterface<PlaceRow> {
    Installation at;
};

} // namespace

TEST_P(Places, TheProgramsResourcesWhenWritableElseTheUsersCopy)
{
    const PlaceRow& row = GetParam();
    ASSERT_TRUE(QDir().mkpath(at.programFolder()));
    row.prepare(at);
    const QString home = row.emptyConfigHome ? QString() : at.configHome();

    const QString path = webVotingConfigPath(at.programFolder(), home);
    EXPECT_EQ(path, row.place == WebVotingConfigExpected::ProgramCopy ? at.programCopy() : at.userCopy());
    // The path alone doesn't show that a copy was made, so the bytes are compared too:
    // InstalledCopiedAtFirstUse expects kInstalled, UsersCopyKept expects kUserCopy although an
    // installed file is there as well.
    EXPECT_EQ(readFile(at.userCopy()), row.userCopyBytes);
    if (!row.userCopyBytes.isEmpty()) {
        // The copy and its folder belong to the user alone: no access for group or others.
        EXPECT_EQ(webVotingConfigModeOf(at.userCopy()), 0600u);
        EXPECT_EQ(webVotingConfigModeOf(at.userFolder()), 0700u);
        // Only the copy: no temporary file is left beside it.
        EXPECT_EQ(QDir(at.userFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    // Asking again gives the same place and changes nothing.
    EXPECT_EQ(webVotingConfigPath(at.programFolder(), home), path);
    EXPECT_EQ(readFile(at.userCopy()), row.userCopyBytes);
}

// The returned path needn't exist: WritableResourcesWithoutFile names the program's place and
// NothingInstalled the user's, both without a file there. A user folder that is a link, or that
// others may write to, is passed over in favour of the program's place, even though bin/Resources
// was never made in those rows.
INSTANTIATE_TEST_SUITE_P(
    Installations, Places,
    ::testing::Values(
        PlaceRow{"WritableResources",
                 [](const Installation& at) {
                     writeFile(at.programCopy(), kOwnCopy);
                     writeFile(at.installed(), kInstalled);
                 },
                 false, WebVotingConfigExpected::ProgramCopy, {}},
        PlaceRow{"WritableResourcesWithoutFile",
                 [](const Installation& at) {
                     ASSERT_TRUE(QDir().mkpath(QFileInfo(at.programCopy()).path()));
                     writeFile(at.installed(), kInstalled);
                 },
                 false, WebVotingConfigExpected::ProgramCopy, {}},
        PlaceRow{"InstalledCopiedAtFirstUse", [](const Installation& at) { writeFile(at.installed(), kInstalled); },
                 false, WebVotingConfigExpected::UserCopy, kInstalled},
        PlaceRow{"UsersCopyKept",
                 [](const Installation& at) {
                     writeFile(at.installed(), kInstalled);
                     writeFile(at.userCopy(), kUserCopy);
                     // mkpath and open take their modes from the umask, so the private modes
                     // checked later are set by hand.
                     ASSERT_EQ(::chmod(QFile::encodeName(at.userFolder()).constData(), 0700), 0);
                     ASSERT_EQ(::chmod(QFile::encodeName(at.userCopy()).constData(), 0600), 0);
                 },
                 false, WebVotingConfigExpected::UserCopy, kUserCopy},
        PlaceRow{"NothingInstalled", [](const Installation&) {}, false, WebVotingConfigExpected::UserCopy, {}},
        PlaceRow{"NoConfigHome", [](const Installation& at) { writeFile(at.installed(), kInstalled); }, true,
                 WebVotingConfigExpected::ProgramCopy, {}},
        PlaceRow{"UserFolderOthersMayWrite",
                 [](const Installation& at) {
                     writeFile(at.installed(), kInstalled);
                     ASSERT_TRUE(QDir().mkpath(at.userFolder()));
                     // Set with chmod because the umask would usually strip the write bits for
                     // group and others from a new folder.
                     ASSERT_EQ(::chmod(QFile::encodeName(at.userFolder()).constData(), 0777), 0);
                 },
                 false, WebVotingConfigExpected::ProgramCopy, {}},
        PlaceRow{"UserFolderIsALink",
                 [](const Installation& at) {
                     writeFile(at.installed(), kInstalled);
                     const QString elsewhere = at.path(QStringLiteral("elsewhere"));
                     ASSERT_TRUE(QDir().mkpath(elsewhere));
                     // The link is made inside this folder, so it has to exist first. The link
                     // itself then stands where the user folder would be, and reading the user
                     // copy through it shows that nothing was written to its target.
                     ASSERT_TRUE(QDir().mkpath(at.configHome()));
                     ASSERT_TRUE(QFile::link(elsewhere, at.userFolder()));
                 },
                 false, WebVotingConfigExpected::ProgramCopy, {}}),
    [](const ::testing::TestParamInfo<PlaceRow>& row) { return std::string(row.param.name); });

TEST(WebVotingConfigPlace, AReadOnlyProgramFolderGivesTheUserACopyOfItsOwnFile)
{
    // Permission bits don't stop root from writing, so the 0555 below would have no effect.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    Installation at;
    // Written before the folder loses its write permission. No shared file is installed, so the
    // user's copy can only come from this one.
    writeFile(at.programCopy(), kOwnCopy);
    const QString resources = QFileInfo(at.programCopy()).path();
    ASSERT_EQ(::chmod(QFile::encodeName(resources).constData(), 0555), 0);
    EXPECT_EQ(webVotingConfigPath(at.programFolder(), at.configHome()), at.userCopy());
    EXPECT_EQ(readFile(at.userCopy()), kOwnCopy);
    EXPECT_EQ(webVotingConfigModeOf(at.userCopy()), 0600u);
    // Deleting a file needs write permission on its folder; without this the temporary tree
    // couldn't be removed at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(resources).constData(), 0755), 0);
}

TEST(WebVotingConfigPlace, TheUsersConfigHomeFollowsXdgConfigHome)
{
    // The environment belongs to the whole process, so the old value is put back for later tests.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-home");
    EXPECT_EQ(foundation::userConfigHome(), QStringLiteral("/tmp/xdg-home"));
    qputenv("XDG_CONFIG_HOME", "relative/home"); // not absolute: ignored
    EXPECT_EQ(foundation::userConfigHome(), QDir::home().filePath(QStringLiteral(".config")));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(foundation::userConfigHome(), QDir::home().filePath(QStringLiteral(".config")));
    // A null array means the variable wasn't set, and the qunsetenv above has already restored
    // that state; a variable set to an empty value isn't null and is put back.
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}
