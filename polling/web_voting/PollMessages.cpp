/*
 * Decides whether a poll message may go out and gathers the values that the start and total
 * messages carry. Nothing is sent or kept here: the functions read the model, the settings and the
 * caller's callbacks, and return their result by value. The question text has to be looked up
 * before the start record is built, since startPollingFields copies the text it is given
 * unchanged.
 */
#include "polling/web_voting/PollMessages.h"

#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseSettings.h"

#include <QFileInfo>

namespace polling {

namespace {

const QString kQuestionListFile = QStringLiteral("QuestionList.csv");

// Calling an empty std::function throws, so a source that was not set counts as empty text.
QString call(const std::function<QString()>& source)
{
    return source ? source() : QString();
}

} // namespace

bool maySend(PollMessage message, const SendConditions& conditions)
{
    if (conditions.satelliteMode || !conditions.configExists || !conditions.votingModeOn)
        return false;
    // Passes even with a blank session ID, but only after the three conditions above hold.
    if (message == PollMessage::EndSession)
        return true;
    return !foundation::trimBlanks(conditions.webSessionId).isEmpty();
}

QString pollQuestionText(int n, bool showQuestionBox, const QString& courseFolder, const QuestionTextSources& sources)
{
    // The first source that applies is final: if its text is empty, the later ones are not tried.
    if (sources.onTheFlyVisible && sources.onTheFlyVisible())
        return call(sources.onTheFlyText);
    if (showQuestionBox)
        return call(sources.questionTitle);
    const QString list = foundation::resolvePath(foundation::joinPath(courseFolder, kQuestionListFile));
    // Entries count from 0, so question 1 reads entry 0.
    if (!courseFolder.isEmpty() && QFileInfo(list).isFile() && sources.predefinedQuestionText)
        return foundation::trimBlanks(sources.predefinedQuestionText(n - 1));
    return {};
}

foundation::StartPollingFields startPollingFields(const SessionModel& model, const CourseSettings& settings,
                                                  const QString& webSessionId, const QString& questionText)
{
    const int n = model.runningQuestion();
    const SessionQuestionRecord& question = model.sessionQuestions(n);
    foundation::StartPollingFields fields;
    fields.webSessionId = webSessionId;
    fields.questionNumber = n;
    fields.title = question.title;
    fields.participationPoints = settings.scoring.participationPoints;
    fields.participationRequirement = settings.scoring.participationRequirement;
    fields.performanceAnyChoice = settings.scoring.performanceAnyChoice;
    fields.performanceMaxPoints = settings.scoring.performanceMaxPoints;
    fields.performanceCorrectChoice = settings.scoring.performanceCorrectChoice;
    fields.pollTimer = settings.pollingSession.timerText;
    // Only -1 counts as anonymous; 0 or 1 gives false.
    fields.anonymous = question.anonymous == -1;
    fields.questionText = questionText;
    fields.correctAnswer = question.correctAnswer;
    return fields;
}

foundation::PostTotalFields postTotalFields(const SessionModel& model, const QString& webSessionId)
{
    return postTotalFields(model, webSessionId, model.runningQuestion());
}

foundation::PostTotalFields postTotalFields(const SessionModel& model, const QString& webSessionId, int n)
{
    const SessionQuestionRecord& question = model.sessionQuestions(n);
    foundation::PostTotalFields fields;
    fields.webSessionId = webSessionId;
    fields.questionNumber = n;
    fields.title = question.title;
    // The model's counts start at index 1, the message's at 0: letter 1 fills counts[0], letter 5
    // fills counts[4]. The model's index 0 is not sent.
    for (int letter = 1; letter <= 5; ++letter)
        fields.counts[letter - 1] = question.counts[static_cast<std::size_t>(letter)];
    fields.correctAnswer = question.correctAnswer;
    return fields;
}

} // namespace polling
