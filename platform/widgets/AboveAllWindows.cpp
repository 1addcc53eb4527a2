#include "platform/widgets/AboveAllWindows.h"

#include "platform/widgets/AboveAllRule.h"

#include "platform/SharedLibrary.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef ZV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#endif

namespace platform {

namespace {

Q_LOGGING_CATEGORY(stackingLog, "zantavox.stacking", QtWarningMsg)

// Set on every window kept this way: two of them never push each other down.
const char* const kKeptProperty = "keptAboveAllWindows";

#ifdef ZV_HAVE_XCB
// The calls on Qt's own connection to the X server; Qt's X11 platform has the library loaded.
struct Xcb {
    decltype(&xcb_query_tree) queryTree = nullptr;
    decltype(&xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype(&xcb_query_tree_children) children = nullptr;
    decltype(&xcb_query_tree_children_length) childrenLength = nullptr;
    decltype(&xcb_get_window_attributes) getAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) changeAttributes = nullptr;
    decltype(&xcb_configure_window) configure = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_map_window) map = nullptr;
    decltype(&xcb_unmap_window) unmap = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_property) getProperty = nullptr;
    decltype(&xcb_get_property_reply) getPropertyReply = nullptr;
};

const Xcb* xcb()
{
    static const Xcb* const found = []() -> const Xcb* {
        void* library = openSharedLibrary({"libxcb.so.1", "libxcb.so"});
        if (library == nullptr)
            return nullptr;
        static Xcb calls;
        findSymbol(library, calls.queryTree, "xcb_query_tree");
        findSymbol(library, calls.queryTreeReply, "xcb_query_tree_reply");
        findSymbol(library, calls.children, "xcb_query_tree_children");
        findSymbol(library, calls.childrenLength, "xcb_query_tree_children_length");
        findSymbol(library, calls.getAttributes, "xcb_get_window_attributes");
        findSymbol(library, calls.getAttributesReply, "xcb_get_window_attributes_reply");
        findSymbol(library, calls.changeAttributes, "xcb_change_window_attributes");
        findSymbol(library, calls.configure, "xcb_configure_window");
        findSymbol(library, calls.flush, "xcb_flush");
        findSymbol(library, calls.map, "xcb_map_window");
        findSymbol(library, calls.unmap, "xcb_unmap_window");
        findSymbol(library, calls.getGeometry, "xcb_get_geometry");
        findSymbol(library, calls.getGeometryReply, "xcb_get_geometry_reply");
        findSymbol(library, calls.internAtom, "xcb_intern_atom");
        findSymbol(library, calls.internAtomReply, "xcb_intern_atom_reply");
        findSymbol(library, calls.getProperty, "xcb_get_property");
        findSymbol(library, calls.getPropertyReply, "xcb_get_property_reply");
        const bool complete = calls.queryTree && calls.queryTreeReply && calls.children && calls.childrenLength &&
                              calls.getAttributes && calls.getAttributesReply && calls.changeAttributes &&
                              calls.configure && calls.flush && calls.internAtom && calls.internAtomReply &&
                              calls.getProperty && calls.getPropertyReply && calls.getGeometry &&
                              calls.getGeometryReply && calls.map && calls.unmap;
        return complete ? &calls : nullptr;
    }();
    return found;
}

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

ReplyPtr<xcb_query_tree_reply_t> treeOf(xcb_connection_t* c, xcb_window_t window)
{
    const Xcb& x = *xcb();
    return ReplyPtr<xcb_query_tree_reply_t>(x.queryTreeReply(c, x.queryTree(c, window), nullptr));
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    const Xcb& x = *xcb();
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        x.internAtomReply(c, x.internAtom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

// Whether the window is, or frames, a window that a manager manages (one with WM_STATE): some
// managers make their frames unmanaged windows themselves.
bool holdsManagedWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState, int depth)
{
    const Xcb& x = *xcb();
    const ReplyPtr<xcb_get_property_reply_t> state(
        x.getPropertyReply(c, x.getProperty(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    if (state && state->type != 0)
        return true;
    if (depth == 0)
        return false;
    const auto tree = treeOf(c, window);
    if (!tree)
        return false;
    const xcb_window_t* children = x.children(tree.get());
    for (int i = 0; i < x.childrenLength(tree.get()); ++i) {
        if (holdsManagedWindow(c, children[i], wmState, depth - 1))
            return true;
    }
    return false;
}

// The X window of a widget's window: Qt makes its native window anew when the window's flags
// change after it was first shown, and the widget's own id may still name the first one.
xcb_window_t nativeWindowOf(const QWidget& widget)
{
    const QWindow* handle = widget.windowHandle();
    return static_cast<xcb_window_t>(handle != nullptr ? handle->winId() : widget.winId());
}

// The window among the screen's top-level windows that holds this one: its manager's frame, or
// the window itself where no manager frames it. 0 when it has gone.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    for (int depth = 0; depth < 8 && window != 0; ++depth) {
        const auto tree = treeOf(c, window);
        if (!tree)
            return 0;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
    return 0;
}
#endif

} // namespace

AboveAllWindows::AboveAllWindows(QWidget& window, QStringList aboveIt)
    : QObject(&window), window_(window), aboveIt_(std::move(aboveIt))
{
    window_.setProperty(kKeptProperty, true);
    // A window that takes no keyboard shows without taking it.
    window_.setAttribute(Qt::WA_ShowWithoutActivating);
    window_.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window_.setWindowFlags(window_.windowFlags() | flags());
    window_.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AboveAllWindows::~AboveAllWindows()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool AboveAllWindows::mayCover(const QWidget& other) const
{
    if (&other == &window_ || !other.isWindow())
        return false;
    if (other.isModal() || other.property(kKeptProperty).toBool() || aboveIt_.contains(other.objectName()))
        return true;
    // A question asked through a box or a dialog of a window that is modal itself.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal == &other)
        return true;
    const Qt::WindowType type = other.windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

Qt::WindowFlags AboveAllWindows::flags()
{
    return Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
}

bool AboveAllWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Show) {
        watchScreen();
        restackSoon();
    }
    return QObject::eventFilter(watched, event);
}

void AboveAllWindows::watchScreen()
{
#ifdef ZV_HAVE_XCB
    if (watching_ || xcb() == nullptr || !window_.testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    const Xcb& x = *xcb();
    const auto tree = treeOf(c, nativeWindowOf(window_));
    if (!tree)
        return;
    root_ = tree->root;
    // Every change of the screen's stacking is told to whoever watches the root's children; the
    // events Qt itself asked of the root are kept.
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        x.getAttributesReply(c, x.getAttributes(c, root_), nullptr));
    if (!attributes)
        return;
    const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    x.changeAttributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    x.flush(c);
    watching_ = true;
#endif
}

void AboveAllWindows::restackSoon()
{
    // A burst of changes (a window mapped, framed, raised and focused) is answered once.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        restack();
    });
}

void AboveAllWindows::restack()
{
#ifdef ZV_HAVE_XCB
    if (xcb() == nullptr || !window_.isVisible() || !window_.testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    watchScreen();
    if (root_ == 0)
        return;
    const Xcb& x = *xcb();
    const auto self = nativeWindowOf(window_);
    const auto tree = treeOf(c, root_);
    if (!tree)
        return;
    const xcb_window_t* children = x.children(tree.get());
    const int count = x.childrenLength(tree.get());
    // The program's own windows by the top-level window that holds each (a manager's frame): those
    // that may stand above this one, and those kept above all windows as this one is, which
    // stand where they stand.
    std::vector<xcb_window_t> above;
    std::vector<xcb_window_t> kept;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window_ || !other->isVisible() || !other->testAttribute(Qt::WA_WState_Created))
            continue;
        const bool isKept = other->property(kKeptProperty).toBool();
        if (!isKept && !mayCover(*other))
            continue;
        const xcb_window_t top = topLevelOf(c, nativeWindowOf(*other));
        (isKept ? kept : above).push_back(top);
    }
    const auto holds = [](const std::vector<xcb_window_t>& list, xcb_window_t window) {
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    // Asked all at once: one wait for the answers, however many windows there are.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    std::vector<xcb_get_geometry_cookie_t> placed;
    asked.reserve(static_cast<size_t>(count));
    placed.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        asked.push_back(x.getAttributes(c, children[i]));
        placed.push_back(x.getGeometry(c, children[i]));
    }
    std::vector<ReplyPtr<xcb_get_window_attributes_reply_t>> attributesOf;
    std::vector<QRect> rectOf;
    attributesOf.reserve(static_cast<size_t>(count));
    rectOf.reserve(static_cast<size_t>(count));
    QRect selfRect;
    for (int i = 0; i < count; ++i) {
        attributesOf.emplace_back(x.getAttributesReply(c, asked[static_cast<size_t>(i)], nullptr));
        const ReplyPtr<xcb_get_geometry_reply_t> geometry(x.getGeometryReply(c, placed[static_cast<size_t>(i)], nullptr));
        rectOf.push_back(geometry ? QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                          geometry->height + 2 * geometry->border_width)
                                  : QRect());
        if (children[i] == self)
            selfRect = rectOf.back();
    }
    // Each window that counts, bottom to top: whether it may stand above this one. Only a window
    // that stands over some of it counts: a manager's panel or its helpers at the screen's edges
    // keep their place among the others.
    using Role = AboveAllRule::Role;
    AboveAllRule::Stacking stack;
    xcb_atom_t wmState = 0;
    for (int i = 0; i < count; ++i) {
        const auto& attributes = attributesOf[static_cast<size_t>(i)];
        if (children[i] == self) {
            stack.emplace_back(self, Role::Self);
            continue;
        }
        // A window that draws nothing takes the pointer only at a screen's edge.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || holds(kept, children[i]) ||
            !rectOf[static_cast<size_t>(i)].intersects(selfRect))
            continue;
        if (holds(above, children[i])) {
            stack.emplace_back(children[i], Role::MayCover);
            continue;
        }
        // Only what a manager manages covers the window: an unmanaged one of another program is a
        // menu, a tip or a notice that goes by itself, and one that keeps itself on top as this
        // one does would otherwise push it down in turn without end.
        if (attributes->override_redirect) {
            if (wmState == 0)
                wmState = atomNamed(c, "WM_STATE");
            if (!holdsManagedWindow(c, children[i], wmState, 3))
                continue;
        }
        stack.emplace_back(children[i], Role::MayNotCover);
    }
    // Where it belongs: just above the highest window that may not cover it, and so beneath the
    // program's questions and pop-ups above that one.
    const AboveAllRule::Step step = rule_.next(stack);
    if (stackingLog().isDebugEnabled()) {
        QStringList line;
        for (const auto& [window, role] : stack)
            line << QString::number(window, 16) + QLatin1Char(role == Role::Self ? 'S' : role == Role::MayCover ? '+' : '-');
        qCDebug(stackingLog) << "stacking" << line.join(u' ') << "step" << static_cast<int>(step.kind)
                             << Qt::hex << step.sibling;
    }
    switch (step.kind) {
    case AboveAllRule::Step::Kind::None:
        return;
    case AboveAllRule::Step::Kind::Above:
    case AboveAllRule::Step::Kind::Below: {
        const quint32 values[] = {step.sibling, step.kind == AboveAllRule::Step::Kind::Above
                                                    ? quint32(XCB_STACK_MODE_ABOVE)
                                                    : quint32(XCB_STACK_MODE_BELOW)};
        x.configure(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        break;
    }
    case AboveAllRule::Step::Kind::Withdraw:
        x.unmap(c, self);
        break;
    case AboveAllRule::Step::Kind::Return:
        x.map(c, self);
        break;
    }
    x.flush(c);
#endif
}

bool AboveAllWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#ifdef ZV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || root_ == 0 || !window_.isVisible())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        if (static_cast<const xcb_configure_notify_event_t*>(message)->event == root_)
            restackSoon();
        break;
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t*>(message)->event == root_)
            restackSoon();
        break;
    case XCB_UNMAP_NOTIFY:
        if (static_cast<const xcb_unmap_notify_event_t*>(message)->event == root_)
            restackSoon();
        break;
    case XCB_DESTROY_NOTIFY:
        if (static_cast<const xcb_destroy_notify_event_t*>(message)->event == root_)
            restackSoon();
        break;
    case XCB_CIRCULATE_NOTIFY:
        if (static_cast<const xcb_circulate_notify_event_t*>(message)->event == root_)
            restackSoon();
        break;
    default:
        break;
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace platform
