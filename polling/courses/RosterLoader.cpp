#include "polling/courses/RosterLoader.h"

#include "foundation/OpenCourse.h"
#include "foundation/Paths.h"
#include "platform/MessageBoxes.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/Registrations.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace polling {

RosterLoader::RosterLoader(platform::MessageBoxes& boxes, const foundation::OpenCourse& course,
                           const SessionPaths& paths, Registrations& registrations)
    : boxes_(boxes), course_(course), paths_(paths), registrations_(registrations)
{
}

void RosterLoader::loadRoster()
{
    registrations_.loadRemoteIdFile(paths_.remoteIdFilePath);
}

QString RosterLoader::twoRosterFilesText()
{
    return QStringLiteral("It seems you already have a roster file in your MyCourse folder. This may have happened "
                          "because you have \r\n two roster files saved with different file extensions (e.g. "
                          "\"roster.txt\" and \"roster.txt.txt\").\r\n Please review your two class roster files and "
                          "remote one of them and then restart Zantavox.");
}

void RosterLoader::fixRosterFileNames()
{
    if (course_.folder.isEmpty())
        return;
    if (!fixFileName(QStringLiteral("Roster.txt.txt"), QStringLiteral("Roster.txt")))
        return;
    (void)fixFileName(QStringLiteral("class.txt.txt"), QStringLiteral("class.txt"));
}

bool RosterLoader::fixFileName(const QString& doubled, const QString& proper)
{
    const QString source = foundation::resolvePath(foundation::joinPath(course_.folder, doubled));
    const QFileInfo sourceInfo(source);
    // A link is left alone: renaming it would bring a file from elsewhere into the course.
    if (sourceInfo.isSymLink() || !sourceInfo.isFile())
        return true;
    const QString target = foundation::resolvePath(foundation::joinPath(course_.folder, proper));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        boxes_.inform(twoRosterFilesText(), kWarningTitle, platform::MsgIcon::Critical);
        return false;
    }
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Never over a file that appeared meanwhile; a file system without that guard gets the
    // plain rename after the check above.
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
        result = std::rename(from.constData(), to.constData());
    if (result == 0)
        return true;
    const int error = errno;
    if (error == EEXIST) {
        boxes_.inform(twoRosterFilesText(), kWarningTitle, platform::MsgIcon::Critical);
        return false;
    }
    boxes_.inform(QString::fromLocal8Bit(std::strerror(error)), kRenameErrorTitle + QString::number(error),
                  platform::MsgIcon::Critical);
    return false;
}

} // namespace polling
