#include "platform/widgets/InputEventAge.h"

#include <QGuiApplication>

#include <ctime>

namespace platform {

namespace {

// Longer than any wait the program holds its events for (one time-out of the web service, a
// receiver's silence); an age beyond it is a stamp of another clock.
constexpr qint64 kLongestAgeMs = 10 * 60 * 1000;

} // namespace

std::optional<int> inputEventAgeMs(quint64 timestamp)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return std::nullopt;
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return std::nullopt;
    const quint64 nowMs = static_cast<quint64>(now.tv_sec) * 1000 + static_cast<quint64>(now.tv_nsec) / 1000000;
    // The server's stamps wrap around at 2^32 milliseconds.
    const auto age = static_cast<qint32>(static_cast<quint32>(nowMs) - static_cast<quint32>(timestamp));
    if (age < 0 || age > kLongestAgeMs)
        return std::nullopt;
    return age;
}

} // namespace platform
