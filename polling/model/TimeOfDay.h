#pragma once

#include "platform/Clock.h"

namespace polling {

// The time of day in seconds, from the clock: what vote times, the tick statistics and the
// usbdat.log lines count in.
[[nodiscard]] inline double TimeOfDaySeconds(const platform::Clock& clock)
{
    return clock.msecsSinceStartOfDay() / 1000.0;
}

} // namespace polling
