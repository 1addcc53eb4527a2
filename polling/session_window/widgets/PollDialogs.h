#pragma once

#include "polling/receiver/PollViews.h"
#include "polling/session_window/PredefinedQuestionTable.h"
#include "polling/session_window/QuestionEntry.h"
#include "polling/session_window/QuestionTitleList.h"
#include "polling/session_window/SessionWindows.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace foundation {
class Logs;
class ParameterTable;
struct SatelliteState;
} // namespace foundation

namespace platform {
class Clock;
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class FinalVoteNotice;
class FrequencyWarningWindow;
class LoadedWindows;
class OnTheFlyWindow;
class QuestionDialog;
class ResultsChart;
class SessionModel;
struct PollState;

// The poll's dialogs and notices as poll control, the instructor remote, the pop-up menu and
// web voting reach them: the question dialog with its title list (frmNewQuestion), the
// frequency warning (frmWarnBaseCode), the question-on-the-fly window (frmNewOnTheFlyQuestion)
// and the final-vote notice (frmMessage). Each window enters the loaded-window list when it
// loads and leaves it when it unloads.
class PollDialogs final : public PollWindows, public QuestionLists {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        const platform::Screen& screen;
        foundation::Logs& logs;
        const foundation::ParameterTable& parameters;
        const CourseConfig& course;
        SessionModel& model;
        // warnBaseCode, which the frequency warning's check box sets.
        PollState& state;
        CorrectAnswerTable& correctAnswers;
        ResultsChart& chart;
        // anonymousQuestion.
        const foundation::SatelliteState& satellite;
        LoadedWindows& loadedWindows;
    };
    // The command bar and its pop-up menu belong to the bar.
    struct Hooks {
        std::function<void()> unloadMenu;
        // The bar's frame in twips, and a new top for it.
        std::function<TwipsFrame()> barFrame;
        std::function<void(int)> setBarTop;
    };

    PollDialogs(Services services, Hooks hooks);
    ~PollDialogs() override;
    Q_DISABLE_COPY_MOVE(PollDialogs)

    // --- PollWindows ---
    [[nodiscard]] bool questionDialogVisible() const override;
    void pressQuestionDialogOk() override;
    // Between questions the dialog is hidden, not unloaded: its list lasts the session.
    [[nodiscard]] bool showQuestionDialog() override;
    void setQuestionDialogLastTitle(const QString& title) override;
    // The title takes the answer table's next free entry; `question` is not an entry number.
    void setQuestionAnswerEntry(int question, const QString& title, const QString& answerText) override;
    [[nodiscard]] bool frequencyWarningVisible() const override;
    void pressFrequencyWarningOk() override;
    void showFrequencyWarning() override;
    [[nodiscard]] bool onTheFlyVisible() const override;
    void setOnTheFlyVisible(bool visible) override;
    [[nodiscard]] QString onTheFlyTitle() const override;
    void setOnTheFlyTitle(const QString& title) override;
    [[nodiscard]] QString onTheFlyAnswer() const override;
    void openOnTheFly() override;
    void unloadOnTheFly() override;
    void unloadNotice() override;
    void unloadMenu() override;

    // --- QuestionLists ---
    void loadQuestionList() override;
    // Loads the question dialog when nothing has loaded it yet.
    void fillQuestionCombo() override;

    // --- The question dialog ---
    // chkScreenCapt, which the start-up and the display settings clear; touching it loads the
    // dialog.
    void setCaptureScreen(bool checked);
    [[nodiscard]] bool captureScreen();
    // The title given at the last OK (questiontitle), which the web poll start sends.
    [[nodiscard]] QString questionTitle() const { return entry_.questionTitle(); }
    [[nodiscard]] const PredefinedQuestionTable& predefinedQuestions() const { return predefined_; }
    // The results chart marks answer letters in it.
    [[nodiscard]] QuestionAnswerTable& questionAnswers() { return titles_.answers(); }
    [[nodiscard]] const QuestionTitleList& titleList() const { return titles_; }

    // --- The frequency warning ---
    // The screen capture hides a shown warning and shows it again; it stays open meanwhile.
    void setFrequencyWarningShown(bool shown);

    // --- The question-on-the-fly window ---
    [[nodiscard]] bool onTheFlyLoaded() const { return onTheFly_ != nullptr; }
    // TxtQuestion, which the web poll start sends; empty without the window.
    [[nodiscard]] QString onTheFlyQuestionText() const;

    // --- The final-vote notice ---
    // Loads the notice, places it under the bar and shows it without waiting; a shown notice
    // is left alone. Whether the course collects final votes is the caller's question.
    void showNotice();
    [[nodiscard]] bool noticeVisible() const;

    // The windows while they are loaded, for the tests and the program's wiring.
    [[nodiscard]] QuestionDialog* questionDialog() const { return questionDialog_.get(); }
    [[nodiscard]] FrequencyWarningWindow* frequencyWarning() const { return warning_.get(); }
    [[nodiscard]] OnTheFlyWindow* onTheFly() const { return onTheFly_.get(); }
    [[nodiscard]] FinalVoteNotice* notice() const { return notice_.get(); }

private:
    void ensureQuestionDialog();
    void unloadQuestionDialog();
    [[nodiscard]] TwipsFrame barFrame() const;

    Services s_;
    Hooks hooks_;
    PredefinedQuestionTable predefined_;
    QuestionTitleList titles_;
    QuestionEntry entry_;
    // The windows refer to the entry, so they go first.
    std::unique_ptr<QuestionDialog> questionDialog_;
    std::unique_ptr<FrequencyWarningWindow> warning_;
    std::unique_ptr<OnTheFlyWindow> onTheFly_;
    std::unique_ptr<FinalVoteNotice> notice_;
};

} // namespace polling
