#pragma once

#include "foundation/Text.h"

#include <QString>

namespace polling::record_text {

using foundation::compareKey;
using foundation::trimBlanks;

// The debug line of a reader that found a course file which, its links followed, is no file
// inside its course, and treated it as missing.
[[nodiscard]] inline QString notACourseFileText(const QString& path)
{
    return QStringLiteral("Not read, not a file of the course: ") + path;
}

} // namespace polling::record_text
