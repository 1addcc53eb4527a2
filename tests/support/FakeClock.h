#pragma once

#include "platform/Clock.h"

#include <QList>

#include <functional>

namespace testsupport {

// A clock that moves only when told to. Waits advance it at once (recording how long each
// asked for) and then let pending events run, so receiver pauses cost no real time.
class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 9, 14), QTime(9, 30, 0)), quint32 tick = 1000)
        : now_(std::move(start)), tick_(tick) {}

    [[nodiscard]] QDateTime now() const override { return now_.addMSecs(elapsedMs_); }
    [[nodiscard]] quint32 tickCount() const override { return tick_ + static_cast<quint32>(elapsedMs_); }
    void processEvents() override;
    void waitUpTo(int ms) override;

    void advance(qint64 ms) { elapsedMs_ += ms; }
    void setTick(quint32 tick) { tick_ = tick - static_cast<quint32>(elapsedMs_); }
    // Runs whenever code lets events run; a test can put "events" here.
    void onProcessEvents(std::function<void()> hook) { hook_ = std::move(hook); }

    [[nodiscard]] const QList<int>& waits() const { return waits_; }
    [[nodiscard]] int pumps() const { return pumps_; }
    [[nodiscard]] qint64 elapsedMs() const { return elapsedMs_; }

private:
    QDateTime now_;
    quint32 tick_;
    qint64 elapsedMs_ = 0;
    QList<int> waits_;
    int pumps_ = 0;
    std::function<void()> hook_;
};

} // namespace testsupport
