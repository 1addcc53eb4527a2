#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>
#include <utility>

class QTimer;
class QWidget;

namespace platform {
class FrameChanges;
}

namespace foundation {

// Places a top-level window by its outer rectangle, title bar and border included, as the
// course's window settings store it, and tells that rectangle back.
//
// A window manager adds its frame only once the window is on the screen, and tells its size
// later still. Until then the frame is taken to be as large as that of another framed window
// of the program, or none; once the real frame is known, a place asked for meanwhile is given
// again with it. So a window that is shown, hidden and shown again, or placed from what it told
// before a restart, stands where it stood and keeps its size, with or without a manager.
//
// A window the manager has minimised or maximised still tells its own place: the one it had
// before, where the user left it, and where it goes back to.
class FramePlacement : public QObject {
public:
    explicit FramePlacement(QWidget& window);
    ~FramePlacement() override;

    // Puts the window's outer rectangle (pixels on the screen) here.
    void place(const QRect& outer);
    // The frame the manager gave this window's forerunner (the same window, made anew): taken as
    // the window's own until the manager frames it, so that a place worked out from the window's
    // outer size before it shows holds for the size it will have.
    void expectFrame(const QMargins& frame);
    // The least and largest outer sizes: told to the window manager as the window's sizes less
    // the frame, so that a drag of the frame stops at them, and told again whenever the frame is
    // learnt.
    void setOuterLimits(QSize least, QSize largest);
    // Gives the window this outer size, its outer top-left corner kept.
    void resizeOuter(QSize outer);
    // Takes back a maximise (or full screen) the window manager made: the window goes back to
    // its own place and size, and stands there once the manager has given back the frame it
    // takes from a maximised window, however late. For windows whose maximised frame would
    // cover the controls the user needs in other windows. The way back also ends once the
    // manager gives the window a frame neither its maximised one nor the one it had before.
    void undoMaximise();
    // Whether the window is on its way back from a maximise: the manager has yet to give it back
    // its own place and frame.
    [[nodiscard]] bool returning() const { return back_.has_value(); }
    // The window's outer rectangle now.
    [[nodiscard]] QRect outer() const;
    // What the frame adds to each side of the window: the manager's, where it is known yet.
    [[nodiscard]] QMargins frame() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame the manager gave this window, while it is shown or since it was last shown.
    [[nodiscard]] std::optional<QMargins> knownFrame() const;
    // The frame the manager gives the window now, once it has framed it; none for a window that
    // draws no frame.
    [[nodiscard]] std::optional<QMargins> framedNow() const;
    // Asks the window system for this outer place, the frame taken to be this one; `mapping`
    // while the window is coming on the screen.
    void ask(const QRect& outer, const QMargins& frame, bool mapping = false);
    // Ends the wait for the manager to frame the window at the place asked, once it has.
    void settle();
    void watchFrame();
    void takeFrame();
    void takePlace();
    void tellLimits(const QMargins& frame);
    void stateChanged();
    void frameChanged();
    void goBack();

    QWidget& window_;
    std::unique_ptr<platform::FrameChanges> frameChanges_;
    QTimer* watch_ = nullptr;
    int watchSteps_ = 0;
    // A place asked for that the manager has still to frame the window at: asked again with the
    // frame the manager gives, where that differs from the guess.
    std::optional<QRect> pending_;
    // Whether that place has been asked again, its request having been read by the inside.
    bool askedAgain_ = false;
    // Where the inside of a shown window stood when its place was asked last.
    std::optional<QPoint> askedFrom_;
    // Such a place, once the watch for the frame has ended without one: given again when a
    // manager frames the window after all.
    std::optional<QRect> unframed_;
    QMargins guessed_;
    // The outer place last given or last stood at.
    std::optional<QRect> placed_;
    // The place before the last change of placed_: a manager that maximises a window gives it
    // the screen before it says it has maximised it.
    std::optional<QRect> placedBefore_;
    QElapsedTimer placedAt_;
    std::optional<std::pair<QSize, QSize>> limits_;
    mutable std::optional<QMargins> lastKnown_;
    // The frame before the last change of lastKnown_: a maximised window's may be thinner.
    mutable std::optional<QMargins> knownBefore_;
    // A maximise taken back: the window's own place, the frame it had there, which the manager
    // has still to give back, and whether the manager has taken the way back yet.
    struct Back {
        QRect place;
        QMargins frame;
        // The frame the manager showed on the maximised window.
        QMargins maximisedFrame;
        bool answered = false;
    };
    std::optional<Back> back_;
};

} // namespace foundation
