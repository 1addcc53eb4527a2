#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace testsupport {

// The stacking of the program's top-level windows as a window system without a manager makes
// it: a window that is shown or raised goes on top. It follows every window's Show and raise
// (ZOrderChange) from the moment it is made.
class StackingOrder final : public QObject {
public:
    StackingOrder() { qApp->installEventFilter(this); }
    ~StackingOrder() override { qApp->removeEventFilter(this); }

    // Whether `upper` was shown or raised after `lower`, both still shown.
    [[nodiscard]] bool above(const QWidget* upper, const QWidget* lower) const
    {
        const auto up = std::find(order_.begin(), order_.end(), upper);
        const auto low = std::find(order_.begin(), order_.end(), lower);
        return up != order_.end() && low != order_.end() && upper->isVisible() && lower->isVisible() && up > low;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::ZOrderChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow())
            return false;
        std::erase_if(order_, [widget](const QPointer<QWidget>& w) { return w.isNull() || w == widget; });
        order_.emplace_back(widget);
        return false;
    }

private:
    // Bottom first.
    std::vector<QPointer<QWidget>> order_;
};

} // namespace testsupport
