// The journeys' driver judges a window by what its program painted: waiting for the screen to
// show a window never makes the program paint again. A program that fails to repaint after a
// change must fail the journey that waits on it, not be mended by the wait.
#include "tests/support/XTestDriver.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window of this test's own, drawn once: fully transparent black over a white one, so that a
// display that blends it (a compositing manager) never shows the black it drew, however long the
// driver waits.
class UnshownWindow {
public:
    UnshownWindow()
    {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr)
            return;
        const int screen = DefaultScreen(display_);
        const ::Window root = RootWindow(display_, screen);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(display_, screen);
        beneath_ = XCreateWindow(display_, root, 100, 100, 200, 150, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display_, beneath_);
        XVisualInfo visual{};
        if (XMatchVisualInfo(display_, screen, 32, TrueColor, &visual) == 0)
            return;
        attributes.colormap = XCreateColormap(display_, root, visual.visual, AllocNone);
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        window_ = XCreateWindow(display_, root, 120, 120, 100, 80, 0, 32, InputOutput, visual.visual,
                                CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap, &attributes);
        XSelectInput(display_, window_, ExposureMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
        // The map's own exposure, before the driver looks.
        XEvent event{};
        XWindowEvent(display_, window_, ExposureMask, &event);
        XSync(display_, False);
        while (XCheckWindowEvent(display_, window_, ExposureMask, &event)) {
        }
    }
    ~UnshownWindow()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    UnshownWindow(const UnshownWindow&) = delete;
    UnshownWindow& operator=(const UnshownWindow&) = delete;

    [[nodiscard]] unsigned long id() const { return window_; }
    // The exposures the window has been sent since the map's.
    int exposures()
    {
        XSync(display_, False);
        int count = 0;
        XEvent event{};
        while (XCheckWindowEvent(display_, window_, ExposureMask, &event))
            ++count;
        return count;
    }

private:
    Display* display_ = nullptr;
    ::Window beneath_ = 0;
    ::Window window_ = 0;
};

TEST(XTestDriverShownTest, TheWaitForTheScreenNeverExposesTheWindow)
{
    XTestDriver driver;
    ASSERT_TRUE(driver.ready(30000)) << driver.readiness().toStdString();
    UnshownWindow window;
    if (window.id() == 0)
        GTEST_SKIP() << "the display has no 32-bit visual";
    XTestDriver::TopWindow top;
    top.id = window.id();
    top.title = QStringLiteral("unshown");
    // A display that blends no window over another shows the black it drew: there the wait has
    // nothing to ask of anyone.
    if (driver.waitUntilShown(top, 1000))
        GTEST_SKIP() << "the display shows the window as it drew itself";
    EXPECT_EQ(window.exposures(), 0) << "the wait asked the window to draw itself again";
}

} // namespace
