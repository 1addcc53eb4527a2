#pragma once

#include "gradebook/windows/SetScoresModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QLineEdit;

namespace gradebook {

// Validate-on-leave for a window's text boxes, in one place: a box selects its whole text when
// it gets the focus, and its rule runs when the focus leaves it for another control of the
// window. A rule may put a text back and keep the focus in the box. A control that must not
// validate (a Cancel button) simply takes no focus. Commands that do not take the focus
// themselves (links) call validatePending() first.
//
// Everything a leave brings about is done while the focus change is handled, never later from a
// timer: a refused leave puts the focus back into the box at once, so that keys typed behind the
// Tab that left it land in the box again, after its text is selected, and not in the control
// that the Tab was going to; the click that caused a refused leave is taken out of the input
// before it reaches the control it was meant for, so that it does nothing while the next click
// or key is taken as it comes.
class LeaveValidator final : public QObject {
public:
    using Rule = std::function<FieldLeave(const QString& text)>;

    explicit LeaveValidator(QObject* parent = nullptr);

    void watch(QLineEdit& box, Rule rule);
    // Runs the rule of the box being edited, if any. False when the box kept the focus (the
    // command that asked should not go on).
    bool validatePending();
    // Forgets the box being edited (a refresh has replaced every text).
    void forget() { editing_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QLineEdit* box = nullptr;
        Rule rule;
    };
    // Runs the box's rule; false when the box keeps the focus.
    bool runRule(const Watched& entry);

    std::vector<Watched> boxes_;
    QPointer<QLineEdit> editing_;
    // Takes the press of the click that caused a refused leave out of the input.
    QObject* clickSwallow_ = nullptr;
};

} // namespace gradebook
