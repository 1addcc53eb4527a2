#include "foundation/EndedRunFolders.h"

#include "foundation/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <unistd.h>

namespace foundation {

namespace {

Q_LOGGING_CATEGORY(sweepLog, "zantavox.temporary")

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
        const QString lock = QDir(folder.absoluteFilePath()).filePath(lockName);
        if (QFileInfo(lock).isSymLink() || !InstanceLock::leftByEndedRun(lock))
            continue;
        qCDebug(sweepLog).noquote() << "Removing the temporary folder of an ended run" << folder.absoluteFilePath();
        if (QDir(folder.absoluteFilePath()).removeRecursively())
            removed << folder.absoluteFilePath();
    }
    return removed;
}

} // namespace foundation
