#include "polling/session_window/widgets/LoanButton.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace polling {

bool LoanButton::drawsGlyphFace() const
{
    // Another face would draw the letter ê, not the arrow.
    const QFont font = textFont();
    return showsArrow() && QFontInfo(font).family().compare(kGlyphFont, Qt::CaseInsensitive) == 0 &&
           QFontMetricsF(font, this).inFontUcs4(kArrowGlyph);
}

double LoanButton::arrowHeight() const
{
    // About as tall as the glyph would be at the button's font size, never taller than the button.
    const double glyph = textFont().pointSizeF() * logicalDpiY() / 72.0 * 0.8;
    return std::min(glyph, rect().height() * 0.7);
}

double LoanButton::arrowWidth() const
{
    return std::min(arrowHeight() * 0.8, rect().width() * 0.8);
}

qreal LoanButton::naturalTextWidth() const
{
    return showsArrow() && !drawsGlyphFace() ? arrowWidth() : CustomButton::naturalTextWidth();
}

void LoanButton::paintText(QPainter& painter, const QRectF& label, Qt::Alignment align)
{
    if (!showsArrow() || drawsGlyphFace()) {
        CustomButton::paintText(painter, label, align);
        return;
    }
    // A filled arrow centred in the label.
    const double height = arrowHeight();
    const double width = arrowWidth();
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
    painter.setBrush(inkColor());
    painter.drawPath(arrow);
}

} // namespace polling
