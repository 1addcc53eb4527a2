#pragma once

#include "foundation/ServiceRequests.h"

#include <QString>

#include <functional>

namespace polling {

class SessionModel;
struct CourseSettings;

// The four messages a host course sends about its polls. Their replies are never read.
enum class PollMessage { StartPolling, EndPolling, PostTotal, EndSession };

// What decides whether a message goes out at all.
struct SendConditions {
    bool satelliteMode = false;
    bool configExists = false; // the web-voting settings file
    bool votingModeOn = false; // web or satellite voting is on for the course
    QString webSessionId;
};

// A satellite sends none of them; each needs the settings file and a voting mode; all but
// EndSession need an open web session.
[[nodiscard]] bool maySend(PollMessage message, const SendConditions& conditions);

// Where the text of the question being started can come from: the on-the-fly window, the
// question dialog's last title, and the course's predefined question list.
struct QuestionTextSources {
    std::function<bool()> onTheFlyVisible;
    std::function<QString()> onTheFlyText;
    std::function<QString()> questionTitle;
    // The question text of predefined entry k (line k + 1 of QuestionList.csv).
    std::function<QString(int)> predefinedQuestionText;
};

// The question text of question n, from the first source that applies: the on-the-fly window
// while it shows, the question dialog when the bar uses it, the course's QuestionList.csv
// (trimmed entry n - 1) when the file is there, else nothing.
[[nodiscard]] QString pollQuestionText(int n, bool showQuestionBox, const QString& courseFolder,
                                       const QuestionTextSources& sources);

// The poll start record of the running question (n = questionCounter - 1).
[[nodiscard]] foundation::StartPollingFields startPollingFields(const SessionModel& model,
                                                                const CourseSettings& settings,
                                                                const QString& webSessionId,
                                                                const QString& questionText);
// The running question's title, counts and correct answer.
[[nodiscard]] foundation::PostTotalFields postTotalFields(const SessionModel& model, const QString& webSessionId);
// The same of question n, which a stop's late fetch brings up to date after another started.
[[nodiscard]] foundation::PostTotalFields postTotalFields(const SessionModel& model, const QString& webSessionId,
                                                          int n);

} // namespace polling
