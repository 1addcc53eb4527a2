/*
 * Finds companion executables on disk relative to the running program's folder. One of them is
 * looked for there and then in the Resources subfolder, with a directory listing compared without
 * letter case; the other must match one exact name. An empty result means not installed.
 */
#include "foundation/Companions.h"

#include "foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace foundation {

namespace {

// The first regular file in the folder with that name in any letter case (executable when
// asked), or "".
QString fileIn(const QDir& dir, QLatin1String name, bool executable)
{
    // The listing is sorted by name, so the pick is repeatable when two files differ only in
    // letter case.
    const QDir::Filters filters = executable ? QDir::Files | QDir::Executable : QDir::Files;
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0 && entry.isFile())
            return entry.absoluteFilePath();
    }
    return {};
}

QString executableIn(const QString& folder, LectorbridgeFiles files)
{
    const QDir dir(folder);
    QString program = fileIn(dir, QLatin1String("lectorbridge"), true);
    if (program.isEmpty() || files == LectorbridgeFiles::Program)
        return program;
    // A program without its settings file counts as empty here, which sends lectorbridgePath() on
    // to Resources.
    return fileIn(dir, QLatin1String("lectorbridge.xml"), false).isEmpty() ? QString() : program;
}

} // namespace

QString lectorbridgePath(const QString& programFolder, LectorbridgeFiles files)
{
    // An empty folder must stop here, since QDir reads an empty path as the current directory.
    if (programFolder.isEmpty())
        return {};
    if (QString path = executableIn(programFolder, files); !path.isEmpty())
        return path;
    return executableIn(resolvePath(joinPath(programFolder, QStringLiteral("Resources"))), files);
}

bool isLectorbridgeInstalled(const QString& programFolder, LectorbridgeFiles files)
{
    return !lectorbridgePath(programFolder, files).isEmpty();
}

QString wexlinkPath(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    const QFileInfo info(QDir(programFolder).filePath(QStringLiteral("wexlink")));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace foundation
