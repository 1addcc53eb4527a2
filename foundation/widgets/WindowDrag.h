#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace foundation {

// Moves a window with the mouse while the left button is held, so that the drag cannot outlive
// the click. It grabs the mouse, follows each move from where the pointer was when the drag
// began, keeps the window whole on the screen the pointer is on, and deletes itself at the
// release or at a move without the button.
class WindowDrag final : public QObject {
public:
    // Starts a drag of the window from the pointer's current place, while the left button is
    // held.
    static void start(QWidget& window);

    [[nodiscard]] static bool isDragging(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowDrag(QWidget& window, QPoint pointer);
    void finish();

    QWidget& window_;
    // The pointer's place relative to the window's top-left corner.
    QPoint offset_;
    // Tracking is on during the drag, so that a move with no button down ends a drag whose
    // release went elsewhere.
    bool wasTracking_;
};

} // namespace foundation
