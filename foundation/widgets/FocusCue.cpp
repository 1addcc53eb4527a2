#include "foundation/widgets/FocusCue.h"

#include <QPainter>
#include <QPen>

namespace foundation {

void drawFocusCue(QPainter& painter, const QRectF& around, const QColor& colour, FocusCueShape shape)
{
    painter.save();
    QPen pen(colour, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen's middle on the pixels' middles: a crisp line, whole inside the rectangle.
    const QRectF line = around.adjusted(0.5, 0.5, -0.5, -0.5);
    if (shape == FocusCueShape::Ellipse) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(line);
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(line);
    }
    painter.restore();
}

} // namespace foundation
