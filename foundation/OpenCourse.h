#pragma once

#include <QString>

namespace foundation {

// The course the program has open. Its folder is kept here once, in the program's state, and
// everything that builds paths in the course (the logs, the course settings, the session log)
// holds a reference to this record rather than a copy of the folder.
struct OpenCourse {
    QString folder;
    bool operator==(const OpenCourse&) const = default;
};

} // namespace foundation
