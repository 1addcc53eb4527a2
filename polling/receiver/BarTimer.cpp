/*
 * Holds an on/off state and an interval, and passes both on to a QTimer only when built live;
 * otherwise the handler is dropped here and no tick comes from this object.
 */
#include "polling/receiver/BarTimer.h"

#include <QTimer>

namespace polling {

BarTimer::BarTimer(int intervalMs, std::function<void()> handler, bool live) : interval_(intervalMs)
{
    if (!live)
        return;
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(intervalMs);
    QObject::connect(timer_.get(), &QTimer::timeout, [handler = std::move(handler)] { handler(); });
}

BarTimer::~BarTimer() = default;

void BarTimer::setEnabled(bool enabled)
{
    // QTimer::start on a running timer would begin its interval again.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!timer_)
        return;
    if (enabled)
        timer_->start(interval_);
    else
        timer_->stop();
}

void BarTimer::setInterval(int ms)
{
    interval_ = ms;
    if (timer_)
        timer_->setInterval(ms);
}

} // namespace polling
