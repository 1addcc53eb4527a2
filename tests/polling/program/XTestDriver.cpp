// Qt's headers come before Xlib's: Xlib defines names (Status, CursorShape) that Qt uses.
#include "tests/polling/program/XTestDriver.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Lists an X display's windows through Xlib and plays mouse and keyboard input into them with the
// XTEST extension, over one connection held for the object's lifetime. A null display_ marks the
// connection as unusable, and windows, grab, click, focus and key test it before their first
// request. The waits poll fresh listings until a predicate fits or time runs out. Text goes
// through key one character at a time, and input steps end in a sync and a pause so the program
// can react.
constexpr int kStepMs = 40;  // between synthesised events: the program's event loop catches up
constexpr int kPollMs = 50;  // between looks at the window list

} // namespace

XTestDriver::XTestDriver() : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // A display without XTEST is closed and treated like no display at all, so later code has one
    // null test for both cases.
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

// Blocks until the server has processed every request sent so far; False keeps queued events. It
// needs a non-null display_, which its callers check first.
void XTestDriver::sync() const
{
    XSync(display_, False);
}

std::vector<XTestDriver::TopWindow> XTestDriver::windows() const
{
    std::vector<TopWindow> found;
    if (display_ == nullptr)
        return found;
    // A window that goes away between the listing and the look at it is skipped, not fatal.
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // Unmapped windows, and those with an unmapped ancestor, are left out, so a hidden
            // window counts as gone to the waits.
            if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            TopWindow window;
            window.id = children[i];
            window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            XTextProperty name{};
            if (XGetWMName(display_, children[i], &name) != 0 && name.value != nullptr) {
                window.title = QString::fromUtf8(reinterpret_cast<const char*>(name.value),
                                                 static_cast<qsizetype>(name.nitems));
                XFree(name.value);
            }
            found.push_back(window);
        }
        if (children != nullptr)
            XFree(children);
    }
    // The error handler is process-wide, so outstanding errors must arrive while the ignoring one
    // is still installed.
    sync();
    XSetErrorHandler(ignore);
    return found;
}

// One line per window, bottom of the stack first: a 300 by 200 window at (10, 20) titled Quiz
// gives 'Quiz' 300x200+10+20.
QString XTestDriver::describeWindows() const
{
    QStringList lines;
    for (const TopWindow& w : windows())
        lines << QStringLiteral("'%1' %2x%3+%4+%5")
                     .arg(w.title)
                     .arg(w.geometry.width())
                     .arg(w.geometry.height())
                     .arg(w.geometry.x())
                     .arg(w.geometry.y());
    return lines.join(u'\n');
}

// Looks at least once, even with ms at 0, and gives nullopt on timeout. The last pause may overrun
// the deadline by about kPollMs.
std::optional<XTestDriver::TopWindow> XTestDriver::waitForWindow(const std::function<bool(const TopWindow&)>& matches,
                                                                 int ms)
{
    const QDeadlineTimer deadline(ms);
    do {
        const std::vector<TopWindow> all = windows();
        // XQueryTree lists children bottom to top, so walking backwards returns the topmost of
        // several matches.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (matches(*it))
                return *it;
        }
        pause(kPollMs);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForTitle(const QString& title, int ms)
{
    return waitForWindow([&](const TopWindow& w) { return w.title == title; }, ms);
}

std::optional<XTestDriver::TopWindow> XTestDriver::waitForSize(QSize size, int ms)
{
    return waitForWindow([&](const TopWindow& w) { return w.geometry.size() == size; }, ms);
}

bool XTestDriver::waitUntilGone(const std::function<bool(const TopWindow&)>& matches, int ms)
{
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

// Press and release are separate, synced steps after the move, so the program sees the pointer
// arrive before the button goes down. Screen -1 means the one the pointer is on.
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

void XTestDriver::focus(const TopWindow& window)
{
    if (display_ == nullptr)
        return;
    // The centre comes from the caller's snapshot, so a window moved since then needs a new
    // lookup.
    const QPoint centre = window.geometry.center();
    XTestFakeMotionEvent(display_, -1, centre.x(), centre.y(), CurrentTime);
    const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSetInputFocus(display_, window.id, RevertToPointerRoot, CurrentTime);
    // XSetInputFocus has no reply; without this sync, its error for a window that vanished or is
    // not viewable could reach the restored handler.
    sync();
    XSetErrorHandler(ignore);
    pause(4 * kStepMs);
}

void XTestDriver::key(const char* name, bool alt, bool shift)
{
    if (display_ == nullptr)
        return;
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
    const KeyCode altCode = XKeysymToKeycode(display_, XK_Alt_L);
    const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
    // A name without a key on the current keyboard map sends nothing, and leaving here means no
    // modifier is pressed.
    if (code == 0)
        return;
    // Modifiers go down before the key and come up after it in reverse order, so none stays held
    // for the next call.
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

// Handles ASCII letters, digits, space and hyphen; other characters are dropped silently.
void XTestDriver::type(const QString& text)
{
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        if (latin >= 'A' && latin <= 'Z') {
            // A keycode names a physical key, not a case, so a capital is its lower-case key with
            // Shift: 'Q' is 81 - 65 + 97 = 113, 'q'.
            const char lower[2] = {static_cast<char>(latin - 'A' + 'a'), '\0'};
            key(lower, false, true);
        } else if ((latin >= 'a' && latin <= 'z') || (latin >= '0' && latin <= '9')) {
            const char plain[2] = {latin, '\0'};
            key(plain);
        } else if (latin == ' ') {
            key("space");
        } else if (latin == '-') {
            key("minus");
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
    if (image == nullptr)
        return {};
    // This QImage only borrows the XImage's buffer, so the deep copy must come before
    // XDestroyImage frees it. Format_RGB32 needs a display with 32 bits per pixel.
    QImage copy = QImage(reinterpret_cast<const uchar*>(image->data), attributes.width, attributes.height,
                         image->bytes_per_line, QImage::Format_RGB32)
                      .copy();
    XDestroyImage(image);
    return copy;
}
