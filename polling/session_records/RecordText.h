#pragma once

#include "foundation/FieldText.h"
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

// A voter's ID as a session log line holds it after its "#". The ID may come from outside, so
// it gets the field-text rule with the field's ","; it is then trimmed, as the splitter trims the
// field when the log is read again. The writer writes this text and the reader takes this text
// of what it reads, so that a resumed voter is read back, after any number of writes, as the
// voter it was, and an ID is never a web voter's at one reading and a remote's at the next.
[[nodiscard]] inline QString voterIdText(const QString& id)
{
    return trimBlanks(foundation::fieldText(id, u','));
}

} // namespace polling::record_text
