// The instructor's own remote: its keys run the session from the floor instead of voting.
#include "polling/receiver/InstructorRemote.h"

#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/PollClock.h"
#include "polling/receiver/PollController.h"
#include "polling/receiver/PollViews.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CorrectAnswerTable.h"

namespace polling {

InstructorRemote::InstructorRemote(Services services) : s_(services) {}

void InstructorRemote::handleInstructorRemote(qint16 key)
{
    // The receiver reports one press more than once; a repeat of the same key this soon is
    // dropped, another key never is.
    const double now = timeOfDaySeconds(s_.clock);
    if (key == lastInstructorKey_.key && now - lastInstructorKey_.time <= kRepeatWindowSeconds)
        return;
    lastInstructorKey_ = {now, key};

    switch (key) {
    case 1:
        if (s_.views.dialogs.questionDialogVisible())
            s_.views.dialogs.pressQuestionDialogOk();
        else if (s_.views.dialogs.frequencyWarningVisible())
            s_.views.dialogs.pressFrequencyWarningOk();
        else
            s_.controller.togglePolling();
        break;
    case 2: {
        if (s_.views.dialogs.frequencyWarningVisible())
            break;
        const bool show = !s_.views.chart.isVisible();
        s_.views.chart.setVisible(show);
        s_.views.bar.makeTopMost();
        if (show) {
            s_.views.bar.setDisplayText(QStringLiteral("HIDE"));
        } else {
            s_.views.bar.setDisplayText(QStringLiteral("DISPLAY"));
            s_.views.answerStrip.unload();
            // Hiding the chart after a poll lets the final-vote wait run to its end.
            if (s_.views.bar.clockText() == u"Done")
                s_.controller.finalVoteWait().setEnabled(true);
        }
        break;
    }
    case 3:
        stepSlide(true);
        break;
    case 4:
        stepSlide(false);
        break;
    case 5: {
        if (s_.state.polling) {
            s_.pollClock.tstopIncrement();
            break;
        }
        const int shown = s_.views.chart.myQuestion();
        // Only the last question, and only once there is one (record 0 is the session title).
        if (!s_.views.chart.isVisible() || shown < 1 || shown + 1 != s_.model.questionCounter)
            break;
        SessionQuestionRecord& record = s_.model.question(shown);
        if (record.anonymous != 0 || record.chartType >= 10)
            break;
        record.correctAnswer = static_cast<qint16>(record.correctAnswer >= 5 ? 0 : record.correctAnswer + 1);
        s_.correctAnswers.setCorrectAnswer(record.title, record.correctAnswer);
        s_.views.chart.testData();
        s_.views.chart.searchCorrectAnswer();
        break;
    }
    default:
        break;
    }
}

void InstructorRemote::stepSlide(bool forward)
{
    if (stepPowerPointSlide(s_.slideShow, forward))
        return;
    // No slide show to step: the arrow key steps whatever presentation is in front.
    const platform::VirtualKey key = forward ? platform::VirtualKey::Right : platform::VirtualKey::Left;
    s_.keys.keyDown(key);
    s_.clock.processEvents();
    s_.keys.keyUp(key);
}

bool stepPowerPointSlide(platform::SlideShow& slideShow, bool forward)
{
    return slideShow.stepSlide(forward);
}

} // namespace polling
