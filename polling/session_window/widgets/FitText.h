#pragma once

#include <QFontMetrics>
#include <QWidget>

namespace polling {

// The layouts were drawn for fonts that a Linux desktop may not have; a wider stand-in would
// cut the text off. Shrinks the widget's font half a point at a time until `text` (plus
// `extra` pixels, such as a check box's indicator) fits the width, never below minPoints.
inline void shrinkFontToWidth(QWidget& widget, const QString& text, int width, int extra = 0, double minPoints = 8)
{
    QFont font = widget.font();
    while (font.pointSizeF() - 0.5 >= minPoints && QFontMetrics(font).horizontalAdvance(text) + extra > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    widget.setFont(font);
}

} // namespace polling
