#include "foundation/Companions.h"

#include <QDir>
#include <QFileInfo>

namespace foundation {

namespace {

// The first executable regular file in the folder whose name is "lectorbridge" in any case.
QString executableIn(const QString& folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(QLatin1String("lectorbridge"), Qt::CaseInsensitive) == 0 && entry.isFile())
            return entry.absoluteFilePath();
    }
    return {};
}

} // namespace

QString lectorbridgePath(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    if (QString path = executableIn(programFolder); !path.isEmpty())
        return path;
    return executableIn(QDir(programFolder).filePath(QStringLiteral("Resources")));
}

bool isLectorbridgeInstalled(const QString& programFolder)
{
    return !lectorbridgePath(programFolder).isEmpty();
}

QString wexlinkPath(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    const QFileInfo info(QDir(programFolder).filePath(QStringLiteral("wexlink")));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace foundation
