#pragma once

#include "polling/receiver/PollViews.h"
#include "polling/session_window/CommandBarLayout.h"
#include "polling/session_window/SessionWindows.h"

#include <QString>

namespace polling {

// The command bar window as its own commands see it: the poll logic's and the start-up's view
// of it, and the two windows it loads itself, the pop-up menu and the minimised bar.
class CommandBarView : public CommandBarControls, public CommandBarWindow {
public:
    // cmdDisplay's text.
    [[nodiscard]] virtual QString displayText() const = 0;
    // cmdLoan's place on the bar as the current layout left it.
    [[nodiscard]] virtual TwipsRect loanButton() const = 0;

    // FrmMenu: loaded with its top-left corner at this screen position, shown not modal and
    // made active; hidden; hidden and unloaded (nothing happens when it is not loaded).
    virtual void openMenu(TwipsPoint at) = 0;
    virtual void hideMenu() = 0;
    virtual void closeMenu() = 0;

    // frmCommandMinimize: loaded at the screen's top-left corner, made translucent and shown
    // modally; returns once its restore button has hidden it, and unloads it.
    virtual void runMinimisedBar() = 0;
};

} // namespace polling
