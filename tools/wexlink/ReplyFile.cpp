#include "tools/wexlink/ReplyFile.h"

#include "foundation/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace wexlink {

namespace {

bool isPendingName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("\\AWC[0-9A-F]{1,8}\\.INI\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace

bool isPrivateFolder(const QString& folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool isPendingReplyPath(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    const QFileInfo info(path);
    return isPendingName(info.fileName()) && isPrivateFolder(info.absolutePath());
}

foundation::FileResult writeReplyFile(const QString& path, const QByteArray& bytes)
{
    return foundation::saveWholeFile(path, [&bytes](QIODevice& device) {
        // A new file would get the umask's mode; a reply is the instructor's class data.
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (file == nullptr)
            return foundation::FileResult::failure(QStringLiteral("not a file"));
        if (::fchmod(file->handle(), S_IRUSR | S_IWUSR) != 0)
            return foundation::FileResult::failure(QString::fromLocal8Bit(std::strerror(errno)));
        return foundation::writeAll(device, bytes);
    });
}

} // namespace wexlink
