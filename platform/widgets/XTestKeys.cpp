/*
 * Sends Left and Right key presses and releases to the X server through libX11 and libXtst, opened
 * at run time. Both directions go through send, which takes its connection from openDisplay; the
 * first request there settles, for the life of the object, whether it has one. Without a
 * connection, or without ZV_HAVE_XTEST, keys are dropped silently.
 */
#include "platform/widgets/XTestKeys.h"

#include "platform/SharedLibrary.h"

#include <QGuiApplication>

#ifdef ZV_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace platform {

#ifdef ZV_HAVE_XTEST
namespace {

// Opened when the first key is sent: most classes never step slides through synthesised keys.
struct XTestLibrary {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XTestQueryExtension) queryExtension = nullptr;
    decltype(&XTestFakeKeyEvent) fakeKeyEvent = nullptr;
};

const XTestLibrary* xTest()
{
    // The static keeps a null result too, so a failed load is not tried again during the run.
    static const XTestLibrary* const library = []() -> const XTestLibrary* {
        void* x11 = openSharedLibrary({"libX11.so.6", "libX11.so"});
        void* xtst = openSharedLibrary({"libXtst.so.6", "libXtst.so"});
        if (x11 == nullptr || xtst == nullptr)
            return nullptr;
        static XTestLibrary found;
        findSymbol(x11, found.openDisplay, "XOpenDisplay");
        findSymbol(x11, found.closeDisplay, "XCloseDisplay");
        findSymbol(x11, found.keysymToKeycode, "XKeysymToKeycode");
        findSymbol(x11, found.flush, "XFlush");
        findSymbol(xtst, found.queryExtension, "XTestQueryExtension");
        findSymbol(xtst, found.fakeKeyEvent, "XTestFakeKeyEvent");
        // One missing symbol rejects the whole table, so callers check only the table's pointer
        // and never the single functions.
        const bool complete = found.openDisplay && found.closeDisplay && found.keysymToKeycode && found.flush
                              && found.queryExtension && found.fakeKeyEvent;
        return complete ? &found : nullptr;
    }();
    return library;
}

} // namespace
#endif

XTestKeys::XTestKeys() = default;

XTestKeys::~XTestKeys()
{
#ifdef ZV_HAVE_XTEST
    // A stored display implies that xTest() gave a table, hence no null check on it here.
    if (display_)
        xTest()->closeDisplay(static_cast<Display*>(display_));
#endif
}

bool XTestKeys::available() const
{
    return openDisplay() != nullptr;
}

void* XTestKeys::openDisplay() const
{
#ifdef ZV_HAVE_XTEST
    if (triedDisplay_)
        return display_;
    // Set before the attempts below, so that every failing return is final: later calls hand back
    // the null display_ without trying again.
    triedDisplay_ = true;
    // Only an X11 session has an X server that takes the keys as the user's own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const XTestLibrary* x = xTest();
    if (x == nullptr)
        return nullptr;
    // A null name makes Xlib take the display from the DISPLAY environment variable. This
    // connection is separate from Qt's own.
    Display* display = x->openDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // The library can be present while the server lacks the extension. display_ is not set yet, so
    // the destructor would not close this connection.
    if (!x->queryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        x->closeDisplay(display);
        return nullptr;
    }
    display_ = display;
#endif
    return display_;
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
    auto* display = static_cast<Display*>(openDisplay());
    if (!display)
        return;
    const XTestLibrary* x = xTest();
    const KeySym symbol = key == VirtualKey::Right ? XK_Right : XK_Left;
    const KeyCode code = x->keysymToKeycode(display, symbol);
    // The server takes key codes, not symbols; 0 means that the keyboard mapping has no key for
    // this symbol.
    if (code == 0)
        return;
    x->fakeKeyEvent(display, code, down ? True : False, CurrentTime);
    // Xlib buffers requests, and nothing else here would push the event out before the next key.
    x->flush(display);
#else
    (void)key;
    (void)down;
#endif
}

} // namespace platform
