#pragma once

// The body of one Settings And Preferences tab window: every control of the tab except the
// frame's row of tab buttons and its three closing buttons. The frame places the body between
// the two rows and sizes the window to it.

#include <QWidget>

namespace polling {

class SettingsTabBody : public QWidget {
public:
    using QWidget::QWidget;
    ~SettingsTabBody() override = default;

    // Shows the model's state again (after a fill, or a change the frame made).
    virtual void refresh() = 0;
    // The tab window became the active window.
    virtual void activated() {}
    // Runs the checks that a control causing validation runs when it takes the focus. False: a
    // check refused (its message was shown, at most once per attempt) and kept the focus, and
    // the frame's button must not act. Cancel never asks.
    [[nodiscard]] virtual bool validateFocus() { return true; }
    // The box the instructor types into first, which has the keyboard when the window opens;
    // null where the tab has none, and its first control has it instead.
    [[nodiscard]] virtual QWidget* firstFocus() const { return nullptr; }
};

} // namespace polling
