#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QTimer;

namespace polling {

// One of the command bar's timers. Enabling a running timer changes nothing, as with the
// window timers these stand for; enabling a stopped one starts its interval afresh. A timer
// made without live events only keeps its state, and its owner's handler is called directly.
class BarTimer {
public:
    BarTimer(int intervalMs, std::function<void()> handler, bool live);
    ~BarTimer();
    Q_DISABLE_COPY_MOVE(BarTimer)

    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setInterval(int ms);
    [[nodiscard]] int interval() const { return interval_; }

private:
    std::unique_ptr<QTimer> timer_;
    bool enabled_ = false;
    int interval_;
};

} // namespace polling
