#pragma once

#include "polling/results/AnswerPicker.h"
#include "polling/results/ChartController.h"
#include "polling/results/ChartPlacement.h"
#include "polling/results/ResultsViews.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace foundation {
class FramePlacement;
struct OpenCourse;
} // namespace foundation

namespace platform {
class MessageBoxes;
class Screen;
class Workspaces;
} // namespace platform

namespace polling {

class AnswerStripWindow;
class ChartPicture;
class CommandBarControls;
class CorrectAnswerTable;
class CourseConfig;
class LinkLabel;
class LoadedWindows;
class QuestionAnswerTable;
class SessionModel;
struct PollState;

// What a chart window reads and writes around it.
struct ResultsChartServices {
    PollState& poll;                      // start button text, HistogramTop/Left
    CommandBarControls& bar;              // DISPLAY text on closing
    SessionModel& session;
    CorrectAnswerTable& correctAnswers;
    QuestionAnswerTable& questionAnswers; // the question dialog's answers by title
    const CourseConfig& course;           // CHARTTYPE
    const foundation::OpenCourse& openCourse; // SCREENMASTER.INI
    const platform::Screen& screen;
    platform::MessageBoxes& boxes;        // translucency failures
    LoadedWindows* loadedWindows = nullptr;
};

// frmHistogram, "Zantavox Results", and its viewer twin frmHistogram_second (the Compare
// variant: no Compare button, no answer strip, writes nothing). The object lives for the whole
// run; unloading closes the window and loading opens it again from its stored placement, so
// the question it shows survives. chart() is what poll control calls.
class ResultsChartWindow final : public QWidget {
    Q_OBJECT
public:
    ResultsChartWindow(ChartVariant variant, const ResultsChartServices& services, QWidget* parent = nullptr);
    ~ResultsChartWindow() override;

    [[nodiscard]] ResultsChart& chart();
    // The answer strip over the results window; the compare window has none (results only).
    [[nodiscard]] AnswerStrip& answerStrip();
    [[nodiscard]] AnswerStripWindow& answerStripWindow() { return *strip_; }
    // The results window's Compare button opens this window.
    void setCompareWindow(ResultsChartWindow* compare) { compare_ = compare; }

    [[nodiscard]] ChartController& controller() { return controller_; }
    [[nodiscard]] const AnswerPicker& picker() const { return picker_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    // Loads the window hidden when it is not loaded.
    void ensureLoaded();
    // Closes it without asking: saves the placement and, for the results window, tells the bar.
    void unload();

    // The activation steps, run when the window becomes the active window.
    void activate();
    // Whether the teacher can see the window: loaded, shown, not minimised, and on the workspace
    // the window manager shows.
    [[nodiscard]] bool seenByTeacher() const;
    // Shows the window and runs its activation steps.
    void showActivated();
    // The Compare button's click.
    void openCompare();
    // picGraph's bitmap, as saved.
    [[nodiscard]] const QImage& chartImage();
    [[nodiscard]] bool saveChartBitmap(const QString& bitmapPath);

    // The outer rectangle in twips, as stored in SCREENMASTER.INI.
    [[nodiscard]] TwipsRect placement() const;
    void setPlacement(const TwipsRect& rect);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class Calls;

    [[nodiscard]] bool isResults() const { return controller_.variant() == ChartVariant::Results; }
    [[nodiscard]] QString windowName() const;
    [[nodiscard]] int toPixels(int twips) const;
    [[nodiscard]] int toTwips(int pixels) const;
    [[nodiscard]] QSize frameExtra() const;
    void load();
    // The Resize steps: clamp the size, lay the controls out, draw, keep the right edge on
    // the screen.
    void layoutWindow();
    void arrangeControls(const ChartSize& size);
    // The least and largest sizes, told to the window manager so that a drag of the frame
    // stops at them.
    void tellSizeLimits();
    void refresh();
    // The bar's DISPLAY/HIDE caption after what the teacher can see of the results window.
    void followSight();
    // Brought back from a minimise, shown, raised and given the keyboard.
    void takeKeyboard();
    // Given the keyboard once the manager has moved it to the workspace it shows, or once the
    // wait on the manager is over.
    void takeKeyboardOnceBrought(bool boundReached);
    void showStrip();
    void closeStrip();
    [[nodiscard]] QImage drawPicture() const;

    ResultsChartServices services_;
    ChartController controller_;
    AnswerPicker picker_;
    std::unique_ptr<Calls> calls_;
    std::unique_ptr<AnswerStripWindow> strip_;
    ResultsChartWindow* compare_ = nullptr;

    ChartPicture* picture_ = nullptr;
    QLabel* header_ = nullptr;
    LinkLabel* previous_ = nullptr;
    LinkLabel* next_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QWidget* border_ = nullptr;
    std::array<QLabel*, 5> letterLabels_{};
    std::array<QLabel*, 5> percentLabels_{};

    // The stored place and size are the outer ones, title bar and border included.
    foundation::FramePlacement* frame_ = nullptr;
    // The results window's workspace and the one the manager shows.
    std::unique_ptr<platform::Workspaces> workspaces_;
    // Runs while the chart waits on the manager to bring it to the teacher's workspace.
    QTimer* bringing_ = nullptr;
    bool loaded_ = false;
    // Shown since it was loaded: a place the teacher never saw is no place to store.
    bool shownSinceLoad_ = false;
    bool resizing_ = false;
    bool unloading_ = false;
};

} // namespace polling
