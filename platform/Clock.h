#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace platform {

// Time of day, the millisecond tick count and the event pump, behind one seam so that
// tests can run the receiver's pauses and time-outs on a clock they advance themselves.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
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
    [[nodiscard]] quint32 tickCount() const override;
    void processEvents() override;
    void waitUpTo(int ms) override;

private:
    qint64 startMs_;
};

} // namespace platform
