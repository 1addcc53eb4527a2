/*
 * Makes a label act as a button: the press is remembered in pressed_, and the release decides
 * whether clicked() is emitted.
 */
#include "polling/results/widgets/LinkLabel.h"

#include "foundation/widgets/FocusCue.h"

#include <QMouseEvent>
#include <QPainter>

namespace polling {

LinkLabel::LinkLabel(const QString& text, const QColor& color, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    // The colour holds while enabled; a disabled label takes the palette's grey.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 160, 160));
    setPalette(palette);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button while the left one is held overwrites the mark and so cancels the
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before letting go cancels the click, as on a push button.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal goes out, so a slot finds no press pending.
    pressed_ = false;
    event->accept();
    if (click && isEnabled())
        Q_EMIT clicked();
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    foundation::drawFocusCue(painter, QRectF(rect()), palette().color(QPalette::WindowText));
}

} // namespace polling
