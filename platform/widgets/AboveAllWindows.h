#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <QHash>
#include <QRect>
#include <QSet>
#include <QStringList>

#include "platform/widgets/AboveAllRule.h"

class QWidget;

namespace platform {

// Keeps a window above every other window on the screen, another program's full-screen
// presentation included, without ever taking the keyboard.
//
// A window manager stacks a full-screen window that has the keyboard above every window that
// only asks to stay on top, and some managers raise, focus or move a window they manage when it
// is clicked. So the window is left unmanaged (no frame, no focus: the manager neither places nor
// stacks it) and watches the stacking of the screen itself: whenever a window comes above it that
// may not cover it, it goes back up, just above that one. The program's modal windows (its
// questions and boxes), its pop-ups and tips, and its windows named in `aboveIt` stay above it,
// and two windows kept this way leave each other be.
//
// On X11 only; elsewhere the window keeps the window system's stays-on-top hint, and nothing more
// is done.
class AboveAllWindows : public QObject, public QAbstractNativeEventFilter {
public:
    // Sets the window's flags: make it before the window is first shown.
    AboveAllWindows(QWidget& window, QStringList aboveIt = {});
    ~AboveAllWindows() override;
    AboveAllWindows(const AboveAllWindows&) = delete;
    AboveAllWindows& operator=(const AboveAllWindows&) = delete;

    // The flags a window kept this way has, for a window that changes its own flags later.
    [[nodiscard]] static Qt::WindowFlags flags();
    // Puts the window just above the highest window that may not cover it, at once.
    void restack();
    // Every raise of a window kept this way goes through its rule: false for another window.
    static bool restackKept(QWidget& window);
    // Raises one of the program's windows that no manager stacks, but never above another
    // program's unmanaged window over it: one over the whole screen (a screen lock), one that
    // stood over it, or one that a window kept this way stays beneath. Elsewhere a plain raise.
    static void raiseBeneathOthersUnmanaged(QWidget& window);
    // Whether the program's window `other` may stand above the window.
    [[nodiscard]] bool mayCover(const QWidget& other) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restackSoon();
    void watchScreen();
    // Whether a change of this window, from where it stood to where it stands, can reach this one.
    [[nodiscard]] bool reachesMe(quint32 window, const QRect& now);

    QWidget& window_;
    QStringList aboveIt_;
    bool pending_ = false;
    bool watching_ = false;
    quint32 root_ = 0;
    // The selection a compositor of the screen holds while it paints it.
    quint32 compositorSelection_ = 0;
    AboveAllRule rule_;
    // Where the screen's top-level windows stand, as the last look and the events since tell;
    // and which of the unmanaged ones hold a window a manager manages.
    QHash<quint32, QRect> placeOf_;
    QHash<quint32, bool> holdsManaged_;
    // The top-level windows that hold the program's windows, at the last look.
    QSet<quint32> ours_;
    QRect self_;
    QRect screen_;
    bool lookAgainPending_ = false;
};

} // namespace platform
