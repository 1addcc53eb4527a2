/*
 * Decides whether a path may be used as a pending reply file and writes such files;
 * writeReplyFile() does not check the path, so isPendingReplyPath() has to be asked first.
 */
#include "tools/wexlink/ReplyFile.h"

#include "foundation/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace wexlink {

namespace {

bool isPendingName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("\\AWC[0-9A-F]{1,8}\\.INI\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

} // namespace

bool isPendingReplyPath(const QString& path)
{
    // cleanPath() must change nothing: "/tmp/a/../WC1.INI" would become "/tmp/WC1.INI" and is
    // refused.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    const QFileInfo info(path);
    return isPendingName(info.fileName()) && isPrivateFolder(info.absolutePath());
}

foundation::FileResult writeReplyFile(const QString& path, const QByteArray& bytes)
{
    return foundation::writePrivateFile(path, bytes);
}

} // namespace wexlink
