#include "platform/widgets/XTestKeys.h"

#include <QGuiApplication>

#ifdef ZV_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace platform {

XTestKeys::XTestKeys()
{
#ifdef ZV_HAVE_XTEST
    // Only an X11 session has an X server that takes the keys as the user's own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
    display_ = display;
#endif
}

XTestKeys::~XTestKeys()
{
#ifdef ZV_HAVE_XTEST
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
#endif
}

void XTestKeys::keyDown(VirtualKey key)
{
    send(key, true);
}

void XTestKeys::keyUp(VirtualKey key)
{
    send(key, false);
}

void XTestKeys::send(VirtualKey key, bool down)
{
#ifdef ZV_HAVE_XTEST
    if (!display_)
        return;
    Display* display = static_cast<Display*>(display_);
    const KeySym symbol = key == VirtualKey::Right ? XK_Right : XK_Left;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XFlush(display);
#else
    (void)key;
    (void)down;
#endif
}

} // namespace platform
