/*
 * Makes the parents and the folder, then judges what stands at the path, so a folder already there
 * passes the same test as a new one.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ensurePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
    if (!QDir().mkpath(parent))
        return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR.
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace platform
