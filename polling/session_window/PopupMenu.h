#pragma once

#include "polling/session_window/SessionWindows.h"

#include <QtGlobal>

#include <functional>

namespace foundation {
struct SatelliteState;
}
namespace platform {
class Clock;
}

namespace polling {

struct SettingsFlags;

// The events the pop-up menu raises; the command bar handles them.
class PopupMenuEvents {
public:
    virtual ~PopupMenuEvents() = default;
    virtual void menuFormRegister() = 0;
    virtual void menuFormOnTheFly() = 0;
    virtual void menuFormSettingsAndPreferences() = 0;
    virtual void menuFormAnonymousVoting() = 0;
    // The menu has closed without a choice: by itself, nothing chosen within five seconds, or by
    // the user's Escape.
    virtual void menuClosedItself() = 0;
};

// FrmMenu, the LOAN/REGISTER button's pop-up: three choices and the anonymous-question switch.
// It only raises events. Its self-close runs on the clock it is given: the window's timer asks
// checkSelfClose(), and tests that move a fake clock ask it themselves.
class PopupMenu {
public:
    struct Services {
        const platform::Clock& clock;
        foundation::SatelliteState& satellite; // anonymousQuestion
        SettingsFlags& settingsFlags;
        NeighbourWindows neighbours;
        PopupMenuEvents& events;
    };

    static constexpr int kSelfCloseMs = 5000;

    explicit PopupMenu(Services services);
    Q_DISABLE_COPY_MOVE(PopupMenu)

    // Load: until the end of activate(), the check box's changes raise nothing.
    void load();
    // Activate: the check box is shown the anonymous switch (through showAnonymous, whose change
    // raises nothing), and the self-close starts.
    void activate(const std::function<void(bool)>& showAnonymous);
    [[nodiscard]] bool loading() const { return loading_; }

    // The choices; the remote-ID dialog and the settings stay disabled until they exist.
    [[nodiscard]] bool registerEnabled() const { return s_.neighbours.remoteIdDialog; }
    [[nodiscard]] bool settingsEnabled() const { return s_.neighbours.settings; }
    void pressRegister();
    void pressOnTheFly();
    void pressSettingsAndPreferences();
    // The check box changed (by the user or, while loading, by activate()).
    void anonymousClicked(bool checked);

    // The user moved through the choices with the keyboard: the menu is in use, and its five
    // seconds start again from this key, so that it does not close under the user's hands.
    void keyMoved();
    // Escape: the menu closes without a choice.
    void escape();

    // Closes the menu once five seconds have passed since it became active (or since the
    // user's last key in it).
    void checkSelfClose();
    [[nodiscard]] bool selfCloseRunning() const { return selfCloseRunning_; }
    // What is left of the five seconds (0 when the self-close is not running).
    [[nodiscard]] int selfCloseRemainingMs() const;

private:
    Services s_;
    bool loading_ = false;
    bool selfCloseRunning_ = false;
    quint32 activatedAt_ = 0;
};

} // namespace polling
