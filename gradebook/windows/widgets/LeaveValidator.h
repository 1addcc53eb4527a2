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
class LeaveValidator final : public QObject {
public:
    using Rule = std::function<FieldLeave(const QString& text)>;

    explicit LeaveValidator(QObject* parent = nullptr) : QObject(parent) {}

    void watch(QLineEdit& box, Rule rule);
    // Runs the rule of the box being edited, if any. False when the box kept the focus (the
    // command that asked should not go on); also false right after a refusal that the focus
    // change itself raised, so that the click that caused it does nothing.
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
    bool runRule(const Watched& entry);

    std::vector<Watched> boxes_;
    QPointer<QLineEdit> editing_;
    bool refused_ = false;
};

} // namespace gradebook
