/*
 * Keeps the look and the timing of one balloon tip, without drawing it or running a timer. The
 * setters store their values, createToolTip() builds the look from them, and from then on text,
 * title, icon and colours also go into the existing look. The pointer calls and checkTime() move
 * the phase from Idle through Waiting and Showing to Done. The owner calls checkTime() again after
 * msecsToNextChange(), and the listener hears of changes.
 */
#include "foundation/BalloonTip.h"

#include "platform/Clock.h"

namespace foundation {

BalloonTip::BalloonTip(const platform::Clock& clock)
    : clock_(clock)
{
}

void BalloonTip::setIcon(int icon)
{
    icon_ = icon;
    setShownTitleIfComplete();
}

void BalloonTip::setTitle(const QString& title)
{
    title_ = title;
    setShownTitleIfComplete();
}

// A created tip takes a new title or icon only when both are given; at creation either one is
// enough.
void BalloonTip::setShownTitleIfComplete()
{
    if (!look_ || icon_ == kTipIconNone || title_.isEmpty())
        return;
    look_->title = title_;
    look_->icon = icon_;
    changed();
}

// Once a tip exists every colour written is used, 0 (black) included.
void BalloonTip::setForeColor(quint32 color)
{
    foreColor_ = color;
    if (!look_)
        return;
    look_->foreColor = color;
    changed();
}

void BalloonTip::setBackColor(quint32 color)
{
    backColor_ = color;
    if (!look_)
        return;
    look_->backColor = color;
    changed();
}

void BalloonTip::setTipText(const QString& text)
{
    tipText_ = text;
    if (!look_)
        return;
    look_->text = text;
    changed();
}

void BalloonTip::createToolTip()
{
    // Replacing an existing tip notifies the listener twice, for the removal and for the new tip.
    destroy();
    TipLook look;
    look.balloon = style_ == kTipStyleBalloon;
    look.centered = centered_;
    look.popupOnDemand = popupOnDemand_;
    look.text = tipText_;
    if (!title_.isEmpty() || icon_ != kTipIconNone) {
        look.title = title_;
        look.icon = icon_;
    }
    // 0 at creation leaves the system's colour.
    if (foreColor_ != 0)
        look.foreColor = foreColor_;
    if (backColor_ != 0)
        look.backColor = backColor_;
    look.visibleTime = visibleTime_;
    look.delayTime = delayTime_;
    look_ = look;
    // A pointer already resting on the control starts its wait now.
    phase_ = Phase::Idle;
    if (pointerInside_)
        pointerEntered();
    changed();
}

void BalloonTip::destroy()
{
    if (!look_)
        return;
    look_.reset();
    phase_ = Phase::Idle;
    changed();
}

const TipLook& BalloonTip::look() const
{
    static const TipLook kNone;
    return look_ ? *look_ : kNone;
}

void BalloonTip::pointerEntered()
{
    // Noted even without a tip, so that createToolTip() can start the wait later.
    pointerInside_ = true;
    if (!look_ || look_->popupOnDemand || phase_ != Phase::Idle)
        return;
    setPhase(Phase::Waiting);
    checkTime();
}

void BalloonTip::pointerLeft()
{
    pointerInside_ = false;
    // Leaving also ends Done, so the next entry can show the tip again.
    setPhase(Phase::Idle);
}

void BalloonTip::checkTime()
{
    if (!look_)
        return;
    if (phase_ == Phase::Waiting && elapsedInPhase() >= look_->delayTime) {
        // The visible time counts from this call, not from the end of the delay: with a delay of
        // 500, a check at 620 shows the tip until 620 + visibleTime.
        setPhase(Phase::Showing);
    }
    if (phase_ == Phase::Showing && elapsedInPhase() >= look_->visibleTime)
        setPhase(Phase::Done);
}

int BalloonTip::msecsToNextChange() const
{
    if (!look_)
        return -1;
    qint64 left = -1;
    if (phase_ == Phase::Waiting)
        left = look_->delayTime - elapsedInPhase();
    else if (phase_ == Phase::Showing)
        left = look_->visibleTime - elapsedInPhase();
    else
        return -1;
    // An overdue change gives 0; -1 is kept for no change to wait for.
    return static_cast<int>(qMax<qint64>(left, 0));
}

void BalloonTip::setPhase(Phase phase)
{
    // Idle to Waiting changes nothing on screen, so the listener is not called.
    const bool wasShowing = showing();
    phase_ = phase;
    phaseStart_ = clock_.tickCount();
    if (wasShowing != showing())
        changed();
}

qint64 BalloonTip::elapsedInPhase() const
{
    // The tick count wraps; the difference of two readings does not.
    return static_cast<quint32>(clock_.tickCount() - phaseStart_);
}

void BalloonTip::changed() const
{
    if (listener_)
        listener_();
}

} // namespace foundation
