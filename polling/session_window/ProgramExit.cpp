#include "polling/session_window/ProgramExit.h"

#include "foundation/IniFiles.h"
#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/receiver/ReceiverTick.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/SessionWindows.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <utility>

namespace polling {

ProgramExit::ProgramExit(Services services, Hooks hooks, Options options)
    : s_(services), hooks_(std::move(hooks)), fallback_(kFallbackMs, [this] { onFallbackElapsed(); }, options.liveTimers)
{
}

void ProgramExit::onQuitClicked()
{
    s_.histogram.setVisible(false);
    s_.clock.processEvents();
    s_.clock.processEvents();
    if (s_.satellite.satelliteMode)
        return;
    performExit(false, true);
}

void ProgramExit::performExit(bool /*checkTimer*/, bool displayCloseMessage)
{
    // A teacher whose program seems slow clicks again: the exit asked already is the one.
    if (exitUnderWay_ || keptExit_)
        return;
    // The start lets events run before it tells the receiver to start: a box opened then would
    // hold the class's presses, which the receiver refuses until it is started.
    if (s_.state.pollStarting) {
        keptExit_ = displayCloseMessage;
        return;
    }
    exitUnderWay_ = true;
    if (!s_.satellite.satelliteMode && displayCloseMessage) {
        const platform::MsgAnswer answer =
            s_.boxes.show({kQuitText, kQuitTitle, platform::MsgButtons::YesNo, platform::MsgIcon::None});
        if (answer != platform::MsgAnswer::Yes) {
            exitUnderWay_ = false;
            return;
        }
    }
    // The class's answers go to disk before the service hears of the exit, which may wait a
    // time-out on a silent service: a program ended meanwhile keeps them. A poll still running
    // is written with this answer's time as its stop; the exit's step stamps it again once it has
    // stopped the receiver, and its writes follow.
    if (hooks_.writeAnswersAtHand) {
        stampRunningPollStopTime(s_.state, s_.model, s_.clock);
        hooks_.writeAnswersAtHand();
    }
    // This EndPolling ends a poll still running and stands for one a stop still owes.
    s_.state.webPollEndDue = false;
    s_.web.endWebPollAndSession();
    const TwipsFrame frame = s_.bar.frame();
    foundation::saveFormPosition(s_.openCourse.folder, QStringLiteral("frmCommand"), static_cast<float>(frame.height),
                                 static_cast<float>(frame.width), static_cast<float>(frame.top),
                                 static_cast<float>(frame.left));
    foundation::setScreenSetting(s_.openCourse.folder, QStringLiteral("frmWarnBaseCode"),
                                 QStringLiteral("KillTimerSession"), QStringLiteral("0"));
    s_.state.baseExitRequested = true;
    fallback_.setEnabled(true);
}

void ProgramExit::serveKeptExit()
{
    if (!keptExit_)
        return;
    const bool ask = *std::exchange(keptExit_, std::nullopt);
    performExit(false, ask);
}

void ProgramExit::onFallbackElapsed()
{
    fallback_.setEnabled(false);
    // The tick's exit step gives a running poll its stop time; without the tick it is given here.
    stampRunningPollStopTime(s_.state, s_.model, s_.clock);
    s_.link.closeBase();
    terminateProgram();
}

void ProgramExit::terminateProgram()
{
    if (terminateStarted_)
        return;
    // The flag is set only after the write: a call that comes while the log is being written
    // writes it again, and every later call returns at once.
    if (hooks_.writeSessionLog)
        hooks_.writeSessionLog();
    terminateStarted_ = true;
    s_.loadedWindows.unloadAll(
        [this](const QString& name) { s_.logs.writeDebugLog(QStringLiteral("Unloading ") + name); });
    if (hooks_.exitProcess)
        hooks_.exitProcess(0);
}

} // namespace polling
