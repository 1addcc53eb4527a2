/*
 * Checks that a folder is private to the effective user, and writes files only their owner can
 * read or write, through saveWholeFile's device callback.
 */
#include "foundation/PrivateFiles.h"

#include "foundation/SaveFile.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

bool isPrivateFolder(const QString& folder)
{
    struct stat status {};
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

FileResult writePrivateFile(const QString& path, const QByteArray& bytes)
{
    return saveWholeFile(path, [&bytes](QIODevice& device) {
        // A new file would get the umask's mode; what goes here is the instructor's class data.
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file == nullptr)
            return FileResult::failure(QStringLiteral("not a file"));
        // The mode is set before the first byte is written, so the contents are never in the file
        // under wider permissions; if that fails, nothing is written.
        if (::fchmod(file->handle(), S_IRUSR | S_IWUSR) != 0)
            return FileResult::failure(QString::fromLocal8Bit(std::strerror(errno)));
        return writeAll(device, bytes);
    });
}

} // namespace foundation
