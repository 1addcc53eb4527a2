#pragma once

#include <QString>
#include <QStringList>

namespace foundation {

// Removes the temporary folders that runs of this program left behind when they were killed:
// the folders in `root` whose names begin with `prefix`, that belong to this user, are no
// symbolic links, and hold a lock file `lockName` written on this host that no living process
// holds (platform::FileLock). The process id written in the lock plays no part: it may since
// have been given to another process. A folder whose lock a living process holds, of this
// program or of another that makes such folders (the gradebook, a test), one without a lock
// file that names a run, `keep` and everything else are left alone. Tells the folders removed.
QStringList clearEndedRunFolders(const QString& root, const QString& prefix, const QString& lockName,
                                 const QString& keep = {});

} // namespace foundation
