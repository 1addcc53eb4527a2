#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `act` once on the first visible top-level widget of the type and name, from inside the
// modal loop that shows it. A window still open after the patience ran out is hidden, which ends
// its modal wait, so no test hangs; with `hideLeftOpen` so is one that `act` left open.
template <typename Widget>
class WhenShown {
public:
    WhenShown(const QString& name, std::function<void(Widget&)> act, int patienceMs = 20000,
              bool hideLeftOpen = false)
        : name_(name), act_(std::move(act)), hideLeftOpen_(hideLeftOpen)
    {
        deadline_ = QDeadlineTimer(patienceMs);
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* found = dynamic_cast<Widget*>(widget);
                if (found == nullptr || !found->isVisible() || found->objectName() != name_)
                    continue;
                if (deadline_.hasExpired() || done_) {
                    if (deadline_.hasExpired() || hideLeftOpen_)
                        found->hide();
                    continue;
                }
                // Showing a window can run pending events before its own modal loop starts; a
                // window first seen then is acted on at the next tick, inside that loop.
                if (seen_ != found) {
                    seen_ = found;
                    return;
                }
                done_ = true;
                act_(*found);
                return;
            }
        });
        timer_.start();
    }
    [[nodiscard]] bool done() const { return done_; }

private:
    QString name_;
    std::function<void(Widget&)> act_;
    bool hideLeftOpen_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    QPointer<QWidget> seen_;
    bool done_ = false;
};

} // namespace testsupport
