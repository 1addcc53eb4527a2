#pragma once

#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class CourseGridView;
struct GradebookState;
class ProgressSink;

// What the Set Scores dialog shows, rebuilt by every refresh: the dialog copies it into its
// controls and keeps nothing else.
struct SetScoresView {
    // The session summary.
    QString courseTitle;
    QString sessionDate;
    QString sessionTime;
    QString students;
    QString average;
    QString totalQuestions;
    QString deletedQuestions;
    QString undeletedQuestions;
    QString totalPoints;
    QString pointsAwarded;
    QString minResponses;
    bool capChecked = false;
    bool capEnabled = false; // chkTruncPerf
    bool capTextEnabled = false;
    QString capText;
    QString totalPerformancePoints;

    // The question page.
    QString questionTitle;
    bool titleEnabled = true;
    bool excluded = false; // OptYes selected, else OptNo
    bool questionLabelVisible = false;
    QString questionLabel;
    int correctIndex = 0; // cmbCorrect: 0 "---", 1..5 A..E
    bool correctEnabled = true;
    bool pointsEnabled = true;
    bool pointsReadOnly = false;
    std::array<QString, 5> points;
    std::array<QString, 5> counts;
    std::array<QString, 5> percents;

    // Navigation: enabled when the session has more than one question; a link that cannot
    // move further is dark.
    bool navigationEnabled = false;
    bool previousDark = false;
    bool nextDark = false;

    // Pictures.
    bool screenshotEnabled = false;
    bool screenshotShown = false;
    QString screenshotCaption;
    bool histogramEnabled = false;
    // The boxes under the picture: visible only while it is hidden.
    bool pointsAwardedVisible = true;
    bool courseTitleVisible = true;

    bool operator==(const SetScoresView&) const = default;
};

// Where the dialog is in its life: never opened or cancelled, on the screen, or hidden after
// Set and Close with its session still held.
enum class SetScoresState { NotLoaded, Visible, Hidden };

// The outcome of leaving one of the dialog's text boxes.
struct FieldLeave {
    bool keepFocus = false;         // the focus goes back into the box
    std::optional<QString> newText; // the box's text is put back to this

    bool operator==(const FieldLeave&) const = default;
};

// What the Save/Discard/Cancel question and Set and Close end in.
enum class SetOutcome { Refused, Written, WriteFailed };

// The Set Scores dialog's logic, both layouts: it holds its own copy of one session (its
// index, its log's name and its own loaded session), so that no other command changes what
// the instructor is editing, and Set and Close writes that copy to its own log only.
class SetScoresModel {
public:
    // The dialog's reach into the window system: reading a question picture (true when it
    // decoded; the dialog keeps the decoded picture) and the hiding and showing it asks for.
    struct Hooks {
        std::function<bool(int question, const QString& path)> loadQuestionPicture;
        std::function<void()> stateChanged; // shown, hidden or unloaded
        foundation::WholeFileSaver saver;    // foundation::saveWholeFile unless a test gives one
    };

    SetScoresModel(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress, CourseGridView& grid,
                   Hooks hooks);

    // Another Set Scores button: the opening steps for session `sessionIndex` (1..99), whose
    // log is `logFile` (L<yyMMddHHmm>.csv). With unsaved edits of a session shown, the
    // Save/Discard/Cancel question comes first; Cancel keeps what is shown and returns false.
    // A log that cannot be read shows its error and opens nothing.
    bool openSession(int sessionIndex, const QString& logFile);

    // The refresh: rescore the held session and rebuild the view for the current question.
    void updateQuestion();

    [[nodiscard]] const SetScoresView& view() const { return view_; }
    [[nodiscard]] SetScoresState state() const { return state_; }
    [[nodiscard]] int currentQuestion() const { return currentQuestion_; }
    void setCurrentQuestion(int question) { currentQuestion_ = question; }
    [[nodiscard]] int sessionIndex() const { return sessionIndex_; }
    [[nodiscard]] const QString& logFile() const { return logFile_; }
    [[nodiscard]] const LoadedSession& session() const { return session_; }
    [[nodiscard]] QString logPath() const;

    // Something was changed since the session was opened.
    [[nodiscard]] bool hasUnsavedEdits() const;
    // Before a command that rewrites the logs or reloads the course, or before the program
    // ends: without edits the dialog closes; with edits the instructor chooses Save (Set and
    // Close), Discard (the dialog closes) or Cancel. True when the command may go on.
    bool confirmLeave();

    // The session fields, as their boxes are left.
    FieldLeave leavePointsAwarded(const QString& text);
    FieldLeave leaveMinResponses(const QString& text);
    FieldLeave leaveCapPoints(const QString& text);
    // chkTruncPerf clicked to `checked`. True when the focus should move into the cap box.
    bool capClicked(bool checked);

    // The question page.
    void correctChosen(int listIndex);
    FieldLeave leavePoints(int index, const QString& text); // index 0..4 = A..E
    // OptYes clicked; false when the question stays counted (OptNo is then selected).
    bool excludeQuestion();
    void restoreQuestion();
    FieldLeave leaveTitle(const QString& text);
    void next();
    void previous();
    void toggleScreenshot();
    // The chart picture of the current question, when it exists.
    [[nodiscard]] std::optional<QString> chartPath() const;
    // The question picture of the current question, when one was decoded.
    [[nodiscard]] std::optional<QString> questionPicture() const;

    // cmdSet. A refused minimum leaves the dialog as it is (focus to txtMinResponses); a
    // failed write shows its error and keeps the dialog, its edits and the grid.
    SetOutcome setAndClose();
    // cmdCancel: nothing is written, the dialog is unloaded.
    void cancel();

    // The text of the Save/Discard/Cancel question.
    static const QString kLeaveQuestion;

private:
    struct Snapshot {
        SessionScoringSettings rules;
        struct Question {
            QString title;
            qint16 correctAnswer = 0;
            std::array<double, 7> points{};
            bool deleted = false;
            bool operator==(const Question&) const = default;
        };
        std::vector<Question> questions;
        bool operator==(const Snapshot&) const = default;
    };

    [[nodiscard]] Snapshot snapshot() const;
    [[nodiscard]] QuestionRecord& current();
    [[nodiscard]] bool currentExcluded() const;
    void showQuestionImages();
    void fillQuestionPage();
    void setState(SetScoresState state);
    void showDeletionShift(const QString& opening, int from, int to);

    GradebookState& gradebook_;
    platform::MessageBoxes& messages_;
    ProgressSink& progress_;
    CourseGridView& grid_;
    Hooks hooks_;

    LoadedSession session_;
    int sessionIndex_ = 0;
    QString logFile_;
    int currentQuestion_ = 1;
    SetScoresState state_ = SetScoresState::NotLoaded;
    SetScoresView view_;
    Snapshot opened_;
    bool updating_ = false;
    std::optional<QString> pictureShown_; // the decoded picture of the current question
    ParticipationAwardList refreshAwards_; // the refreshes score unsaved edits: their awards stay here
};

} // namespace gradebook
