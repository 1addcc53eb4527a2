#pragma once

#include <QString>
#include <QStringList>

namespace foundation {

// Removes the temporary folders that runs of this program left behind when they were killed:
// the folders in `root` whose names begin with `prefix`, that belong to this user, are no
// symbolic links, and hold a lock `lockName` that names a process of this host that has ended
// or runs another program now (InstanceLock::leftByEndedRun). A folder of a copy that still
// runs, one without such a lock, `keep` and everything else are left alone. Tells the folders
// removed.
QStringList clearEndedRunFolders(const QString& root, const QString& prefix, const QString& lockName,
                                 const QString& keep = {});

} // namespace foundation
