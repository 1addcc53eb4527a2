// The poll clock on the command bar and the receiver's two-line display, driven by the
// receiver tick rather than a timer of their own.
#include "polling/receiver/CommandBarPoll.h"

#include "foundation/NumberText.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "polling/courses/CoursesViews.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/model/PollState.h"
#include "polling/web_voting/WebVotingHooks.h"

namespace polling {

namespace {

constexpr qint64 kTickModulus = 2147483647;

} // namespace

void CommandBarPoll::UpdateClock()
{
    SessionModel& model = s_.model;
    if (model.VotesChanged) {
        model.VotesChanged = false;
        s_.histogram.TestData();
        s_.histogram.SearchCorrectAnswer();
    }

    if (s_.bar.registering) {
        s_.link.ShowLcdLine1(s_.rollCall.lblRegStatusCaption());
        LcdPercentagesDue = false;
        return;
    }

    if (LcdPercentagesDue) {
        const SessionQuestionRecord& running = model.SessionQuestions(model.RunningQuestion());
        std::array<int, 5> counts{};
        for (int answer = 1; answer <= 5; ++answer)
            counts[static_cast<std::size_t>(answer - 1)] = running.Counts[static_cast<std::size_t>(answer)];
        s_.link.ShowLcdPercentages(counts, model.VoteTally[0]);
        LcdPercentagesDue = false;
    }

    const double sincePollStart = TimeOfDay() - model.PollStartTime;
    if (sincePollStart <= ElapsedSeconds || !s_.bar.polling)
        return;

    ElapsedSeconds = static_cast<qint32>(foundation::RoundHalfEven(sincePollStart));
    qint64 n = ElapsedSeconds;
    if (CountdownLength > 0)
        n = std::max<qint64>(CountdownLength - ElapsedSeconds, 0);

    if (s_.satellite.SatelliteMode) {
        // The host's clock, through the service time of the last sync.
        const qint64 d = qint64(s_.satellite.HostPollStartTime) - s_.webState.ServerTimeAtSync;
        const qint64 tick = qint64(s_.clock.tickCount()) % kTickModulus;
        const qint64 e = static_cast<qint64>(foundation::RoundHalfEven(double(tick - s_.webState.TickAtSync - d) / 1000.0));
        n = std::max<qint64>(CountdownLength > 0 ? CountdownLength - e : e, 0);
    }

    const int units = static_cast<int>(n % 10);
    const QString text = ClockText(static_cast<qint32>(std::min<qint64>(n, std::numeric_limits<qint32>::max())));
    s_.controls.setTimerText(text);

    if (units != LastClockDigit) {
        LastClockDigit = units;
        s_.link.ShowLcdLine1(ClockDisplayLine(text, model.VoteTally[0]));
        LcdPercentagesDue = true;
    }

    if (CountdownLength > 0 && n == 0) {
        s_.controls.setTimerText(QStringLiteral("STOP"));
        // EndPolling for the running question; the hook sends it only for a course with an
        // open web session.
        s_.web.cmdStopPolling_Click();
        for (int flash = 0; flash < 5; ++flash) {
            s_.controls.setTimerBackColor(TimerColors::Red);
            wait(100);
            s_.controls.setTimerBackColor(TimerColors::White);
            wait(100);
        }
        toggle_polling_noprompt();
    }
}

void CommandBarPoll::TStop_Set()
{
    CountdownLength = CountdownLengthFor(s_.course.settings().PollingSession.TIMER);
}

void CommandBarPoll::Tstop_Increment()
{
    if (CountdownLength > 0)
        CountdownLength += 20;
}

void CommandBarPoll::Tstop_Decrement()
{
    if (CountdownLength <= 0)
        return;
    const double now = TimeOfDay();
    const double left = CountdownLength + s_.model.PollStartTime - now;
    if (left > 25)
        CountdownLength -= 20;
    else if (left > 5)
        CountdownLength = static_cast<qint32>(foundation::RoundHalfEven(now + 5 - s_.model.PollStartTime));
}

void CommandBarPoll::cmdAddTime_Click()
{
    if (!s_.satellite.SatelliteMode)
        Tstop_Increment();
}

void CommandBarPoll::cmdSubtractTime_Click()
{
    if (!s_.satellite.SatelliteMode)
        Tstop_Decrement();
}

} // namespace polling
