/*
 * Draws a clickable picture with QPainter and turns mouse and keyboard input into hovered() and
 * clicked(). What gets painted depends on the kind, the enabled state, the keyboard focus and, for
 * the start picture, the ring last given to setRing. Changes to the ring or the enabled state only
 * store or request a repaint; paintEvent then picks the routine. Tiles and the loan area's cue are
 * measured from the part of the widget inside its parent, while the start disc is measured from
 * the ring or, without one, the whole widget.
 */
#include "polling/session_window/widgets/WelcomePicture.h"

#include "foundation/widgets/FocusCue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace polling {

namespace {

const QColor kSettingsColour(0xC8, 0x5A, 0x12); // burnt orange
const QColor kResumeColour(0x1E, 0x6E, 0x3C);   // deep green
const QColor kStartColour(0xB0, 0x1E, 0x2D);    // deep red
const QColor kDisabledColour(0x8C, 0x8C, 0x8C); // a disabled tile's grey
const QColor kEmblemColour(255, 255, 255, 110); // white, faint, so the labels stay legible

} // namespace

WelcomePicture::WelcomePicture(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    // Without tracking Qt sends moves only while a button is held, and hovered() would stay silent
    // as the mouse merely passes over.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    if (kind_ == Kind::LoanArea)
        setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Each picture is a button: Tab reaches it.
    setFocusPolicy(Qt::StrongFocus);
}

void WelcomePicture::changeEvent(QEvent* event)
{
    // Qt also sends this when an ancestor is enabled or disabled, and isEnabled() already gives
    // the new state here.
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::changeEvent(event);
}

void WelcomePicture::setRing(const QRect& ring, bool black)
{
    // An empty ring is allowed: paintStart then fits the disc to the whole widget and draws no
    // border.
    ring_ = ring;
    ringBlack_ = black;
    update();
}

QRect WelcomePicture::visibleRect() const
{
    // The parent's area is brought into this picture's coordinates before the two are intersected.
    // A 100 by 100 picture placed at x = -20 sees the parent start at x = 20, so 80 columns remain
    // visible.
    QRect visible = rect();
    if (const QWidget* window = parentWidget())
        visible &= QRect(mapFromParent(QPoint(0, 0)), window->size());
    return visible;
}

void WelcomePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind_) {
    case Kind::StartSession:
        paintStart(painter);
        break;
    case Kind::Settings:
        paintTile(painter, kSettingsColour);
        break;
    case Kind::Resume:
        // With no earlier session to resume the tile is disabled: it shows so in grey.
        paintTile(painter, isEnabled() ? kResumeColour : kDisabledColour);
        break;
    case Kind::LoanArea:
        // A hot area over the window's own drawing: only its keyboard cue is its own.
        if (hasFocus())
            foundation::drawFocusCue(painter, QRectF(visibleRect()).adjusted(2, 2, -3, -3), Qt::black);
        break;
    }
}

void WelcomePicture::paintStart(QPainter& painter)
{
    // The disc sits inside its ring, wherever the layout puts the ring.
    QRectF disc = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (!ring_.isEmpty()) {
        // The smaller side gives the diameter, so an uneven ring still holds a true circle: 120 by
        // 100 gives 100, and the disc is 92 after the 4-pixel margin. Where the circle leaves the
        // widget, the intersection narrows the disc and it is drawn as an ellipse.
        const int diameter = qMin(ring_.width(), ring_.height());
        QRectF circle(0, 0, diameter, diameter);
        circle.moveCenter(QRectF(ring_).center());
        disc = circle.adjusted(4, 4, -4, -4).intersected(QRectF(rect()));
    }
    // The gradient starts up and to the left of the centre, so the disc looks lit from that side.
    QRadialGradient shade(disc.center() - QPointF(disc.width() / 6, disc.height() / 6), disc.width() / 1.6);
    shade.setColorAt(0, kStartColour.lighter(135));
    shade.setColorAt(1, kStartColour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(disc);

    // A triangle, the sign for "start", above the words.
    const double unit = disc.width() / 12;
    // All offsets below are in twelfths of the disc's width. For a disc 120 wide the unit is 10:
    // the triangle runs from 36 to 8 pixels above the centre and the words begin 2 pixels above
    // it, so they don't touch.
    const QPointF centre = disc.center();
    QPainterPath play;
    play.moveTo(centre.x() - unit, centre.y() - 3.6 * unit);
    play.lineTo(centre.x() + 1.4 * unit, centre.y() - 2.2 * unit);
    play.lineTo(centre.x() - unit, centre.y() - 0.8 * unit);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);

    QFont font = painter.font();
    font.setBold(true);
    // The text scales with the disc, 13 pixels for a height of 120, and the floor of 8 keeps the
    // size positive and readable on a tiny one.
    font.setPixelSize(qMax(8, qRound(disc.height() / 9)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF words(disc.left(), centre.y() - 0.2 * unit, disc.width(), 3.6 * unit);
    painter.drawText(words, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Start\nSession"));

    // The picture takes the keyboard, and shows when it has it.
    if (hasFocus())
        foundation::drawFocusCue(painter, disc.adjusted(3, 3, -3, -3), Qt::white, foundation::FocusCueShape::Ellipse);

    // The ring: black when the mouse is over the picture, white (invisible on white) otherwise.
    if (!ring_.isEmpty()) {
        const int diameter = qMin(ring_.width(), ring_.height());
        QRect circle(0, 0, diameter, diameter);
        circle.moveCenter(ring_.center());
        // The brush was last set to white for the triangle; left in place, it would fill the
        // ring's circle and cover the disc and its words.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ringBlack_ ? Qt::black : Qt::white, 3));
        painter.drawEllipse(circle.adjusted(1, 1, -2, -2));
    }
}

void WelcomePicture::paintTile(QPainter& painter, const QColor& fill)
{
    const QRectF tile = QRectF(visibleRect()).adjusted(3, 3, -3, -3);
    // Nothing is left to draw when the parent cuts off the picture entirely or down to the 6
    // pixels taken by the margins.
    if (tile.isEmpty())
        return;
    QLinearGradient shade(tile.topLeft(), tile.bottomRight());
    shade.setColorAt(0, fill.lighter(118));
    shade.setColorAt(1, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(tile, 14, 14);
    if (hasFocus())
        foundation::drawFocusCue(painter, tile.adjusted(5, 5, -5, -5), Qt::white);

    // The emblem sits in the corner away from the round start picture.
    const double size = qMin(tile.width(), tile.height()) * 0.3;
    // The box starts 8% in from the left, and the shift for the other emblem leaves the same gap
    // on the right. On a 200 by 100 tile the size is 30: the gear spans 16 to 46, the arrow 154 to
    // 184.
    const QRectF box(tile.left() + tile.width() * 0.08, tile.bottom() - size - tile.height() * 0.06, size, size);
    if (kind_ == Kind::Settings)
        paintGear(painter, box);
    else
        paintResumeArrow(painter, box.translated(tile.width() * 0.84 - size, 0));
}

void WelcomePicture::paintGear(QPainter& painter, const QRectF& box)
{
    const QPointF centre = box.center();
    const double outer = box.width() / 2;
    const double inner = outer * 0.72;
    QPainterPath gear;
    constexpr int kTeeth = 8;
    // Four points make one tooth: two on the outer radius, then two on the inner. The 32 steps of
    // 11.25 degrees close the full circle with eight teeth.
    for (int i = 0; i < kTeeth * 4; ++i) {
        const double angle = i * std::numbers::pi / (kTeeth * 2);
        const double radius = (i % 4 < 2) ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, outer * 0.3, outer * 0.3);
    // With the odd-even rule the small circle inside the outline becomes a hole, through which the
    // tile shows.
    gear.setFillRule(Qt::OddEvenFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEmblemColour);
    painter.drawPath(gear);
}

void WelcomePicture::paintResumeArrow(QPainter& painter, const QRectF& box)
{
    // A circular arrow: most of a ring with a head at its end.
    const double width = box.width() * 0.16;
    const QRectF ring = box.adjusted(width, width, -width, -width);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kEmblemColour, width, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one starts
    // at the top, turns 280 degrees and stops 10 degrees above three o'clock, leaving the upper
    // right open for the head.
    painter.drawArc(ring, 90 * 16, 280 * 16);
    // The head sits where the arc starts, at the top, and points right into the gap, so the arrow
    // reads as clockwise.
    const QPointF tip(ring.center().x(), ring.top());
    QPainterPath head;
    head.moveTo(tip + QPointF(width * 1.6, 0));
    head.lineTo(tip + QPointF(-width * 0.2, -width * 1.4));
    head.lineTo(tip + QPointF(-width * 0.2, width * 1.4));
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEmblemColour);
    painter.drawPath(head);
}

void WelcomePicture::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT hovered();
    event->accept();
}

void WelcomePicture::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from the parent and makes Qt deliver the matching release here,
    // where the click is decided.
    event->accept();
}

void WelcomePicture::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries the keypad modifier, so that one is masked out. Other modifiers
    // and auto-repeat go to the base class, so holding a key down gives a single click.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (isEnabled())
            Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomePicture::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release arrives here even when the mouse has been dragged away; checking the position
    // lets the user cancel a click by leaving the picture first.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace polling
