#pragma once

#include <QString>

namespace gradebook {

// A course file is read and rewritten only as a regular file inside its course folder. A log
// or a table that is a link to a place outside the course would otherwise be read as course
// data and, worse, rewritten where it points. Paths are resolved without letter case, as
// every open resolves them.

// The reason a reader or writer gives for a path that fails either test below.
inline const QString kNotACourseFile = QStringLiteral("not a file inside the course folder");

// A reader's test: nothing to read at the path (a missing file or a link to nothing, whose
// open then fails as usual), or a regular file that, links followed, lies inside the course
// folder. A link out of the course, a folder or a device gives false.
[[nodiscard]] bool mayReadCourseFile(const QString& path, const QString& courseFolder);

// A writer's test: nothing at the path yet, not even a link to nothing (a save would create
// the file where the link points), or a regular file inside the course folder.
[[nodiscard]] bool mayRewriteCourseFile(const QString& path, const QString& courseFolder);

} // namespace gradebook
