#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

// How long a wait on the window system may take before it counts as a hang: a busy computer under
// the sanitizers may take seconds, and a test that holds only fails later.
inline constexpr int kWindowPatienceMs = 30000;

// Lets events run until the shown window is exposed.
inline bool waitForExposed(QWidget& window)
{
    const QDeadlineTimer deadline(kWindowPatienceMs);
    while (!deadline.hasExpired()) {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace testsupport
