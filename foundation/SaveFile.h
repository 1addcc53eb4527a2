#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

namespace foundation {

using DeviceWriter = std::function<FileResult(QIODevice&)>;
// Writes a whole file; the classes that rewrite course files take one, so that a test can put
// a failing one in its place.
using WholeFileSaver = std::function<FileResult(const QString& path, const DeviceWriter& writer)>;

// Writes all bytes or reports why not.
FileResult writeAll(QIODevice& device, const QByteArray& bytes);
// The same, adding to `taken` the bytes the device took, up to its failure if it failed.
FileResult writeAll(QIODevice& device, QByteArrayView bytes, qint64& taken);

// Makes a folder's entries durable: once it returns, a rename in the folder outlives a power
// loss. Reports a folder that cannot be opened or synced.
FileResult syncFolder(const QString& folder);
using FolderSync = std::function<FileResult(const QString& folder)>;

// Replaces a whole file: the writer fills a temporary file in the same folder, which is
// flushed to the disk and then renamed over the old one, and the folder is synced so that the
// new name stays. A reader sees the old file or the new one, never half of one, and a failed
// write leaves the old file as it was. The path itself is replaced: a link there becomes a
// file, and whatever it pointed to is not touched. A replaced file keeps its mode; a new one
// gets 0666 less the umask. The path is resolved without letter case.
FileResult saveWholeFile(const QString& path, const DeviceWriter& writer);
// The same with another folder sync in place of syncFolder (a test's).
FileResult saveWholeFile(const QString& path, const DeviceWriter& writer, const FolderSync& sync);
FileResult saveWholeFile(const QString& path, const QByteArray& bytes);
// saveWholeFile as a saver: what those classes use when no other is given.
[[nodiscard]] WholeFileSaver defaultWholeFileSaver();

// Appends to a file, creating it when missing (logs). A link in the file's place is not
// followed: the append fails.
FileResult appendToFile(const QString& path, const QByteArray& bytes);

} // namespace foundation
