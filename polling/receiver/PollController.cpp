// Poll control: starting and stopping polls, the question record and the final-vote wait that
// ends in the question's second log write.
#include "polling/receiver/PollController.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/PollClock.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace polling {

using foundation::Logs;

PollController::PollController(Services services, Options options, Hooks hooks)
    : s_(services), hooks_(std::move(hooks)),
      finalVoteWait_(kFinalVoteWaitMs, [this] { onFinalVoteWaitElapsed(); }, options.liveTimers)
{
}

double PollController::timeOfDay() const
{
    return timeOfDaySeconds(s_.clock);
}

void PollController::setPhase(PollPhase phase, bool anonymous)
{
    s_.state.phase = phase;
    s_.state.anonymousCaption = anonymous;
    s_.views.bar.startTextChanged();
}

bool PollController::webOrRemoteVoting() const
{
    const CourseSettings& settings = s_.course.settings();
    return settings.general.enableWebVoting || settings.general.enableRemoteVoting;
}

void PollController::onStartClicked(int madeMsAgo)
{
    if (!s_.web.satellite.satelliteMode)
        togglePolling(madeMsAgo);
}

void PollController::togglePolling(int madeMsAgo)
{
    // A click the program could handle only after a wait (a silent web service holds its
    // events) stops the poll at the click's time, never before the poll's start.
    const double now = timeOfDay();
    const double askedAt = std::max(now - madeMsAgo / 1000.0, std::min(startedAt_, now));
    // The start lets events run (the question's screen is captured with the button already
    // reading STOP), and a stop in the middle of it would be undone by its last steps: a stop
    // asked in that time is kept, at the time it was asked, and served once the start is done,
    // as any stop is. The receiver does not time its presses: what it hands over until that
    // stop has read its last votes counts, as for a later stop. A start the tick has not sent
    // to the receiver yet is dropped, so that it never takes presses for a poll already stopped.
    if (starting_) {
        if (!stopAskedAt_ && s_.state.pollRunning()) {
            stopAskedAt_ = askedAt;
            s_.state.baseStartRequested = false;
            s_.logs.debugAbove(Logs::kStepTraces,
                               QStringLiteral("frmCommand:TogglePolling. Stop kept until the start is done"));
        }
        return;
    }
    toggleAt(askedAt);
}

void PollController::toggleAt(double askedAt)
{
    CourseSettings& settings = s_.course.settings();
    s_.views.dialogs.unloadMenu();
    s_.state.showQuestionBox = settings.showQuestionBox() && !s_.web.satellite.satelliteMode;
    const bool stopping = s_.state.polling || s_.state.pollRunning();

    // Question records end at 1000: a start that would need record 1001 is refused.
    if (!stopping && !s_.model.canStartQuestion()) {
        s_.boxes.inform(questionCapacityText(), QStringLiteral("Zantavox"), platform::MsgIcon::Information);
        return;
    }

    if (s_.state.phase == PollPhase::Idle) {
        if (!prepareStart())
            return;
    } else {
        s_.views.chart.setButtonEnabled(ChartButton::Type, true);
        s_.views.bar.setLoanEnabled(true);
    }

    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmCommand:TogglePolling. Polling = ")
                                              + (s_.state.polling ? QStringLiteral("True") : QStringLiteral("False")));

    // The button reads STOP from the moment a start is asked for, while the receiver is told
    // only at the next tick, which waits for its answer with events running: a press in that
    // time stops the poll the button shows, as it would once the receiver had answered.
    if (stopping) {
        stopPoll(askedAt);
    } else if (!startPoll()) {
        return;
    } else {
        // What was asked while the start ran, in its order: a stop first, then an exit.
        const auto done = qScopeGuard([this] {
            if (hooks_.startDone)
                hooks_.startDone();
        });
        if (stopAskedAt_) {
            toggleAt(*std::exchange(stopAskedAt_, std::nullopt));
            return;
        }
    }

    s_.clock.processEvents();
    if (s_.state.phase != PollPhase::Running)
        s_.views.records.captScreen();
    s_.clock.processEvents();
}

bool PollController::prepareStart()
{
    // A course with web or remote voting waits for the late votes of the last poll.
    if (webOrRemoteVoting() && finalVoteWait_.isEnabled())
        return false;
    hideAnswerColoursForAnonymousPoll();
    s_.views.chart.setButtonEnabled(ChartButton::Type, false);
    warnAboutFrequency();
    s_.views.chart.restoreColor();
    s_.views.bar.setLoanEnabled(false);
    // A pending final-vote wait of a course without web voting is dropped.
    finalVoteWait_.setEnabled(false);
    return true;
}

void PollController::hideAnswerColoursForAnonymousPoll()
{
    if (!foundation::trimBlanks(savedShowGridVotes_).isEmpty() || !s_.web.satellite.anonymousQuestion)
        return;
    CourseSettings& settings = s_.course.settings();
    // The text is kept as it was, so that the course's file is written back as it was read.
    savedShowGridVotes_ = settings.pollingSession.showGridVotesText;
    settings.setShowGridVotes(false);
    s_.views.grid.fireLoadAgain();
}

void PollController::restoreAnswerColours()
{
    if (foundation::trimBlanks(savedShowGridVotes_).isEmpty())
        return;
    s_.course.settings().pollingSession.showGridVotesText = savedShowGridVotes_;
    savedShowGridVotes_.clear();
    s_.views.grid.fireLoadAgain();
}

void PollController::warnAboutFrequency()
{
    const CourseSettings& settings = s_.course.settings();
    if (settings.frequencyAlertOff() || !s_.state.warnBaseCode || settings.defaultFrequency())
        return;
    const bool hidOnTheFly = s_.views.dialogs.onTheFlyVisible();
    if (hidOnTheFly)
        s_.views.dialogs.setOnTheFlyVisible(false);
    s_.views.dialogs.showFrequencyWarning();
    if (hidOnTheFly) {
        s_.views.dialogs.setOnTheFlyVisible(true);
        s_.clock.processEvents();
        s_.clock.processEvents();
    }
}

void PollController::stopPoll(double askedAt)
{
    // The poll ends at the press, whatever the web service does: the stop time is the press's
    // and the next tick stops the receiver. EndPolling goes to the service after that, from
    // the tick (webPollEndDue), so that a slow or silent service holds no vote open.
    s_.model.question(s_.model.runningQuestion()).stopTime = timeOfDayText(askedAt);
    s_.state.polling = false;
    s_.state.baseStopRequested = true;
    // A start the tick has not served yet is dropped with the poll it was for.
    s_.state.baseStartRequested = false;
    s_.state.webPollEndDue = true;
    s_.web.hooks.setVoteTimerEnabled(false);
    if (s_.views.dialogs.onTheFlyVisible() && s_.views.chart.isVisible())
        s_.views.chart.searchCorrectAnswer();
    s_.views.bar.setMinimiseEnabled(true);
    setPhase(PollPhase::Idle);
    s_.views.bar.setStartEnabled(false); // the tick's stopBaseVoting enables it again
    s_.views.bar.setClockBackColor(ClockColors::Red);
    s_.views.bar.setClockText(QStringLiteral("Done"));
    finalVoteWait_.setEnabled(true);
    writeAnswersBeforeSatelliteStep();
    s_.web.hooks.startFinalVoteWait();
    restoreAnswerColours();
}

void PollController::writeAnswersBeforeSatelliteStep()
{
    // A satellite's stop runs a step of its link at once, which asks the service and sends the
    // votes, each request maybe a time-out on a silent service, before the tick stops the
    // receiver: the answers read so far go to disk first, and the tick's stop writes them again
    // with the receiver's last.
    if (s_.web.satellite.satelliteMode)
        s_.views.records.writeAnswersAtHand();
}

bool PollController::startPoll()
{
    s_.views.bar.setMinimiseEnabled(false);
    if (s_.views.dialogs.onTheFlyVisible() || !s_.state.showQuestionBox) {
        setNewQuestion();
    } else {
        s_.views.bar.hideClock();
        if (!s_.views.dialogs.showQuestionDialog()) {
            s_.views.bar.setLoanEnabled(true);
            return false;
        }
    }
    startVoting();
    return true;
}

void PollController::togglePollingNoPrompt()
{
    s_.views.dialogs.unloadMenu();
    s_.state.polling = false;
    s_.state.baseStopRequested = true;
    s_.state.webPollEndDue = true;
    setPhase(PollPhase::Idle);
    s_.views.bar.setStartEnabled(false);
    s_.model.question(s_.model.runningQuestion()).stopTime = timeOfDayText(timeOfDay());
    s_.views.bar.setClockText(QStringLiteral("Done"));
    s_.views.bar.setClockBackColor(ClockColors::Red);
    finalVoteWait_.setEnabled(true);
    writeAnswersBeforeSatelliteStep();
    s_.web.hooks.startFinalVoteWait();
    s_.views.bar.setMinimiseEnabled(true);
    s_.views.bar.setLoanEnabled(true);
    s_.views.chart.setButtonEnabled(ChartButton::Type, true);
}

void PollController::setNewQuestion()
{
    const CourseSettings& settings = s_.course.settings();
    const int n = s_.model.questionCounter;
    const QString numbered = QStringLiteral("Question ") + QString::number(n);
    const bool onTheFly = s_.views.dialogs.onTheFlyVisible();
    const bool anonymous = s_.web.satellite.anonymousQuestion;
    SessionQuestionRecord& record = s_.model.question(n);

    // An on-the-fly question left without a title takes the numbered title that its box is given
    // below, so that the answer stored under that title is this question's, in the log and on the
    // chart.
    const QString boxTitle = onTheFly ? s_.views.dialogs.onTheFlyTitle().trimmed() : QString();
    record.title = boxTitle.isEmpty() ? numbered : boxTitle;
    const double anyChoice = foundation::val(settings.scoring.performanceAnyChoice);
    for (int answer = 1; answer <= 5; ++answer)
        record.answerPoints[static_cast<std::size_t>(answer)] = anyChoice > 0 ? anyChoice : 0;
    record.anonymous = anonymous ? -1 : 0;
    if (onTheFly) {
        // The answer table chooses the entry and stops storing when it is full.
        s_.views.dialogs.setQuestionAnswerEntry(
            n, record.title, anonymous ? QString() : s_.views.dialogs.onTheFlyAnswer().trimmed());
        if (anonymous)
            record.correctAnswer = 0;
    } else {
        record.correctAnswer = 0;
    }
    record.startTime = timeOfDayText(timeOfDay());
    s_.views.chart.setGraphHeader(record.title);
    s_.views.chart.setMyQuestion(static_cast<qint16>(n));
    record.chartType = static_cast<qint16>(settings.chartType());
    if (record.anonymous)
        record.correctAnswer = 0;
    s_.model.questionCounter = static_cast<qint16>(n + 1);
    s_.views.dialogs.setQuestionDialogLastTitle(numbered);
    if (onTheFly && s_.views.dialogs.onTheFlyTitle().trimmed().isEmpty())
        s_.views.dialogs.setOnTheFlyTitle(numbered);
    s_.views.chart.setButtonEnabled(ChartButton::Previous, true);
    s_.views.chart.setButtonEnabled(ChartButton::Next, false);

    const QString typedTitle = s_.views.dialogs.onTheFlyTitle().trimmed();
    if (!anonymous && !typedTitle.isEmpty()) {
        const int answer = foundation::answerLetterToCode(s_.views.dialogs.onTheFlyAnswer());
        if (answer >= 1 && answer <= 5)
            s_.correctAnswers.setCorrectAnswer(typedTitle, static_cast<qint16>(answer));
    }
}

void PollController::startVoting()
{
    // The button is not disabled while the start runs: it reads STOP from here on, and a press
    // on it is kept until the start is done (togglePolling) rather than lost.
    starting_ = true;
    s_.state.pollStarting = true;
    const auto started = qScopeGuard([this] {
        starting_ = false;
        s_.state.pollStarting = false;
    });
    startedAt_ = timeOfDay();
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("BaseCommunications:StartVoting"));
    s_.tickStatistics.reset(timeOfDay());
    setPhase(PollPhase::Running, s_.web.satellite.anonymousQuestion);
    s_.views.bar.setStartEnabled(true);
    s_.views.bar.setCountVisible(true);
    s_.recorder.clearVotes();
    // The start waits for the frequency warning to close.
    while (s_.views.dialogs.frequencyWarningVisible())
        s_.clock.waitUpTo(10);
    s_.web.hooks.startWebPoll();
    // The service's answer holds the program's events while it is awaited: a click made
    // meanwhile is handled now, before the receiver is told to start for a poll it may stop.
    // A stop or an exit asked here is kept until the start is done.
    s_.clock.processEvents();

    s_.model.pollStartTime = static_cast<qint32>(foundation::roundHalfEven(timeOfDay()));
    s_.state.receivedVoteCount = 0;
    s_.pollClock.restartElapsed();
    s_.views.bar.setCountText(QString::number(s_.model.voteTally[0]));
    s_.views.bar.setClockText(QStringLiteral("Wait"));
    s_.views.chart.setMyQuestion(static_cast<qint16>(s_.model.runningQuestion()));
    s_.views.chart.testData();
    if (s_.views.rollCall.isVisible()) {
        s_.views.rollCall.setStartButtonText(QStringLiteral("Start"));
        s_.views.rollCall.setScrollTimerEnabled(false);
    }
    s_.state.registering = false;
    s_.state.baseStartRequested = !stopAskedAt_;

    s_.pollClock.tstopSet();
    s_.views.bar.setClockBackColor(ClockColors::White);
    s_.views.bar.showClock();

    s_.views.grid.setVisible(false);
    s_.views.records.captScreen();
    if (s_.state.showGrid)
        s_.views.grid.setVisible(true);
    s_.web.hooks.setVoteTimerEnabled(true);
}

void PollController::onFinalVoteWaitElapsed()
{
    // The stop's write lets events run (the merged votes' grid update): the wait stays on and
    // ends after it.
    if (s_.state.baseStopRequested || s_.state.stopWriting) {
        finalVoteWaitDue_ = true;
        return;
    }
    finalVoteWaitDue_ = false;
    finalVoteWait_.setEnabled(false);
    // The question's second write, now with the votes that came during the wait.
    s_.views.records.writeSessionLog();
    s_.web.hooks.endFinalVoteWait();
    s_.views.dialogs.unloadNotice();
    s_.clock.processEvents();
    s_.views.bar.setClockVisible(false);
    s_.views.bar.setCountVisible(false);
    s_.views.bar.applyCommandBarSize();
}

void PollController::onStopWritten()
{
    if (!finalVoteWaitDue_)
        return;
    finalVoteWaitDue_ = false;
    if (finalVoteWait_.isEnabled())
        onFinalVoteWaitElapsed();
}

QString questionCapacityText()
{
    return QStringLiteral("This session already holds 1000 questions, the most one session can keep. "
                          "Please start a new session to ask more questions.");
}

} // namespace polling
