#include "platform/widgets/Workspaces.h"

#include "platform/widgets/XcbCalls.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#ifdef ZV_HAVE_XCB
#include <cstring>
#include <optional>
#endif

namespace platform {

namespace {

#ifdef ZV_HAVE_XCB
using xcb::atomNamed;
using xcb::Calls;
using xcb::calls;
using xcb::connection;
using xcb::ReplyPtr;

struct Atoms {
    xcb_atom_t currentDesktop = 0;
    xcb_atom_t windowDesktop = 0;
};

const Atoms& atoms(xcb_connection_t* c)
{
    static const Atoms named{atomNamed(c, "_NET_CURRENT_DESKTOP"), atomNamed(c, "_NET_WM_DESKTOP")};
    return named;
}

// A number the manager keeps on a window; none where it keeps none.
std::optional<quint32> cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const Calls& x = *calls();
    const ReplyPtr<xcb_get_property_reply_t> reply(
        x.getPropertyReply(c, x.getProperty(c, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || x.propertyValueLength(reply.get()) < 4)
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, x.propertyValue(reply.get()), sizeof value);
    return value;
}

// The manager tells the workspace it shows on the screen's root window: its changes reach this
// program only once it asks for the root's property changes, besides whatever Qt asks of it.
void watchRoot(xcb_connection_t* c)
{
    const Calls& x = *calls();
    xcb_screen_iterator_t screens = x.roots(x.getSetup(c));
    if (screens.rem == 0 || screens.data == nullptr)
        return;
    const xcb_window_t root = screens.data->root;
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        x.getAttributesReply(c, x.getAttributes(c, root), nullptr));
    if (!attributes || (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) != 0)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    x.changeAttributes(c, root, XCB_CW_EVENT_MASK, &mask);
    x.flush(c);
}

// The X window Qt shows the widget in: Qt makes it anew when the window's flags change. 0 before
// it has one, which a look at its workspace never makes.
xcb_window_t nativeWindowOf(const QWidget& widget)
{
    const QWindow* handle = widget.windowHandle();
    return static_cast<xcb_window_t>(handle != nullptr ? handle->winId() : 0);
}
#endif

} // namespace

Workspaces::Workspaces(QWidget& window, std::function<void()> changed) : window_(window), changed_(std::move(changed))
{
#ifdef ZV_HAVE_XCB
    xcb_connection_t* const c = connection();
    watching_ = c != nullptr;
    if (watching_)
        watchRoot(c);
#endif
    if (watching_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

Workspaces::~Workspaces()
{
    if (watching_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool Workspaces::onShownWorkspace(const QWidget& window)
{
#ifdef ZV_HAVE_XCB
    xcb_connection_t* const c = connection();
    const xcb_window_t native = nativeWindowOf(window);
    if (c == nullptr || native == 0)
        return true;
    const Calls& x = *calls();
    const ReplyPtr<xcb_query_tree_reply_t> tree(x.queryTreeReply(c, x.queryTree(c, native), nullptr));
    if (!tree)
        return true;
    const std::optional<quint32> shown = cardinal(c, tree->root, atoms(c).currentDesktop);
    const std::optional<quint32> standsOn = cardinal(c, native, atoms(c).windowDesktop);
    // 0xFFFFFFFF: on every workspace.
    return !shown || !standsOn || *standsOn == 0xFFFFFFFFU || *standsOn == *shown;
#else
    Q_UNUSED(window);
    return true;
#endif
}

void Workspaces::bringToShownWorkspace(const QWidget& window)
{
#ifdef ZV_HAVE_XCB
    xcb_connection_t* const c = connection();
    const xcb_window_t native = nativeWindowOf(window);
    if (c == nullptr || native == 0)
        return;
    const Calls& x = *calls();
    const ReplyPtr<xcb_query_tree_reply_t> tree(x.queryTreeReply(c, x.queryTree(c, native), nullptr));
    if (!tree)
        return;
    const std::optional<quint32> shown = cardinal(c, tree->root, atoms(c).currentDesktop);
    if (!shown)
        return;
    // Asked of the manager as a task bar asks it (the source 2), which every manager follows.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = native;
    message.type = atoms(c).windowDesktop;
    message.data.data32[0] = *shown;
    message.data.data32[1] = 2;
    x.sendEvent(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&message));
    x.flush(c);
#else
    Q_UNUSED(window);
#endif
}

bool Workspaces::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef ZV_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    xcb_connection_t* const c = connection();
    if (c == nullptr)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // The shown workspace is the root's, a window's own is on the window itself.
    const bool shownChanged = property->atom == atoms(c).currentDesktop;
    const bool movedChanged = property->atom == atoms(c).windowDesktop && property->window == nativeWindowOf(window_);
    if (!shownChanged && !movedChanged)
        return false;
    QMetaObject::invokeMethod(
        &window_, [window = QPointer<QWidget>(&window_), changed = changed_] {
            if (window)
                changed();
        },
        Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace platform
