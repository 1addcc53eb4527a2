#pragma once

#include "platform/Screen.h"

namespace platform {

// The primary QScreen. Sizes and DPI are Qt's device-independent ones: with high-DPI scaling
// on, Qt scales the windows itself, so the layouts stay in these pixels.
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
