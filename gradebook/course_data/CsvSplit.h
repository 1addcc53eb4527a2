#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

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

// The same rules, unbounded, on a line's Windows-1252 bytes, for readers that convert the
// fields themselves. Every byte the rules look at is ASCII and each byte decodes to one
// character, so field i holds exactly the bytes of splitCsvLine's field i. The fields view
// `line` itself, or `scratch` when the line holds a double quote (the quoted runs are closed
// up there); they hold while both do. Returns lastIndex.
int splitCsvBytes(QByteArrayView line, std::vector<QByteArrayView>& fields, QByteArray& scratch);

} // namespace gradebook
