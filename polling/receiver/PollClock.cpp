// The poll clock on the command bar and the receiver's two-line display, driven by the
// receiver tick rather than a timer of their own.
#include "polling/receiver/PollClock.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <algorithm>
#include <limits>

namespace polling {

PollClock::PollClock(Services services, Hooks hooks) : s_(services), hooks_(std::move(hooks)) {}

void PollClock::updateClock()
{
    SessionModel& model = s_.model;
    if (model.votesChanged) {
        model.votesChanged = false;
        s_.views.chart.testData();
        s_.views.chart.searchCorrectAnswer();
    }

    if (s_.state.registering) {
        s_.link.showLcdLine1(s_.views.rollCall.registrationStatusText());
        lcdPercentagesDue_ = false;
        return;
    }

    if (lcdPercentagesDue_) {
        const SessionQuestionRecord& running = model.sessionQuestions(model.runningQuestion());
        std::array<int, 5> counts{};
        for (int answer = 1; answer <= 5; ++answer)
            counts[static_cast<std::size_t>(answer - 1)] = running.counts[static_cast<std::size_t>(answer)];
        s_.link.showLcdPercentages(counts, model.voteTally[0]);
        lcdPercentagesDue_ = false;
    }

    // The receiver takes votes for a roll call too, and goes on until the tick serves the roll
    // call's stop: only a poll started on the bar has a start time to count from.
    const double sincePollStart = timeOfDaySeconds(s_.clock) - model.pollStartTime;
    if (sincePollStart <= elapsedSeconds_ || !s_.state.polling || !s_.state.pollRunning())
        return;

    elapsedSeconds_ = static_cast<qint32>(foundation::roundHalfEven(sincePollStart));
    qint64 n = elapsedSeconds_;
    if (countdownLength_ > 0)
        n = std::max<qint64>(countdownLength_ - elapsedSeconds_, 0);

    if (s_.web.satellite.satelliteMode && s_.web.state.timeSynced) {
        // The host's clock, through the service time of the last sync; without a sync the
        // satellite keeps its own poll's clock.
        const qint64 d = qint64(s_.web.satellite.hostPollStartTime) - s_.web.state.serverTimeAtSync;
        const qint64 tick = qint64(s_.clock.tickCount()) % platform::kTickModulus;
        const qint64 e =
            static_cast<qint64>(foundation::roundHalfEven(double(tick - s_.web.state.tickAtSync - d) / 1000.0));
        n = std::max<qint64>(countdownLength_ > 0 ? countdownLength_ - e : e, 0);
    }

    const int units = static_cast<int>(n % 10);
    const QString text = clockText(static_cast<qint32>(std::min<qint64>(n, std::numeric_limits<qint32>::max())));
    s_.views.bar.setClockText(text);

    if (units != lastClockDigit_) {
        lastClockDigit_ = units;
        s_.link.showLcdLine1(clockDisplayLine(text, model.voteTally[0]));
        lcdPercentagesDue_ = true;
    }

    if (countdownLength_ > 0 && n == 0) {
        s_.views.bar.setClockText(QStringLiteral("STOP"));
        // EndPolling for the running question goes out once the stop that follows has
        // stopped the receiver (the tick sends it), so that no vote waits on the service.
        s_.state.webPollEndDue = true;
        // The flash's waits let events run, and the poll still reads STOP: a vote fetch then would
        // hold the stop, and the write of its answers, a time-out on a silent service. The stop's
        // own write fetches the web votes once its answers are on disk.
        s_.web.hooks.setVoteTimerEnabled(false);
        for (int flash = 0; flash < 5; ++flash) {
            s_.views.bar.setClockBackColor(ClockColors::Red);
            foundation::waitMilliseconds(s_.clock, 100);
            s_.views.bar.setClockBackColor(ClockColors::White);
            foundation::waitMilliseconds(s_.clock, 100);
        }
        if (hooks_.countdownEnded)
            hooks_.countdownEnded();
    }
}

void PollClock::tstopSet()
{
    countdownLength_ = countdownLengthFor(s_.course.settings().timerCode());
}

void PollClock::tstopIncrement()
{
    if (countdownLength_ > 0)
        countdownLength_ += 20;
}

void PollClock::tstopDecrement()
{
    if (countdownLength_ <= 0)
        return;
    const double now = timeOfDaySeconds(s_.clock);
    const double left = countdownLength_ + s_.model.pollStartTime - now;
    if (left > 25)
        countdownLength_ -= 20;
    else if (left > 5)
        countdownLength_ = static_cast<qint32>(foundation::roundHalfEven(now + 5 - s_.model.pollStartTime));
}

void PollClock::onAddTimeClicked()
{
    if (!s_.web.satellite.satelliteMode)
        tstopIncrement();
}

void PollClock::onSubtractTimeClicked()
{
    if (!s_.web.satellite.satelliteMode)
        tstopDecrement();
}

qint32 countdownLengthFor(int timerCode)
{
    return timerCode >= 1 && timerCode <= 16 ? 15 * timerCode : 0;
}

QString clockText(qint32 seconds)
{
    const qint32 n = std::max<qint32>(seconds, 0);
    return QString::number(n / 60) + u':' + QString::number((n % 60) / 10) + QString::number(n % 10);
}

QString clockDisplayLine(const QString& clock, int voters)
{
    return clock.leftJustified(13, u' ') + QString::number(voters);
}

} // namespace polling
