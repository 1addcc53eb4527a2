#include "platform/widgets/QtScreen.h"

#include "platform/SharedLibrary.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#ifdef ZV_HAVE_XLIB
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

// The logical DPI a desktop reports when nothing is scaled.
constexpr int kStandardDpi = 96;

#ifdef ZV_HAVE_XLIB
// The few calls that ask the X server for a selection's owner. The library is the one Qt's
// X11 platform already loaded, so opening it costs nothing.
struct SelectionCalls {
    decltype(&XDefaultScreen) defaultScreen = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetSelectionOwner) selectionOwner = nullptr;
};

const SelectionCalls* selectionCalls()
{
    static const SelectionCalls* const calls = []() -> const SelectionCalls* {
        void* x11 = openSharedLibrary({"libX11.so.6", "libX11.so"});
        if (x11 == nullptr)
            return nullptr;
        static SelectionCalls found;
        findSymbol(x11, found.defaultScreen, "XDefaultScreen");
        findSymbol(x11, found.internAtom, "XInternAtom");
        findSymbol(x11, found.selectionOwner, "XGetSelectionOwner");
        return found.defaultScreen && found.internAtom && found.selectionOwner ? &found : nullptr;
    }();
    return calls;
}

bool x11CompositingManagerRuns()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    const SelectionCalls* calls = selectionCalls();
    if (display == nullptr || calls == nullptr)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(calls->defaultScreen(display));
    const Atom selection = calls->internAtom(display, name.constData(), False);
    return selection != None && calls->selectionOwner(display, selection) != None;
}
#endif

} // namespace

void drawInDesktopPixels()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // A scale factor of the user's own would scale the twips layouts a second time as well.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

QSize QtScreen::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QRect QtScreen::availableArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int QtScreen::logicalDpi() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchX()) : kStandardDpi;
}

QImage QtScreen::grab() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(0).toImage();
}

bool QtScreen::translucentWindows() const
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef ZV_HAVE_XLIB
    if (platform == QLatin1String("xcb"))
        return x11CompositingManagerRuns();
#endif
    return false;
}

} // namespace platform
