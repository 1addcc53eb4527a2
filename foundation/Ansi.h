#pragma once

#include <QByteArray>
#include <QString>

namespace foundation {

// Files and web requests carry Windows-1252 bytes. A character that code page cannot hold
// becomes '?'.
[[nodiscard]] QByteArray toAnsi(const QString& text);
[[nodiscard]] QString fromAnsi(const QByteArray& bytes);
[[nodiscard]] QString fromAnsi(const char* bytes, qsizetype length);

} // namespace foundation
