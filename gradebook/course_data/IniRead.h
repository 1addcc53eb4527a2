#pragma once

#include <QString>

namespace gradebook {

// The gradebook's INI read (its own; the polling program's differs): the value of `key` in
// `[section]` of the file, names matched without letter case, the first key of the first
// matching section winning. As the system's profile read gives it: blanks around the value
// removed and one pair of enclosing quotes dropped. "NULL" when the file, the section or the
// key is missing; "" for a key with an empty value; a value is cut to 9,999 characters.
// Callers trim the result and treat "NULL" as "not set".
[[nodiscard]] QString readIniString(const QString& section, const QString& key, const QString& file);
// The same read of an INI text held in memory (a service's reply).
[[nodiscard]] QString readIniStringFromText(const QString& section, const QString& key, const QString& text);

} // namespace gradebook
