#pragma once

#include <QStringView>

namespace foundation {

// A session or poll ID of the web service as it may be used: 1 to 64 letters, digits or "-".
// Any other reply text counts as no ID, so nothing odd reaches a request or a command line.
[[nodiscard]] bool isServiceId(QStringView text);

} // namespace foundation
