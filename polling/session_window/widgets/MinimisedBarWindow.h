#pragma once

#include "polling/session_window/MinimisedBar.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

// frmCommandMinimize: a small light-blue square without title bar that stands in for the bar.
// Shown modally by the bar; its restore button saves its place, hides it (which ends the modal
// display) and tells the bar through `restored`.
class MinimisedBarWindow final : public QDialog {
public:
    MinimisedBarWindow(MinimisedBar placement, const platform::Screen& screen, platform::MessageBoxes& boxes,
                       std::function<void()> restored, QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* restoreButton() const { return restoreButton_; }
    // The place in twips, outer size included.
    [[nodiscard]] TwipsFrame frame() const;
    // Activate: top-most, then the saved place.
    void activate();
    // cmdMax.
    void restore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close it either: only the restore button does.
    void reject() override {}

private:
    MinimisedBar placement_;
    const platform::Screen& screen_;
    std::function<void()> restored_;
    QPushButton* restoreButton_;
};

} // namespace polling
