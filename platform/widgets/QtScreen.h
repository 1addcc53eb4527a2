#pragma once

#include "platform/Screen.h"

namespace platform {

// The windows' layouts, their places in twips and their fonts in points, are drawn in the
// desktop's own pixels at the dots per inch the desktop is set to (Xft.dpi, QT_FONT_DPI): that is
// the screen the layout rules choose for, and a layout chosen for 120 DPI is drawn at the size it
// has there. Qt's own high-DPI scaling would scale the whole program once more and show the rules
// a smaller screen at 96 DPI (1024 x 768 at 120 DPI read as 819 x 614). Each program calls this
// before its application object, which turns that scaling off whatever the environment asks.
void drawInDesktopPixels();

// The primary QScreen as the layout rules mean it: its size in pixels and the logical dots per
// inch the desktop is set to, once drawInDesktopPixels() has turned Qt's scaling off.
class QtScreen final : public Screen {
public:
    [[nodiscard]] QSize size() const override;
    [[nodiscard]] QRect availableArea() const override;
    [[nodiscard]] int logicalDpi() const override;
    [[nodiscard]] QImage grab() const override;
    // Wayland always composes; on X11 a compositing manager owns the screen's _NET_WM_CM_S<n>
    // selection; the other platforms (offscreen, framebuffers) draw windows opaque.
    [[nodiscard]] bool translucentWindows() const override;
};

} // namespace platform
