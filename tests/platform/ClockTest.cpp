#include "platform/Clock.h"

#include <QTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Milliseconds between two times of day, across midnight either way.
int dayDistance(int a, int b)
{
    constexpr int kDay = 24 * 60 * 60 * 1000;
    const int d = std::abs(a - b) % kDay;
    return std::min(d, kDay - d);
}

} // namespace

TEST(SystemClock, TimeOfDayIsTheLocalTimeInEveryZone)
{
    const QByteArray saved = qgetenv("TZ");
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
        qputenv("TZ", zone);
        tzset();
        platform::SystemClock clock;
        const int fast = clock.msecsSinceStartOfDay();
        const int plain = clock.now().time().msecsSinceStartOfDay();
        EXPECT_LT(dayDistance(fast, plain), 1000) << zone;
        // Asked again within the same second, the cached offset gives the same local time.
        EXPECT_LT(dayDistance(clock.msecsSinceStartOfDay(), QTime::currentTime().msecsSinceStartOfDay()), 1000)
            << zone;
    }
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}
