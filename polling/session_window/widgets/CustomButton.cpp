/*
 * Draws a button from its CustomButtonLook and turns Qt's mouse and key events into signals with
 * positions in twips. The setters change the look and then schedule a repaint, some of them after
 * renewing the font. No layout is stored: painting and text measurement both ask currentLayout(),
 * which works in twips, and convert to pixels last. Left presses and plain Space or Enter meet in
 * clickFrom(), which keeps the event's age in clickAgeMs_ just while clicked() is handled; click()
 * emits the same signal without an age.
 */
#include "polling/session_window/widgets/CustomButton.h"

#include "foundation/widgets/FocusCue.h"
#include "platform/widgets/InputEventAge.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include <algorithm>

namespace polling {

namespace {

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The bits add up, so Ctrl and Alt held together give 2 + 4 = 6, and no modifier gives 0.
int modifierMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= 1;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= 2;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= 4;
    return mask;
}

// Qt numbers its left, right and middle buttons 1, 2 and 4, as the owners expect.
int buttonCode(Qt::MouseButtons buttons)
{
    // Other buttons, such as the side buttons of a mouse, are masked out and give 0.
    return static_cast<int>(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

// Square and circle styles take the shorter side, centred.
QRectF squared(const QRectF& rect)
{
    // A rectangle at 0,0 of 60 by 40 gives a side of 40, placed at x = 30 - 20 = 10 and y = 0.
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

} // namespace

CustomButton::CustomButton(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and mouseMoved() would
    // miss plain hovering.
    setMouseTracking(true);
    // Qt then leaves the background unerased, so paintEvent() has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(textFont());
}

double CustomButton::pixelsToTwips(double pixels) const
{
    // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips. The horizontal resolution serves
    // both axes, here and in twipsToPixels(), which keeps the two exact inverses.
    return pixels * 1440.0 / logicalDpiX();
}

double CustomButton::twipsToPixels(double twips) const
{
    return twips * logicalDpiX() / 1440.0;
}

QFont CustomButton::textFont() const
{
    // A missing face falls back through fontconfig to a sans-serif one.
    QFont font(look_.effectiveFontName());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(look_.fontSize());
    return font;
}

CustomButtonLayout CustomButton::currentLayout() const
{
    // Measured for this widget as the paint device, so that the text height matches the resolution
    // it is drawn at.
    const QFontMetricsF metrics(textFont(), this);
    return look_.layout(pixelsToTwips(width()), pixelsToTwips(height()), pixelsToTwips(metrics.height()));
}

QRectF CustomButton::textRoom() const
{
    const QRectF label = currentLayout().label;
    // A text that starts at the left would otherwise end on the outline itself.
    const double end = look_.textAlign() == ButtonTextAlign::Left ? kEndGap : 0;
    // A label narrower than the end gap gives a width of zero, not a negative one. At 96 dpi the
    // gap of 50 twips takes about 3.3 pixels.
    return QRectF(twipsToPixels(label.left()), twipsToPixels(label.top()),
                  std::max(0.0, twipsToPixels(label.width() - end)), twipsToPixels(label.height()));
}

qreal CustomButton::naturalTextWidth() const
{
    return QFontMetricsF(textFont(), this).horizontalAdvance(text());
}

QSizeF CustomButton::shrinking() const
{
    const qreal natural = naturalTextWidth();
    const qreal room = textRoom().width();
    // Text that fits is left alone; the second test keeps an empty text from reaching the division
    // below.
    if (natural <= room || natural <= 0)
        return {1.0, 1.0};
    // Width gives way first, and height follows once the width factor is under 0.85. With a
    // natural width of 100, a room of 90 gives 0.9 across and full height; 75 gives 0.75 across
    // and 0.75 / 0.85 = 0.88 in height; 50 stops at the floors, 0.85 * 0.8 = 0.68 across and 0.8
    // in height.
    const double across = std::max(kNarrowest * kSmallest, room / natural);
    return {across, std::min(1.0, std::max(kSmallest, across / kNarrowest))};
}

qreal CustomButton::drawnTextWidth() const
{
    return naturalTextWidth() * shrinking().width();
}

QColor CustomButton::inkColor() const
{
    return toColor(isEnabled() ? CustomButtonLook::textColor() : kDisabledInk);
}

void CustomButton::relayout()
{
    // Keeps the widget's own font equal to the one the text is measured and drawn with. The parts
    // need no update here, as the next paint computes them again.
    setFont(textFont());
    update();
}

void CustomButton::setText(const QString& text)
{
    look_.setText(text);
    relayout();
}

void CustomButton::setFontSize(double points)
{
    look_.setFontSize(points);
    relayout();
}

void CustomButton::setFontName(const QString& name)
{
    look_.setFontName(name);
    relayout();
}

void CustomButton::setShowCircle(bool show)
{
    look_.setShowCircle(show);
    relayout();
}

void CustomButton::setShape(ButtonShape shape)
{
    look_.setShape(shape);
    relayout();
}

void CustomButton::setTextAlign(ButtonTextAlign align)
{
    look_.setTextAlign(align);
    update();
}

void CustomButton::setBorderColor(Rgb color)
{
    look_.setBorderColor(color);
    update();
}

void CustomButton::setTextColor(Rgb color)
{
    look_.setTextColor(color);
    update();
}

void CustomButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fills every pixel first, corners outside a round outline included, because Qt does not clear
    // an opaque-painting widget.
    painter.fillRect(rect(), toColor(CustomButtonLook::backColor()));

    const CustomButtonLayout parts = currentLayout();
    auto toPixels = [this](const QRectF& twips) {
        return QRectF(twipsToPixels(twips.left()), twipsToPixels(twips.top()), twipsToPixels(twips.width()),
                      twipsToPixels(twips.height()));
    };

    // The outline's pen lies inside the control, so no edge is cut off.
    QRectF outline = toPixels(parts.outline).adjusted(0.5, 0.5, -0.5, -0.5);
    // Squaring comes after the half-pixel inset, so the pen of a square or circle stays inside the
    // control as well.
    const ButtonShape shape = look_.shape();
    if (shape == ButtonShape::Square || shape == ButtonShape::Circle || shape == ButtonShape::RoundedSquare)
        outline = squared(outline);
    painter.setPen(QPen(toColor(look_.borderColor()), 1));
    painter.setBrush(toColor(CustomButtonLook::backColor()));
    switch (shape) {
    case ButtonShape::Rectangle:
    case ButtonShape::Square:
        painter.drawRect(outline);
        break;
    case ButtonShape::Oval:
    case ButtonShape::Circle:
        painter.drawEllipse(outline);
        break;
    case ButtonShape::RoundedRectangle:
    case ButtonShape::RoundedSquare: {
        // A quarter of the shorter side: an outline of 80 by 40 pixels gets corners of radius 10.
        const double radius = std::min(outline.width(), outline.height()) / 4;
        painter.drawRoundedRect(outline, radius, radius);
        break;
    }
    }

    if (parts.circleVisible) {
        const QColor circle = isEnabled() ? toColor(look_.circleColor()) : inkColor();
        painter.setPen(circle);
        painter.setBrush(circle);
        painter.drawEllipse(toPixels(parts.circle));
    }

    Qt::Alignment align = Qt::AlignVCenter;
    switch (look_.textAlign()) {
    case ButtonTextAlign::Left:
        align |= Qt::AlignLeft;
        break;
    case ButtonTextAlign::Right:
        align |= Qt::AlignRight;
        break;
    case ButtonTextAlign::Centre:
        align |= Qt::AlignHCenter;
        break;
    }
    // Virtual, so a derived button can draw something else here. It receives the full label; the
    // end gap counts only in textRoom(), which decides the narrowing.
    paintText(painter, toPixels(parts.label), align);

    // The button that has the keyboard shows it: a dotted line just inside its outline.
    if (hasFocus()) {
        const bool round = shape == ButtonShape::Oval || shape == ButtonShape::Circle;
        foundation::drawFocusCue(painter, outline.adjusted(2.5, 2.5, -2.5, -2.5), inkColor(),
                                 round ? foundation::FocusCueShape::Ellipse : foundation::FocusCueShape::Rectangle);
    }
}

void CustomButton::changeEvent(QEvent* event)
{
    // The ink and the circle take their colour from isEnabled() at paint time, so a change of
    // state needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void CustomButton::paintText(QPainter& painter, const QRectF& label, Qt::Alignment align)
{
    painter.setPen(inkColor());
    painter.setFont(textFont());
    const QSizeF factor = shrinking();
    if (factor.width() >= 1.0) {
        painter.drawText(label, align | Qt::TextSingleLine, look_.text());
        return;
    }
    // Narrowed from the label's left edge, made smaller about its middle line.
    painter.save();
    // Moves the origin to the point that must stay fixed, since scaling works about the origin.
    painter.translate(label.left(), label.center().y());
    painter.scale(factor.width(), factor.height());
    // The rectangle is divided by the factors so that scaling brings it back to the label's real
    // size, and right or centred text still aligns to the same edges. At 0.8 across, a label 100
    // wide is given as 125.
    painter.drawText(QRectF(0, -label.height() / 2 / factor.height(), label.width() / factor.width(),
                            label.height() / factor.height()),
                     align | Qt::TextSingleLine, look_.text());
    // The focus cue is drawn after this in unscaled widget coordinates, so the transform must not
    // outlive the text.
    painter.restore();
}

// For the left button clicked() goes out before mousePressed(), so click handlers have finished by
// the time the press is reported. Other buttons raise only the press.
void CustomButton::press(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton)
        clickFrom(*event);
    Q_EMIT mousePressed(buttonCode(event->button()), modifierMask(event->modifiers()), pixelsToTwips(at.x()),
                        pixelsToTwips(at.y()));
}

void CustomButton::click()
{
    // Callers reach this slot directly, without Qt's event delivery that holds back mouse input
    // from a disabled widget, so the state is checked here.
    if (isEnabled())
        Q_EMIT clicked();
}

void CustomButton::clickFrom(const QInputEvent& event)
{
    clickAgeMs_ = platform::inputEventAgeMs(event.timestamp());
    // Clears the age on every way out of the handlers, so that a later click() does not report the
    // age of an older event.
    const auto handled = qScopeGuard([this] { clickAgeMs_.reset(); });
    Q_EMIT clicked();
}

void CustomButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which is therefore disregarded. Ctrl+Enter and
    // the repeats of a held key go to the base class, so holding a key down clicks once.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (isEnabled())
            clickFrom(*event);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomButton::mousePressEvent(QMouseEvent* event)
{
    press(event);
}

void CustomButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other.
    press(event);
    // Follows the second press's own signals: a left double click gives clicked() twice and then
    // doubleClicked() once.
    Q_EMIT doubleClicked();
}

void CustomButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // A move has no button of its own, so the held ones are reported together: left and right give
    // 1 + 2 = 3.
    Q_EMIT mouseMoved(buttonCode(event->buttons()), modifierMask(event->modifiers()), pixelsToTwips(at.x()),
                      pixelsToTwips(at.y()));
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Uses button(), because the released button is no longer among buttons(). No click is raised
    // here, wherever the pointer is.
    Q_EMIT mouseReleased(buttonCode(event->button()), modifierMask(event->modifiers()), pixelsToTwips(at.x()),
                         pixelsToTwips(at.y()));
}

} // namespace polling
