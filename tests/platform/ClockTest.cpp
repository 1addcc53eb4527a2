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

// Read between two reads of the local time, however long a busy computer took between them (a
// millisecond either way for the two sources' rounding).
bool readBetween(int before, int read, int after)
{
    return dayDistance(before, read) + dayDistance(read, after) <= dayDistance(before, after) + 2;
}

} // namespace

TEST(SystemClock, TimeOfDayIsTheLocalTimeInEveryZone)
{
    const QByteArray saved = qgetenv("TZ");
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
        qputenv("TZ", zone);
        tzset();
        platform::SystemClock clock;
        const int before = QTime::currentTime().msecsSinceStartOfDay();
        const int fast = clock.msecsSinceStartOfDay();
        const int plain = clock.now().time().msecsSinceStartOfDay();
        const int after = QTime::currentTime().msecsSinceStartOfDay();
        EXPECT_TRUE(readBetween(before, fast, after)) << zone << ": " << before << " " << fast << " " << after;
        EXPECT_TRUE(readBetween(before, plain, after)) << zone << ": " << before << " " << plain << " " << after;
        // Asked again, the cached offset gives the same local time.
        const int beforeAgain = QTime::currentTime().msecsSinceStartOfDay();
        const int again = clock.msecsSinceStartOfDay();
        const int afterAgain = QTime::currentTime().msecsSinceStartOfDay();
        EXPECT_TRUE(readBetween(beforeAgain, again, afterAgain)) << zone << ": " << beforeAgain << " " << again << " "
                                                                 << afterAgain;
    }
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}
