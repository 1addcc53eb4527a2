#pragma once

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/windows/SetScoresModel.h"
#include "gradebook/windows/widgets/HistogramWindow.h"
#include "gradebook/windows/widgets/QuestionPictureCache.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gradebook {

class LeaveValidator;
struct SetScoresLayout;

// The Set Scores dialog of one session (frmSetSessionScoring, or frmSetScr_120DPI beside the
// 120-DPI main window): not modal, kept on top, bearing the main window's icon. It holds its
// own copy of the session; Set and Close writes it to the session's log and puts the rescored
// session back into the grid, Cancel drops it.
//
// The main window's Set Scores command opens it with openSession(); the commands that rewrite
// logs or reload the course, and the program's exit, call confirmLeave() first.
class SetScoresDialog final : public QDialog {
public:
    SetScoresDialog(GradebookState& state, GradebookServices& services, CourseGridView& grid, MainLayout layout,
                    const QIcon& icon, QWidget* parent = nullptr);
    ~SetScoresDialog() override;

    // A Set Scores button: shows session `sessionIndex` (its log `logFile`) in this dialog,
    // asking Save/Discard/Cancel first when the session shown has unsaved edits. False when
    // the dialog kept what it showed (Cancel, a refused save) or the log could not be read.
    bool openSession(int sessionIndex, const QString& logFile);
    [[nodiscard]] bool hasUnsavedEdits() const { return model_.hasUnsavedEdits(); }
    // Before a log rewrite, a course reload or the exit: true when that may go on.
    bool confirmLeave();

    [[nodiscard]] SetScoresModel& model() { return model_; }
    [[nodiscard]] const QuestionPictureCache& pictures() const { return pictures_; }
    [[nodiscard]] HistogramWindow* histogramWindow() const { return histogram_; }

    // Escape: Cancel, so that the scores and the dialog's state stay as Cancel leaves them.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QLabel* addLabel(const QString& name, const QString& text);
    void place(QWidget& widget);
    void applyView();
    void onStateChanged();
    // Runs a handler of the dialog unless a long operation is running; afterwards the controls
    // show the model again.
    template <typename Handler>
    void run(Handler handler);
    void setAndClose();
    void navigate(bool forward);
    void showHistogram();
    // Takes the value typed into the box being edited into the session as leaving the box would;
    // false when the box refused it and keeps the focus.
    bool settleTypedValue();

    GradebookState& state_;
    GradebookServices& services_;
    const SetScoresLayout& layout_;
    QIcon icon_;
    QuestionPictureCache pictures_;
    SetScoresModel model_;
    LeaveValidator* validator_ = nullptr;
    QPointer<HistogramWindow> histogram_;

    QLineEdit* courseTitle_ = nullptr;
    QLabel* sessionDate_ = nullptr;
    QLabel* sessionTime_ = nullptr;
    QLabel* students_ = nullptr;
    QLabel* average_ = nullptr;
    QLabel* totalQuestions_ = nullptr;
    QLabel* deletedQuestions_ = nullptr;
    QLabel* undeletedQuestions_ = nullptr;
    QLabel* totalPoints_ = nullptr;
    QLineEdit* pointsAwarded_ = nullptr;
    QLineEdit* minResponses_ = nullptr;
    QCheckBox* capCheck_ = nullptr;
    QLineEdit* capPoints_ = nullptr;
    QLabel* totalPerformance_ = nullptr;
    QLineEdit* questionTitle_ = nullptr;
    QLabel* previousLink_ = nullptr;
    QLabel* nextLink_ = nullptr;
    QRadioButton* excludeYes_ = nullptr;
    QRadioButton* excludeNo_ = nullptr;
    QComboBox* correct_ = nullptr;
    QLabel* questionLabel_ = nullptr;
    std::array<QLineEdit*, 5> points_{};
    std::array<QLabel*, 5> counts_{};
    std::array<QLabel*, 5> percents_{};
    QLabel* picture_ = nullptr;
    QPushButton* screenshotButton_ = nullptr;
    QPushButton* histogramButton_ = nullptr;
    QPushButton* setButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
};

} // namespace gradebook
