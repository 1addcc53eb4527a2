#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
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

// Replaces a whole file: the writer fills a temporary file in the same folder, which is then
// renamed over the old one. A reader sees the old file or the new one, never half of one, and
// a failed write leaves the old file as it was. The path is resolved without letter case.
FileResult saveWholeFile(const QString& path, const DeviceWriter& writer);
FileResult saveWholeFile(const QString& path, const QByteArray& bytes);
// saveWholeFile as a saver: what those classes use when no other is given.
[[nodiscard]] WholeFileSaver defaultWholeFileSaver();

// Appends to a file, creating it when missing (logs).
FileResult appendToFile(const QString& path, const QByteArray& bytes);

} // namespace foundation
