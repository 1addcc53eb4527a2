#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "tests/main/RunningWaits.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A user at an X display, played through XTest: it finds the top-level windows by title or
// size, moves the pointer, clicks and types. The display may run a window manager or none.
// Under a manager a program's window sits inside the manager's frame; a TopWindow is always the
// program's own window, with the frame around it. Without one, a window that is to take keys is
// given the input focus first, as a click-to-focus manager would. Every wait is bounded.
class XTestDriver {
public:
    struct TopWindow {
        unsigned long id = 0;
        QString title;
        QRect geometry; // the program's window, on the screen
        QRect frame;    // with the window manager's frame, on the screen; the window itself without one
        QString program; // the program it belongs to (WM_CLASS), blank for a manager's own helpers
        // The program's window with the frame the manager tells it adds (_NET_FRAME_EXTENTS): the
        // outer place a program stores. A manager's frame window may reach past it with borders
        // that only take the pointer.
        QRect outer;
        bool operator==(const TopWindow&) const = default;
    };

    XTestDriver();
    ~XTestDriver();
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    [[nodiscard]] bool connected() const { return display_ != nullptr; }
    // True while a window manager runs on the display.
    [[nodiscard]] bool managed() const;
    // True once the display is there and, where the run asks for a window manager
    // (ZV_E2E_WINDOW_MANAGER), the manager has taken it; readiness() says what is missing.
    bool ready(int ms, tests::Where where = {});
    [[nodiscard]] QString readiness() const;

    // The viewable top-level windows, bottom to top.
    [[nodiscard]] std::vector<TopWindow> windows() const;
    [[nodiscard]] QString describeWindows() const;
    // The topmost viewable window that matches, once there is one that has stopped moving, within
    // the time.
    // Each wait tells the suite's time-limit watch what it waits on and where it was called from.
    std::optional<TopWindow> waitForWindow(const std::function<bool(const TopWindow&)>& matches, int ms,
                                           tests::Where where = {});
    std::optional<TopWindow> waitForTitle(const QString& title, int ms, tests::Where where = {});
    std::optional<TopWindow> waitForSize(QSize size, int ms, tests::Where where = {});
    // As waitForWindow, once a window manager that runs has framed the window: a manager frames
    // a window a moment after it shows, and a busy one a while later. A window that draws no
    // frame is taken as soon as the manager has shown it.
    std::optional<TopWindow> waitForFramed(const std::function<bool(const TopWindow&)>& matches, int ms,
                                           tests::Where where = {});
    // True once no viewable window matches, within the time.
    bool waitUntilGone(const std::function<bool(const TopWindow&)>& matches, int ms, tests::Where where = {});
    // Where the window stands among the viewable windows, bottom first; -1 when it is not up.
    [[nodiscard]] int stackPlace(unsigned long id) const;
    // True once the upper window stands above the lower one as the manager has stacked them,
    // within the time.
    bool waitUntilAbove(unsigned long upper, unsigned long lower, int ms, tests::Where where = {}) const;
    // True once the screen shows the window as it drew itself, wherever no other window stands
    // over it, within the time: as a person sees it before taking its frame. A compositing manager
    // paints a window a moment after it is mapped, and mutter first plays an opening animation
    // during which the frame takes no drag.
    bool waitUntilShown(const TopWindow& window, int ms, tests::Where where = {}) const;

    void click(QPoint onScreen);
    void click(const TopWindow& window, QPoint inside) { click(window.geometry.topLeft() + inside); }
    // A click where the pointer stands, without moving it first: a hand's second click.
    void clickWhereItStands();
    // Gives the window the input focus, with the pointer resting inside it: through the window
    // manager where one runs, as a task bar would.
    void focus(const TopWindow& window);
    // The keyboard as a new window finds it: the manager gives the newest window the focus by
    // itself; without one, the window is given it as focus() does. True once it has it.
    bool takeFirstFocus(const TopWindow& window, int ms, tests::Where where = {});
    // True when the window, or a window inside it, has the input focus.
    [[nodiscard]] bool hasFocus(const TopWindow& window) const;
    // One key by its X key name ("Return", "Tab", "a"), with Alt or Shift held when asked.
    void key(const char* name, bool alt = false, bool shift = false);
    // Letters, digits, blanks and the marks . - _ one key at a time.
    void type(const QString& text);
    // Keys by their X key names ("Tab", "1"), each pressed and let go `gapMs` after the one
    // before, without the pause between steps that lets the program catch up: as a fast typist
    // types, so that a busy program meets them queued behind the first.
    void typeAhead(const QStringList& names, int gapMs);

    // A rectangle as the X tools write a geometry: 427x343+853+37.
    [[nodiscard]] static std::string text(const QRect& rect);

    // The screen as it shows: under a compositing manager, what the manager painted.
    [[nodiscard]] QImage grab() const;
    // The window's own pixels, as it drew them. Under a compositing manager every window draws
    // apart from the screen, so these are its own wherever another window is painted over it;
    // without one, a part that another window covers shows that window.
    [[nodiscard]] QImage grab(unsigned long window) const;

    // The window manager's frame, as a user works it.
    // The left button held down at one place on the screen and let go at another, the pointer
    // moved between them in steps, as a hand drags a frame's corner.
    void drag(QPoint from, QPoint to);
    // Resizes the window by the manager's frame, as a hand does: the lower-right corner dragged by
    // this much where the manager draws a border at the bottom; where it draws none (a title bar
    // alone), through its keyboard resize (Alt+F8 and the arrow keys, ten pixels a key).
    void resizeByFrame(const TopWindow& window, QPoint by);
    // The frame's minimise and maximise buttons, asked of the manager as a task bar or the
    // buttons ask (ICCCM WM_CHANGE_STATE; EWMH _NET_WM_STATE).
    void minimise(const TopWindow& window);
    void maximise(const TopWindow& window);
    // Asks the manager to move the window there (its own place, within the frame), as a pager or a
    // window list does.
    void move(const TopWindow& window, QPoint to);
    // The frame's close box, asked of the manager as a task bar asks it (_NET_CLOSE_WINDOW).
    void closeByManager(const TopWindow& window);
    // What became of a maximise asked as maximise() asks it, as the window's _NET_WM_STATE tells.
    enum class AfterMaximise { NeverMaximised, StaysMaximised, TakenBack };
    // Maximises the window as maximise() does and follows its _NET_WM_STATE: TakenBack as soon as
    // the manager has maximised it and then, the program having taken the maximise back, let it
    // go; NeverMaximised at once where the manager allows the window no maximise
    // (_NET_WM_ALLOWED_ACTIONS), as xfwm4, metacity and icewm allow none to a window whose largest
    // size is smaller than the screen or to a tool window. With `managerLateMs`, the manager's
    // process (openbox's by the process id it puts on the screen's root, another's as the child of
    // ZV_E2E_WINDOW_MANAGER_PID that bears its name) is held up that long right after it has
    // maximised the window, as a busy computer holds it: whatever the program asks of it
    // meanwhile is answered late.
    AfterMaximise maximiseAndFollow(const TopWindow& window, int ms, int managerLateMs = 0, tests::Where where = {});
    // Holds the manager's process (found as maximiseAndFollow finds it) still while `action` runs
    // and for `ms` after it, as a busy computer holds it: whatever the program asks of the manager
    // meanwhile is answered late. False, and nothing done, where no manager's process is known.
    bool holdManager(const std::function<void()>& action, int ms);
    // What became of a minimise asked as minimise() asks it, as the window's WM_STATE tells.
    enum class AfterMinimise { NeverMinimised, StaysMinimised, CameBack };
    // Minimises the window and follows its state: CameBack as soon as it is back on the screen
    // after the manager minimised it; otherwise what it was when the time ran out.
    AfterMinimise minimiseAndFollow(const TopWindow& window, int ms, tests::Where where = {});
    // Whether the manager allows the window this action, as it tells on the window
    // (_NET_WM_ALLOWED_ACTIONS: "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", ...).
    [[nodiscard]] bool allows(const TopWindow& window, const char* action) const;
    // True while the window is on the screen (mapped), minimised or not.
    [[nodiscard]] bool isViewable(const TopWindow& window) const;

    // The window manager's workspaces (virtual desktops), as it tells them (EWMH); 0 and -1 where
    // it tells none.
    [[nodiscard]] int workspaceCount() const;
    [[nodiscard]] int shownWorkspace() const;
    // Asks the manager to show that workspace, as a pager does: true once it does, within the time.
    bool showWorkspace(int workspace, int ms);
    // The workspace the window stands on; -1 where the manager tells none, 0xFFFFFFFF on all.
    [[nodiscard]] int workspaceOf(const TopWindow& window) const;
    // The part of the screen the manager leaves to windows on the shown workspace (_NET_WORKAREA),
    // the whole screen where it tells none.
    [[nodiscard]] QRect workArea() const;

    // Lets the program take what was sent before the next step.
    static void pause(int ms);

private:
    void sync() const;
    std::optional<TopWindow> waitForWindowAs(const std::function<bool(const TopWindow&)>& matches, int ms,
                                             std::string what, tests::Where where);
    // True when the window asks the manager for no decorations.
    [[nodiscard]] bool undecorated(unsigned long id) const;

    struct _XDisplay* display_ = nullptr;
};
