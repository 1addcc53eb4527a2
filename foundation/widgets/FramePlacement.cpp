#include "foundation/widgets/FramePlacement.h"

#include "platform/widgets/FrameChanges.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace foundation {

namespace {

// How often and how long a shown window is watched for the frame its manager gives it: a
// manager frames a window within a few event-loop turns; one that has given none by then gives
// none (a bare display, or a window the manager leaves alone).
constexpr int kWatchStepMs = 20;
constexpr int kWatchSteps = 75;
// A manager tells a window it is maximised a moment after it gave it the screen.
constexpr int kMaximiseTellsMs = 1000;

// What the window system says of the window's frame: nothing yet for a window that is not on
// the screen under a manager, the frame it gives otherwise. A frame narrower than nothing on a
// side is none yet: a window shown again under a manager that frames it anew (kwin) may first be
// measured against a frame the manager has still to size, one pixel square at the screen's
// corner. Taken for the window's frame, it would give the window its outer size once more as
// the frame's own, twice the size asked, and its place as that corner.
QMargins marginsOf(const QWidget& window)
{
    const QMargins frame = window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

// Minimised, maximised or full screen: the window stands where the manager put it, not where
// it was placed.
bool heldByManager(const QWidget& window)
{
    return (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

// Whether a change of a window's place from `before` to `now` gave it the screen's width or
// height, as a maximise does.
bool givenTheScreen(const QWidget& window, const QRect& now, const QRect& before)
{
    if (now.size() == before.size())
        return false;
    const QScreen* const screen = window.screen();
    if (screen == nullptr)
        return true;
    const QRect available = screen->availableGeometry();
    return now.width() >= available.width() || now.height() >= available.height();
}

// A frame other than `than`, on no side wider: as a manager frames a maximised window.
bool thinner(const QMargins& frame, const QMargins& than)
{
    return !frame.isNull() && frame != than && frame.left() <= than.left() && frame.top() <= than.top() &&
           frame.right() <= than.right() && frame.bottom() <= than.bottom();
}

QSize inner(QSize outer, const QMargins& frame)
{
    return outer.shrunkBy(frame).expandedTo(QSize(1, 1));
}

// The frame the manager last gave a window of the program at a place of its own: still the
// best guess for the next window once that one has gone (the course list the bar replaces).
std::optional<QMargins>& lastFrameGiven()
{
    static std::optional<QMargins> frame;
    return frame;
}

} // namespace

FramePlacement::FramePlacement(QWidget& window)
    : QObject(&window), window_(window),
      frameChanges_(std::make_unique<platform::FrameChanges>(window, [this] { frameChanged(); }))
{
    window_.installEventFilter(this);
}

FramePlacement::~FramePlacement() = default;

std::optional<QMargins> FramePlacement::knownFrame() const
{
    if (window_.windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    // On the way back from a maximise the frame the manager shows may still be the maximised
    // one, though the window no longer counts itself maximised.
    if (back_)
        return back_->frame;
    const QMargins frame = marginsOf(window_);
    // A maximised window may have a thinner frame than its own place has.
    if (heldByManager(window_) && lastKnown_)
        return lastKnown_;
    if (!frame.isNull()) {
        // Kept for the next time the window is placed while hidden.
        if (frame != lastKnown_)
            knownBefore_ = std::exchange(lastKnown_, frame);
        return frame;
    }
    return lastKnown_;
}

QMargins FramePlacement::frame() const
{
    if (const std::optional<QMargins> known = knownFrame())
        return *known;
    // Another window of the program that its manager has framed: a manager gives the windows of
    // a program frames of one size.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window_ || other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        if (const QMargins frame = marginsOf(*other); !frame.isNull() && !heldByManager(*other)) {
            lastFrameGiven() = frame;
            return frame;
        }
    }
    // Guessed as none, a window the manager frames late comes on the screen a title bar too
    // large, and the resize that mends it may cross the manager's late answer to the mapping,
    // which leaves the window at the size it was mapped with.
    // Only where a manager tells the frames it gives: elsewhere no frame comes late.
    return frameChanges_->told() ? lastFrameGiven().value_or(QMargins()) : QMargins();
}

void FramePlacement::expectFrame(const QMargins& frame)
{
    if (!lastKnown_ && !frame.isNull())
        lastKnown_ = frame;
}

void FramePlacement::place(const QRect& outer)
{
    // A display that frames its windows by itself tells the frame as soon as the window exists.
    if (window_.windowHandle() == nullptr)
        window_.createWinId();
    back_.reset();
    unframed_.reset();
    const std::optional<QMargins> known = knownFrame();
    guessed_ = known ? *known : frame();
    tellLimits(guessed_);
    placedBefore_ = placed_;
    placed_ = outer;
    askedAgain_ = false;
    // Until the manager has framed the window there, whatever the window system tells of its
    // place is no place of its own.
    pending_ = outer;
    ask(outer, guessed_);
    settle();
    if (pending_ && window_.isVisible())
        watchFrame();
}

void FramePlacement::ask(const QRect& outer, const QMargins& frame, bool mapping)
{
    const QSize size = inner(outer.size(), frame);
    QWindow* const handle = window_.windowHandle();
    askedFrom_ = window_.isVisible() ? std::optional(window_.geometry().topLeft()) : std::nullopt;
    if (window_.isVisible() && !mapping) {
        // A window the manager has on the screen: every manager reads a request by the inside's
        // corner alike.
        window_.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size));
        return;
    }
    // A window that comes on the screen is asked for by the outer corner, the frame's own
    // (north-west gravity): every manager puts the frame there, whatever frame it gives. Asked
    // by the inside's corner (static gravity), some managers put the frame's corner there as
    // the window comes on the screen, one title bar off; and that corner hangs on a frame that
    // is only a guess until the manager has framed the window.
    if (window_.isVisible()) {
        if (window_.size() != size)
            window_.resize(size);
        handle->setFramePosition(outer.topLeft());
        return;
    }
    handle->setGeometry(QRect(outer.topLeft(), size));
    handle->setFramePosition(outer.topLeft());
    // The widget's own record as the window system now holds it, which showing the window would
    // otherwise give the window system again.
    window_.setGeometry(handle->geometry());
}

void FramePlacement::settle()
{
    if (!pending_ || !window_.isVisible() || heldByManager(window_) || back_)
        return;
    const std::optional<QMargins> frame = framedNow();
    if (!frame)
        return;
    if (*frame != guessed_) {
        // Framed otherwise than guessed: the outer size holds, the inside gives way. The manager
        // has put the frame's corner where it was asked, whatever the frame.
        guessed_ = *frame;
        tellLimits(*frame);
        const QPoint at = window_.geometry().topLeft();
        // A frame's corner off the place asked by no more than the frame itself is the manager's
        // reading of the request by another corner of its frame (icewm at times puts the frame a
        // border up and left of it), not a drag of the user's.
        const QPoint off = window_.geometry().marginsAdded(*frame).topLeft() - pending_->topLeft();
        if (at == askedFrom_ || at == pending_->topLeft() ||
            (std::abs(off.x()) <= frame->left() && std::abs(off.y()) <= frame->top())) {
            ask(*pending_, *frame);
            return;
        }
        // Moved by the user meanwhile: it keeps the place the user gave it.
        window_.resize(inner(pending_->size(), *frame));
    }
    const QPoint corner = window_.geometry().marginsAdded(*frame).topLeft();
    if (corner != pending_->topLeft() && window_.geometry().topLeft() == pending_->topLeft()) {
        // The inside at the outer corner: the request was read by the inside's corner (showing
        // a hidden window may give the window system the widget's own record once more), or the
        // manager has not placed the window yet. Asked again, once.
        if (!askedAgain_ && !frame->isNull()) {
            askedAgain_ = true;
            ask(*pending_, *frame);
        }
        return;
    }
    // Where it stood when asked: the window system has not answered yet.
    const bool elsewhere = corner != pending_->topLeft();
    if (elsewhere && window_.geometry().topLeft() == askedFrom_)
        return;
    // At the place asked; or elsewhere, where the manager or the user put it: the window's own
    // place from now on.
    pending_.reset();
    if (watch_ != nullptr)
        watch_->stop();
    if (elsewhere)
        takePlace();
}

std::optional<QMargins> FramePlacement::framedNow() const
{
    if (window_.windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    const QMargins frame = marginsOf(window_);
    if (frame.isNull())
        return std::nullopt;
    return frame;
}

void FramePlacement::setOuterLimits(QSize least, QSize largest)
{
    limits_ = std::pair{least, largest};
    tellLimits(frame());
}

void FramePlacement::tellLimits(const QMargins& frame)
{
    if (!limits_)
        return;
    // Told to the window system alone: the window's own resize rule still sees, and mends, a
    // size the program asks for past them.
    if (window_.windowHandle() == nullptr)
        window_.createWinId();
    window_.windowHandle()->setMinimumSize(inner(limits_->first, frame));
    window_.windowHandle()->setMaximumSize(inner(limits_->second, frame));
}

void FramePlacement::resizeOuter(QSize outer)
{
    // A hidden window, or one the manager has still to frame at its place, is asked for its
    // place whole again: its outer corner holds whatever the frame.
    if (!window_.isVisible() || pending_) {
        QRect where = this->outer();
        where.setSize(outer);
        if (!window_.isVisible()) {
            place(where);
            return;
        }
        pending_ = where;
        placed_ = where;
        tellLimits(guessed_);
        ask(where, guessed_);
        return;
    }
    tellLimits(frame());
    window_.resize(inner(outer, frame()));
    if (placed_)
        placed_->setSize(outer);
}

void FramePlacement::undoMaximise()
{
    const Qt::WindowStates held = window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (held == 0 || window_.windowHandle() == nullptr)
        return;
    const QRect own = outer();
    // While maximised the frame told is the one the window had at its own place.
    const QMargins ownFrame = frame();
    // The window system's own record of the state may have missed the manager's change: it is
    // told first, so that the way back is asked of the manager.
    window_.windowHandle()->setWindowStates(held);
    window_.setWindowState(window_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // Where no frame's change is told, no manager gives one: the window goes back at once.
    if (!frameChanges_->told()) {
        place(own);
        return;
    }
    // The manager takes the way back when it gets to it: at once on a quiet computer, a second
    // or more later on a busy one, maybe only after it has finished the maximise itself. Until
    // it has, whatever it does to the window is no place of the window's own; once it has, the
    // window stands at its own place with each frame the manager gives it, the maximised
    // window's thinner one too, until its own frame is back.
    back_ = Back{.place = own, .frame = ownFrame, .maximisedFrame = marginsOf(window_)};
    window_.windowHandle()->installEventFilter(this);
}

void FramePlacement::goBack()
{
    if (!back_ || !back_->answered || !window_.isVisible())
        return;
    // Placed with the frame it had there, which the manager gives back: with the maximised
    // window's thinner one it would stand off its place once its own is back, and what the window
    // system tells of the frame may lag behind the manager.
    // Asked by the inside's corner, as the manager reads a request of a window it is taking back
    // from a maximise: by the outer corner, openbox put the inside there.
    const Back back = *back_;
    tellLimits(back.frame);
    window_.setGeometry(QRect(back.place.topLeft() + QPoint(back.frame.left(), back.frame.top()),
                              inner(back.place.size(), back.frame)));
    const QMargins now = marginsOf(window_);
    // The window system may tell the maximised window's frame only after the manager's word that
    // the way back is taken (openbox on a busy computer), so that the maximised frame known so far
    // is the window's own. A thinner frame (no side wider) is then the maximised one: taken for a
    // frame of another size for good, it would leave the window at its outer place with that thin
    // frame, a border off its place and larger once the manager gives back its own frame.
    if (back.maximisedFrame == back.frame && thinner(now, back.frame)) {
        back_->maximisedFrame = now;
        return;
    }
    // Still the maximised window's frame: the manager has more to give back.
    if (now != back.frame && (now.isNull() || now == back.maximisedFrame))
        return;
    back_.reset();
    placedBefore_ = placed_;
    placed_ = back.place;
    askedAgain_ = false;
    if (now == back.frame) {
        pending_.reset();
        guessed_ = back.frame;
        return;
    }
    // A frame of another size than the one before the maximise: a manager may never give that one
    // back. The window keeps its outer place with the frame it has now.
    guessed_ = now;
    pending_ = back.place;
    tellLimits(now);
    ask(back.place, now);
}

void FramePlacement::frameChanged()
{
    // Until the manager takes the way back, a frame it gives is the maximised window's: the
    // window system may tell it only after the maximise itself.
    if (back_ && !back_->answered) {
        if (const QMargins now = marginsOf(window_); !now.isNull())
            back_->maximisedFrame = now;
    }
    takeFrame();
    // Only the manager's word that the window is no longer maximised tells that it has taken
    // the way back: a frame like the window's own may still be the one from before the maximise,
    // which a busy manager has not finished yet.
    goBack();
}

QRect FramePlacement::outer() const
{
    // On its way back from a maximise the window's place is its own.
    if (back_)
        return back_->place;
    // A place asked for while the frame was still a guess stands until the frame is known.
    if (pending_) {
        // Asked while shown, the frame is kept for the next place given while hidden.
        static_cast<void>(knownFrame());
        return *pending_;
    }
    // A hidden window's geometry is the window system's last word on it, which may still be
    // without the frame; its place is the one it was given or last stood at. A minimised or
    // maximised one stands at that place again once the manager lets it go.
    if ((!window_.isVisible() || heldByManager(window_)) && placed_)
        return *placed_;
    return window_.geometry().marginsAdded(frame());
}

void FramePlacement::watchFrame()
{
    if (watch_ == nullptr) {
        watch_ = new QTimer(this);
        watch_->setInterval(kWatchStepMs);
        connect(watch_, &QTimer::timeout, this, [this] {
            if (++watchSteps_ >= kWatchSteps) {
                watch_->stop();
                if (!pending_)
                    return;
                if (framedNow()) {
                    // Framed elsewhere than asked: a manager that places windows its own way.
                    // Where it put the window is the window's place.
                    pending_.reset();
                    takePlace();
                    return;
                }
                // No manager framed it yet: the window's place is its outer place as it stands,
                // and a frame a busy manager gives later still gives it the outer size asked.
                if (frameChanges_->told())
                    unframed_ = pending_;
                pending_.reset();
                return;
            }
            takeFrame();
        });
    }
    watchSteps_ = 0;
    watch_->start();
}

void FramePlacement::takeFrame()
{
    const QMargins frame = marginsOf(window_);
    // Neither a maximised frame nor one the manager shows before it has finished the way back
    // is the window's own: told as the window's limits, the thinner one would have the manager
    // hold a window at its least size larger than its own place.
    if (frame.isNull() || heldByManager(window_) || back_)
        return;
    if (frame != lastKnown_)
        knownBefore_ = std::exchange(lastKnown_, frame);
    lastFrameGiven() = frame;
    if (!pending_)
        tellLimits(frame);
    // A manager that frames the window after the watch for its frame gave up: the place asked
    // is still the one the window is to stand at.
    if (!pending_ && unframed_ && frame != guessed_)
        pending_ = std::exchange(unframed_, std::nullopt);
    settle();
}

void FramePlacement::takePlace()
{
    // Where the user or the window system moved it to.
    if (pending_ || back_ || heldByManager(window_))
        return;
    const QRect now = window_.geometry().marginsAdded(frame());
    if (now == placed_)
        return;
    unframed_.reset();
    placedBefore_ = placed_;
    placed_ = now;
    placedAt_.start();
}

void FramePlacement::stateChanged()
{
    if ((window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0)
        return;
    // The manager gave the window the screen just before it told it was maximised: that was no
    // place of the window's own. A change that left the size as it was, or gave the window less
    // than the screen's width and height, was a move or a resize of the user's (or the manager's
    // own placing of the window), which a manager may tell the maximise right after, before it
    // gives the window the screen: that place is the window's own.
    if (placed_ && placedBefore_ && window_.isVisible() && placedAt_.isValid() &&
        placedAt_.elapsed() < kMaximiseTellsMs && window_.geometry().marginsAdded(frame()) == *placed_ &&
        givenTheScreen(window_, *placed_, *placedBefore_)) {
        placed_ = placedBefore_;
        // And the frame it had there.
        if (knownBefore_)
            lastKnown_ = knownBefore_;
    }
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    // The manager's own word that the window is no longer maximised.
    if (watched == window_.windowHandle() && event->type() == QEvent::WindowStateChange && event->spontaneous() &&
        back_ && (window_.windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
        back_->answered = true;
        goBack();
    }
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Show:
            // Asked again as the window comes on the screen: what was asked while it was hidden
            // may not hold any more (a change of its flags makes a new native window, placed
            // by the inside's corner).
            if (pending_) {
                // With the frame as known by now, not as it was when the place was asked: a
                // window placed before any window of the program was framed (a busy manager
                // frames the first ones late), or before a change of its flags gave it a frame,
                // comes on the screen at the size the manager is to frame. A resize after the
                // frame may cross the manager's answer to the mapping, which gives the window
                // back the size it was mapped with and leaves it one frame too large.
                guessed_ = frame();
                tellLimits(guessed_);
                ask(*pending_, guessed_, true);
                watchFrame();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // On the way back from a maximise the window system may learn the frame the manager
            // gave only with a move.
            if (window_.isVisible() && back_) {
                frameChanged();
            } else if (window_.isVisible()) {
                takeFrame();
                takePlace();
            }
            break;
        case QEvent::WindowStateChange:
            stateChanged();
            break;
        case QEvent::Hide:
            // A place given later is the window's own again.
            back_.reset();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace foundation
