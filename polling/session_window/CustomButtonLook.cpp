/*
 * Places the round button's outline, circle and text from the control's size alone, so a resize
 * needs a fresh call.
 */
#include "polling/session_window/CustomButtonLook.h"

namespace polling {

CustomButtonLayout CustomButtonLook::layout(double width, double height, double labelHeight) const
{
    CustomButtonLayout parts;
    parts.outline = QRectF(0, 0, width, height);
    const double side = height - (height / 10) * 4;
    parts.circle = QRectF(width / 10, (height / 10) * 2, side, side);
    parts.circleVisible = showCircle_;
    const double top = height / 2 - labelHeight / 2;
    if (showCircle_) {
        // A 2000 by 500 control has a 300 wide circle at 200, so the text starts at 550 and is
        // 1450 wide.
        const double left = parts.circle.left() + parts.circle.width() + kCircleGap;
        parts.label = QRectF(left, top, width - left, labelHeight);
    } else {
        parts.label = QRectF(0, top, width, labelHeight);
    }
    return parts;
}

} // namespace polling
