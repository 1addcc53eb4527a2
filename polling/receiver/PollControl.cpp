// Poll control: starting and stopping polls, the question record, the stop on the receiver
// and the final-vote wait that ends in the question's second log write.
#include "polling/receiver/CommandBarPoll.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/CoursesViews.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/model/TickStatistics.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/model/PollState.h"
#include "polling/web_voting/WebVotingHooks.h"

namespace polling {

using foundation::Logs;

// Drives a poll from the Start button to the last log write. Toggle_Polling either prepares and
// opens a question, then hands over to StartVoting, or ends the running poll and starts the
// final-vote wait. Neither direction talks to the receiver directly: they raise baseStartRequested
// or baseStopRequested in the link's state, and StopBaseVoting later carries out the stop. A
// stopped question is therefore logged first by StopBaseVoting and again by TmrResize_Timer when
// the wait ends. On a satellite the button does nothing.
void CommandBarPoll::cmdStart_Click()
{
    if (!s_.satellite.SatelliteMode)
        Toggle_Polling();
}

// Two values steer this method: the phase chooses the preparation, while bar.polling decides
// between stopping and starting. The preparation has to come first, because it can still refuse
// the start before any question record is touched.
void CommandBarPoll::Toggle_Polling()
{
    CourseSettings& settings = s_.course.settings();
    s_.windows.unloadMenu();
    // A satellite gets no question box, whatever the course setting says.
    s_.bar.showQuestionBox =
        foundation::CompareKey(settings.PollingSession.SHOWQUESTIONBOX) == u"TRUE" && !s_.satellite.SatelliteMode;

    // Question records end at 1000: a start that would need record 1001 is refused.
    if (!s_.bar.polling && !s_.model.canStartQuestion()) {
        s_.boxes.inform(QuestionCapacityText(), QStringLiteral("Zantavox"), platform::MsgIcon::Information);
        return;
    }

    // Read once, so that both preparation blocks take the same branch even though the frequency
    // warning between them lets events run.
    const bool idle = s_.bar.phase == PollPhase::Idle;
    if (idle) {
        // A course with web or remote voting waits for the late votes of the last poll.
        if (webOrRemoteVoting() && tmrResize_.isEnabled())
            return;
        // SavedShowGridVotes doubles as the marker that the setting is overridden. Only a blank
        // value allows saving; otherwise a second anonymous start would save the temporary FALSE
        // over the user's own setting.
        if (foundation::TrimBlanks(SavedShowGridVotes).isEmpty() && s_.satellite.AnonymousQuestion) {
            SavedShowGridVotes = settings.PollingSession.SHOWGRIDVOTES;
            settings.PollingSession.SHOWGRIDVOTES = QStringLiteral("FALSE");
            s_.grid.FireLoadAgain();
        }
        s_.histogram.setButtonEnabled(ChartButton::Type, false);
        const QString first = foundation::CompareKey(settings.General.FREQUENCY1);
        const QString second = foundation::CompareKey(settings.General.FREQUENCY2);
        // The warning needs all three conditions: an alert setting other than 4, warnBaseCode set,
        // and at least one frequency letter that is not A. A and B warns, for example, while A and
        // A does not.
        if (settings.General.FREQUENCYALERT != u"4" && s_.bar.warnBaseCode && (first != u"A" || second != u"A")) {
            const bool hidOnTheFly = s_.windows.onTheFlyVisible();
            // The on-the-fly window gives way to the warning and comes back afterwards, but only
            // if it was showing before.
            if (hidOnTheFly)
                s_.windows.setOnTheFlyVisible(false);
            s_.windows.ShowFrequencyWarning();
            if (hidOnTheFly) {
                s_.windows.setOnTheFlyVisible(true);
                s_.clock.processEvents();
                s_.clock.processEvents();
            }
        }
    } else {
        s_.histogram.setButtonEnabled(ChartButton::Type, true);
    }

    if (idle) {
        s_.histogram.RestoreColor();
        s_.controls.setLoanEnabled(false);
        // A pending final-vote wait of a course without web voting is dropped.
        tmrResize_.setEnabled(false);
    } else {
        s_.controls.setLoanEnabled(true);
    }

    s_.logs.DebugAbove(Logs::kStepTraces, QStringLiteral("frmCommand:TogglePolling. Polling = ")
                                              + (s_.bar.polling ? QStringLiteral("True") : QStringLiteral("False")));

    if (s_.bar.polling) {
        s_.web.cmdStopPolling_Click();
        s_.web.setVoteTimerEnabled(false);
        if (s_.windows.onTheFlyVisible() && s_.histogram.isVisible())
            s_.histogram.SearchCorrectAnswer();
        s_.controls.setMinimiseEnabled(true);
        s_.bar.polling = false;
        // This is only a request. Until StopBaseVoting has served it the Start button stays
        // disabled, so the button cannot open a new poll while the receiver is still collecting
        // for this one.
        s_.link.state().baseStopRequested = true;
        setPhase(PollPhase::Idle);
        s_.controls.setStartEnabled(false); // the tick's StopBaseVoting enables it again
        // The stop time is that of the toggle, not of the later moment when the receiver is told.
        s_.model.question(s_.model.RunningQuestion()).StopTime = TimeOfDayText(TimeOfDay());
        s_.controls.setTimerBackColor(TimerColors::Red);
        s_.controls.setTimerText(QStringLiteral("Done"));
        // Besides leading to the second log write, this running timer is what makes the next start
        // return early in a course with web or remote voting.
        tmrResize_.setEnabled(true);
        s_.web.StartFinalVoteWait();
        // Puts back the grid setting that an anonymous start replaced. Clearing the saved text
        // lets the next anonymous poll save it afresh.
        if (!foundation::TrimBlanks(SavedShowGridVotes).isEmpty()) {
            settings.PollingSession.SHOWGRIDVOTES = SavedShowGridVotes;
            SavedShowGridVotes.clear();
            s_.grid.FireLoadAgain();
        }
    } else {
        s_.controls.setMinimiseEnabled(false);
        // The dialog is asked only when the on-the-fly window is hidden and the question box is
        // on; otherwise the record is filled without asking.
        if (s_.windows.onTheFlyVisible() || !s_.bar.showQuestionBox) {
            SetNewQuestion();
        } else {
            s_.controls.HideClock();
            if (!s_.windows.ShowQuestionDialog()) {
                // The preparation disabled the loan control, so a declined dialog has to enable it
                // again before leaving.
                s_.controls.setLoanEnabled(true);
                return;
            }
        }
        StartVoting();
    }

    s_.clock.processEvents();
    // A start has already captured the screen in StartVoting and left the phase at Running, so
    // this capture serves the stop.
    if (s_.bar.phase != PollPhase::Running)
        s_.records.Capt_Screen();
    s_.clock.processEvents();
}

// Only ever stops, without checking bar.polling first. The caller must make sure a question is
// running, since the stop time is written into that question's record.
void CommandBarPoll::toggle_polling_noprompt()
{
    s_.windows.unloadMenu();
    s_.bar.polling = false;
    s_.link.state().baseStopRequested = true;
    setPhase(PollPhase::Idle);
    s_.controls.setStartEnabled(false);
    s_.model.question(s_.model.RunningQuestion()).StopTime = TimeOfDayText(TimeOfDay());
    s_.controls.setTimerText(QStringLiteral("Done"));
    s_.controls.setTimerBackColor(TimerColors::Red);
    tmrResize_.setEnabled(true);
    s_.web.StartFinalVoteWait();
    s_.controls.setMinimiseEnabled(true);
    s_.controls.setLoanEnabled(true);
    s_.histogram.setButtonEnabled(ChartButton::Type, true);
}

// Fills the record at QuestionCounter and then advances the counter: with the counter at 7, the
// question is numbered "Question 7" and the counter is left at 8. The capacity check in
// Toggle_Polling must have passed before this runs.
void CommandBarPoll::SetNewQuestion()
{
    const CourseSettings& settings = s_.course.settings();
    const int n = s_.model.QuestionCounter;
    const QString numbered = QStringLiteral("Question ") + QString::number(n);
    const bool onTheFly = s_.windows.onTheFlyVisible();
    const bool anonymous = s_.satellite.AnonymousQuestion;
    SessionQuestionRecord& record = s_.model.question(n);

    record.Title = onTheFly ? s_.windows.onTheFlyTitle().trimmed() : numbered;
    // A positive value becomes the points of answers 1 to 5 alike; zero or a negative value gives
    // 0. A setting of 2 gives each answer 2 points, and -1 gives none.
    const double anyChoice = foundation::Val(settings.Scoring.PERFORMANCEANYCHOICE);
    for (int answer = 1; answer <= 5; ++answer)
        record.AnswerPoints[static_cast<std::size_t>(answer)] = anyChoice > 0 ? anyChoice : 0;
    record.Anonymous = anonymous ? -1 : 0;
    if (onTheFly) {
        // Answer entries are kept for questions up to 99 only; question 100 still gets its record
        // but no entry. An anonymous question is entered with an empty answer.
        if (n <= 99)
            s_.windows.setQuestionAnswerEntry(n, record.Title,
                                              anonymous ? QString() : s_.windows.onTheFlyAnswer().trimmed());
        if (anonymous)
            record.CorrectAnswer = 0;
    } else {
        record.CorrectAnswer = 0;
    }
    record.StartTime = TimeOfDayText(TimeOfDay());
    s_.histogram.SetGraphHeader(record.Title);
    s_.histogram.setMyQuestion(static_cast<qint16>(n));
    // Any text other than 2, a blank one included, selects chart type 1.
    record.ChartType = settings.PollingSession.CHARTTYPE == u"2" ? 2 : 1;
    if (record.Anonymous)
        record.CorrectAnswer = 0;
    s_.model.QuestionCounter = static_cast<qint16>(n + 1);
    s_.windows.setQuestionDialogLastTitle(numbered);
    if (onTheFly && s_.windows.onTheFlyTitle().trimmed().isEmpty())
        s_.windows.setOnTheFlyTitle(numbered);
    s_.histogram.setButtonEnabled(ChartButton::Previous, true);
    s_.histogram.setButtonEnabled(ChartButton::Next, false);

    const QString typedTitle = s_.windows.onTheFlyTitle().trimmed();
    if (!anonymous && !typedTitle.isEmpty()) {
        // Only codes 1 to 5 reach the table; any other entry leaves it unchanged.
        const int answer = foundation::AnswerLetterToCode(s_.windows.onTheFlyAnswer());
        if (answer >= 1 && answer <= 5)
            s_.correctAnswers.SetCorrectAnswer(typedTitle, static_cast<qint16>(answer));
    }
}

// The Start button stays disabled until the end, so that it cannot toggle a half-started poll
// while the method waits.
void CommandBarPoll::StartVoting()
{
    s_.controls.setStartEnabled(false);
    s_.logs.DebugAbove(Logs::kStepTraces, QStringLiteral("BaseCommunications:StartVoting"));
    s_.tickStatistics.Reset(TimeOfDay());
    setPhase(PollPhase::Running, s_.satellite.AnonymousQuestion);
    s_.controls.setCountVisible(true);
    s_.recorder.ClearVotes();
    // The start waits for the frequency warning to close.
    while (s_.windows.frequencyWarningVisible())
        s_.clock.waitUpTo(10);
    s_.web.cmdStartPolling_Click();

    // Taken after the warning has closed and the web poll was started, so that neither delay
    // counts as polling time. The value is rounded to a whole number, with halves going to the
    // even one: 100.5 becomes 100 and 101.5 becomes 102.
    s_.model.PollStartTime = static_cast<qint32>(foundation::RoundHalfEven(TimeOfDay()));
    s_.link.state().receivedVoteCount = 0;
    ElapsedSeconds = 0;
    s_.controls.setCountText(QString::number(s_.model.VoteTally[0]));
    s_.controls.setTimerText(QStringLiteral("Wait"));
    s_.histogram.setMyQuestion(static_cast<qint16>(s_.model.RunningQuestion()));
    s_.histogram.TestData();
    if (s_.rollCall.isVisible()) {
        s_.rollCall.setStartButtonText(QStringLiteral("Start"));
        s_.rollCall.setScrollTimerEnabled(false);
    }
    s_.bar.registering = false;
    // Raised only after the votes, the received count and the elapsed time are reset, so that the
    // receiver's start finds them cleared.
    s_.link.state().baseStartRequested = true;

    TStop_Set();
    s_.controls.setTimerBackColor(TimerColors::White);
    s_.controls.ShowClock();

    // The grid is hidden during the capture to keep it out of the picture, and shown again only if
    // showGrid is set.
    s_.grid.setVisible(false);
    s_.records.Capt_Screen();
    if (s_.bar.showGrid)
        s_.grid.setVisible(true);
    s_.controls.setStartEnabled(true);
    s_.web.setVoteTimerEnabled(true);
}

// After the stop command the vote buffer is requested and read twice, with a pause before each
// read, so that votes left after the first read are still collected. The log is written after both
// reads to include them, and Start is enabled last.
void CommandBarPoll::StopBaseVoting()
{
    BaseReportBuffer stop = StopVotingCommand();
    s_.link.SendToBaseConfirmed(stop);
    wait(50);
    s_.link.RequestVoteBuffer();
    wait(50);
    ReadVotePackets();
    s_.link.RequestVoteBuffer();
    wait(50);
    ReadVotePackets();
    s_.records.WriteSessionLog();
    s_.link.RequestQuestionStatistics();
    s_.records.SaveChartImage();
    s_.controls.setStartEnabled(true);
}

// Turns its timer off first, so it runs once per stop; that also lets a web or remote course start
// its next poll. The clock and count stay visible until the second write is done.
void CommandBarPoll::TmrResize_Timer()
{
    tmrResize_.setEnabled(false);
    // The question's second write, now with the votes that came during the wait.
    s_.records.WriteSessionLog();
    s_.windows.unloadNotice();
    s_.clock.processEvents();
    s_.controls.setTimerVisible(false);
    s_.controls.setCountVisible(false);
    s_.controls.ApplyCommandBarSize();
}

void CommandBarPoll::tmrCommandConfirmed_Timer()
{
    s_.link.tmrCommandConfirmed_Timer();
}

} // namespace polling
