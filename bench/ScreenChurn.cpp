// Another program's windows on the display the polling program's bar stands on, for the CPU
// figures of the bar's stacking (bench/stacking-cpu.sh):
//
//   screen-churn far <x> <y> <moves-per-second> <seconds>
//       an 8x8 window at x,y, moved by one pixel and back, steadily, for that long;
//   screen-churn raiser <x> <y> <width> <height> [<seconds>]
//       a window over that rectangle that raises itself whenever another window covers any of
//       it (as some floating call controls do), until the time is up or it is ended (SIGTERM);
//       it tells how many times it raised itself;
//   screen-churn bar
//       "<id> <x> <y> <width> <height>" of the highest window on the screen that no manager
//       handles and whose class is zantavox's (the command bar);
//   screen-churn top
//       the id of the highest window shown on the screen.
//
// A plain X client, built by the script with the system's compiler: c++ ScreenChurn.cpp -lX11.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>

namespace {

volatile std::sig_atomic_t ended = 0;

void endNow(int) { ended = 1; }

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void sleepUntil(long long ns)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    t.tv_nsec = static_cast<long>(ns % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0 && !ended) {
    }
}

Window plainWindow(Display* d, int x, int y, unsigned width, unsigned height)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixel, &attributes);
    XStoreName(d, w, "screen-churn");
    return w;
}

int far(Display* d, int x, int y, int rate, int seconds)
{
    const Window w = plainWindow(d, x, y, 8, 8);
    XMapWindow(d, w);
    XSync(d, False);
    const long long step = 1000000000LL / rate;
    const long long start = nowNs();
    const long long moves = static_cast<long long>(rate) * seconds;
    long long done = 0;
    for (; done < moves && !ended; ++done) {
        sleepUntil(start + done * step);
        XMoveWindow(d, w, x + static_cast<int>(done % 2), y);
        XFlush(d);
    }
    XSync(d, False);
    std::printf("%lld moves in %.2f s\n", done, static_cast<double>(nowNs() - start) / 1e9);
    return 0;
}

int raiser(Display* d, int x, int y, unsigned width, unsigned height, int seconds)
{
    const Window w = plainWindow(d, x, y, width, height);
    XSelectInput(d, w, VisibilityChangeMask);
    XMapRaised(d, w);
    XFlush(d);
    const long long end = seconds > 0 ? nowNs() + seconds * 1000000000LL : 0;
    long raises = 0;
    pollfd wait{ConnectionNumber(d), POLLIN, 0};
    while (!ended && (end == 0 || nowNs() < end)) {
        if (XPending(d) == 0) {
            poll(&wait, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == VisibilityNotify && event.xvisibility.state != VisibilityUnobscured) {
            XRaiseWindow(d, w);
            XFlush(d);
            ++raises;
        }
    }
    XDestroyWindow(d, w);
    XSync(d, False);
    std::printf("%ld raises\n", raises);
    return 0;
}

// The screen's top-level windows, highest first, that are shown.
template <typename Each>
void shownTopDown(Display* d, Each each)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
        return;
    for (unsigned i = count; i-- > 0;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput)
            continue;
        if (each(children[i], attributes))
            break;
    }
    XFree(children);
}

int bar(Display* d)
{
    bool found = false;
    shownTopDown(d, [&](Window w, const XWindowAttributes& attributes) {
        if (!attributes.override_redirect)
            return false;
        XClassHint hint{};
        if (XGetClassHint(d, w, &hint) == 0)
            return false;
        found = hint.res_class != nullptr && strcasecmp(hint.res_class, "zantavox") == 0;
        XFree(hint.res_name);
        XFree(hint.res_class);
        if (found)
            std::printf("%lu %d %d %d %d\n", w, attributes.x, attributes.y, attributes.width, attributes.height);
        return found;
    });
    return found ? 0 : 1;
}

int top(Display* d)
{
    bool found = false;
    shownTopDown(d, [&](Window w, const XWindowAttributes&) {
        std::printf("%lu\n", w);
        found = true;
        return true;
    });
    return found ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: screen-churn far <x> <y> <moves-per-second> <seconds>\n"
                         "       screen-churn raiser <x> <y> <width> <height> [<seconds>]\n"
                         "       screen-churn bar | top\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "screen-churn: no display\n");
        return 1;
    }
    std::signal(SIGTERM, endNow);
    std::signal(SIGINT, endNow);
    const auto number = [argv](int i) { return std::atoi(argv[i]); };
    int result = 2;
    if (std::strcmp(argv[1], "far") == 0 && argc == 6 && number(4) > 0)
        result = far(d, number(2), number(3), number(4), number(5));
    else if (std::strcmp(argv[1], "raiser") == 0 && (argc == 6 || argc == 7))
        result = raiser(d, number(2), number(3), static_cast<unsigned>(number(4)), static_cast<unsigned>(number(5)),
                        argc == 7 ? number(6) : 0);
    else if (std::strcmp(argv[1], "bar") == 0)
        result = bar(d);
    else if (std::strcmp(argv[1], "top") == 0)
        result = top(d);
    else
        result = usage();
    XCloseDisplay(d);
    return result;
}
