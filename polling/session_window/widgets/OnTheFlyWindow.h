#pragma once

#include "polling/session_window/OnTheFlyLayout.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace foundation {
struct SatelliteState;
}

namespace platform {
class Screen;
}

namespace polling {

// The question-on-the-fly window frmNewOnTheFlyQuestion: a title, a large question text and a
// masked correct answer that the next poll takes while the window is shown. It has no OK, only
// Close, which hides it with its fields kept. It has a title bar but no close box; the window
// system's close request is ignored.
class OnTheFlyWindow final : public QWidget {
public:
    // The layout is chosen once, when the window is created.
    OnTheFlyWindow(const platform::Screen& screen, const foundation::SatelliteState& satellite,
                   QWidget* parent = nullptr);

    // Activate: top-most; an anonymous question empties and disables the answer box.
    void activate();
    // The menu's opening: every box empty.
    void clearFields();

    // TxtTitle, txtPassword and TxtQuestion.
    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);
    [[nodiscard]] QString answer() const;
    [[nodiscard]] QString questionText() const;
    [[nodiscard]] const OnTheFlyLayout& layout() const { return layout_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const foundation::SatelliteState& satellite_;
    OnTheFlyLayout layout_;
    QLineEdit* title_;
    QPlainTextEdit* question_;
    QLineEdit* answer_;
    QPushButton* closeButton_;
    QToolButton* quitButton_;
};

} // namespace polling
