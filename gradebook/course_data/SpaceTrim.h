#pragma once

#include <QString>

namespace gradebook {

// Only the space character is removed; "" when nothing else is left. Both ends at once is
// foundation::trimBlanks.
[[nodiscard]] QString trimLeftSpaces(const QString& text);
[[nodiscard]] QString trimRightSpaces(const QString& text);

} // namespace gradebook
