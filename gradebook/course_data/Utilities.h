#pragma once

#include "foundation/FileHelpers.h"

#include <QString>

namespace platform {
class Http;
}

namespace gradebook {

// The gradebook's INI read (its own; the polling program's differs): the value of `key` in
// `[section]` of the file, names matched without letter case, the first key of the first
// matching section winning. As the system's profile read gives it: blanks around the value
// removed and one pair of enclosing quotes dropped. "NULL" when the file, the section or the
// key is missing; "" for a key with an empty value; a value is cut to 9,999 characters.
// Callers trim the result and treat "NULL" as "not set".
[[nodiscard]] QString ReadIniString(const QString& section, const QString& key, const QString& file);

// Replaces the file whole (through a temporary file and a rename) with the text in
// Windows-1252 followed by CR LF. A missing folder or a failed write is returned.
using foundation::WriteTextFile;

// The whole text of a file, every line (the last one too) followed by CR LF; lines end at CR
// or CR LF, a lone LF stays inside its line. "" when the file cannot be opened.
[[nodiscard]] QString ReadTextFile(const QString& path);

// The web registration look-ups' plain GET of a full http or https address. The reply is
// taken as Windows-1252 text. When its trimmed text contains "<!DOCTYPE" (any case), the
// reply is an error page: "" when it begins with the declaration, else the trimmed text
// before it, trimmed again. Any other reply is returned as received, blanks included.
// A failed request or an address that is not http or https gives "".
[[nodiscard]] QString OpenUrl(platform::Http& http, const QString& url);

} // namespace gradebook
