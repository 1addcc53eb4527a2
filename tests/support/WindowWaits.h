#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

// How long a wait on the window system may take before it counts as a hang: a busy computer under
// the sanitizers may take seconds, and a test that holds only fails later.
inline constexpr int kWindowPatienceMs = 30000;

// Lets the events that come within ms run, sleeping until one comes: a wait that polls for
// events without sleeping keeps a core busy for nothing, which a busy computer pays for in the
// very programs the test waits on.
inline void letEventsRun(int ms)
{
    QEventLoop waiting;
    QTimer::singleShot(ms, &waiting, [] {});
    waiting.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Lets events run until the shown window is exposed.
inline bool waitForExposed(QWidget& window)
{
    const QDeadlineTimer deadline(kWindowPatienceMs);
    while (!deadline.hasExpired()) {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        letEventsRun(10);
    }
    return false;
}

// Lets events run until the condition holds.
inline bool waitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kWindowPatienceMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        letEventsRun(10);
    }
    return true;
}

} // namespace testsupport
