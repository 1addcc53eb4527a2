#pragma once

#include "polling/session_window/PopupMenu.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace platform {
class Screen;
}

namespace polling {

// FrmMenu, the bar's pop-up: a white window without title bar or task-bar entry, three choices
// separated by thin frame lines and the anonymous-question switch. It raises its events through
// its PopupMenu and closes itself five seconds after it became active.
//
// It takes the keyboard as a menu does: shown, it is the active window with its first enabled
// choice focused (a dotted line around it); Up and Down (and Tab) move through the choices and
// the switch, Enter or Space presses the focused one, Escape closes the menu. Each such key
// starts its five seconds again.
class PopupMenuWindow final : public QWidget {
public:
    static constexpr int kWidth = 3345; // outer size in twips
    static constexpr int kHeight = 2070;

    PopupMenuWindow(PopupMenu::Services services, const platform::Screen& screen, QWidget* parent = nullptr);

    [[nodiscard]] PopupMenu& menu() { return menu_; }
    // Shows it not modal with its top-left corner at the screen position (pixels), top-most,
    // then runs its Activate.
    void showAt(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QPushButton* addChoice(const QString& name, const QString& text, int left, int top, int width,
                                         int height);
    [[nodiscard]] QRect toPixels(int left, int top, int width, int height) const;
    void armSelfClose();
    // Up (-1) or Down (+1) to the next enabled choice or the switch, round the ends.
    void moveFocus(int step);

    PopupMenu menu_;
    const platform::Screen& screen_;
    QWidget* client_;
    QCheckBox* anonymousBox_;
    // The choices and the switch in their order from the top.
    QList<QWidget*> keyOrder_;
    QTimer selfCloseTimer_;
};

} // namespace polling
