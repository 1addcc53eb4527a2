/*
 * Forwards the menu's choices to its owner as events and runs its self-close countdown. Activating
 * starts the countdown, a key move restarts it, and Escape or an expired check stops it and
 * reports the closing.
 */
#include "polling/session_window/PopupMenu.h"

#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "polling/settings/SettingsViews.h"

#include <algorithm>

namespace polling {

PopupMenu::PopupMenu(Services services) : s_(services) {}

void PopupMenu::load()
{
    loading_ = true;
}

void PopupMenu::activate(const std::function<void(bool)>& showAnonymous)
{
    // The box is set while loading_ is still true, so a click signal this causes is ignored by
    // anonymousClicked.
    if (showAnonymous)
        showAnonymous(s_.satellite.anonymousQuestion);
    activatedAt_ = s_.clock.tickCount();
    selfCloseRunning_ = true;
    loading_ = false;
}

void PopupMenu::pressRegister()
{
    if (registerEnabled())
        s_.events.menuFormRegister();
}

void PopupMenu::pressOnTheFly()
{
    s_.events.menuFormOnTheFly();
}

void PopupMenu::pressSettingsAndPreferences()
{
    if (!settingsEnabled())
        return;
    s_.settingsFlags.settingsCancelled = false;
    s_.events.menuFormSettingsAndPreferences();
}

void PopupMenu::anonymousClicked(bool checked)
{
    if (loading_)
        return;
    s_.satellite.anonymousQuestion = checked;
    s_.events.menuFormAnonymousVoting();
}

void PopupMenu::keyMoved()
{
    if (selfCloseRunning_)
        activatedAt_ = s_.clock.tickCount();
}

void PopupMenu::escape()
{
    selfCloseRunning_ = false;
    s_.events.menuClosedItself();
}

int PopupMenu::selfCloseRemainingMs() const
{
    if (!selfCloseRunning_)
        return 0;
    // The unsigned difference stays right when the 32-bit tick count wraps past zero.
    const quint32 elapsed = s_.clock.tickCount() - activatedAt_;
    return elapsed >= quint32(kSelfCloseMs) ? 0 : kSelfCloseMs - int(elapsed);
}

void PopupMenu::checkSelfClose()
{
    // The remaining time is also 0 when no countdown runs, hence the separate test of the flag.
    if (!selfCloseRunning_ || selfCloseRemainingMs() > 0)
        return;
    selfCloseRunning_ = false;
    s_.events.menuClosedItself();
}

} // namespace polling
