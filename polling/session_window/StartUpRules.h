#pragma once

#include <QDateTime>
#include <QString>

// The small rules of the session start-up that several of its steps share, kept apart so that
// tests can run them as tables.

namespace polling {

// A frequency letter setting as the receiver numbers it: its position in "ABCDE" less one, after
// trimming and upper-casing. So "a" gives 0 like "A"; the empty text gives 0, as it is found at
// the first position; a letter outside A to E gives -1.
[[nodiscard]] int frequencyIndex(const QString& setting);

// Every leading "0" removed, down to the empty text ("000" gives "").
[[nodiscard]] QString withoutLeadingZeros(const QString& text);

// The instructor remote's ID as the start-up keeps it: the setting trimmed, upper-cased and
// without leading zeros.
[[nodiscard]] QString instructorIdFromSetting(const QString& setting);

// The session log's stamp for a moment: two-digit year, month, day, hour (0 to 23) and minute,
// each padded with "0" ("0903071405" for 7 March 2009, 14:05).
[[nodiscard]] QString sessionStamp(const QDateTime& moment);

// The session log name for a stamp, relative to the course folder.
[[nodiscard]] QString sessionLogNameFor(const QString& stamp);

// The session log's name for a new session started at `moment`: the minute's name, or, when a
// log of that name exists already in the course (letter case aside), the next minute whose
// name is free, so that no earlier session's log or images are written over.
[[nodiscard]] QString newSessionLogName(const QString& courseFolder, const QDateTime& moment);

// The file name (without folder) of the course's latest session log: among the files of
// SessionData named L*.csv (letter case aside), the one whose name is exactly 15 characters
// long and greatest in plain character order; "" when there is none.
[[nodiscard]] QString latestSessionFile(const QString& courseFolder);

// A whole-number course parameter ("DiagnosticLevel", "LogUSBLevel"): its value when the text,
// trimmed, is a whole number, else the default.
[[nodiscard]] int wholeNumberParameter(const QString& text, int defaultValue);

} // namespace polling
