/*
 * Turns seconds since midnight into HH:mm:ss text, clamped to one day: 3661.9 gives 01:01:01, -5
 * gives 00:00:00.
 */
#include "polling/model/TimeOfDay.h"

#include <QTime>

#include <algorithm>

namespace polling {

QString timeOfDayText(double secondsSinceMidnight)
{
    const int ms = static_cast<int>(std::clamp(secondsSinceMidnight, 0.0, 86399.999) * 1000.0);
    return QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace polling
