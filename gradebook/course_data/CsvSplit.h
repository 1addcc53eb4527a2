#pragma once

#include <QString>
#include <QStringList>

namespace gradebook {

// The gradebook's own comma splitter; the polling program's one in foundation trims its
// fields and differs on purpose. Walking the line left to right: a double quote switches
// quoting and is dropped; outside quotes a comma or a line feed ends the field; every other
// character (a carriage return too) is kept, and nothing is trimmed. When the last field is
// empty it is not counted, so an empty line gives -1 and "a,b," gives 1.
//
// `fields` receives fields 0..lastIndex (the list grows as needed; entries above the returned
// index are not part of the line). `upperBound` fixes the highest field index the caller
// allows: once it is reached, every further separator becomes ":" inside that last field.
// Pass kUnbounded to split a line of any length, as the session-log reader does.
// Returns lastIndex.
inline constexpr int kUnbounded = -1;
int splitCsvLine(const QString& line, QStringList& fields, int upperBound = kUnbounded);

} // namespace gradebook
