#pragma once

#include <QtGlobal>

#include <optional>

namespace platform {

// How many milliseconds ago the window system took an input event with this time stamp. A
// program held by a request that waits (a silent web service) handles a click only once the
// wait is over; the click's own time is then its stamp's. On X the stamps are the server's
// monotonic clock in milliseconds (32 bits), the clock this computer's monotonic time is;
// nothing when the stamps are not read that way here (another platform, a display whose clock
// is not ours, an event made up by a test).
[[nodiscard]] std::optional<int> inputEventAgeMs(quint64 timestamp);

} // namespace platform
