#pragma once

#include <QObject>

class QWidget;

namespace foundation {

// Keeps every modal window and box of the program above the program's windows that keep
// themselves on top. Without it a window manager stacks a top-most window over any ordinary
// window, the program's own questions included: the question opens out of sight and the program
// looks frozen, since every other window waits for the answer. A modal window that opens while a
// top-most window is up takes the stays-on-top hint for as long as it is shown (so that it shares
// their layer and, being newer, stands above them), and a top-most window shown or raised while a
// modal window is up has the modal window raised over it again. The top-most windows keep their
// own hint throughout: they stay above other programs' windows.
class ModalAboveTopMost final : public QObject {
public:
    // Watches the application's windows for as long as this object lives.
    explicit ModalAboveTopMost(QObject* parent = nullptr);
    ~ModalAboveTopMost() override;
    ModalAboveTopMost(const ModalAboveTopMost&) = delete;
    ModalAboveTopMost& operator=(const ModalAboveTopMost&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseModalAgain();

    bool raisePending_ = false;
};

} // namespace foundation
