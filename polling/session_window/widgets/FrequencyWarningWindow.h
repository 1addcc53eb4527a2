#pragma once

#include "polling/session_window/FrequencyWarning.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;

namespace platform {
class Clock;
class Screen;
} // namespace platform

namespace polling {

// The frequency warning frmWarnBaseCode: which two keys set a remote to the class's frequency.
// It closes by its button, by the instructor remote's A key, or by itself when the clock has
// run its time. It has a title bar but no close box; the window system's close request is
// ignored. Loaded afresh for each showing.
class FrequencyWarningWindow final : public QWidget {
public:
    // Outer size in twips.
    static constexpr int kWidthTwips = 9300;
    static constexpr int kHeightTwips = 7740;

    FrequencyWarningWindow(const FrequencyWarning::Texts& texts, std::optional<int> autoCloseMs,
                           platform::Clock& clock, const platform::Screen& screen, QWidget* parent = nullptr);

    // Activate: starts the time until it closes by itself, and puts the window on top.
    void activate();
    // The close action (the Close button cmdOK): hides the window; the check box's state stays readable.
    void pressClose();
    // Closes the window when its time is up; the modal wait asks after every slice.
    void closeWhenDue();

    [[nodiscard]] bool isOpen() const { return open_; }
    // WarnBaseCode as the close leaves it: warn again before the next poll or loan.
    [[nodiscard]] bool warnAgain() const;
    [[nodiscard]] std::optional<int> autoCloseMs() const { return autoCloseMs_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    platform::Clock& clock_;
    std::optional<int> autoCloseMs_;
    std::optional<quint32> armedAt_;
    bool open_ = true;
    QCheckBox* warnAgain_;
    QPushButton* closeButton_;
};

} // namespace polling
