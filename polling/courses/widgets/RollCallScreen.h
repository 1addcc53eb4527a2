#pragma once

#include "polling/courses/CoursesViews.h"
#include "polling/courses/RollCall.h"
#include "polling/courses/RollCallLayout.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace foundation {
class ContextHelp;
struct OpenCourse;
} // namespace foundation
namespace platform {
class Clock;
class Screen;
} // namespace platform

namespace polling {

class LoadedWindows;
struct PollState;

// frmRegister: the screen the instructor projects for a roll call. Frameless and top-most; a
// drag on its background, its pictures or its header label moves it. Thin over RollCall.
class RollCallScreen final : public QWidget, public RollCallWindow {
    Q_OBJECT

public:
    static inline const QString kFormName = QStringLiteral("frmRegister");
    static constexpr int kScrollIntervalMs = 10;
    static constexpr int kBlinkIntervalMs = 200;
    static constexpr int kClearIntervalMs = 1500;

    struct Services {
        const ClassRoster& roster;
        Registrations& registrations;
        platform::Clock& clock;
        PollState& state;
        const platform::Screen& screen;
        // SCREENMASTER.INI lies in the open course's folder.
        const foundation::OpenCourse& course;
        // The course setting CLASSREGISTRATION as it stands when the screen loads.
        std::function<QString()> displayMode;
        foundation::ContextHelp* help = nullptr;
        LoadedWindows* loadedWindows = nullptr;
        // Timers that fire by themselves; tests leave them off and call the handlers.
        bool liveTimers = true;
    };

    explicit RollCallScreen(Services services, QWidget* parent = nullptr);
    ~RollCallScreen() override;

    // --- RollCallWindow ---

    [[nodiscard]] bool isVisible() const override { return QWidget::isVisible(); }
    // Shows the screen, loading it first when needed; it scrolls only while a roll call runs.
    void setVisible(bool visible) override;
    // Any unload while a roll call runs ends the roll call as Close does.
    void unload() override;
    void registerStudent(qint16 vote, qint32 remoteId) override;
    [[nodiscard]] QString registrationStatusText() const override;
    void setStartButtonText(const QString& text) override;
    void setScrollTimerEnabled(bool enabled) override;

    // --- The roll call ---

    // The Roll Call button's start: the screen loads afresh, the receiver is asked to take
    // votes, the rows start to move at the given step and the screen shows, top-most.
    void startRollCall(int scrollStep);
    // CmdCloseNew.
    void closeRollCall();

    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] RollCall& rollCall() { return rollCall_; }
    [[nodiscard]] const RollCallLayout& layout() const { return layout_; }
    [[nodiscard]] bool scrollTimerEnabled() const { return scrollOn_; }
    [[nodiscard]] bool blinkTimerEnabled() const { return blinkOn_; }
    [[nodiscard]] bool clearTimerEnabled() const { return clearOn_; }

    // The timers' handlers: tmrScroll, tmrblink and tmrbutton.
    void onScrollTick();
    void onBlinkTick();
    void onClearTick();
    // The screen became the active window: the saved speed is chosen.
    void onActivated();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void ensureLoaded();
    void unloadScreen(bool save);
    void setTimer(QTimer& timer, bool& flag, bool on);
    void chooseSpeed(int option, bool byUser);
    void showRow(int i);
    void showAll();
    [[nodiscard]] int px(int twips) const;
    [[nodiscard]] QRect px(const QRect& twips) const;

    Services s_;
    RollCall rollCall_;
    RollCallLayout layout_;
    bool loaded_ = false;
    bool closing_ = false;

    QTimer scrollTimer_;
    QTimer blinkTimer_;
    QTimer clearTimer_;
    bool scrollOn_ = false;
    bool blinkOn_ = false;
    bool clearOn_ = false;

    QWidget* headerPicture_ = nullptr;
    QWidget* speedFrame_ = nullptr;
    QButtonGroup* speedOptions_ = nullptr;
    std::array<QRadioButton*, 3> speedButtons_{};
    QWidget* rowsArea_ = nullptr;
    QLabel* stepOne_ = nullptr;
    QLabel* lookFor_ = nullptr;
    QLabel* stepTwo_ = nullptr;
    QLabel* stepTwoText_ = nullptr;
    QLabel* stepThree_ = nullptr;
    QLabel* stepThreeText_ = nullptr;
    std::array<QLabel*, RollCall::kRows> rowLabels_{};
    std::array<QLabel*, RollCall::kRows> firstLetters_{};
    std::array<QLabel*, RollCall::kRows> confirmLetters_{};
    QWidget* bottomPanel_ = nullptr;
    QLabel* clearInstruction_ = nullptr;
    QLabel* clearStatus_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* dragHandle_ = nullptr;
    QLabel* regStatus_ = nullptr;
    QPushButton* startButton_ = nullptr;
};

} // namespace polling
