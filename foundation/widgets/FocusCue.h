#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace foundation {

// The mark a control drawn by the program itself shows while it has the keyboard: a dotted line
// of one pixel along the rectangle, or around the ellipse in it, so that the user sees which
// control Space or Enter will press.
enum class FocusCueShape { Rectangle, Ellipse };
void drawFocusCue(QPainter& painter, const QRectF& around, const QColor& colour,
                  FocusCueShape shape = FocusCueShape::Rectangle);

} // namespace foundation
