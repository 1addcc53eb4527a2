#pragma once

#include <QObject>

class QWidget;

namespace foundation {

// Takes back a minimise the window manager made of a window that has no minimise box of its own:
// a manager may draw the button on every frame, or minimise from its keys or menu, and the window
// would then wait out of sight while the program waits on it (a modal window or a question), or
// be worked unseen. Such a window is shown again as it was. Modal windows come back whatever
// their box. A window that the program itself brings back when it is needed (a chart shown
// again by DISPLAY) is left minimised: see letMinimise.
class MinimiseTakenBack final : public QObject {
public:
    // Watches the application's windows for as long as this object lives.
    explicit MinimiseTakenBack(QObject* parent = nullptr);
    ~MinimiseTakenBack() override;
    MinimiseTakenBack(const MinimiseTakenBack&) = delete;
    MinimiseTakenBack& operator=(const MinimiseTakenBack&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Whether the window's frame has a minimise box by its flags.
[[nodiscard]] bool hasMinimiseBox(const QWidget& window);

// Brings a window the manager minimised back on the screen as it was. The window system's own
// record of the state may have missed the manager's change, and would then take the window for
// one on the screen already: it is told first, so that the window is asked back of the manager.
void bringBack(QWidget& window);

// Leaves the manager's minimise of this window alone: the program shows it again itself when it
// is needed.
void letMinimise(QWidget& window);

} // namespace foundation
