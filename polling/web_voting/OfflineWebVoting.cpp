#include "polling/web_voting/OfflineWebVoting.h"

#include <QFile>
#include <QFileInfo>

namespace polling {

void OfflineWebVoting::trimWebLog(const QString& path)
{
    // Only a regular file of the course is deleted: a link of that name is left alone, so the
    // trim never reaches a file elsewhere. Every failure is ignored.
    const QFileInfo log(path);
    if (log.isSymLink() || !log.isFile() || log.size() < kWebLogLimit)
        return;
    QFile::remove(path);
}

} // namespace polling
