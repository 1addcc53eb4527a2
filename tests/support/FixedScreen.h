#pragma once

#include "platform/Screen.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace testsupport {

// Whether the run's desktop has 96 DPI, for which the tests give their places in pixels. The
// render run draws some windows once more on a 120-DPI desktop, where they are a quarter larger.
inline bool desktopAt96Dpi()
{
    const int desktop = qEnvironmentVariableIntValue("ZV_DESKTOP_DPI");
    return desktop <= 0 || desktop == 96;
}

// A screen of fixed size, DPI and picture. The default is the 1024 by 768 screen at 96 DPI
// that gives no picture, as an offscreen or Wayland session does, and that shows translucent
// windows as a composing desktop does.
//
// Where the run sets the desktop's DPI (ZV_DESKTOP_DPI, tests/main/TestEnvironment.h), every
// screen has that DPI, as every screen of such a desktop has: the windows then take the layouts
// that DPI gets and draw them with the fonts it gives.
class FixedScreen final : public platform::Screen {
public:
    explicit FixedScreen(QSize size = QSize(1024, 768), int logicalDpi = 96, QImage picture = {})
        : size_(size), dpi_(desktopDpiOr(logicalDpi)), picture_(std::move(picture))
    {
    }

    [[nodiscard]] QSize size() const override { return size_; }
    [[nodiscard]] QRect availableArea() const override
    {
        return available_.value_or(QRect(QPoint(0, 0), size_));
    }
    [[nodiscard]] int logicalDpi() const override { return dpi_; }
    [[nodiscard]] QImage grab() const override
    {
        ++grabs_;
        return picture_;
    }

    [[nodiscard]] bool translucentWindows() const override { return translucent_; }

    void setSize(QSize size) { size_ = size; }
    // Panels and docks take the rest of the screen.
    void setAvailableArea(QRect area) { available_ = area; }
    void setLogicalDpi(int dpi) { dpi_ = desktopDpiOr(dpi); }
    void setPicture(QImage picture) { picture_ = std::move(picture); }
    void setTranslucentWindows(bool translucent) { translucent_ = translucent; }
    [[nodiscard]] int grabs() const { return grabs_; }

private:
    static int desktopDpiOr(int dpi)
    {
        const int desktop = qEnvironmentVariableIntValue("ZV_DESKTOP_DPI");
        return desktop > 0 ? desktop : dpi;
    }

    QSize size_;
    std::optional<QRect> available_;
    int dpi_;
    QImage picture_;
    mutable int grabs_ = 0;
    bool translucent_ = true;
};

} // namespace testsupport
