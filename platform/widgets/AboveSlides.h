#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

class QWidget;

namespace platform {

// Keeps a window of the program above another program's full-screen window (a slide show),
// whether the show was up before the window or comes up, or is clicked, after it.
//
// A window manager stacks a full-screen window that has the keyboard above every window that only
// asks to stay on top, and the slides keep the keyboard while the program's windows show (the
// instructor remote steps them). What every manager keeps above a window, whatever its layer, is
// a window that belongs to it, as a program's own dialog does: so while the program's window is
// on the screen it says that it belongs to the topmost full-screen window of another program, and
// is a dialog of it (a manager may stack a window of the normal kind that belongs to it beneath
// it once it is clicked), and no longer once there is none.
//
// On X11 under a window manager only; elsewhere the window keeps its stays-on-top hint alone.
class AboveSlides final : public QObject, public QAbstractNativeEventFilter {
public:
    // Watches the window and the screen's stacking for as long as it lives; a child of `window`.
    explicit AboveSlides(QWidget& window);
    ~AboveSlides() override;
    AboveSlides(const AboveSlides&) = delete;
    AboveSlides& operator=(const AboveSlides&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tieSoon();
    // Ties the window to the slides up now, or unties it once none is: as the window system
    // maps it, or, once on the screen, at once.
    void tie(bool mapping);
    [[nodiscard]] quint32 slidesNow();
    // The window's kind as the manager reads it: a dialog of the slides while tied, else its own.
    void sayKind(bool ofTheSlides);
    // Tied, writes again what the window system wrote over: the tie and the kind.
    void keepTied();

    QWidget& window_;
    bool pending_ = false;
    quint32 root_ = 0;
    // The window it belongs to now (0: none of another program), as the window system knows it.
    quint32 tiedTo_ = 0;
    QPointer<QWindow> slides_;
    // The kinds the window system gave the window, while it says it is a dialog of the slides.
    std::vector<quint32> ownKinds_;
};

} // namespace platform
