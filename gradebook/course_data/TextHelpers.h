#pragma once

#include "foundation/FileHelpers.h"
#include "foundation/FileResult.h"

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
int SplitCsvLine(const QString& line, QStringList& fields, int upperBound = kUnbounded);

// Only the space character is removed; "" when nothing else is left. Both ends at once is
// foundation::TrimBlanks.
[[nodiscard]] QString TrimLeftSpaces(const QString& text);
[[nodiscard]] QString TrimRightSpaces(const QString& text);

// Leading "#" or "0" characters removed, never the last character ("##" -> "#",
// "000" -> "0", "0012" -> "12").
[[nodiscard]] QString StripLeadingHash(const QString& text);
[[nodiscard]] QString StripLeadingZeros(const QString& text);
void TrimLeadingHash(QString& text);
void TrimLeadingZeros(QString& text);

// The 8-character display form of a remote ID: every "#" removed, then "0" put in front of
// a result of 7 characters or fewer. A 12-character web voter ID keeps its length.
[[nodiscard]] QString StripAndPadRemoteID(const QString& text);

// The key under which remote IDs are compared: trimmed of spaces, upper-cased, leading "#"
// then leading "0" characters removed (each keeps the last character). Student IDs are
// compared under foundation::CompareKey.
[[nodiscard]] QString RemoteIdKey(const QString& remote);

// The gradebook's file tests are the foundation's: letter case ignored, a folder is no file.
using foundation::FileExists;
using foundation::IsDirectory;

// Moves a file over the target in one rename, so a reader finds the old target or the new
// one, never neither; across file systems it copies through a temporary file and renames.
foundation::FileResult MoveFileReplace(const QString& source, const QString& target);
// Copies the source to the target (through a temporary file and a rename) unless the target
// exists or the source does not; both of those are a success that changes nothing.
foundation::FileResult CopyFileIfMissing(const QString& source, const QString& target);

} // namespace gradebook
