#include "platform/widgets/KeyboardReturn.h"

#include "platform/NestedWait.h"

#include "platform/widgets/XcbCalls.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {

namespace {

// A window that the window system shows with the keyboard.
bool takesKeyboard(const QWidget& window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_ShowWithoutActivating) ||
        window.testAttribute(Qt::WA_X11DoNotAcceptFocus) || window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = window.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

bool hasKeyboard(const QWidget& window)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus != nullptr && focus == window.windowHandle();
}

#ifdef ZV_HAVE_XCB
using namespace platform::xcb;

// The program's window whose native window or frame is this one.
QWidget* oursHolding(xcb_connection_t* c, xcb_window_t window)
{
    if (window == 0)
        return nullptr;
    const xcb_window_t top = topLevelOf(c, window);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->testAttribute(Qt::WA_WState_Created))
            continue;
        const xcb_window_t native = nativeWindowOf(*widget);
        if (native == window || (top != 0 && topLevelOf(c, native) == top))
            return widget;
    }
    return nullptr;
}

// Asked as a pager asks: a manager that keeps programs from taking the keyboard by themselves
// lets the user's own choice of window through.
void askManagerToActivate(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    const Calls& x = *calls();
    static const xcb_atom_t active = atomNamed(c, "_NET_ACTIVE_WINDOW");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    x.sendEvent(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message));
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->testAttribute(Qt::WA_WState_Created))
            continue;
        if (const auto tree = treeOf(c, nativeWindowOf(*widget)))
            return tree->root;
    }
    return 0;
}
#endif

} // namespace

KeyboardReturn::KeyboardReturn()
{
    qApp->installEventFilter(this);
}

KeyboardReturn::~KeyboardReturn()
{
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

KeyboardReturn::Holder KeyboardReturn::holderNow() const
{
    Holder holder;
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
        holder.ours = active;
        return holder;
    }
#ifdef ZV_HAVE_XCB
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return holder;
    const Calls& x = *calls();
    const xcb_window_t root = rootWindow(c);
    if (root == 0)
        return holder;
    xcb_window_t focus = 0;
    if (managerRuns(c, root)) {
        // The manager names the window it gave the keyboard to; it may hold the focus itself on
        // a window of its own meanwhile.
        static const xcb_atom_t active = atomNamed(c, "_NET_ACTIVE_WINDOW");
        const std::vector<quint32> named = property32(c, root, active);
        if (!named.empty())
            focus = named.front();
    } else {
        const ReplyPtr<xcb_get_input_focus_reply_t> reply(x.getInputFocusReply(c, x.getInputFocus(c), nullptr));
        // None and PointerRoot are no window.
        if (reply && reply->focus > XCB_INPUT_FOCUS_POINTER_ROOT && reply->focus != root)
            focus = reply->focus;
    }
    if (focus == 0)
        return holder;
    if (QWidget* ours = oursHolding(c, focus))
        holder.ours = ours;
    else
        holder.foreign = focus;
#endif
    return holder;
}

bool KeyboardReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
        // The user works a window shown without the keyboard: it may keep what it is given.
        if (!quiet_.isEmpty()) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                quiet_.remove(widget->window());
        }
        return false;
    }
    if (type == QEvent::ApplicationStateChange && QGuiApplication::applicationState() != Qt::ApplicationActive) {
        // The keyboard has gone to another program's window: the program's last window to take
        // it has been left.
        taker_ = nullptr;
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow())
        return false;
    if (type == QEvent::WindowActivate) {
        const auto quiet = quiet_.constFind(window);
        if (quiet == quiet_.constEnd())
            return false;
        const Holder holder = *quiet;
        quiet_.erase(quiet);
        // Given the keyboard by the manager, not by the user: back to the window that had it,
        // or, where the manager took it from a window that went (the bar's menu), to the window
        // that took that one's place.
        QTimer::singleShot(0, this, [this, holder] {
            if (taker_ && taker_->isVisible()) {
                askFor(*taker_);
                return;
            }
            giveBack(holder);
        });
        return false;
    }
    if (type == QEvent::Show) {
        // Shown, not yet mapped: whoever has the keyboard still has it.
        if (takesKeyboard(*window)) {
            taker_ = window;
            if (!before_.contains(window)) {
                // The window that went in this command still holds the keyboard as the window
                // system tells it: the new one gives it back where that one would have.
                const bool inPlace = !handing_.isEmpty();
                const Holder holder = inPlace ? handing_.front() : holderNow();
                handing_.clear();
                if (holder.ours != window)
                    before_.insert(window, holder);
                // A manager may have handed the keyboard on as the window closed (kwin to the
                // slides, which then stand over the new window, the register dialog's roll call):
                // the new window is given it.
                if (inPlace)
                    QTimer::singleShot(0, this, [shown = QPointer<QWidget>(window)] { takeOver(shown); });
            }
        } else if (window->testAttribute(Qt::WA_ShowWithoutActivating) && !window->testAttribute(Qt::WA_X11DoNotAcceptFocus)) {
            const Holder holder = holderNow();
            if (holder.ours != window)
                quiet_.insert(window, holder);
        }
        return false;
    }
    quiet_.remove(window);
    if (taker_ == window)
        taker_ = nullptr;
    const auto found = before_.constFind(window);
    if (found == before_.constEnd())
        return false;
    const Holder holder = *found;
    before_.erase(found);
    // Only a window that took the keyboard and kept it gives it back: one the teacher has left
    // for the slides leaves the keyboard with them.
    if (!hasKeyboard(*window))
        return false;
    // Once the command that hid it is over: it may open another window, which takes the
    // keyboard, and gives it back there in turn.
    if (handing_.isEmpty())
        handingDepth_ = NestedWait::depth();
    handing_.append(holder);
    if (handing_.size() == 1)
        QTimer::singleShot(0, this, [this] { handBackOnceTheCommandIsOver(); });
    return false;
}

void KeyboardReturn::handBackOnceTheCommandIsOver()
{
    if (handing_.isEmpty())
        return;
    // The command still waits inside a wait it began after the window went (the register
    // dialog's Roll Call starts the receiver before it shows the roll call): the window it is
    // about to open takes the keyboard in that one's place. Looked at again in a moment.
    if (NestedWait::depth() > handingDepth_) {
        QTimer::singleShot(kCommandLooksMs, this, [this] { handBackOnceTheCommandIsOver(); });
        return;
    }
    const QList<Holder> handing = std::exchange(handing_, {});
    for (const Holder& back : handing)
        giveBack(back);
}

void KeyboardReturn::giveBack(const Holder& holder)
{
    // A question still open keeps the keyboard, unless it is the window the keyboard goes back to
    // (a dialog whose own box closed).
    if (QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && modal->isVisible() && modal != holder.ours.data())
        return;
    if (holder.ours) {
        // Asked of the manager as the user's own choice: a manager that keeps programs from taking
        // the keyboard by themselves (xfwm4) hands it to another window otherwise.
        if (holder.ours->isVisible() && !askFor(*holder.ours))
            holder.ours->activateWindow();
        return;
    }
#ifdef ZV_HAVE_XCB
    if (holder.foreign == 0)
        return;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    const Calls& x = *calls();
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        x.getAttributesReply(c, x.getAttributes(c, holder.foreign), nullptr));
    // A window gone or hidden meanwhile takes nothing.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    const auto tree = treeOf(c, holder.foreign);
    if (!tree)
        return;
    if (managerRuns(c, tree->root)) {
        askManagerToActivate(c, tree->root, holder.foreign);
    } else {
        x.setInputFocus(c, XCB_INPUT_FOCUS_POINTER_ROOT, holder.foreign, XCB_CURRENT_TIME);
    }
    x.flush(c);
#endif
}

void KeyboardReturn::takeOver(QWidget* window)
{
    if (window == nullptr || !window->isVisible() || hasKeyboard(*window))
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window && modal->isVisible())
        return;
#ifdef ZV_HAVE_XCB
    if (xcb_connection_t* c = connection()) {
        if (const xcb_window_t root = rootWindow(c); root != 0 && managerRuns(c, root)) {
            askManagerToActivate(c, root, nativeWindowOf(*window));
            calls()->flush(c);
            return;
        }
    }
#endif
    window->activateWindow();
}

bool KeyboardReturn::askFor(QWidget& window)
{
#ifdef ZV_HAVE_XCB
    if (!window.isVisible() || hasKeyboard(window) || !window.testAttribute(Qt::WA_WState_Created))
        return true;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return false;
    const xcb_window_t self = nativeWindowOf(window);
    const auto tree = treeOf(c, self);
    // With no manager the window system hands it the keyboard as Qt asks.
    if (!tree || !managerRuns(c, tree->root))
        return false;
    askManagerToActivate(c, tree->root, self);
    calls()->flush(c);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace platform
