/*
 * Moves or copies one file and reports the outcome as a FileResult. A move tries a rename first
 * and falls back to copy and remove across file systems; a copy leaves an existing target alone.
 */
#include "gradebook/course_data/FileMoves.h"

#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace gradebook {

foundation::FileResult moveFileReplace(const QString& source, const QString& target)
{
    const QString from = foundation::resolvePath(source);
    const QString to = foundation::resolvePath(target);
    if (!foundation::fileExists(from))
        return foundation::FileResult::failure(QStringLiteral("No such file: ") + source);

    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (!error)
        return foundation::FileResult::success();
    // Only a cross-device error leads to the copy; any other rename error is returned as it
    // stands.
    if (error != std::errc::cross_device_link)
        return foundation::FileResult::failure(QString::fromStdString(error.message()));

    // Another file system: write the copy whole first, and remove the source only then.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(in.errorString());
    const QByteArray bytes = in.readAll();
    in.close();
    if (foundation::FileResult copied = foundation::saveWholeFile(to, bytes); !copied)
        return copied;
    // A failure here leaves both files: the target already holds the new content, so the message
    // says that the copy was made.
    if (!QFile::remove(from))
        return foundation::FileResult::failure(QStringLiteral("Copied, but could not remove ") + source);
    return foundation::FileResult::success();
}

foundation::FileResult copyFileIfMissing(const QString& source, const QString& target)
{
    // fileExists is false for a folder, so a folder at the target needs its own test.
    if (foundation::fileExists(target) || foundation::isDirectory(target) || !foundation::fileExists(source))
        return foundation::FileResult::success();
    QFile in(foundation::resolvePath(source));
    if (!in.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(in.errorString());
    const QByteArray bytes = in.readAll();
    // readAll returns the bytes it got even when reading fails, so without this test a partial
    // file would be saved as the target and block later copies.
    if (in.error() != QFileDevice::NoError)
        return foundation::FileResult::failure(in.errorString());
    return foundation::saveWholeFile(target, bytes);
}

} // namespace gradebook
