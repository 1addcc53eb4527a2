/*
 * Edits the scoring of one session log in memory and puts the result back into the log and the
 * course grid. openSession loads the log into session_, scores it and keeps a snapshot; the field
 * handlers then change session_, and many of them call updateQuestion, which rescores it and
 * rebuilds view_. Typed text is accepted or put back through FieldLeave, and comparing a new
 * snapshot with the opening one tells whether there is something to save. setAndClose writes a
 * copy, reloads the log from disk and merges its scores into the course. The updating_ flag makes
 * the edit handlers ignore calls that arrive while a refresh is running.
 */
#include "gradebook/windows/SetScoresModel.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/windows/SetScoresRules.h"

#include "foundation/FileHelpers.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

namespace {

const QString kProgramTitle = QStringLiteral("Markolin");
const QString kViewScreenshot = QStringLiteral("VIEW SCREENSHOT / IMAGE");
const QString kHideScreenshot = QStringLiteral("HIDE SCREENSHOT");

void inform(platform::MessageBoxes& boxes, const QString& text, const QString& title)
{
    boxes.inform(text, title, platform::MsgIcon::Information);
}

} // namespace

// Asked by both openSession and confirmLeave. The text spells out what Yes, No and Cancel do, so
// it has to change together with the answer handling in those two methods.
const QString SetScoresModel::kLeaveQuestion =
    QStringLiteral("The scores of the session in the Set Scores window have been changed and are not saved yet.\r\n\r\n"
                   "Save them now? Yes saves them, No discards them, Cancel keeps the Set Scores window open.");

// The state, message, progress and grid arguments are kept as references and must outlive the
// model. The caption is set here so that view() has a usable one before a session is opened.
SetScoresModel::SetScoresModel(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress,
                               CourseGridView& grid, Hooks hooks)
    : gradebook_(state), messages_(messages), progress_(progress), grid_(grid), hooks_(std::move(hooks))
{
    view_.screenshotCaption = kViewScreenshot;
}

QString SetScoresModel::logPath() const
{
    return gradebook_.context.sessionDataPath(logFile_);
}

// The state is stored before the hook runs, so a callback that asks state() sees the new value.
// The hook also runs when the state does not change, as when a second session is opened over a
// visible one.
void SetScoresModel::setState(SetScoresState state)
{
    state_ = state;
    if (hooks_.stateChanged)
        hooks_.stateChanged();
}

bool SetScoresModel::openSession(int sessionIndex, const QString& logFile)
{
    // The question has to come before the load, which overwrites session_. On Yes the old session
    // is saved while sessionIndex_ and logFile_ still name it; a refused or failed save stops the
    // opening. On No the code simply goes on, and the load replaces the edits.
    if (state_ == SetScoresState::Visible && hasUnsavedEdits()) {
        const platform::MsgAnswer answer = messages_.show(
            {kLeaveQuestion, kProgramTitle + QStringLiteral(" | Set Scores"), platform::MsgButtons::YesNoCancel,
             platform::MsgIcon::Question});
        if (answer == platform::MsgAnswer::Cancel)
            return false;
        if (answer == platform::MsgAnswer::Yes && setAndClose() != SetOutcome::Written)
            return false;
    }

    // The path is built from the argument, not with logPath(), because logFile_ still names the
    // session held so far.
    const QString path = gradebook_.context.sessionDataPath(logFile);
    const foundation::FileResult read =
        mayReadCourseFile(path, gradebook_.context.courseFolder)
            ? loadSessionFile(session_, gradebook_.registrations, path)
            : foundation::FileResult::failure(kNotACourseFile);
    if (!read) {
        messages_.inform(QStringLiteral("The session log %1 could not be read (%2).").arg(path, read.error),
                                  kProgramTitle, platform::MsgIcon::Exclamation);
        // The load was aimed at session_ itself, so the session on screen can no longer be relied
        // on and a visible dialog is unloaded.
        if (state_ == SetScoresState::Visible)
            setState(SetScoresState::NotLoaded);
        return false;
    }
    // Index and name change after a successful load, so that setAndClose writes to the log, and
    // updates the score column, of the session now held.
    sessionIndex_ = sessionIndex;
    logFile_ = logFile;

    // Every opening starts the page afresh: the links follow the session now opened, and
    // nothing of the session shown before stays in the cap box or on the picture.
    view_.navigationEnabled = session_.questionCount > 1;
    view_.previousDark = false;
    view_.nextDark = false;
    // A negative performance means no cap. The empty text matters then, because updateQuestion
    // hands the present cap text to capTextWhileOff and would otherwise start from the previous
    // session's text.
    view_.capText = session_.scoringSettings.performance > 0 ? participationText(session_.scoringSettings.performance)
                                                             : QString();
    view_.screenshotShown = false;
    view_.screenshotCaption = kViewScreenshot;
    view_.courseTitle = gradebook_.course.courseDisplayName;
    // A raised flag would make the updateQuestion call below return without building the page.
    updating_ = false;
    refreshAwards_.clearParticipationAwards();

    setState(SetScoresState::Visible);
    scoreLoadedSession(session_, gradebook_.parameters, refreshAwards_);
    currentQuestion_ = 1;
    updateQuestion();
    // Taken after the refresh, because the refresh can itself change the session: it may set
    // participation to 0 or flag question 1 as deleted. Taken earlier, such changes would count as
    // unsaved edits.
    opened_ = snapshot();
    return true;
}

// setCurrentQuestion accepts any number, so the index is clamped to the table here. The clamp goes
// by the table size, not by questionCount, and row 0 holds session totals, not a question.
QuestionRecord& SetScoresModel::current()
{
    return session_.question(std::clamp(currentQuestion_, 0, LoadedSession::kMaxQuestions));
}

// A question is out when its flag is set or when its title contains "|Y" in either case, so a
// title such as "Q3|y" is excluded even with the flag clear.
bool SetScoresModel::currentExcluded() const
{
    const QuestionRecord& row = session_.question(std::clamp(currentQuestion_, 0, LoadedSession::kMaxQuestions));
    return row.deleted || foundation::trimBlanks(row.title).toUpper().contains(QStringLiteral("|Y"));
}

// Rescores first, then fills the view from the results. The order inside matters, since later
// steps read view fields set by earlier ones. The flag turns a nested call, for instance from the
// picture hook, into a no-op.
void SetScoresModel::updateQuestion()
{
    if (updating_)
        return;
    updating_ = true;
    SessionScoringSettings& rules = session_.scoringSettings;

    scoreLoadedSession(session_, gradebook_.parameters, refreshAwards_);
    const int undeleted = countUndeletedQuestions(session_);
    // With no counted question left there is nothing to take part in, so the session's
    // participation points are dropped in session_ itself, not just in the display.
    if (undeleted == 0)
        rules.participation = 0;

    view_.sessionDate = sessionDateText(logFile_);
    view_.sessionTime = sessionTimeText(logFile_);
    view_.students = QString::number(session_.voterCount);
    view_.average = roundedNumberText(session_.question(0).average);
    view_.pointsAwarded = participationText(rules.participation);
    view_.minResponses = QString::number(rules.minReply);
    view_.totalQuestions = QString::number(session_.questionCount);
    view_.deletedQuestions = QString::number(std::max(session_.questionCount - undeleted, 0));
    view_.undeletedQuestions = QString::number(undeleted);

    // Runs before the two visibility lines below, because it clears screenshotShown when the
    // question has no usable picture, and the boxes under the picture must then show again.
    showQuestionImages();
    view_.pointsAwardedVisible = !view_.screenshotShown;
    view_.courseTitleVisible = !view_.screenshotShown;

    // Zero is a real cap and keeps the box ticked; a negative value, such as the -1 stored by
    // capClicked, means the cap is off.
    if (rules.performance >= 0) {
        view_.capChecked = true;
        view_.capText = participationText(rules.performance);
    } else {
        view_.capChecked = false;
        view_.capText = capTextWhileOff(view_.capText);
    }
    const double maxPoints = session_.question(0).maxPoints;
    view_.totalPerformancePoints = twoDecimalsText(maxPoints > 0 ? maxPoints : 0);

    // Needs capChecked from above, which decides whether the cap text box is enabled.
    fillQuestionPage();

    // Added up from the two texts on display, so the total agrees with what the instructor sees: 5
    // awarded and 12.5 for performance make 17.5.
    view_.totalPoints =
        twoDecimalsText(foundation::val(view_.pointsAwarded) + foundation::val(view_.totalPerformancePoints));
    updating_ = false;
}

// Sets the controls for one of three cases: an excluded question is locked, an anonymous one keeps
// its title editable but has read-only points and no correct answer, and an ordinary one is fully
// editable.
void SetScoresModel::fillQuestionPage()
{
    QuestionRecord& row = current();
    const bool excluded = currentExcluded();
    view_.excluded = excluded;
    if (excluded) {
        view_.questionTitle = QStringLiteral("Deleted :- '") + cleanQuestionTitle(row.title) + u'\'';
        view_.titleEnabled = false;
        view_.pointsEnabled = false;
        view_.pointsReadOnly = false;
        view_.capEnabled = false;
        view_.capTextEnabled = false;
        view_.correctEnabled = false;
        // The question may have been excluded by its title alone; storing the flag makes the
        // record agree with the page.
        row.deleted = true;
        view_.questionLabelVisible = true;
        view_.questionLabel = QStringLiteral("Question Deleted");
        // A stored answer outside 1 to 5 has no entry in the list, so it shows as 0, the "---"
        // entry; a 7 would show that way.
        view_.correctIndex = row.correctAnswer >= 1 && row.correctAnswer <= 5 ? row.correctAnswer : 0;
    } else {
        view_.titleEnabled = true;
        view_.pointsEnabled = true;
        view_.capEnabled = true;
        view_.capTextEnabled = view_.capChecked;
        view_.questionTitle = cleanQuestionTitle(row.title);
        if (row.anonymous) {
            view_.questionLabelVisible = true;
            view_.questionLabel = QStringLiteral("Anonymous Polling Question");
            view_.correctIndex = 0;
            view_.correctEnabled = false;
            view_.pointsReadOnly = true;
        } else {
            view_.questionLabelVisible = false;
            view_.correctEnabled = true;
            view_.correctIndex = row.correctAnswer >= 1 && row.correctAnswer <= 5 ? row.correctAnswer : 0;
            view_.pointsReadOnly = false;
        }
    }
    // The record's choices sit in slots 1 to 5 and the view's in 0 to 4, so B is points[2] in the
    // record and points[1] in the view. Slot 0 of count is the base for the percentages.
    for (size_t i = 0; i < 5; ++i) {
        view_.points[i] = roundedNumberText(row.points[i + 1]);
        view_.counts[i] = QString::number(row.count[i + 1]);
        view_.percents[i] = QString::number(votePercent(row.count[i + 1], row.count[0]));
    }
}

// Handles three cases: no picture file, a picture the hook loaded, and a picture it could not
// load. A missing hook counts as the last. A picture already on screen stays shown when the next
// question's picture loads too.
void SetScoresModel::showQuestionImages()
{
    // Cleared first, so that questionPicture() cannot return the previous question's file when
    // this one has none.
    pictureShown_.reset();
    const std::optional<QString> picture =
        questionPicturePath(gradebook_.context.courseFolder, logFile_, currentQuestion_);
    if (!picture) {
        view_.screenshotEnabled = false;
        view_.screenshotShown = false;
        view_.screenshotCaption = kViewScreenshot;
    } else if (hooks_.loadQuestionPicture && hooks_.loadQuestionPicture(currentQuestion_, *picture)) {
        view_.screenshotEnabled = true;
        pictureShown_ = picture;
    } else {
        view_.screenshotEnabled = false;
        view_.screenshotShown = false;
        view_.screenshotCaption = kViewScreenshot;
        view_.histogramEnabled = false;
        // A picture that fails to load also turns the histogram off, while a question without a
        // picture still goes on to the chart check below.
        return;
    }
    if (!foundation::trimBlanks(logFile_).isEmpty())
        view_.histogramEnabled = chartPath().has_value();
}

// Both a missing name and a name whose file does not exist give no value, which is what disables
// the histogram button in showQuestionImages.
std::optional<QString> SetScoresModel::chartPath() const
{
    const std::optional<QString> chart = chartPicturePath(gradebook_.context.courseFolder, logFile_, currentQuestion_);
    if (!chart)
        return std::nullopt;
    const QString resolved = foundation::resolvePath(*chart);
    if (!foundation::fileExists(resolved))
        return std::nullopt;
    return resolved;
}

std::optional<QString> SetScoresModel::questionPicture() const
{
    return pictureShown_;
}

// Holds just what the instructor can edit: the scoring settings and, for questions 1 to
// questionCount, title, answer, points and deletion. Vote counts and averages are left out, so a
// rescore that changes them is not taken for an edit.
SetScoresModel::Snapshot SetScoresModel::snapshot() const
{
    Snapshot out;
    out.rules = session_.scoringSettings;
    out.questions.reserve(static_cast<size_t>(session_.questionCount));
    for (int q = 1; q <= session_.questionCount; ++q) {
        const QuestionRecord& row = session_.question(q);
        out.questions.push_back({row.title, row.correctAnswer, row.points, row.deleted});
    }
    return out;
}

// Compares values and keeps no record of changes, so points changed from 2 to 3 and back to 2
// leave nothing to save.
bool SetScoresModel::hasUnsavedEdits() const
{
    return state_ == SetScoresState::Visible && !(snapshot() == opened_);
}

// A hidden or unloaded dialog lets the command go on at once. On Yes the command goes on only if
// the log was really written; a refused minimum or a failed write keeps the dialog open and holds
// the command back.
bool SetScoresModel::confirmLeave()
{
    if (state_ != SetScoresState::Visible)
        return true;
    if (!hasUnsavedEdits()) {
        cancel();
        return true;
    }
    switch (messages_.show({kLeaveQuestion, kProgramTitle + QStringLiteral(" | Set Scores"),
                                     platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question})) {
    case platform::MsgAnswer::Yes:
        return setAndClose() == SetOutcome::Written;
    case platform::MsgAnswer::No:
        cancel();
        return true;
    default:
        return false;
    }
}

// Text that is not a number is replaced by the stored value without a message, and the focus may
// move on. An accepted number is stored without a refresh.
FieldLeave SetScoresModel::leavePointsAwarded(const QString& text)
{
    if (updating_ || text == view_.pointsAwarded)
        return {};
    if (const std::optional<double> points = foundation::typedNumber(text)) {
        session_.scoringSettings.participation = *points;
        view_.pointsAwarded = text;
        return {};
    }
    view_.pointsAwarded = participationText(session_.scoringSettings.participation);
    return {false, view_.pointsAwarded};
}

FieldLeave SetScoresModel::leaveMinResponses(const QString& text)
{
    if (updating_ || text == view_.minResponses)
        return {};
    using Kind = MinResponsesOutcome::Kind;
    const MinResponsesOutcome outcome = minResponsesOutcome(text, session_.questionCount);
    switch (outcome.kind) {
    // A blank box is tolerated but changes only the view; minReply keeps its value, and the next
    // refresh writes it back into the box.
    case Kind::Blank:
        view_.minResponses = text;
        return {};
    case Kind::Accepted:
        session_.scoringSettings.minReply = static_cast<qint16>(outcome.value);
        view_.minResponses = text;
        return {};
    case Kind::TooMany:
        inform(messages_,
               QStringLiteral("Minimum number of required responses (to qualify for points) cannot be greater than the "
                              "total number of question(s) available for this session"),
               kProgramTitle);
        break;
    case Kind::NotANumber:
        inform(messages_, QStringLiteral("Not a valid number"), QStringLiteral("Min Responses"));
        break;
    }
    // Reached by both refused kinds: the last accepted number returns to the box and the focus
    // stays there.
    view_.minResponses = QString::number(session_.scoringSettings.minReply);
    return {true, view_.minResponses};
}

FieldLeave SetScoresModel::leaveCapPoints(const QString& text)
{
    if (updating_ || text == view_.capText)
        return {};
    // Emptying the box is the same as unticking the cap. The text returned is empty, which also
    // removes blanks typed into the box.
    if (foundation::trimBlanks(text).isEmpty()) {
        (void)capClicked(false);
        return {false, view_.capText};
    }
    if (const std::optional<double> cap = foundation::typedNumber(text)) {
        session_.scoringSettings.performance = *cap;
        view_.capText = text;
        updateQuestion();
        return {};
    }
    inform(messages_, QStringLiteral("Not a valid number"), QStringLiteral("Max Points"));
    view_.capText = participationText(session_.scoringSettings.performance);
    return {true, view_.capText};
}

// Ticking stores no cap yet; performance changes when leaveCapPoints receives a number. Until then
// a refresh sets the tick from the stored value, so a cap that was off shows as off again.
bool SetScoresModel::capClicked(bool checked)
{
    view_.capChecked = checked;
    view_.capTextEnabled = checked;
    if (checked)
        return state_ == SetScoresState::Visible;
    view_.capText.clear();
    session_.scoringSettings.performance = -1;
    return false;
}

void SetScoresModel::correctChosen(int listIndex)
{
    if (updating_ || listIndex < 0 || listIndex > 5)
        return;
    QuestionRecord& row = current();
    const double any = pointsParameter(
        gradebook_.parameters.getParameter(QStringLiteral("PerformanceAnyChoice"), QStringLiteral("0")));
    const double correct = pointsParameter(
        gradebook_.parameters.getParameter(QStringLiteral("PerformanceCorrectChoice"), QStringLiteral("0")));
    // Choosing "---" when no answer was set must not reach the code below, which would overwrite
    // points typed by hand.
    if (listIndex == 0 && row.correctAnswer < 1) {
        updateQuestion();
        return;
    }
    row.correctAnswer = static_cast<qint16>(listIndex);
    // A new answer replaces the points of all five choices, including typed ones, with values
    // worked out from the two parameters. Slots 0 and 6 of the record stay as they are.
    const std::array<double, 5> points = correctAnswerPoints(listIndex, any, correct);
    for (size_t i = 0; i < 5; ++i)
        row.points[i + 1] = points[i];
    updateQuestion();
}

FieldLeave SetScoresModel::leavePoints(int index, const QString& text)
{
    if (updating_ || index < 0 || index > 4)
        return {};
    const auto slot = static_cast<size_t>(index);
    // Compared with the text shown, not with the stored number. Leaving an untouched box therefore
    // does not replace a stored value by its rounded display.
    if (text == view_.points[slot])
        return {};
    QuestionRecord& row = current();
    if (const std::optional<double> points = foundation::typedNumber(text)) {
        row.points[slot + 1] = *points;
        updateQuestion();
        return {};
    }
    messages_.inform(QStringLiteral("Must enter a numeric value for points "), kProgramTitle);
    view_.points[slot] = foundation::numberTextWithZero(row.points[slot + 1]);
    return {true, view_.points[slot]};
}

// Only announces the change; the caller stores the new minimum afterwards with setMinReply.
void SetScoresModel::showDeletionShift(const QString& opening, int from, int to)
{
    const QString text =
        opening + QStringLiteral("\r\n") +
        QStringLiteral("Markolin will automatically adjust the session's participation points requirements (as "
                       "determined in Settings/Preferences).") +
        QStringLiteral("\r\n") + QStringLiteral("The number of required responses needed to earn participation points "
                                                "will now shift from ") +
        QString::number(from) + QStringLiteral(" to ") + QString::number(to) + QStringLiteral(".") +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("You can override this change by manually entering the new requirement in the \"Minimum Number of "
                       "Required Responses (to qualify for points)\" box on the \"Set Scores\" screen.");
    // The title is chosen by looking for "un-deleting" in the opening, so rewording that sentence
    // in restoreQuestion would bring up the deletion title instead.
    inform(messages_, text,
           opening.contains(QStringLiteral("un-deleting")) ? QStringLiteral("Restoring a Question")
                                                           : QStringLiteral("Deleting a Question"));
}

bool SetScoresModel::excludeQuestion()
{
    if (updating_ || currentExcluded())
        return true;
    QuestionRecord& row = current();
    // Counted before the flag is set, so this question is included: 3 leads to the plain
    // announcement, 1 to the question about the last one.
    const int counted = countUndeletedQuestions(session_);
    if (counted > 1) {
        // The flag is set before getMinReply is called, so the new minimum is worked out for the
        // session without this question, while minReply still holds the old one for the message.
        row.deleted = true;
        const int from = session_.scoringSettings.minReply;
        const int to = getMinReply(session_, gradebook_.parameters);
        showDeletionShift(QStringLiteral("Because you are deleting this question and the number of overall questions in "
                                         "your session has changed, "),
                          from, to);
    } else {
        const platform::MsgAnswer answer = messages_.show(
            {QStringLiteral("This is the last remaining question in this session. Are you sure you don\u2019t want to "
                            "simply delete the session?"),
             QStringLiteral("Confirm deletion: Last question available in this session."), platform::MsgButtons::YesNo,
             platform::MsgIcon::Question, platform::MsgAnswer::No});
        // Whatever is not a clear Yes leaves the record unchanged, and false tells the dialog to
        // go back to OptNo.
        if (answer != platform::MsgAnswer::Yes)
            return false;
        row.deleted = true;
    }
    setMinReply(session_, gradebook_.parameters);
    updateQuestion();
    return true;
}

void SetScoresModel::restoreQuestion()
{
    QuestionRecord& row = current();
    if (updating_ || !row.deleted)
        return;
    // Cleared before getMinReply for the same reason as in excludeQuestion: the new minimum has to
    // take the restored question into account.
    row.deleted = false;
    const int from = session_.scoringSettings.minReply;
    const int to = getMinReply(session_, gradebook_.parameters);
    showDeletionShift(QStringLiteral("Because you are un-deleting this question and the number of overall questions in "
                                     "your session will increase, "),
                      from, to);
    setMinReply(session_, gradebook_.parameters);
    updateQuestion();
}

FieldLeave SetScoresModel::leaveTitle(const QString& text)
{
    if (updating_ || text == view_.questionTitle)
        return {};
    const QString trimmed = foundation::trimBlanks(text);
    // A blank title is ignored and the stored one stays; the next refresh shows it again.
    if (trimmed.isEmpty())
        return {};
    current().title = trimmed;
    view_.questionTitle = text;
    return {};
}

// At the last question the call just darkens the link. Otherwise it moves, refreshes and darkens
// the link on arrival, so going from 2 to 3 of 3 already shows that there is nothing further.
void SetScoresModel::next()
{
    if (currentQuestion_ + 1 > session_.questionCount) {
        view_.nextDark = true;
        view_.previousDark = false;
        return;
    }
    ++currentQuestion_;
    view_.nextDark = false;
    view_.previousDark = false;
    updateQuestion();
    if (currentQuestion_ == session_.questionCount)
        view_.nextDark = true;
}

// Mirrors next(): arriving at question 1 darkens this link, and a call made there changes nothing
// but the links.
void SetScoresModel::previous()
{
    if (currentQuestion_ - 1 < 1) {
        view_.previousDark = true;
        view_.nextDark = false;
        return;
    }
    --currentQuestion_;
    view_.nextDark = false;
    view_.previousDark = false;
    updateQuestion();
    if (currentQuestion_ == 1)
        view_.previousDark = true;
}

// Changes the view directly without a rescore, so it has to keep the same rule as updateQuestion:
// the two boxes show exactly when the picture does not.
void SetScoresModel::toggleScreenshot()
{
    view_.screenshotShown = !view_.screenshotShown;
    view_.screenshotCaption = view_.screenshotShown ? kHideScreenshot : kViewScreenshot;
    view_.pointsAwardedVisible = !view_.screenshotShown;
    view_.courseTitleVisible = !view_.screenshotShown;
}

SetOutcome SetScoresModel::setAndClose()
{
    if (state_ != SetScoresState::Visible)
        return SetOutcome::Refused;
    // Tests the text in the box and must come before updateQuestion, which overwrites that text
    // from minReply.
    if (minResponsesExceed(view_.minResponses, session_.questionCount)) {
        inform(messages_,
               QStringLiteral("The minimum number of required responses cannot be greater than the maximum number of "
                              "questions asked in the session."),
               kProgramTitle);
        return SetOutcome::Refused;
    }
    updateQuestion();
    // Counted again because the refresh can flag the shown question as deleted after it has taken
    // its own count.
    if (countUndeletedQuestions(session_) == 0)
        session_.scoringSettings.participation = 0;

    // The guard stays raised until the method returns, on the failure path as well, so it covers
    // the write, the merge and the grid update.
    BusyGuard::Scope busy(gradebook_.busy);
    // The rewrite works on a copy: when it fails, the dialog keeps the edits exactly as they
    // were typed, and the grid has not been touched.
    const QString path = logPath();
    // Starts as a failure, so a path that may not be rewritten is reported through the same
    // message as a failed write.
    foundation::FileResult written = foundation::FileResult::failure(kNotACourseFile);
    if (mayRewriteCourseFile(path, gradebook_.context.courseFolder)) {
        LoadedSession copy = session_;
        written = writeSessionFile(copy, gradebook_.registrations, path, QString(), QString(), false, hooks_.saver);
    }
    if (!written) {
        messages_.inform(QStringLiteral("The session log %1 could not be written (%2). The scores were not "
                                                 "saved; the Set Scores window keeps your changes.")
                                      .arg(path, written.error),
                                  kProgramTitle, platform::MsgIcon::Exclamation);
        return SetOutcome::WriteFailed;
    }

    // The session leaves the grid, then comes back as the file now scores it.
    CourseData& course = gradebook_.course;
    const auto k = static_cast<size_t>(sessionIndex_);
    for (int r = 1; r <= course.studentCount; ++r) {
        StudentRecord& row = course.row(r);
        // The total in score[0] must drop before score[k] is cleared: 42 with 7 for this session
        // becomes 35. The other way round nothing would be subtracted, and the merge would count
        // the session twice.
        row.score[0] -= row.score[k];
        row.score[k] = 0;
        row.voted[k] = false;
    }
    (void)loadSessionFile(session_, gradebook_.registrations, path);
    const CourseServices shared = gradebook_.courseServices(progress_, messages_, grid_);
    // The same services as the shared set except for the session, so the merge reads the copy held
    // here and not the gradebook's loaded session. It uses the shared awards, not refreshAwards_,
    // because these scores are now saved. The values are positional and must follow the member
    // order of CourseServices.
    CourseServices own{shared.context, shared.parameters, shared.registrations, shared.roster, session_,
                       shared.awards,  shared.course,     shared.progress,      shared.messages, shared.grid};
    (void)mergeSessionScores(own, sessionIndex_);

    view_.screenshotShown = false;
    view_.screenshotCaption = kViewScreenshot;
    view_.pointsAwardedVisible = true;
    view_.courseTitleVisible = true;
    // The session as reloaded becomes the new reference, so edits already written no longer differ
    // from it.
    opened_ = snapshot();
    setState(SetScoresState::Hidden);
    grid_.updateTable();
    return SetOutcome::Written;
}

// The edits stay in session_ but no longer count, since hasUnsavedEdits requires the Visible
// state; the next successful opening replaces them.
void SetScoresModel::cancel()
{
    setState(SetScoresState::NotLoaded);
}

} // namespace gradebook
