#pragma once

#include "platform/Http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// What the whole-program tests share: an HTTP seam that only counts, a bounded wait on the event
// loop, and a left click as the window system delivers it.
namespace programtest {

inline constexpr int kProgramPatienceMs = 20000;

class NoHttp final : public platform::Http {
public:
    platform::HttpResult get(const platform::HttpRequest&) override
    {
        ++requests;
        return {};
    }
    int requests = 0;
};

// Runs the event loop until the condition holds or the patience runs out.
inline bool waitFor(const std::function<bool()>& condition, int ms = kProgramPatienceMs)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void pressLeft(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace programtest
