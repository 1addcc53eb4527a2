// The command bar's poll logic: construction, its timers and the texts it shows. The receiver
// tick, poll control, the clock and the instructor remote have their own files.
#include "polling/receiver/CommandBarPoll.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/model/PollState.h"

#include <QTime>
#include <QTimer>

namespace polling {

// Without live events the handler is dropped and timer_ stays null, which the other methods check
// before touching it.
BarTimer::BarTimer(int intervalMs, std::function<void()> handler, bool live) : interval_(intervalMs)
{
    if (!live)
        return;
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(intervalMs);
    // The connection owns the handler and ends with the timer. The timer repeats until it is
    // disabled.
    QObject::connect(timer_.get(), &QTimer::timeout, [handler = std::move(handler)] { handler(); });
}

BarTimer::~BarTimer() = default;

void BarTimer::setEnabled(bool enabled)
{
    // Starting a running QTimer again would begin its interval anew, so a repeated enable must
    // stop here.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!timer_)
        return;
    if (enabled)
        timer_->start(interval_);
    else
        timer_->stop();
}

void BarTimer::setInterval(int ms)
{
    // Kept even while the timer is stopped, because setEnabled starts it with this value.
    interval_ = ms;
    if (timer_)
        timer_->setInterval(ms);
}

CommandBarPoll::CommandBarPoll(Services services, Options options) : CommandBarPoll(services, options, Hooks{})
{
}

// The hooks stored in the link and the recorder outlive this constructor: they capture the
// controls and the course by reference, and performExit captures this object, so these must still
// exist whenever a hook is called.
CommandBarPoll::CommandBarPoll(Services services, Options options, Hooks hooks)
    : s_(services),
      options_(options),
      hooks_(std::move(hooks)),
      tmrCheckUSB_(kTickIntervalMs, [this] { tmrCheckUSB_Timer(); }, options.liveTimers),
      tmrResize_(kFinalVoteWaitMs, [this] { TmrResize_Timer(); }, options.liveTimers)
{
    CommandBarControls& controls = s_.controls;
    CourseConfig& course = s_.course;
    ReceiverLink::Hooks linkHooks;
    // Reads the setting at the time of the call, so a later change to the course settings is seen.
    linkHooks.instructorRemote = [&course] { return course.settings().General.INSTRUCTORREMOTE; };
    linkHooks.performExit = [this] {
        // May be empty: the shorter constructor passes no hooks.
        if (hooks_.performExit)
            hooks_.performExit();
    };
    linkHooks.showGo = [&controls] {
        controls.setTimerText(QStringLiteral("Go"));
        controls.setTimerBackColor(TimerColors::Green);
    };
    s_.link.setHooks(std::move(linkHooks));
    s_.recorder.setHooks({[&controls](const QString& count) { controls.setCountText(count); }});
}

CommandBarPoll::~CommandBarPoll() = default;

double CommandBarPoll::TimeOfDay() const
{
    return TimeOfDaySeconds(s_.clock);
}

void CommandBarPoll::setPhase(PollPhase phase, bool anonymous)
{
    s_.bar.phase = phase;
    s_.bar.anonymousCaption = anonymous;
    // Comes last so that the controls find the new phase and caption flag already in place.
    s_.controls.startTextChanged();
}

void CommandBarPoll::wait(double ms)
{
    foundation::WaitMilliseconds(s_.clock, ms);
}

bool CommandBarPoll::webOrRemoteVoting() const
{
    const CourseSettings& settings = s_.course.settings();
    return settings.General.ENABLEWEBVOTING || settings.General.ENABLEREMOTEVOTING;
}

// "4" gives 60 seconds and "16" gives 240; text that is no number gives 0, which means counting
// up.
qint32 CountdownLengthFor(const QString& timerSetting)
{
    bool ok = false;
    const QString text = foundation::CompareKey(timerSetting);
    const int steps = text.toInt(&ok);
    // Only the plain texts "1" to "16" choose a countdown; "01" or "+4" do not.
    if (!ok || steps < 1 || steps > 16 || QString::number(steps) != text)
        return 0;
    return 15 * steps;
}

// 125 seconds give "2:05": 125 / 60 = 2, then 5 / 10 = 0 and 125 % 10 = 5. The last digit can skip
// the % 60 because 60 is a multiple of 10. Negative input shows "0:00".
QString ClockText(qint32 seconds)
{
    const qint32 n = std::max<qint32>(seconds, 0);
    return QString::number(n / 60) + u':' + QString::number((n % 60) / 10) + QString::number(n % 10);
}

// The voters start at the fourteenth character, which leaves room for three digits on a
// 16-character line.
QString ClockDisplayLine(const QString& clockText, int voters)
{
    return clockText.leftJustified(13, u' ') + QString::number(voters);
}

QString TimeOfDayText(double secondsSinceMidnight)
{
    // The upper limit keeps the value inside one day; 86400000 ms would make an invalid QTime and
    // an empty text. Fractions of a second are cut off, not rounded.
    const int ms = static_cast<int>(std::clamp(secondsSinceMidnight, 0.0, 86399.999) * 1000.0);
    return QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("HH:mm:ss"));
}

QString RawSessionLogName(const QString& sessionLogName)
{
    // "poll.log" becomes "poll.raw"; a name shorter than three characters becomes just "raw".
    return sessionLogName.left(std::max<qsizetype>(sessionLogName.size() - 3, 0)) + QStringLiteral("raw");
}

QString QuestionCapacityText()
{
    return QStringLiteral("This session already holds 1000 questions, the most one session can keep. "
                          "Please start a new session to ask more questions.");
}

} // namespace polling
