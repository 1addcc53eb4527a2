#pragma once

#include <QString>

namespace gradebook {

// Only the space character is removed; "" when nothing else is left. Both ends at once is
// foundation::TrimBlanks.
[[nodiscard]] QString TrimLeftSpaces(const QString& text);
[[nodiscard]] QString TrimRightSpaces(const QString& text);

} // namespace gradebook
