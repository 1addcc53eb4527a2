#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace testsupport {

// Lets events run until the shown window is exposed, for at most five seconds.
inline bool waitForExposed(QWidget& window)
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

// Lets events run until the condition holds, for at most five seconds.
inline bool waitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace testsupport
