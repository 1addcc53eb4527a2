/*
 * Ties a control's events and one timer to the tip's rules and its window. Enter, Leave and
 * timeouts are passed to tip_, after which schedule sets the timer for the next change; tip_
 * reports back through its change listener, and onTipChanged then updates, shows or hides the
 * window.
 */
#include "foundation/widgets/BalloonToolTip.h"

#include "foundation/widgets/BalloonTipWindow.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace foundation {

BalloonToolTip::BalloonToolTip(const platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , tip_(clock)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &BalloonToolTip::checkTime);
    tip_.setChangeListener([this] { onTipChanged(); });
}

BalloonToolTip::~BalloonToolTip()
{
    // The listener holds this object, so it is cleared first: nothing that destroy does to tip_
    // can then call back into onTipChanged.
    tip_.setChangeListener({});
    destroy();
}

void BalloonToolTip::createToolTip(QWidget& control)
{
    // The earlier control must lose its event filter before control_ is overwritten, or it would
    // keep sending its events here.
    destroy();
    control_ = &control;
    control.installEventFilter(this);
    window_ = new BalloonTipWindow(&control);
    tip_.createToolTip();
    // A pointer already over the control sends no new Enter, so the tip is told of it here.
    if (control.underMouse())
        tip_.pointerEntered();
    schedule();
}

void BalloonToolTip::destroy()
{
    timer_.stop();
    if (control_)
        control_->removeEventFilter(this);
    tip_.pointerLeft();
    tip_.destroy();
    // The QPointer is null when the control took the window with it.
    delete window_.data();
}

BalloonTipWindow* BalloonToolTip::tipWindow() const
{
    return window_.data();
}

void BalloonToolTip::checkTime()
{
    tip_.checkTime();
    schedule();
}

bool BalloonToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Enter:
            tip_.pointerEntered();
            schedule();
            break;
        case QEvent::Leave:
            tip_.pointerLeft();
            schedule();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BalloonToolTip::onTipChanged()
{
    if (!window_)
        return;
    window_->setLook(tip_.look());
    if (tip_.showing()) {
        // A tip already up keeps its place when its text or title changes.
        if (!window_->isVisible())
            window_->placeAt(anchor());
        window_->show();
    } else {
        window_->hide();
    }
}

void BalloonToolTip::schedule()
{
    // A negative wait means that no change is due. The timer fires once, so each event or timeout
    // must set it again.
    const int wait = tip_.msecsToNextChange();
    if (wait < 0)
        timer_.stop();
    else
        timer_.start(wait);
}

// A centred tip points at the middle of the control's lower edge, any other at the pointer.
QPoint BalloonToolTip::anchor() const
{
    if (!control_)
        return QCursor::pos();
    if (tip_.look().centered)
        return control_->mapToGlobal(QPoint(control_->width() / 2, control_->height()));
    return QCursor::pos();
}

} // namespace foundation
