#include "foundation/SaveFile.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QSaveFile>

namespace foundation {

FileResult writeAll(QIODevice& device, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return FileResult::failure(device.errorString());
        done += n;
    }
    return FileResult::success();
}

FileResult saveWholeFile(const QString& path, const DeviceWriter& writer)
{
    QSaveFile file(resolvePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(file.errorString());
    FileResult written = writer(file);
    // QSaveFile buffers, and its commit renames the file even when the last buffered bytes
    // were refused (disk full, file-size limit); flushing first catches that while the old
    // file can still be kept.
    if (written.ok && !file.flush())
        written = FileResult::failure(file.errorString());
    if (!written.ok) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return FileResult::failure(file.errorString());
    return FileResult::success();
}

FileResult saveWholeFile(const QString& path, const QByteArray& bytes)
{
    return saveWholeFile(path, [&bytes](QIODevice& device) { return writeAll(device, bytes); });
}

WholeFileSaver defaultWholeFileSaver()
{
    return [](const QString& path, const DeviceWriter& writer) { return saveWholeFile(path, writer); };
}

FileResult appendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return FileResult::failure(file.errorString());
    FileResult result = writeAll(file, bytes);
    file.close();
    if (result.ok && file.error() != QFileDevice::NoError)
        return FileResult::failure(file.errorString());
    return result;
}

} // namespace foundation
