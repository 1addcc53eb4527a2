/*
 * Turns a window name into a local HTML page and hands it to the desktop as a URL.
 * showContextHelp() asks helpPage(), which first settles the page folder and then looks up the
 * topic in the index file. The index and the page folder are searched separately, so one may come
 * from beside the program and the other from the share folder. Files are looked up anew on each
 * call, and an empty string at any stage ends in false.
 */
#include "foundation/ContextHelp.h"

#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/Paths.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace foundation {

namespace {

const QString kHelpIndex = QStringLiteral("Resources/helpmaster.ini");
const QString kHelpSection = QStringLiteral("HelpIndex");
const QString kProgramHelpFolder = QStringLiteral("zantavox help");
const QString kShareHelpFolder = QStringLiteral("help");
const QString kHelpStartPage = QStringLiteral("index.html");

// The page a topic names inside the help folder, or empty: a relative path (either separator)
// without "..", ending in .htm or .html, that is a regular file inside the folder once every
// link is followed.
QString pageInFolder(const QString& folder, const QString& topic)
{
    // Backslashes are turned first, so the checks below also catch a leading "\" and "..\x.htm".
    QString relative = topic;
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || relative.startsWith(u'/'))
        return {};
    // Whole path parts are compared: "../x.htm" is refused, while "a..b.htm" passes.
    if (relative.split(u'/').contains(QStringLiteral("..")))
        return {};
    // The topic must end in the extension, so "x.htm#part" is refused too, as is the "NULL" of an
    // unnamed window.
    if (!relative.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive) &&
        !relative.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
        return {};
    const QString page = resolvePath(joinPath(folder, relative));
    return isCourseFile(page, folder) ? page : QString();
}

} // namespace

HelpFolders helpFoldersFor(const QString& programFolder)
{
    // With the program in /opt/z/bin this gives /opt/z/share/zantavox.
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../share/zantavox"))};
}

ContextHelp::ContextHelp(platform::Desktop& desktop, HelpFolders folders)
    : desktop_(desktop), folders_(std::move(folders))
{
}

QString ContextHelp::helpIndexPath() const
{
    const QString beside = joinPath(folders_.programFolder, kHelpIndex);
    if (fileExists(beside) || folders_.shareFolder.isEmpty())
        return beside;
    const QString shared = joinPath(folders_.shareFolder, kHelpIndex);
    return fileExists(shared) ? shared : beside;
}

QString ContextHelp::getHelpTopic(const QString& windowName) const
{
    QString topic = readIniString(kHelpSection, windowName, helpIndexPath());
    topic.remove(u'\n');
    return topic.trimmed();
}

QString ContextHelp::helpFolder() const
{
    QStringList candidates;
    if (!folders_.programFolder.isEmpty())
        candidates << joinPath(folders_.programFolder, kProgramHelpFolder);
    if (!folders_.shareFolder.isEmpty())
        candidates << joinPath(folders_.shareFolder, kShareHelpFolder);
    for (const QString& candidate : candidates) {
        const QString folder = resolvePath(candidate);
        if (fileExists(joinPath(folder, kHelpStartPage)))
            return folder;
    }
    return {};
}

QString ContextHelp::helpPage(const QString& windowName) const
{
    const QString folder = helpFolder();
    if (folder.isEmpty())
        return {};
    return pageInFolder(folder, getHelpTopic(windowName));
}

bool ContextHelp::showContextHelp(const QString& windowName)
{
    const QString page = helpPage(windowName);
    if (page.isEmpty())
        return false;
    // Full encoding keeps the URL valid when the path holds blanks: "zantavox help" becomes
    // "zantavox%20help".
    return desktop_.openUrl(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded));
}

} // namespace foundation
