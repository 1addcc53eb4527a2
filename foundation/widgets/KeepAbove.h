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
class KeepAbove final : public QObject {
public:
    // Watches the application's windows for as long as this object lives; a child of `window`.
    KeepAbove(QWidget& window, QStringList coveringNames);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseAgain();

    QWidget& window_;
    QStringList coveringNames_;
    bool raisePending_ = false;
};

} // namespace foundation
