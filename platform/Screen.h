#pragma once

#include <QRect>
#include <QSize>

class QImage;

namespace platform {

// The primary screen: its size, its logical dots per inch and a picture of what it shows.
// Sizes are in the pixels that widgets are placed in, so a twips value converted at the
// logical DPI lands where the widget code expects it.
class Screen {
public:
    virtual ~Screen() = default;

    // Width and height of the primary screen in pixels.
    [[nodiscard]] virtual QSize size() const = 0;
    // The part of it that windows may take: the whole screen less the desktop's panels and
    // docks. A screen that tells no such part gives the whole screen.
    [[nodiscard]] virtual QRect availableArea() const { return {QPoint(0, 0), size()}; }
    // Logical dots per inch across.
    [[nodiscard]] virtual int logicalDpi() const = 0;
    // What the primary screen shows; a null image when the window system gives no picture
    // (Wayland, offscreen), which callers treat as a failed capture.
    [[nodiscard]] virtual QImage grab() const = 0;
    // Whether a window's opacity shows: only where something composes the screen. Without a
    // compositing manager an X server draws every window opaque, whatever alpha it was given.
    [[nodiscard]] virtual bool translucentWindows() const = 0;
};

// The windows' layouts are given in twips, 1440 to the inch, and converted
// at the edge: pixels = round(twips * logicalDpi / 1440), halves away from zero.
[[nodiscard]] int twipsToPixels(double twips, int logicalDpi);
// The way back for positions kept in twips: whole twips, rounded so that converting them to
// pixels again gives the same pixel.
[[nodiscard]] int pixelsToTwips(int pixels, int logicalDpi);

} // namespace platform
