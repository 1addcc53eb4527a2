// Qt's headers come before Xlib's: Xlib defines names (Status, CursorShape) that Qt uses.
#include "tests/support/XTestDriver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QtGlobal>
#include <QStringList>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <cstdlib>
#include <vector>

#include <poll.h>
#include <sys/types.h>

namespace {

constexpr int kStepMs = 40;  // between synthesised events: the program's event loop catches up
constexpr int kPollMs = 50;  // between looks at the window list
constexpr int kFocusPatienceMs = 3000;

} // namespace

XTestDriver::XTestDriver() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display_, &event, &error, &major, &minor) == False) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XTestDriver::~XTestDriver()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

void XTestDriver::pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void XTestDriver::sync() const
{
    XSync(display_, False);
}

namespace {

::Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

bool hasProperty(Display* display, ::Window window, ::Atom property)
{
    ::Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data) == Success &&
                       type != None;
    if (data != nullptr)
        XFree(data);
    return found;
}

// The program's window inside a manager's frame: the one that carries WM_STATE, which the
// manager sets on the windows it manages.
::Window clientIn(Display* display, ::Window window, ::Atom wmState, int depth)
{
    if (hasProperty(display, window, wmState))
        return window;
    if (depth == 0)
        return 0;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = count; i > 0 && found == 0; --i)
            found = clientIn(display, children[i - 1], wmState, depth - 1);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

QString titleOf(Display* display, ::Window window)
{
    ::Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, atom(display, "_NET_WM_NAME"), 0, 1024, False,
                           atom(display, "UTF8_STRING"), &type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 8) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    }
    if (data != nullptr)
        XFree(data);
    if (!title.isEmpty())
        return title;
    XTextProperty name{};
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(name.value), static_cast<qsizetype>(name.nitems));
        XFree(name.value);
    }
    return title;
}

// The pixels of an image the X server gave, as a picture of our own; the image is freed.
QImage takeImage(XImage* image, int width, int height)
{
    if (image == nullptr)
        return {};
    QImage copy =
        QImage(reinterpret_cast<const uchar*>(image->data), width, height, image->bytes_per_line, QImage::Format_RGB32)
            .copy();
    XDestroyImage(image);
    return copy;
}

// The window's parent and, when asked, its children bottom first; false once the tree cannot be
// read (the window gone).
bool readTree(Display* display, ::Window window, ::Window* parent, std::vector<::Window>* children = nullptr)
{
    ::Window root = 0;
    ::Window* list = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, parent, &list, &count) == 0)
        return false;
    if (children != nullptr && list != nullptr)
        children->assign(list, list + count);
    if (list != nullptr)
        XFree(list);
    return true;
}

// What the screen shows of a window against what it drew: where no other window stands over it,
// the pixels that differ, and the first of them.
struct ShownLook {
    bool viewable = false;
    QRect window;
    QRegion uncovered;
    int differing = 0;
    QRect differ;
    QPoint first;
    unsigned drawnPixel = 0;
    unsigned shownPixel = 0;
    // What the screen showed there, in short: the same from one look to the next once the
    // compositor has stopped painting it anew.
    size_t screenPixels = 0;
    [[nodiscard]] bool shown() const { return viewable && !uncovered.isEmpty() && differing == 0; }
};

// Whether the screen shows the window as the window drew itself wherever no other window stands
// over it (nor the shadow a compositor paints round one), and shows some of it. Without a
// compositing manager both are the same pixels; with one, the window draws apart and the screen
// shows what the manager painted of it, which a manager that plays an opening animation (mutter)
// paints shrunk and faded at first.
ShownLook lookAtShown(Display* display, ::Window window, QImage* drawnCopy = nullptr, QImage* shownCopy = nullptr)
{
    ShownLook look;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return look;
    look.viewable = true;
    const ::Window rootWindow = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, window, rootWindow, 0, 0, &x, &y, &child) == 0)
        return look;
    look.window = QRect(x, y, attributes.width, attributes.height);
    XWindowAttributes screen{};
    XGetWindowAttributes(display, rootWindow, &screen);
    QRegion uncovered = QRegion(look.window).intersected(QRect(0, 0, screen.width, screen.height));
    // The top-level window that holds it, and those that draw over it.
    ::Window top = window;
    for (int depth = 0; depth < 8; ++depth) {
        ::Window parent = 0;
        if (!readTree(display, top, &parent))
            return look;
        if (parent == rootWindow || parent == 0)
            break;
        top = parent;
    }
    std::vector<::Window> children;
    ::Window none = 0;
    if (!readTree(display, rootWindow, &none, &children))
        return look;
    bool over = false;
    for (const ::Window other : children) {
        if (other == top) {
            over = true;
            continue;
        }
        XWindowAttributes above{};
        if (!over || XGetWindowAttributes(display, other, &above) == 0 || above.map_state != IsViewable ||
            above.c_class != InputOutput)
            continue;
        // With the shadow a compositing manager may paint round it (mutter paints one round the
        // command bar, 17 pixels wide, one shade darker at its rim).
        constexpr int kShadow = 40;
        uncovered -= QRect(above.x, above.y, above.width + 2 * above.border_width, above.height + 2 * above.border_width)
                         .adjusted(-kShadow, -kShadow, kShadow, kShadow);
    }
    look.uncovered = uncovered;
    if (uncovered.isEmpty())
        return look;
    const QRect bounds = uncovered.boundingRect();
    XImage* drawn = XGetImage(display, window, bounds.x() - x, bounds.y() - y, static_cast<unsigned>(bounds.width()),
                              static_cast<unsigned>(bounds.height()), AllPlanes, ZPixmap);
    XImage* shown = XGetImage(display, rootWindow, bounds.x(), bounds.y(), static_cast<unsigned>(bounds.width()),
                              static_cast<unsigned>(bounds.height()), AllPlanes, ZPixmap);
    if (drawn == nullptr || shown == nullptr) {
        look.differing = 1;
    } else {
        for (const QRect& part : uncovered) {
            for (int row = part.top(); row <= part.bottom(); ++row) {
                for (int column = part.left(); column <= part.right(); ++column) {
                    const unsigned d = XGetPixel(drawn, column - bounds.x(), row - bounds.y()) & 0xffffff;
                    const unsigned s = XGetPixel(shown, column - bounds.x(), row - bounds.y()) & 0xffffff;
                    look.screenPixels = look.screenPixels * 1099511628211ULL ^ s;
                    if (d == s)
                        continue;
                    if (look.differing++ == 0) {
                        look.first = QPoint(column, row);
                        look.drawnPixel = d;
                        look.shownPixel = s;
                    }
                    look.differ |= QRect(column, row, 1, 1);
                }
            }
        }
    }
    if (drawnCopy != nullptr)
        *drawnCopy = takeImage(drawn, bounds.width(), bounds.height());
    else if (drawn != nullptr)
        XDestroyImage(drawn);
    if (shownCopy != nullptr)
        *shownCopy = takeImage(shown, bounds.width(), bounds.height());
    else if (shown != nullptr)
        XDestroyImage(shown);
    return look;
}


// The program the window belongs to, as its WM_CLASS names it.
QString programOf(Display* display, ::Window window)
{
    XClassHint hint{};
    QString program;
    if (XGetClassHint(display, window, &hint) != 0) {
        if (hint.res_name != nullptr)
            program = QString::fromLocal8Bit(hint.res_name);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return program;
}

QRect onScreen(Display* display, ::Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// The first `count` 32-bit items of a window's property of the type given; empty when the
// window has none (Xlib hands 32-bit items over as longs).
std::vector<unsigned long> longsOf(Display* display, ::Window window, ::Atom property, ::Atom type, long count)
{
    ::Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

} // namespace

bool XTestDriver::managed() const
{
    if (display_ == nullptr)
        return false;
    const std::vector<unsigned long> check =
        longsOf(display_, DefaultRootWindow(display_), atom(display_, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
    return check.size() == 1 && check[0] != 0;
}

bool XTestDriver::ready(int ms, tests::Where where)
{
    const tests::WaitScope waiting("the display and its window manager", where);
    if (!connected())
        return false;
    if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
        return true;
    const QDeadlineTimer deadline(ms);
    while (!managed()) {
        if (deadline.hasExpired())
            return false;
        pause(kPollMs);
    }
    // The manager has claimed the screen; give it a moment to set up before windows come.
    pause(300);
    return true;
}

QString XTestDriver::readiness() const
{
    if (!connected())
        return QStringLiteral("no X display with XTest: run under xvfb-run");
    if (qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER") && !managed())
        return QStringLiteral("the window manager did not start");
    return QStringLiteral("ready");
}

std::vector<XTestDriver::TopWindow> XTestDriver::windows() const
{
    std::vector<TopWindow> found;
    if (display_ == nullptr)
        return found;
    // A window that goes away between the listing and the look at it is skipped, not fatal.
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const ::Atom wmState = atom(display_, "WM_STATE");
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            // Without a manager, or for a menu that passes it by, the window is its own frame.
            ::Window client = clientIn(display_, children[i], wmState, 3);
            if (client == 0)
                client = children[i];
            // Iconic: off the screen, though the manager keeps its frame mapped (mutter keeps the
            // windows of a workspace not shown so, beneath a window of its own).
            if (const std::vector<unsigned long> state = longsOf(display_, client, wmState, wmState, 1);
                !state.empty() && state.front() == IconicState)
                continue;
            TopWindow window;
            window.id = client;
            window.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            window.geometry = client == children[i] ? window.frame : onScreen(display_, client);
            window.title = titleOf(display_, client);
            window.program = programOf(display_, client);
            const std::vector<unsigned long> extents =
                longsOf(display_, client, atom(display_, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
            window.outer = extents.size() == 4 && client != children[i]
                               ? window.geometry.marginsAdded(QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                                                       static_cast<int>(extents[1]), static_cast<int>(extents[3])))
                               : window.frame;
            found.push_back(window);
        }
        if (children != nullptr)
            XFree(children);
    }
    sync();
    XSetErrorHandler(ignore);
    return found;
}

std::string XTestDriver::text(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y()).toStdString();
}

QString XTestDriver::describeWindows() const
{
    QStringList lines;
    for (const TopWindow& w : windows())
        lines << QStringLiteral("'%1' %2 (frame %3, outer %4)")
                     .arg(w.title, QString::fromStdString(text(w.geometry)), QString::fromStdString(text(w.frame)),
                          QString::fromStdString(text(w.outer)));
    return lines.join(u'\n');
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForWindow(const std::function<bool(const TopWindow&)>& matches,
                                                                 int ms, tests::Where where)
{
    return waitForWindowAs(matches, ms, "a window the test looks for", where);
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForWindowAs(const std::function<bool(const TopWindow&)>& matches,
                                                                   int ms, std::string what, tests::Where where)
{
    const tests::WaitScope waiting(std::move(what), where);
    // A window manager may still move a window it has just framed: a window is taken once it
    // stands where it stood at the look before, so that a click lands where it is meant to.
    const QDeadlineTimer deadline(ms);
    std::optional<TopWindow> seen;
    do {
        const std::vector<TopWindow> all = windows();
        std::optional<TopWindow> found;
        for (auto it = all.rbegin(); it != all.rend() && !found; ++it) {
            if (matches(*it))
                found = *it;
        }
        if (found && found == seen)
            return found;
        seen = found;
        pause(kPollMs);
    } while (!deadline.hasExpired());
    return seen;
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForTitle(const QString& title, int ms, tests::Where where)
{
    return waitForWindowAs([&](const TopWindow& w) { return w.title == title; }, ms,
                           "the window titled \"" + title.toStdString() + '"', where);
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForSize(QSize size, int ms, tests::Where where)
{
    return waitForWindowAs([&](const TopWindow& w) { return w.geometry.size() == size; }, ms,
                           "a window of " + std::to_string(size.width()) + " x " + std::to_string(size.height()), where);
}

bool XTestDriver::undecorated(unsigned long id) const
{
    // The Motif hints a toolkit sets on a window that draws no frame of its own: flags, functions,
    // decorations, ...; decorations counts where flags holds MWM_HINTS_DECORATIONS.
    constexpr unsigned long kDecorationsGiven = 1UL << 1;
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const ::Atom hints = atom(display_, "_MOTIF_WM_HINTS");
    const std::vector<unsigned long> values = longsOf(display_, id, hints, hints, 5);
    const bool none = values.size() >= 3 && (values[0] & kDecorationsGiven) != 0 && values[2] == 0;
    sync();
    XSetErrorHandler(ignore);
    return none;
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForFramed(const std::function<bool(const TopWindow&)>& matches,
                                                                 int ms, tests::Where where)
{
    // A window that asks for no decorations stands in a frame as large as itself: under a
    // manager it is viewable only once the manager has taken it.
    const bool framing = managed();
    return waitForWindowAs(
        [&](const TopWindow& w) { return matches(w) && (!framing || w.frame != w.geometry || undecorated(w.id)); }, ms,
        "a window the test looks for, framed by the window manager", where);
}

bool XTestDriver::waitUntilGone(const std::function<bool(const TopWindow&)>& matches, int ms, tests::Where where)
{
    const tests::WaitScope waiting("a window to go", where);
    const QDeadlineTimer deadline(ms);
    do {
        bool present = false;
        for (const TopWindow& w : windows())
            present = present || matches(w);
        if (!present)
            return true;
        pause(kPollMs);
    } while (!deadline.hasExpired());
    return false;
}

int XTestDriver::stackPlace(unsigned long id) const
{
    const std::vector<TopWindow> all = windows();
    const auto found = std::find_if(all.begin(), all.end(), [id](const TopWindow& w) { return w.id == id; });
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

bool XTestDriver::waitUntilAbove(unsigned long upper, unsigned long lower, int ms, tests::Where where) const
{
    const tests::WaitScope waiting("one window to stand above another", where);
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const int up = stackPlace(upper);
        if (up >= 0 && up > stackPlace(lower))
            return true;
        pause(50);
    }
    return false;
}

bool XTestDriver::waitUntilShown(const TopWindow& window, int ms, tests::Where where) const
{
    const tests::WaitScope waiting("the screen to show the window titled \"" + window.title.toStdString() + '"', where);
    const QDeadlineTimer deadline(ms);
    // A compositing manager at times drops a change the window drew while the computer is busy
    // (mutter, painting in software, kept a button's old focus ring for as long as nothing else
    // changed in the window): once the screen holds still but not as the window drew itself, the
    // window's own pixels are copied onto themselves once, which tells the manager the window
    // changed and leaves them as they are. The program is not asked to draw anything again: the
    // window is judged by what the program itself painted. What stands over it is not changed by
    // that, nor an opening the manager still plays.
    ShownLook before;
    std::optional<size_t> toldAt;
    while (true) {
        const bool last = deadline.hasExpired();
        QImage drawn;
        QImage shown;
        const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const ShownLook look = display_ == nullptr ? ShownLook{}
                                                   : lookAtShown(display_, window.id, last ? &drawn : nullptr,
                                                                 last ? &shown : nullptr);
        sync();
        XSetErrorHandler(ignore);
        if (look.shown())
            return true;
        const bool still = look.viewable && look.window == before.window && look.uncovered == before.uncovered &&
                           look.screenPixels == before.screenPixels;
        if (still && toldAt != look.screenPixels) {
            toldAt = look.screenPixels;
            // No exposure events of the copy: nothing reaches the program.
            XGCValues values{};
            values.graphics_exposures = False;
            GC gc = XCreateGC(display_, window.id, GCGraphicsExposures, &values);
            XCopyArea(display_, window.id, window.id, gc, 0, 0, static_cast<unsigned>(look.window.width()),
                      static_cast<unsigned>(look.window.height()), 0, 0);
            XFreeGC(display_, gc);
            sync();
        }
        before = look;
        if (last) {
            // What the screen showed instead, for the run's log and its pictures.
            std::cerr << "the window titled \"" << window.title.toStdString() << "\" at " << text(look.window)
                      << (look.viewable ? "" : ", not viewable") << ": uncovered " << text(look.uncovered.boundingRect())
                      << " (" << look.uncovered.rectCount() << " parts), " << look.differing << " pixels differ within "
                      << text(look.differ) << ", the first at " << look.first.x() << ',' << look.first.y()
                      << " drawn #" << std::hex << look.drawnPixel << " shown #" << look.shownPixel << std::dec << '\n';
            const QString shots = qEnvironmentVariable("ZV_E2E_SHOTS");
            if (!shots.isEmpty() && !drawn.isNull()) {
                const QString name = QStringLiteral("not-shown-%1").arg(window.id, 0, 16);
                drawn.save(shots + QLatin1Char('/') + name + QStringLiteral("-drawn.png"));
                shown.save(shots + QLatin1Char('/') + name + QStringLiteral("-shown.png"));
                grab().save(shots + QLatin1Char('/') + name + QStringLiteral("-screen.png"));
            }
            return false;
        }
        pause(kPollMs);
    }
}

void XTestDriver::click(QPoint onScreen)
{
    if (display_ == nullptr)
        return;
    XTestFakeMotionEvent(display_, -1, onScreen.x(), onScreen.y(), CurrentTime);
    sync();
    pause(kStepMs);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    sync();
    pause(kStepMs);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
    pause(kStepMs);
}

void XTestDriver::clickWhereItStands()
{
    if (display_ == nullptr)
        return;
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    sync();
    pause(kStepMs);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
}

void XTestDriver::focus(const TopWindow& window)
{
    if (display_ == nullptr)
        return;
    const QPoint centre = window.geometry.center();
    XTestFakeMotionEvent(display_, -1, centre.x(), centre.y(), CurrentTime);
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (managed()) {
        // Asked as a task bar asks: the manager raises the window and gives it the focus.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window.id;
        event.xclient.message_type = atom(display_, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        XSetInputFocus(display_, window.id, RevertToPointerRoot, CurrentTime);
    }
    sync();
    XSetErrorHandler(ignore);
    // A busy manager takes a while to answer: keys sent before it has would go elsewhere.
    const QDeadlineTimer deadline(kFocusPatienceMs);
    while (!hasFocus(window) && !deadline.hasExpired())
        pause(kPollMs);
    pause(4 * kStepMs);
}

bool XTestDriver::takeFirstFocus(const TopWindow& window, int ms, tests::Where where)
{
    const tests::WaitScope waiting("the keyboard in the window titled \"" + window.title.toStdString() + '"', where);
    if (!managed())
        focus(window);
    const QDeadlineTimer deadline(ms);
    while (!hasFocus(window)) {
        if (deadline.hasExpired())
            return false;
        pause(kPollMs);
    }
    pause(4 * kStepMs);
    return true;
}

bool XTestDriver::hasFocus(const TopWindow& window) const
{
    if (display_ == nullptr)
        return false;
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Qt gives the keyboard to a window of its own inside the top-level one.
    bool inside = false;
    for (int depth = 0; focused > PointerRoot && depth < 8 && !inside; ++depth) {
        inside = focused == window.id;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, focused, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        focused = parent;
    }
    sync();
    XSetErrorHandler(ignore);
    return inside;
}

void XTestDriver::key(const char* name, bool alt, bool shift)
{
    if (display_ == nullptr)
        return;
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
    const KeyCode altCode = XKeysymToKeycode(display_, XK_Alt_L);
    const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
    if (code == 0)
        return;
    if (alt)
        XTestFakeKeyEvent(display_, altCode, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(display_, altCode, False, CurrentTime);
    sync();
    pause(kStepMs);
}

void XTestDriver::typeAhead(const QStringList& names, int gapMs)
{
    if (display_ == nullptr)
        return;
    for (const QString& name : names) {
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.toLatin1().constData()));
        if (code == 0)
            continue;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        sync();
        if (gapMs > 0)
            pause(gapMs);
    }
    pause(kStepMs);
}

void XTestDriver::type(const QString& text)
{
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        if (latin >= 'A' && latin <= 'Z') {
            const char lower[2] = {static_cast<char>(latin - 'A' + 'a'), '\0'};
            key(lower, false, true);
        } else if ((latin >= 'a' && latin <= 'z') || (latin >= '0' && latin <= '9')) {
            const char plain[2] = {latin, '\0'};
            key(plain);
        } else if (latin == ' ') {
            key("space");
        } else if (latin == '-') {
            key("minus");
        } else if (latin == '.') {
            key("period");
        } else if (latin == '_') {
            key("underscore", false, true);
        }
    }
}

QImage XTestDriver::grab() const
{
    if (display_ == nullptr)
        return {};
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    return takeImage(image, attributes.width, attributes.height);
}

QImage XTestDriver::grab(unsigned long window) const
{
    if (display_ == nullptr)
        return {};
    // A window gone meanwhile has no pixels: no error.
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable)
        image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    sync();
    XSetErrorHandler(ignore);
    return takeImage(image, attributes.width, attributes.height);
}

void XTestDriver::drag(QPoint from, QPoint to)
{
    if (display_ == nullptr)
        return;
    constexpr int kSteps = 10;
    XTestFakeMotionEvent(display_, -1, from.x(), from.y(), CurrentTime);
    sync();
    pause(kStepMs);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    sync();
    pause(kStepMs);
    for (int step = 1; step <= kSteps; ++step) {
        const QPoint at = from + (to - from) * step / kSteps;
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        sync();
        pause(kStepMs);
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
    pause(kStepMs);
}

void XTestDriver::resizeByFrame(const TopWindow& window, QPoint by)
{
    if (display_ == nullptr)
        return;
    const QPoint border(window.outer.right() - window.geometry.right(), window.outer.bottom() - window.geometry.bottom());
    if (border.y() > 1) {
        const QPoint corner = window.outer.bottomRight() - QPoint(1, 1);
        drag(corner, corner + by);
        return;
    }
    // A manager that draws no border below may lay a window of its own round the frame that takes
    // the pointer to resize it (kwin): the corner is dragged there, just past the frame's.
    const QPoint past = window.outer.bottomRight() + QPoint(3, 3);
    for (const TopWindow& other : windows()) {
        if (other.id != window.id && other.program.isEmpty() && other.title.isEmpty() &&
            other.frame.contains(window.outer) && other.frame.contains(past)) {
            drag(past, past + by);
            return;
        }
    }
    focus(window);
    key("F8", true);
    for (int step = 0; step < std::abs(by.x()) / 10; ++step)
        key(by.x() > 0 ? "Right" : "Left");
    for (int step = 0; step < std::abs(by.y()) / 10; ++step)
        key(by.y() > 0 ? "Down" : "Up");
    key("Return");
}

namespace {

void sendToRoot(Display* display, ::Window window, const char* message, long first, long second, long third)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    event.xclient.data.l[3] = 1; // a normal application's request
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

void XTestDriver::minimise(const TopWindow& window)
{
    if (display_ == nullptr)
        return;
    sendToRoot(display_, window.id, "WM_CHANGE_STATE", IconicState, 0, 0);
    sync();
    pause(kStepMs);
}

void XTestDriver::maximise(const TopWindow& window)
{
    if (display_ == nullptr)
        return;
    constexpr long kAdd = 1;
    sendToRoot(display_, window.id, "_NET_WM_STATE", kAdd,
               static_cast<long>(atom(display_, "_NET_WM_STATE_MAXIMIZED_VERT")),
               static_cast<long>(atom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ")));
    sync();
    pause(kStepMs);
}

namespace {

// The name a process runs under, as the kernel keeps it (its first 15 characters).
QByteArray processName(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return comm.readAll().trimmed();
}

// The process of that name among the given one and its descendants; 0 when there is none.
pid_t processNamed(pid_t root, const QByteArray& name, int depth = 3)
{
    if (processName(root) == name.left(15))
        return root;
    if (depth == 0)
        return 0;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(root));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& child : children.readAll().split(' ')) {
        const pid_t pid = static_cast<pid_t>(child.toInt());
        if (const pid_t found = pid > 0 ? processNamed(pid, name, depth - 1) : 0; found != 0)
            return found;
    }
    return 0;
}

// The window manager's process: openbox's by the process id it puts on the screen's root,
// another's as the child of ZV_E2E_WINDOW_MANAGER_PID that bears its name; 0 where none is known.
pid_t managerProcess(Display* display)
{
    const std::vector<unsigned long> pid =
        longsOf(display, DefaultRootWindow(display), atom(display, "_OPENBOX_PID"), XA_CARDINAL, 1);
    if (!pid.empty() && pid.front() != 0)
        return static_cast<pid_t>(pid.front());
    if (qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER_PID"))
        return processNamed(static_cast<pid_t>(qEnvironmentVariableIntValue("ZV_E2E_WINDOW_MANAGER_PID")),
                            qgetenv("ZV_E2E_WINDOW_MANAGER"));
    return 0;
}

} // namespace

bool XTestDriver::holdManager(const std::function<void()>& action, int ms)
{
    if (display_ == nullptr)
        return false;
    const pid_t manager = managerProcess(display_);
    if (manager == 0)
        return false;
    ::kill(manager, SIGSTOP);
    action();
    sync();
    pause(ms);
    ::kill(manager, SIGCONT);
    return true;
}

XTestDriver::AfterMaximise XTestDriver::maximiseAndFollow(const TopWindow& window, int ms, int managerLateMs,
                                                          tests::Where where)
{
    const tests::WaitScope waiting("the maximise of the window titled \"" + window.title.toStdString() + '"', where);
    if (display_ == nullptr)
        return AfterMaximise::NeverMaximised;
    const ::Atom netState = atom(display_, "_NET_WM_STATE");
    const ::Atom vertical = atom(display_, "_NET_WM_STATE_MAXIMIZED_VERT");
    const ::Atom horizontal = atom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ");
    pid_t manager = 0;
    if (managerLateMs > 0) {
        manager = managerProcess(display_);
        if (manager == 0)
            return AfterMaximise::NeverMaximised;
    }
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A manager that allows the window no maximise says so on the window.
    {
        const std::vector<unsigned long> allowed =
            longsOf(display_, window.id, atom(display_, "_NET_WM_ALLOWED_ACTIONS"), XA_ATOM, 64);
        const auto allows = [&](const char* action) {
            return std::find(allowed.begin(), allowed.end(), atom(display_, action)) != allowed.end();
        };
        if (!allowed.empty() && !allows("_NET_WM_ACTION_MAXIMIZE_HORZ") && !allows("_NET_WM_ACTION_MAXIMIZE_VERT")) {
            maximise(window);
            XSetErrorHandler(ignore);
            return AfterMaximise::NeverMaximised;
        }
    }
    // Every change of the state comes as an event, however quickly one follows another.
    XSelectInput(display_, window.id, PropertyChangeMask);
    sync();
    const auto maximisedNow = [&] {
        const std::vector<unsigned long> states = longsOf(display_, window.id, netState, XA_ATOM, 32);
        return std::find(states.begin(), states.end(), vertical) != states.end() &&
               std::find(states.begin(), states.end(), horizontal) != states.end();
    };
    constexpr long kAdd = 1;
    sendToRoot(display_, window.id, "_NET_WM_STATE", kAdd, static_cast<long>(vertical), static_cast<long>(horizontal));
    sync();
    bool maximised = false;
    bool letGo = false;
    // Two changes read as normal: maximised and taken back before the first was read.
    int changes = 0;
    const QDeadlineTimer deadline(ms);
    while (!letGo && !deadline.hasExpired()) {
        // Woken by the next event at once rather than at the next look: the manager is held up
        // before it can take the program's request.
        pollfd connection{.fd = ConnectionNumber(display_), .events = POLLIN, .revents = 0};
        if (XPending(display_) == 0)
            ::poll(&connection, 1, 20);
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != netState)
                continue;
            ++changes;
            if (maximisedNow()) {
                if (!maximised && manager != 0) {
                    ::kill(manager, SIGSTOP);
                    pause(managerLateMs);
                    ::kill(manager, SIGCONT);
                }
                maximised = true;
            } else if (maximised || changes >= 2) {
                letGo = true;
            }
        }
    }
    XSelectInput(display_, window.id, NoEventMask);
    sync();
    XSetErrorHandler(ignore);
    if (letGo)
        return AfterMaximise::TakenBack;
    return maximised ? AfterMaximise::StaysMaximised : AfterMaximise::NeverMaximised;
}

XTestDriver::AfterMinimise XTestDriver::minimiseAndFollow(const TopWindow& window, int ms, tests::Where where)
{
    const tests::WaitScope waiting("the minimise of the window titled \"" + window.title.toStdString() + '"', where);
    if (display_ == nullptr)
        return AfterMinimise::NeverMinimised;
    const ::Atom wmState = atom(display_, "WM_STATE");
    // A window that goes away meanwhile is not fatal: it never comes back.
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Every change of the state comes as an event, however quickly one follows another.
    XSelectInput(display_, window.id, PropertyChangeMask);
    sync();
    const auto stateNow = [&]() -> long {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long state = WithdrawnState;
        if (XGetWindowProperty(display_, window.id, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 32 && count >= 1)
            state = *reinterpret_cast<long*>(data);
        if (data != nullptr)
            XFree(data);
        return state;
    };
    minimise(window);
    bool minimised = stateNow() == IconicState;
    AfterMinimise outcome = AfterMinimise::NeverMinimised;
    // Two changes read as normal: iconic and back again before the first was read.
    int changes = 0;
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != wmState)
                continue;
            ++changes;
            const long state = stateNow();
            if (state == IconicState)
                minimised = true;
            else if (state == NormalState && (minimised || changes >= 2))
                outcome = AfterMinimise::CameBack;
        }
        if (outcome == AfterMinimise::CameBack)
            break;
        pause(20);
    }
    XSelectInput(display_, window.id, NoEventMask);
    sync();
    XSetErrorHandler(ignore);
    if (outcome != AfterMinimise::CameBack && minimised)
        outcome = AfterMinimise::StaysMinimised;
    return outcome;
}

bool XTestDriver::allows(const TopWindow& window, const char* action) const
{
    if (display_ == nullptr)
        return false;
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::vector<unsigned long> allowed =
        longsOf(display_, window.id, atom(display_, "_NET_WM_ALLOWED_ACTIONS"), XA_ATOM, 64);
    sync();
    XSetErrorHandler(ignore);
    return std::find(allowed.begin(), allowed.end(), atom(display_, action)) != allowed.end();
}

bool XTestDriver::isViewable(const TopWindow& window) const
{
    if (display_ == nullptr)
        return false;
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    const bool viewable =
        XGetWindowAttributes(display_, window.id, &attributes) != 0 && attributes.map_state == IsViewable;
    sync();
    XSetErrorHandler(ignore);
    return viewable;
}

int XTestDriver::workspaceCount() const
{
    if (display_ == nullptr)
        return 0;
    const std::vector<unsigned long> count =
        longsOf(display_, DefaultRootWindow(display_), atom(display_, "_NET_NUMBER_OF_DESKTOPS"), XA_CARDINAL, 1);
    return count.size() == 1 ? static_cast<int>(count[0]) : 0;
}

int XTestDriver::shownWorkspace() const
{
    if (display_ == nullptr)
        return -1;
    const std::vector<unsigned long> shown =
        longsOf(display_, DefaultRootWindow(display_), atom(display_, "_NET_CURRENT_DESKTOP"), XA_CARDINAL, 1);
    return shown.size() == 1 ? static_cast<int>(shown[0]) : -1;
}

bool XTestDriver::showWorkspace(int workspace, int ms)
{
    if (display_ == nullptr)
        return false;
    // As a pager asks it (the source 2 in the second item is a pager's, which every manager follows).
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display_);
    event.xclient.message_type = atom(display_, "_NET_CURRENT_DESKTOP");
    event.xclient.format = 32;
    event.xclient.data.l[0] = workspace;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
    const QDeadlineTimer deadline(ms);
    while (shownWorkspace() != workspace) {
        if (deadline.hasExpired())
            return false;
        pause(kPollMs);
    }
    return true;
}

int XTestDriver::workspaceOf(const TopWindow& window) const
{
    if (display_ == nullptr)
        return -1;
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::vector<unsigned long> on =
        longsOf(display_, window.id, atom(display_, "_NET_WM_DESKTOP"), XA_CARDINAL, 1);
    sync();
    XSetErrorHandler(ignore);
    return on.size() == 1 ? static_cast<int>(on[0]) : -1;
}

QRect XTestDriver::workArea() const
{
    if (display_ == nullptr)
        return {};
    const QRect screen(0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                       DisplayHeight(display_, DefaultScreen(display_)));
    const int shown = std::max(shownWorkspace(), 0);
    const std::vector<unsigned long> areas = longsOf(display_, DefaultRootWindow(display_),
                                                     atom(display_, "_NET_WORKAREA"), XA_CARDINAL, 4L * (shown + 1));
    if (areas.size() < 4U * static_cast<unsigned>(shown + 1))
        return screen;
    const auto at = [&](int i) { return static_cast<int>(areas[static_cast<std::size_t>(4 * shown + i)]); };
    return QRect(at(0), at(1), at(2), at(3)).intersected(screen);
}

void XTestDriver::move(const TopWindow& window, QPoint to)
{
    if (display_ == nullptr)
        return;
    // As a pager or a window list asks: the window's own place, which the manager's frame follows.
    XMoveWindow(display_, window.id, to.x(), to.y());
    sync();
    pause(kStepMs);
}

void XTestDriver::closeByManager(const TopWindow& window)
{
    if (display_ == nullptr)
        return;
    // As a task bar or the frame's close box asks: the manager then asks the program to close it.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = atom(display_, "_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // a pager's request, which every manager follows
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
    pause(kStepMs);
}
