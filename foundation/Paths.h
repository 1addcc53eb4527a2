#pragma once

#include <QString>

namespace foundation {

// Course files were made on a file system that ignores letter case: Config.csv, Config.CSV
// and config.csv are one file. Resolves each component of the path against what exists on
// disk (an exact match first, else the first case-blind match in name order); the part that
// does not exist yet keeps the spelling given, so a new file gets the canonical name.
[[nodiscard]] QString resolvePath(const QString& path);

// Joins a folder and a relative path given with '/' or '\' separators.
[[nodiscard]] QString joinPath(const QString& folder, const QString& relative);

// Whether a course file may be read at `path`: a regular file that, once every link is
// followed, lies inside the course folder (itself taken with its links followed). A link that
// leads out of the course, a folder or a device is not a course file. Both paths are matched
// without letter case, as every course path is.
[[nodiscard]] bool isCourseFile(const QString& path, const QString& courseFolder);

} // namespace foundation
