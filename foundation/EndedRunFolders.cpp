#include "foundation/EndedRunFolders.h"

#include "platform/FileLock.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>

#include <unistd.h>

namespace foundation {

namespace {

Q_LOGGING_CATEGORY(sweepLog, "zantavox.temporary")

// The lock's lines name the process, its program and this host. A lock being written in this
// moment (still empty) or written on another host sharing the folder is no proof of an ended run.
bool namesARunOfThisHost(const QByteArray& content)
{
    const QByteArrayList lines = content.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    return lines.at(0).trimmed().toLongLong(&ok) > 0 && ok &&
           QString::fromUtf8(lines.at(2)) == QSysInfo::machineHostName();
}

} // namespace

QStringList clearEndedRunFolders(const QString& root, const QString& prefix, const QString& lockName,
                                 const QString& keep)
{
    QStringList removed;
    if (prefix.isEmpty())
        return removed;
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QFileInfoList entries =
        QDir(root).entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : entries) {
        // The shared temporary folder may hold anything of anyone: only a real folder of this
        // user, never one reached through a link.
        if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid())
            continue;
        if (folder.absoluteFilePath() == kept)
            continue;
        // Held while the folder goes: another start sweeping in the same moment leaves it.
        const std::unique_ptr<platform::FileLock> free =
            platform::FileLock::takeFree(QDir(folder.absoluteFilePath()).filePath(lockName));
        if (!free || !namesARunOfThisHost(free->content(4096)))
            continue;
        qCDebug(sweepLog).noquote() << "Removing the temporary folder of an ended run" << folder.absoluteFilePath();
        if (QDir(folder.absoluteFilePath()).removeRecursively())
            removed << folder.absoluteFilePath();
    }
    return removed;
}

} // namespace foundation
