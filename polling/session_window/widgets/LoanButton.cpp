#include "polling/session_window/widgets/LoanButton.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace polling {

void LoanButton::paintText(QPainter& painter, const QRectF& label, Qt::Alignment align)
{
    if (!showsArrow()) {
        CustomButton::paintText(painter, label, align);
        return;
    }
    // A filled arrow about as tall as the glyph would be at the button's font size, centred in
    // the label and never wider than the button.
    const double glyph = textFont().pointSizeF() * logicalDpiY() / 72.0 * 0.8;
    const double height = std::min(glyph, rect().height() * 0.7);
    const double width = std::min(height * 0.8, rect().width() * 0.8);
    const QPointF centre = label.center();
    const double top = centre.y() - height / 2;
    const double shaft = width * 0.36;
    const double headTop = top + height * 0.45;

    QPainterPath arrow;
    arrow.moveTo(centre.x() - shaft / 2, top);
    arrow.lineTo(centre.x() + shaft / 2, top);
    arrow.lineTo(centre.x() + shaft / 2, headTop);
    arrow.lineTo(centre.x() + width / 2, headTop);
    arrow.lineTo(centre.x(), top + height);
    arrow.lineTo(centre.x() - width / 2, headTop);
    arrow.lineTo(centre.x() - shaft / 2, headTop);
    arrow.closeSubpath();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawPath(arrow);
}

} // namespace polling
