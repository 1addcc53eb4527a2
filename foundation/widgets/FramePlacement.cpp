#include "foundation/widgets/FramePlacement.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace foundation {

namespace {

// How often and how long a shown window is watched for the frame its manager gives it: a
// manager frames a window within a few event-loop turns; one that has given none by then gives
// none (a bare display, or a window the manager leaves alone).
constexpr int kWatchStepMs = 20;
constexpr int kWatchSteps = 75;

// What the window system says of the window's frame: nothing yet for a window that is not on
// the screen under a manager, the frame it gives otherwise.
QMargins marginsOf(const QWidget& window)
{
    return window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
}

QSize inner(QSize outer, const QMargins& frame)
{
    return outer.shrunkBy(frame).expandedTo(QSize(1, 1));
}

} // namespace

FramePlacement::FramePlacement(QWidget& window) : QObject(&window), window_(window)
{
    window_.installEventFilter(this);
}

std::optional<QMargins> FramePlacement::knownFrame() const
{
    if (window_.windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    const QMargins frame = marginsOf(window_);
    if (!frame.isNull()) {
        // Kept for the next time the window is placed while hidden.
        lastKnown_ = frame;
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
        if (const QMargins frame = marginsOf(*other); !frame.isNull())
            return frame;
    }
    return {};
}

void FramePlacement::place(const QRect& outer)
{
    // A display that frames its windows by itself tells the frame as soon as the window exists.
    if (window_.windowHandle() == nullptr)
        window_.createWinId();
    const std::optional<QMargins> known = knownFrame();
    guessed_ = known ? *known : frame();
    placed_ = outer;
    window_.setGeometry(QRect(outer.topLeft() + QPoint(guessed_.left(), guessed_.top()), inner(outer.size(), guessed_)));
    if (known)
        pending_.reset();
    else
        pending_ = outer;
    if (pending_ && window_.isVisible())
        watchFrame();
}

void FramePlacement::resizeOuter(QSize outer)
{
    window_.resize(inner(outer, frame()));
    if (pending_)
        pending_->setSize(outer);
    if (placed_)
        placed_->setSize(outer);
}

QRect FramePlacement::outer() const
{
    // A place asked for while the frame was still a guess stands until the frame is known.
    if (pending_) {
        // Asked while shown, the frame is kept for the next place given while hidden.
        static_cast<void>(knownFrame());
        return *pending_;
    }
    // A hidden window's geometry is the window system's last word on it, which may still be
    // without the frame; its place is the one it was given or last stood at.
    if (!window_.isVisible() && placed_)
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
                // No manager framed it: the window's place is its outer place as it stands.
                watch_->stop();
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
    if (frame.isNull())
        return;
    lastKnown_ = frame;
    if (watch_ != nullptr)
        watch_->stop();
    if (!pending_)
        return;
    const QRect outer = *pending_;
    pending_.reset();
    if (frame != guessed_) {
        guessed_ = frame;
        window_.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), inner(outer.size(), frame)));
    }
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Show:
            if (pending_)
                watchFrame();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (window_.isVisible()) {
                takeFrame();
                // Where the user or the window system moved it to.
                if (!pending_)
                    placed_ = window_.geometry().marginsAdded(frame());
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace foundation
