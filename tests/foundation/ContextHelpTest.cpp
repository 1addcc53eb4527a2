/*
 * Checks the way from a window's name to an opened help page: `helpmaster.ini` maps the window to
 * a page, the page is looked up in a help folder, and its address goes to the desktop.
 * `HelpInstall` builds such an installation in a temporary folder and holds a recording desktop,
 * from which the tests read what was opened. The suites vary the index file, the page it names and
 * the folders that hold the pages. Tests that open a page write all their files before they call
 * `help()`.
 */
#include "foundation/ContextHelp.h"

#include "tests/support/NamedRows.h"
#include "tests/support/RecordingDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using foundation::ContextHelp;

namespace {

// An installation: <root>/bin holds the program, <root>/share/zantavox its shared files.
struct HelpInstall {
    QTemporaryDir root;
    // What a `ContextHelp` from `help()` opens is read back from here, so the `HelpInstall` has to
    // live as long as that object is in use.
    testsupport::RecordingDesktop desktop;

    [[nodiscard]] QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    [[nodiscard]] QString programFolder() const { return path(QStringLiteral("bin")); }
    // Creates missing parent folders first, so the callers can name deep paths such as
    // `bin/Resources/helpmaster.ini` in any order. A second write to the same path replaces the
    // content.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    // The help pages under the given folder: an index page, a window's page and one in a sub-folder.
    void writePages(const QString& folder) const
    {
        // This page marks the folder as a help folder: the `HelpFolderOrder` rows show that a
        // folder without it is passed over.
        write(folder + QStringLiteral("/index.html"), "<html>index</html>");
        write(folder + QStringLiteral("/welcome.htm"), "<html>welcome</html>");
        // The capital G lets a row ask for `guide\Start.HTML` and prove that folder names are
        // matched without regard to case too.
        write(folder + QStringLiteral("/Guide/start.html"), "<html>start</html>");
    }
    [[nodiscard]] ContextHelp help() { return ContextHelp(desktop, foundation::helpFoldersFor(programFolder())); }
    [[nodiscard]] static QString url(const QString& file)
    {
        // Fully encoded, the blank in `zantavox help` becomes `%20`. The recorded addresses are
        // compared as strings, so both sides need this same form.
        return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    }
};

TEST(HelpFolders, TheShareFolderIsThatOfThePrefixAboveTheProgram)
{
    // Going up one level from `/opt/zv/bin` gives the prefix `/opt/zv`, and `share/zantavox` is
    // added to it. The program's own folder stands first.
    EXPECT_EQ(foundation::helpFoldersFor(QStringLiteral("/opt/zv/bin")),
              (foundation::HelpFolders{QStringLiteral("/opt/zv/bin"), QStringLiteral("/opt/zv/share/zantavox")}));
}

struct TopicRow {
    const char* name;
    const char* index; // helpmaster.ini; null: no file
    // The answer expected from `getHelpTopic`. A window without an entry gives the text `NULL`,
    // not a null string.
    const char* topic;
    bool opens;
};

class HelpTopics : public ::testing::TestWithParam<TopicRow> {};

TEST_P(HelpTopics, TheIndexNamesTheWindowsPage)
{
    const TopicRow& row = GetParam();
    HelpInstall install;
    // The pages exist in every row, so where nothing opens the index is the cause and not a
    // missing page.
    install.writePages(QStringLiteral("bin/zantavox help"));
    if (row.index)
        install.write(QStringLiteral("bin/Resources/helpmaster.ini"), row.index);
    ContextHelp help = install.help();

    EXPECT_EQ(help.getHelpTopic(QStringLiteral("frmWelcome")), QString::fromLatin1(row.topic));
    EXPECT_EQ(help.showContextHelp(QStringLiteral("frmWelcome")), row.opens);
    const QStringList expected{HelpInstall::url(install.path(QStringLiteral("bin/zantavox help/welcome.htm")))};
    // The list must hold exactly one address after both calls above, so `getHelpTopic` itself
    // opens nothing.
    EXPECT_EQ(install.desktop.urls(), row.opens ? expected : QStringList{});
    // The page has to reach the desktop as a URL, not through its way of opening files.
    EXPECT_TRUE(install.desktop.files().isEmpty());
}

// Section and key match in any letter case, and the value loses the blanks around it. In
// `QuotedWithBlanks` the blanks stand inside the quotes and go as well: `"  welcome.htm "` still
// gives `welcome.htm`.
INSTANTIATE_TEST_SUITE_P(
    Rows, HelpTopics,
    ::testing::Values(
        TopicRow{"Plain", "[HelpIndex]\r\nfrmCourseList=courses.htm\r\nfrmWelcome=welcome.htm\r\n", "welcome.htm", true},
        TopicRow{"TrailingLineFeeds", "[HelpIndex]\nfrmWelcome=welcome.htm\n\n", "welcome.htm", true},
        TopicRow{"TrailingBlanks", "[HelpIndex]\r\nfrmWelcome=welcome.htm   \t \r\n", "welcome.htm", true},
        TopicRow{"QuotedWithBlanks", "[HelpIndex]\r\nfrmWelcome=\"  welcome.htm \"\r\n", "welcome.htm", true},
        TopicRow{"KeyInOtherCase", "[helpindex]\r\nFRMWELCOME=welcome.htm\r\n", "welcome.htm", true},
        TopicRow{"MissingKey", "[HelpIndex]\r\nfrmCourseList=courses.htm\r\n", "NULL", false},
        TopicRow{"MissingSection", "[Other]\r\nfrmWelcome=welcome.htm\r\n", "NULL", false},
        TopicRow{"NoIndexFile", nullptr, "NULL", false}),
    [](const auto& row) { return std::string(row.param.name); });

struct PageRow {
    const char* name;
    const char* topic;   // "@OUTSIDE@" stands for the full path of a page outside the help
    const char* opened;  // relative to the help folder; null: nothing opens
};

class HelpPages : public ::testing::TestWithParam<PageRow> {};

TEST_P(HelpPages, OnlyAnHtmlPageInsideTheHelpFolderOpens)
{
    const PageRow& row = GetParam();
    HelpInstall install;
    install.writePages(QStringLiteral("bin/zantavox help"));
    install.write(QStringLiteral("bin/zantavox help/notes.txt"), "notes");
    // A real page with a page's ending, so that only its place outside the help folder can be the
    // reason to refuse it.
    install.write(QStringLiteral("bin/outside.htm"), "<html>not help</html>");
    // A folder whose name ends like a page; the ending alone must not be enough.
    QDir().mkpath(install.path(QStringLiteral("bin/zantavox help/folder.htm")));
    // Both links lie in the help folder under a page's name. `escape.htm` leads to the page
    // outside and must be refused, while `inside.htm` leads to `welcome.htm` and may open.
    QFile::link(install.path(QStringLiteral("bin/outside.htm")), install.path(QStringLiteral("bin/zantavox help/escape.htm")));
    QFile::link(install.path(QStringLiteral("bin/zantavox help/welcome.htm")),
                install.path(QStringLiteral("bin/zantavox help/inside.htm")));
    QString topic = QString::fromLatin1(row.topic);
    // The temporary folder's path is known only at run time, so the table holds a placeholder for
    // it.
    topic.replace(QStringLiteral("@OUTSIDE@"), install.path(QStringLiteral("bin/outside.htm")));
    install.write(QStringLiteral("bin/Resources/helpmaster.ini"),
                  "[HelpIndex]\r\nfrmWelcome=" + topic.toLatin1() + "\r\n");
    ContextHelp help = install.help();

    EXPECT_EQ(help.showContextHelp(QStringLiteral("frmWelcome")), row.opened != nullptr);
    if (row.opened) {
        // A link is expected under its own name: `inside.htm` opens as `inside.htm`, not as the
        // `welcome.htm` it leads to.
        const QString page = install.path(QStringLiteral("bin/zantavox help/") + QString::fromLatin1(row.opened));
        EXPECT_EQ(install.desktop.urls(), QStringList{HelpInstall::url(page)});
    } else {
        EXPECT_TRUE(install.desktop.urls().isEmpty()) << install.desktop.urls().join(u' ').toStdString();
    }
}

// Names match without regard to case, a backslash separates folders like a slash, and the address
// has the spelling on disk: `guide\Start.HTML` opens `Guide/start.html`. A `..` is refused
// wherever it stands, even in `Guide/../welcome.htm`, which would end inside the help folder.
// `welcome.htm#top` opens nothing although `welcome.htm` exists.
INSTANTIATE_TEST_SUITE_P(
    Rows, HelpPages,
    ::testing::Values(PageRow{"Page", "welcome.htm", "welcome.htm"},
                      PageRow{"PageInOtherCase", "WELCOME.HTM", "welcome.htm"},
                      PageRow{"PageInSubFolderWithBackslash", "guide\\Start.HTML", "Guide/start.html"},
                      PageRow{"LinkInsideTheFolder", "inside.htm", "inside.htm"},
                      PageRow{"ParentFolder", "../outside.htm", nullptr},
                      PageRow{"ParentFolderWithBackslash", "..\\outside.htm", nullptr},
                      PageRow{"ParentFolderAfterASubFolder", "Guide/../../outside.htm", nullptr},
                      PageRow{"ParentFolderThatComesBack", "Guide/../welcome.htm", nullptr},
                      PageRow{"AbsolutePath", "@OUTSIDE@", nullptr},
                      PageRow{"SystemFile", "/etc/passwd", nullptr},
                      PageRow{"LinkLeadingOut", "escape.htm", nullptr},
                      PageRow{"NotAPage", "notes.txt", nullptr},
                      PageRow{"FolderNamedLikeAPage", "folder.htm", nullptr},
                      PageRow{"MissingPage", "missing.htm", nullptr},
                      PageRow{"PageWithAnchor", "welcome.htm#top", nullptr},
                      PageRow{"WebAddress", "http://example.invalid/x.htm", nullptr},
                      PageRow{"Null", "NULL", nullptr},
                      PageRow{"Empty", "", nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

struct FolderRow {
    const char* name;
    bool besideProgram;     // bin/zantavox help/ with its index page
    // Goes into the same folder as `besideProgram`, whose index page would undo its effect, so no
    // row sets both.
    bool besideWithoutIndex; // bin/zantavox help/ without index.html
    bool underShare;        // share/zantavox/help/
    bool indexUnderShare;   // helpmaster.ini in share/zantavox/Resources instead of bin/Resources
    const char* opened;     // relative to the root; null: nothing opens
};

class HelpFolderOrder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(HelpFolderOrder, ThePagesBesideTheProgramComeFirstThenThoseUnderShare)
{
    const FolderRow& row = GetParam();
    HelpInstall install;
    if (row.besideProgram)
        install.writePages(QStringLiteral("bin/zantavox help"));
    if (row.besideWithoutIndex)
        install.write(QStringLiteral("bin/zantavox help/welcome.htm"), "<html>no index</html>");
    if (row.underShare)
        install.writePages(QStringLiteral("share/zantavox/help"));
    // The index file is placed independently of the pages. In the row `UnderShare` it lies beside
    // the program while the pages lie under share, and the two must still be brought together.
    install.write(row.indexUnderShare ? QStringLiteral("share/zantavox/Resources/helpmaster.ini")
                                      : QStringLiteral("bin/Resources/helpmaster.ini"),
                  "[HelpIndex]\r\nfrmWelcome=welcome.htm\r\n");
    ContextHelp help = install.help();

    EXPECT_EQ(help.showContextHelp(QStringLiteral("frmWelcome")), row.opened != nullptr);
    const QStringList expected =
        row.opened ? QStringList{HelpInstall::url(install.path(QString::fromLatin1(row.opened)))} : QStringList{};
    EXPECT_EQ(install.desktop.urls(), expected);
}

// With pages in both places those beside the program win. In `BesideWithoutIndexPage` that folder
// does hold a `welcome.htm`, but for want of `index.html` the page under share opens instead; in
// `OnlyAFolderWithoutIndexPage` there is no second place, so nothing opens.
INSTANTIATE_TEST_SUITE_P(
    Rows, HelpFolderOrder,
    ::testing::Values(FolderRow{"NoHelpFolder", false, false, false, false, nullptr},
                      FolderRow{"BesideTheProgram", true, false, false, false, "bin/zantavox help/welcome.htm"},
                      FolderRow{"UnderShare", false, false, true, false, "share/zantavox/help/welcome.htm"},
                      FolderRow{"BothPlaces", true, false, true, false, "bin/zantavox help/welcome.htm"},
                      FolderRow{"BesideWithoutIndexPage", false, true, true, false, "share/zantavox/help/welcome.htm"},
                      FolderRow{"OnlyAFolderWithoutIndexPage", false, true, false, false, nullptr},
                      FolderRow{"IndexUnderShare", false, false, true, true, "share/zantavox/help/welcome.htm"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ContextHelp, AProgramThatTakesNoPageIsReported)
{
    HelpInstall install;
    install.writePages(QStringLiteral("bin/zantavox help"));
    install.write(QStringLiteral("bin/Resources/helpmaster.ini"), "[HelpIndex]\r\nfrmWelcome=welcome.htm\r\n");
    // Makes the desktop answer that it could not open the page. `showContextHelp` has to pass this
    // on as false, and the single recorded address shows that the page was handed over once and
    // not tried again.
    install.desktop.setAnswer(false);
    ContextHelp help = install.help();

    EXPECT_FALSE(help.showContextHelp(QStringLiteral("frmWelcome")));
    EXPECT_EQ(install.desktop.urls().size(), 1);
}

} // namespace
