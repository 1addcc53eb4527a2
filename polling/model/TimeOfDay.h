#pragma once

#include "platform/Clock.h"

#include <QString>

namespace polling {

// The time of day in seconds, from the clock: what vote times, the tick statistics and the
// usbdat.log lines count in.
[[nodiscard]] inline double timeOfDaySeconds(const platform::Clock& clock)
{
    return clock.msecsSinceStartOfDay() / 1000.0;
}

// The time of day as the question records keep it.
[[nodiscard]] QString timeOfDayText(double secondsSinceMidnight);

} // namespace polling
