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

namespace polling {

using foundation::Logs;

PollController::PollController(Services services, Options options)
    : s_(services), finalVoteWait_(kFinalVoteWaitMs, [this] { onFinalVoteWaitElapsed(); }, options.liveTimers)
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
    s_.controls.startTextChanged();
}

bool PollController::webOrRemoteVoting() const
{
    const CourseSettings& settings = s_.course.settings();
    return settings.general.enableWebVoting || settings.general.enableRemoteVoting;
}

void PollController::onStartClicked()
{
    if (!s_.satellite.satelliteMode)
        togglePolling();
}

void PollController::togglePolling()
{
    CourseSettings& settings = s_.course.settings();
    s_.windows.unloadMenu();
    s_.state.showQuestionBox =
        settings.showQuestionBox() && !s_.satellite.satelliteMode;

    // Question records end at 1000: a start that would need record 1001 is refused.
    if (!s_.state.polling && !s_.model.canStartQuestion()) {
        s_.boxes.inform(questionCapacityText(), QStringLiteral("Zantavox"), platform::MsgIcon::Information);
        return;
    }

    if (s_.state.phase == PollPhase::Idle) {
        if (!prepareStart())
            return;
    } else {
        s_.chart.setButtonEnabled(ChartButton::Type, true);
        s_.controls.setLoanEnabled(true);
    }

    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmCommand:TogglePolling. Polling = ")
                                              + (s_.state.polling ? QStringLiteral("True") : QStringLiteral("False")));

    if (s_.state.polling) {
        stopPoll();
    } else if (!startPoll()) {
        return;
    }

    s_.clock.processEvents();
    if (s_.state.phase != PollPhase::Running)
        s_.records.captScreen();
    s_.clock.processEvents();
}

bool PollController::prepareStart()
{
    // A course with web or remote voting waits for the late votes of the last poll.
    if (webOrRemoteVoting() && finalVoteWait_.isEnabled())
        return false;
    hideAnswerColoursForAnonymousPoll();
    s_.chart.setButtonEnabled(ChartButton::Type, false);
    warnAboutFrequency();
    s_.chart.restoreColor();
    s_.controls.setLoanEnabled(false);
    // A pending final-vote wait of a course without web voting is dropped.
    finalVoteWait_.setEnabled(false);
    return true;
}

void PollController::hideAnswerColoursForAnonymousPoll()
{
    if (!foundation::trimBlanks(savedShowGridVotes_).isEmpty() || !s_.satellite.anonymousQuestion)
        return;
    CourseSettings& settings = s_.course.settings();
    // The text is kept as it was, so that the course's file is written back as it was read.
    savedShowGridVotes_ = settings.pollingSession.showGridVotesText;
    settings.setShowGridVotes(false);
    s_.grid.fireLoadAgain();
}

void PollController::restoreAnswerColours()
{
    if (foundation::trimBlanks(savedShowGridVotes_).isEmpty())
        return;
    s_.course.settings().pollingSession.showGridVotesText = savedShowGridVotes_;
    savedShowGridVotes_.clear();
    s_.grid.fireLoadAgain();
}

void PollController::warnAboutFrequency()
{
    const CourseSettings& settings = s_.course.settings();
    if (settings.frequencyAlertOff() || !s_.state.warnBaseCode || settings.defaultFrequency())
        return;
    const bool hidOnTheFly = s_.windows.onTheFlyVisible();
    if (hidOnTheFly)
        s_.windows.setOnTheFlyVisible(false);
    s_.windows.showFrequencyWarning();
    if (hidOnTheFly) {
        s_.windows.setOnTheFlyVisible(true);
        s_.clock.processEvents();
        s_.clock.processEvents();
    }
}

void PollController::stopPoll()
{
    s_.web.stopWebPoll();
    s_.web.setVoteTimerEnabled(false);
    if (s_.windows.onTheFlyVisible() && s_.chart.isVisible())
        s_.chart.searchCorrectAnswer();
    s_.controls.setMinimiseEnabled(true);
    s_.state.polling = false;
    s_.state.baseStopRequested = true;
    setPhase(PollPhase::Idle);
    s_.controls.setStartEnabled(false); // the tick's stopBaseVoting enables it again
    s_.model.question(s_.model.runningQuestion()).stopTime = timeOfDayText(timeOfDay());
    s_.controls.setTimerBackColor(TimerColors::Red);
    s_.controls.setTimerText(QStringLiteral("Done"));
    finalVoteWait_.setEnabled(true);
    s_.web.startFinalVoteWait();
    restoreAnswerColours();
}

bool PollController::startPoll()
{
    s_.controls.setMinimiseEnabled(false);
    if (s_.windows.onTheFlyVisible() || !s_.state.showQuestionBox) {
        setNewQuestion();
    } else {
        s_.controls.hideClock();
        if (!s_.windows.showQuestionDialog()) {
            s_.controls.setLoanEnabled(true);
            return false;
        }
    }
    startVoting();
    return true;
}

void PollController::togglePollingNoPrompt()
{
    s_.windows.unloadMenu();
    s_.state.polling = false;
    s_.state.baseStopRequested = true;
    setPhase(PollPhase::Idle);
    s_.controls.setStartEnabled(false);
    s_.model.question(s_.model.runningQuestion()).stopTime = timeOfDayText(timeOfDay());
    s_.controls.setTimerText(QStringLiteral("Done"));
    s_.controls.setTimerBackColor(TimerColors::Red);
    finalVoteWait_.setEnabled(true);
    s_.web.startFinalVoteWait();
    s_.controls.setMinimiseEnabled(true);
    s_.controls.setLoanEnabled(true);
    s_.chart.setButtonEnabled(ChartButton::Type, true);
}

void PollController::setNewQuestion()
{
    const CourseSettings& settings = s_.course.settings();
    const int n = s_.model.questionCounter;
    const QString numbered = QStringLiteral("Question ") + QString::number(n);
    const bool onTheFly = s_.windows.onTheFlyVisible();
    const bool anonymous = s_.satellite.anonymousQuestion;
    SessionQuestionRecord& record = s_.model.question(n);

    record.title = onTheFly ? s_.windows.onTheFlyTitle().trimmed() : numbered;
    const double anyChoice = foundation::val(settings.scoring.performanceAnyChoice);
    for (int answer = 1; answer <= 5; ++answer)
        record.answerPoints[static_cast<std::size_t>(answer)] = anyChoice > 0 ? anyChoice : 0;
    record.anonymous = anonymous ? -1 : 0;
    if (onTheFly) {
        if (n <= 99)
            s_.windows.setQuestionAnswerEntry(n, record.title,
                                              anonymous ? QString() : s_.windows.onTheFlyAnswer().trimmed());
        if (anonymous)
            record.correctAnswer = 0;
    } else {
        record.correctAnswer = 0;
    }
    record.startTime = timeOfDayText(timeOfDay());
    s_.chart.setGraphHeader(record.title);
    s_.chart.setMyQuestion(static_cast<qint16>(n));
    record.chartType = static_cast<qint16>(settings.chartType());
    if (record.anonymous)
        record.correctAnswer = 0;
    s_.model.questionCounter = static_cast<qint16>(n + 1);
    s_.windows.setQuestionDialogLastTitle(numbered);
    if (onTheFly && s_.windows.onTheFlyTitle().trimmed().isEmpty())
        s_.windows.setOnTheFlyTitle(numbered);
    s_.chart.setButtonEnabled(ChartButton::Previous, true);
    s_.chart.setButtonEnabled(ChartButton::Next, false);

    const QString typedTitle = s_.windows.onTheFlyTitle().trimmed();
    if (!anonymous && !typedTitle.isEmpty()) {
        const int answer = foundation::answerLetterToCode(s_.windows.onTheFlyAnswer());
        if (answer >= 1 && answer <= 5)
            s_.correctAnswers.setCorrectAnswer(typedTitle, static_cast<qint16>(answer));
    }
}

void PollController::startVoting()
{
    s_.controls.setStartEnabled(false);
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("BaseCommunications:StartVoting"));
    s_.tickStatistics.reset(timeOfDay());
    setPhase(PollPhase::Running, s_.satellite.anonymousQuestion);
    s_.controls.setCountVisible(true);
    s_.recorder.clearVotes();
    // The start waits for the frequency warning to close.
    while (s_.windows.frequencyWarningVisible())
        s_.clock.waitUpTo(10);
    s_.web.startWebPoll();

    s_.model.pollStartTime = static_cast<qint32>(foundation::roundHalfEven(timeOfDay()));
    s_.state.receivedVoteCount = 0;
    s_.pollClock.restartElapsed();
    s_.controls.setCountText(QString::number(s_.model.voteTally[0]));
    s_.controls.setTimerText(QStringLiteral("Wait"));
    s_.chart.setMyQuestion(static_cast<qint16>(s_.model.runningQuestion()));
    s_.chart.testData();
    if (s_.rollCall.isVisible()) {
        s_.rollCall.setStartButtonText(QStringLiteral("Start"));
        s_.rollCall.setScrollTimerEnabled(false);
    }
    s_.state.registering = false;
    s_.state.baseStartRequested = true;

    s_.pollClock.tstopSet();
    s_.controls.setTimerBackColor(TimerColors::White);
    s_.controls.showClock();

    s_.grid.setVisible(false);
    s_.records.captScreen();
    if (s_.state.showGrid)
        s_.grid.setVisible(true);
    s_.controls.setStartEnabled(true);
    s_.web.setVoteTimerEnabled(true);
}

void PollController::onFinalVoteWaitElapsed()
{
    finalVoteWait_.setEnabled(false);
    // The question's second write, now with the votes that came during the wait.
    s_.records.writeSessionLog();
    s_.windows.unloadNotice();
    s_.clock.processEvents();
    s_.controls.setTimerVisible(false);
    s_.controls.setCountVisible(false);
    s_.controls.applyCommandBarSize();
}

QString questionCapacityText()
{
    return QStringLiteral("This session already holds 1000 questions, the most one session can keep. "
                          "Please start a new session to ask more questions.");
}

} // namespace polling
