#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// Walks a chain of modal windows from inside the loops that show them: each step waits until
// what it waits for is on screen, then acts, and the next step waits from there. What a step
// waits for is acted on only when it still holds at the next tick: showing a window can run
// pending events before its own modal loop starts, and a window closed then would leave that
// loop waiting. When the patience runs out while a modal loop still runs, every shown window is
// hidden at each tick, which ends every modal loop of the chain, so that no test hangs; the test
// fails with the step still waiting, or because a window stayed open after the last one. A chain
// that ended before its last step fails the test too.
class WindowSteps {
public:
    struct Step {
        QString waitsFor;
        std::function<bool()> shown;
        std::function<void()> act;
    };

    explicit WindowSteps(std::vector<Step> steps, int patienceMs = 20000)
        : steps_(std::move(steps)), deadline_(patienceMs)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    WindowSteps(const WindowSteps&) = delete;
    WindowSteps& operator=(const WindowSteps&) = delete;
    ~WindowSteps()
    {
        if (!done() && !timedOut_)
            ADD_FAILURE() << "the windows closed before this step: " << steps_[next_].waitsFor.toStdString();
    }

    [[nodiscard]] bool done() const { return next_ == steps_.size(); }

private:
    void tick()
    {
        if (deadline_.hasExpired()) {
            bool hidden = false;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible()) {
                    widget->hide();
                    hidden = true;
                }
            }
            if (!timedOut_ && (!done() || hidden)) {
                timedOut_ = true;
                if (done())
                    ADD_FAILURE() << "a window was still open after the last step";
                else
                    ADD_FAILURE() << "still waiting for: " << steps_[next_].waitsFor.toStdString();
            }
            return;
        }
        if (done())
            return;
        const bool shown = steps_[next_].shown();
        if (shown && seen_) {
            seen_ = false;
            // Acted on from a timer of its own: an action that starts a modal loop would hold
            // this timer's tick, and a timer does not tick again inside its own tick.
            const size_t step = next_++;
            QTimer::singleShot(0, &timer_, [this, step] { steps_[step].act(); });
            return;
        }
        seen_ = shown;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool seen_ = false;
    bool timedOut_ = false;
    QDeadlineTimer deadline_;
    QTimer timer_;
};

// The first visible top-level widget of that name, or none.
inline QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace testsupport
