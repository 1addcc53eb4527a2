#pragma once

#include "polling/session_window/QuestionTitleList.h"

#include <QString>

namespace foundation {
class Logs;
class ParameterTable;
struct SatelliteState;
} // namespace foundation

namespace platform {
class Clock;
}

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class ResultsChart;
class SessionModel;

// The question dialog (frmNewQuestion) without its widgets: the title and answer boxes, which
// title-list item is chosen, and the OK that sets up the question record of the next poll. The
// window shows this state and hands it what the user does.
class QuestionEntry {
public:
    struct Services {
        platform::Clock& clock;
        foundation::Logs& logs;
        // ChartType, the course parameter the question record takes its chart type from.
        const foundation::ParameterTable& parameters;
        const CourseConfig& course;
        SessionModel& model;
        CorrectAnswerTable& correctAnswers;
        ResultsChart& chart;
        // anonymousQuestion: the next question is asked anonymously.
        const foundation::SatelliteState& satellite;
        // Kept for the whole session, while the dialog is hidden between questions.
        QuestionTitleList& titles;
    };

    // The title box refuses further keys once its text, trimmed, holds this many characters.
    static constexpr int kTitleLimit = 30;

    explicit QuestionEntry(Services services);

    // The dialog opens for the next question: an item is preselected, its text fills the title
    // box and its answer the answer box, which an anonymous question empties and locks.
    void open();
    // An item chosen from the list: its answer fills the answer box.
    void chooseItem(int index);
    // The title edited by hand: no item is chosen any more.
    void typeTitle(const QString& text);
    void setAnswerText(const QString& text) { answerText_ = text; }

    // Whether a key typed into the title box with the box's current text goes in.
    [[nodiscard]] static bool acceptsTitleKey(int key, const QString& titleText);

    // OK: the question record is set up, the title list kept up, and the dialog is to hide.
    void ok();
    // Cancel: nothing of the session changes.
    void cancel();

    [[nodiscard]] const QString& titleText() const { return titleText_; }
    [[nodiscard]] const QString& answerText() const { return answerText_; }
    // The chosen item, or -1 for a typed title.
    [[nodiscard]] int selectedIndex() const { return selected_; }
    [[nodiscard]] bool answerEnabled() const { return answerEnabled_; }
    // LoginSucceeded: true after OK, false after Cancel.
    [[nodiscard]] bool loginSucceeded() const { return loginSucceeded_; }
    // The title given at the last OK, which the web poll start sends.
    [[nodiscard]] const QString& questionTitle() const { return questionTitle_; }
    [[nodiscard]] const QuestionTitleList& titles() const { return s_.titles; }

    // A question set up without the dialog renames the default item, and the title box follows.
    void setLastTitle(const QString& title);

private:
    void setUpRecord(int question);

    Services s_;
    QString titleText_;
    QString answerText_;
    int selected_ = -1;
    bool answerEnabled_ = true;
    bool loginSucceeded_ = false;
    QString questionTitle_;
};

} // namespace polling
