// Another program's full-screen slide show, as the journeys over a presentation meet it: a window
// that asks the window manager for the whole screen (_NET_WM_STATE_FULLSCREEN) before it is
// mapped, as a presentation program does, and steps its slides with the arrow keys.
//
// It prints one line per thing a journey waits on, flushed at once:
//   "shown <window id>"        once it is mapped
//   "focus in" / "focus out"   as it gains and loses the keyboard
//   "slide <n>"                after each Right, Left, Down, Up, Page Down or Page Up it is given
//   "key <name>"               after any other key it is given (typing meant for another window)
//   "press"                    after each click of the mouse inside it
//   "raised <ms>"              after each raise of its own (--raise-when-covered), with the
//                              time of a steady clock
// and it ends when its standard input closes or reads "quit".
//
// Given first, a mode makes it another program's window that the journeys and the measures of
// the bar's stacking meet:
//   --lock                 a screen lock: an unmanaged window over the whole screen
//   --raise-when-covered   a window that raises itself 30 ms after another covers some of it
//   --move                 a small window in the screen's corner, moved 56 times a second
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// How long after it is covered it raises itself.
constexpr long long kRaiseAfterMs = 30;

long long steadyMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("fullscreen-show: no X display\n", stderr);
        return 1;
    }
    int first = 1;
    const bool lock = argc > first && std::strcmp(argv[first], "--lock") == 0;
    const bool raiser = argc > first && std::strcmp(argv[first], "--raise-when-covered") == 0;
    const bool mover = argc > first && std::strcmp(argv[first], "--move") == 0;
    if (lock || raiser || mover)
        ++first;
    const char* title = argc > first ? argv[first] : (lock ? "Screen Lock" : "Slide Show");
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const unsigned width = mover ? 100 : DisplayWidth(display, screen);
    const unsigned height = mover ? 100 : DisplayHeight(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = lock ? 0x101010 : 0x203060;
    attributes.override_redirect = lock ? True : False;
    attributes.event_mask = KeyPressMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask | ExposureMask |
                            (raiser ? VisibilityChangeMask : 0);
    const Window window = XCreateWindow(display, root, 0, 0, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    XStoreName(display, window, title);
    XClassHint classHint{const_cast<char*>("fullscreen-show"), const_cast<char*>("FullScreenShow")};
    XSetClassHint(display, window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (!lock && !mover)
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, const_cast<Atom*>(&deleteWindow), 1);
    XMapWindow(display, window);
    XFlush(display);

    int slide = 1;
    bool announced = false;
    // When it raises itself next (a steady clock's ms), or -1.
    long long raiseAt = -1;
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    char input[256];
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case MapNotify:
                if (!announced) {
                    announced = true;
                    char line[64];
                    std::snprintf(line, sizeof line, "shown %lu", static_cast<unsigned long>(window));
                    say(line);
                }
                break;
            case FocusIn:
                if (event.xfocus.detail != NotifyPointer)
                    say("focus in");
                break;
            case FocusOut:
                if (event.xfocus.detail != NotifyPointer)
                    say("focus out");
                break;
            case ButtonPress:
                say("press");
                break;
            case VisibilityNotify:
                // A moment later, as a program that repaints first: whatever covered it has
                // settled where it went by then.
                if (event.xvisibility.state != VisibilityUnobscured && raiseAt < 0)
                    raiseAt = steadyMs() + kRaiseAfterMs;
                break;
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Right || key == XK_Down || key == XK_Next)
                    ++slide;
                else if (key == XK_Left || key == XK_Up || key == XK_Prior)
                    --slide;
                else {
                    const char* name = XKeysymToString(key);
                    char line[64];
                    std::snprintf(line, sizeof line, "key %s", name != nullptr ? name : "?");
                    say(line);
                    break;
                }
                char line[64];
                std::snprintf(line, sizeof line, "slide %d", slide);
                say(line);
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                    return 0;
                break;
            default:
                break;
            }
        }
        if (raiseAt >= 0 && steadyMs() >= raiseAt) {
            raiseAt = -1;
            XRaiseWindow(display, window);
            XFlush(display);
            char line[64];
            std::snprintf(line, sizeof line, "raised %lld", steadyMs());
            say(line);
        }
        watched[0].revents = watched[1].revents = 0;
        // Moving, it steps every 18 ms across the corner and back.
        const int wait = mover ? 18 : raiseAt >= 0 ? static_cast<int>(std::max(0LL, raiseAt - steadyMs())) : -1;
        if (poll(watched, 2, wait) < 0)
            continue;
        if (mover && watched[0].revents == 0 && watched[1].revents == 0) {
            static int step = 0;
            step = (step + 1) % 100;
            XMoveWindow(display, window, step < 50 ? step : 100 - step, 0);
            XFlush(display);
        }
        if (watched[1].revents != 0) {
            const ssize_t got = read(STDIN_FILENO, input, sizeof input - 1);
            if (got <= 0)
                break;
            input[got] = '\0';
            if (std::strstr(input, "quit") != nullptr)
                break;
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
