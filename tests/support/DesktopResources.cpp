/*
 * Replaces the root window's RESOURCE_MANAGER property over a short-lived X connection of its own.
 */
#include "tests/support/DesktopResources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

bool setDesktopResources(const QByteArray& resources)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.constData()), static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so a program started next finds it.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace testsupport
