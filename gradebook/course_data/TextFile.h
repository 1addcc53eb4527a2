#pragma once

#include <QString>

namespace gradebook {

// The whole text of a file, every line (the last one too) followed by CR LF; lines end at CR
// or CR LF, a lone LF stays inside its line. "" when the file cannot be opened. Its writer is
// foundation::writeTextFile.
[[nodiscard]] QString readTextFile(const QString& path);

} // namespace gradebook
