#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace foundation {

// Keeps one window above the program's other top-most windows of the given names: whenever one
// of them is shown or raised, the window is raised again once that has happened, and a modal
// box that is up is raised above it in turn. With no window manager the stays-on-top hint does
// nothing and the last window mapped or raised is on top; with one, windows that share the hint
// stack by the same rule.
//
// Or above every other window of the program, but for modal windows, pop-ups and tips and the
// windows named aside: then also whenever the window manager raises one of them as a person
// works it (it is activated, clicked, maximised or restored), and once the manager has mapped a
// window just shown, which it stacks on top of its layer.
class KeepAbove final : public QObject {
public:
    struct EveryOtherWindow {
        // Windows left free to stand above it (its own pop-up).
        QStringList aside;
    };

    // Watches the application's windows for as long as this object lives; a child of `window`.
    KeepAbove(QWidget& window, QStringList coveringNames);
    KeepAbove(QWidget& window, EveryOtherWindow others);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool covers(const QWidget& other) const;
    [[nodiscard]] QWidget* windowOf(QObject* watched) const;
    void raiseSoon();
    void raiseAgain();

    QWidget& window_;
    QStringList names_;
    bool everyOther_ = false;
    bool raisePending_ = false;
};

} // namespace foundation
