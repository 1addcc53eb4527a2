/*
 * Shows a running status while a host session is awaited, through hooks that may each be unset.
 */
#include "polling/web_voting/SatelliteWait.h"

namespace polling {

SatelliteWait::SatelliteWait(Hooks hooks) : hooks_(std::move(hooks)) {}

void SatelliteWait::load()
{
    showCheckingDots();
}

void SatelliteWait::checkHostSession()
{
    if (checking_)
        return;
    // Set before events run, since letEventsRun may deliver the next tick and re-enter here.
    checking_ = true;
    showStatus();
    letEventsRun();
    const bool started = hooks_.hostSessionStarted && hooks_.hostSessionStarted();
    if (started) {
        if (hooks_.hide)
            hooks_.hide();
    } else {
        showCheckingDots();
    }
    checking_ = false;
}

QString SatelliteWait::statusText() const
{
    return QString(dotCount_, u'.') + kStatusText;
}

void SatelliteWait::showCheckingDots()
{
    letEventsRun();
    ++dotCount_;
    showStatus();
    // Reset only after ten stops were shown, so the next check opens with none and then shows one.
    if (dotCount_ == kMaxDots)
        dotCount_ = 0;
    letEventsRun();
}

void SatelliteWait::showStatus()
{
    if (hooks_.showStatus)
        hooks_.showStatus(statusText());
}

void SatelliteWait::letEventsRun()
{
    if (hooks_.letEventsRun)
        hooks_.letEventsRun();
}

} // namespace polling
