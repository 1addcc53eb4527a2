#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace platform {

// Tick counts that the programs keep as 32-bit signed numbers (the web log's round trips, the
// web clock's point of synchronisation) are taken modulo the largest such value.
inline constexpr qint64 kTickModulus = 2147483647;

// Time of day, the millisecond tick count and the event pump, behind one seam so that
// tests can run the receiver's pauses and time-outs on a clock they advance themselves.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    // The local time of day in milliseconds, as now() gives it; every vote asks for it.
    [[nodiscard]] virtual int msecsSinceStartOfDay() const { return now().time().msecsSinceStartOfDay(); }
    // Milliseconds since an arbitrary start; wraps around at 2^32 like the system counter.
    [[nodiscard]] virtual quint32 tickCount() const = 0;
    // Lets pending window events and timers run, then returns.
    virtual void processEvents() = 0;
    // Runs the event loop for up to `ms` milliseconds (it may return earlier), never spinning.
    virtual void waitUpTo(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] int msecsSinceStartOfDay() const override;
    [[nodiscard]] quint32 tickCount() const override;
    void processEvents() override;
    void waitUpTo(int ms) override;

private:
    qint64 startMs_;
    // The local time's offset from UTC, found once per UTC second: the time-zone look-up behind
    // a local time costs far more than the rest of recording a vote.
    mutable qint64 offsetSecond_ = -1;
    mutable qint64 offsetMs_ = 0;
};

} // namespace platform
