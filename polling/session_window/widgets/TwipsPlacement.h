#pragma once

#include "platform/Screen.h"
#include "polling/session_window/SessionWindows.h"

#include <QRect>

namespace polling {

// A rectangle given in twips as pixels at the screen's logical DPI.
[[nodiscard]] inline QRect twipsRect(const TwipsRect& frame, int logicalDpi)
{
    return {platform::twipsToPixels(frame.left, logicalDpi), platform::twipsToPixels(frame.top, logicalDpi),
            platform::twipsToPixels(frame.width, logicalDpi), platform::twipsToPixels(frame.height, logicalDpi)};
}

[[nodiscard]] inline QPoint twipsPoint(int left, int top, int logicalDpi)
{
    return {platform::twipsToPixels(left, logicalDpi), platform::twipsToPixels(top, logicalDpi)};
}

// The top-left corner that centres a window of this size on the screen.
[[nodiscard]] inline QPoint centredOn(const platform::Screen& screen, QSize size)
{
    return {(screen.size().width() - size.width()) / 2, (screen.size().height() - size.height()) / 2};
}

} // namespace polling
