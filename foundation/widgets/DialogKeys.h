#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace foundation {

// The desktop's keys for a window that is no QDialog, where the window's own rules name none:
// Enter presses the focused push button, or else the window's accepting button (so Enter in a
// one-line box, a list or a combo box accepts); Escape presses its Cancel or Close button. A
// multi-line box keeps its Enter. The keys are taken before the control with the focus sees
// them (the handler watches the application's events, as a window that previews its keys
// would), so a box's own key filter cannot swallow them; keys of other windows, the window's
// own dialogs and drop-down lists included, are left alone. A button is pressed only while it
// is enabled and shown; a key that presses nothing goes on to the control as before.
class DialogKeys final : public QObject {
public:
    struct Buttons {
        QWidget* accept = nullptr; // pressed by Enter; none: Enter presses only a focused button
        QWidget* cancel = nullptr; // pressed by Escape; none: Escape goes on to the control
    };

    // A button is a QAbstractButton or any widget with a click() slot. The handler is a child of
    // the window and goes with it.
    DialogKeys(QWidget& window, Buttons buttons);
    ~DialogKeys() override;
    Q_DISABLE_COPY_MOVE(DialogKeys)

    // Presses the button as a click would; false when it is missing, disabled or hidden.
    static bool press(QWidget* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool pressable(QWidget* button) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> accept_;
    QPointer<QWidget> cancel_;
};

// Gives the window the desktop's Enter and Escape; the handler returned belongs to the window.
DialogKeys* installDialogKeys(QWidget& window, DialogKeys::Buttons buttons);

// Tab in the multi-line box moves to the next control instead of typing a tab character, for a
// box whose text has no use for tabs.
void tabLeavesBox(QWidget& box);

} // namespace foundation
