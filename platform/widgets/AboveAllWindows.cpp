#include "platform/widgets/AboveAllWindows.h"

#include "platform/widgets/AboveAllRule.h"


#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/widgets/XcbCalls.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(stackingLog, "zantavox.stacking", QtWarningMsg)

// Set on every window kept this way: two of them never push each other down.
const char* const kKeptProperty = "keptAboveAllWindows";

#ifdef ZV_HAVE_XCB
using namespace platform::xcb;

// Whether the window is, or frames, a window that a manager manages (one with WM_STATE): some
// managers make their frames unmanaged windows themselves.
bool holdsManagedWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState, int depth)
{
    const Calls& x = *calls();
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

// The selection a compositing manager holds while it paints the screen the program shows on (the
// display's name tells which: :0.1 is screen 1).
QByteArray compositorSelectionName()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = colon >= 0 ? display.indexOf('.', colon) : -1;
    bool ok = false;
    const int screen = dot > colon ? display.mid(dot + 1).toInt(&ok) : 0;
    return "_NET_WM_CM_S" + QByteArray::number(ok ? screen : 0);
}

// The changes of the root window's children that the windows kept this way watch (Qt itself
// never asks for them) are theirs alone. Qt takes each one the root is told of as a change of
// the screens and asks the X server again for every monitor and its properties: a dozen round
// trips for every window moved anywhere on the screen. This filter, installed before any such
// window's own and so asked after them all, keeps those changes from Qt.
class RootChildrenTaken : public QAbstractNativeEventFilter {
public:
    // Installs it on the event loop, once, before the first filter of a kept window.
    static void install()
    {
        RootChildrenTaken& taken = one();
        QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        if (loop != nullptr && taken.on_ != loop) {
            taken.on_ = loop;
            taken.roots_.clear();
            loop->installNativeEventFilter(&taken);
        }
    }
    static void watching(quint32 root) { one().roots_.insert(root); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (roots_.isEmpty() || eventType != "xcb_generic_event_t")
            return false;
        // Each of these events names the window told of it first and the one that changed
        // second; the root's own changes (a screen resized) are Qt's.
        switch (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = static_cast<const xcb_create_notify_event_t*>(message);
            return roots_.contains(created->parent);
        }
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY: {
            const auto* change = static_cast<const xcb_destroy_notify_event_t*>(message);
            return change->event != change->window && roots_.contains(change->event);
        }
        default:
            return false;
        }
    }

private:
    static RootChildrenTaken& one()
    {
        static RootChildrenTaken taken;
        return taken;
    }

    QAbstractEventDispatcher* on_ = nullptr;
    QSet<quint32> roots_;
};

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
#ifdef ZV_HAVE_XCB
    // Every change of the screen's stacking comes as an event of the root window, and Qt keeps
    // only the last of such events that wait together: a window raised over this one and then a
    // far-away window moved (mutter restacks its own helper window after each window it stacks)
    // would leave only the far change, which is not looked at, and this window over the question.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    RootChildrenTaken::install();
#endif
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

bool AboveAllWindows::restackKept(QWidget& window)
{
#ifdef ZV_HAVE_XCB
    // Off X11 the stays-on-top hint and a raise are all there is.
    if (!window.property(kKeptProperty).toBool() || connection() == nullptr)
        return false;
    for (QObject* child : window.children()) {
        if (auto* kept = dynamic_cast<AboveAllWindows*>(child)) {
            kept->restack();
            return true;
        }
    }
#else
    Q_UNUSED(window);
#endif
    return false;
}

void AboveAllWindows::raiseBeneathOthersUnmanaged(QWidget& window)
{
#ifdef ZV_HAVE_XCB
    xcb_connection_t* const c = window.isVisible() && window.testAttribute(Qt::WA_WState_Created) ? connection() : nullptr;
    if (c == nullptr) {
        window.raise();
        return;
    }
    const Calls& x = *calls();
    const xcb_window_t self = nativeWindowOf(window);
    const auto own = treeOf(c, self);
    // A manager's frame is the manager's to stack: a move asked of it goes to the manager.
    if (!own || own->parent != own->root) {
        window.raise();
        return;
    }
    const auto tree = treeOf(c, own->root);
    if (!tree) {
        window.raise();
        return;
    }
    const xcb_window_t* children = x.children(tree.get());
    const int count = x.childrenLength(tree.get());
    QSet<xcb_window_t> ours;
    QSet<xcb_window_t> kept;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->testAttribute(Qt::WA_WState_Created))
            continue;
        const xcb_window_t top = topLevelOf(c, nativeWindowOf(*other));
        ours.insert(top);
        if (other->property(kKeptProperty).toBool())
            kept.insert(top);
    }
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    std::vector<xcb_get_geometry_cookie_t> placed;
    for (int i = 0; i < count; ++i) {
        asked.push_back(x.getAttributes(c, children[i]));
        placed.push_back(x.getGeometry(c, children[i]));
    }
    const auto rectOf = [](const ReplyPtr<xcb_get_geometry_reply_t>& g) {
        return g ? QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width) : QRect();
    };
    std::vector<ReplyPtr<xcb_get_window_attributes_reply_t>> attributesOf;
    std::vector<QRect> placeOf;
    QRect selfRect;
    QRect screen;
    for (int i = 0; i < count; ++i) {
        attributesOf.emplace_back(x.getAttributesReply(c, asked[static_cast<size_t>(i)], nullptr));
        placeOf.push_back(rectOf(ReplyPtr<xcb_get_geometry_reply_t>(
            x.getGeometryReply(c, placed[static_cast<size_t>(i)], nullptr))));
        if (children[i] == self)
            selfRect = placeOf.back();
    }
    if (const ReplyPtr<xcb_get_geometry_reply_t> root{x.getGeometryReply(c, x.getGeometry(c, own->root), nullptr)})
        screen = QRect(root->x, root->y, root->width, root->height);
    // The lowest of the windows it stays beneath, bottom to top as they stand before the raise.
    xcb_atom_t wmState = 0;
    bool overSelf = false;
    bool overKept = false;
    xcb_window_t ceiling = XCB_NONE;
    for (int i = 0; i < count && ceiling == XCB_NONE; ++i) {
        const xcb_window_t w = children[i];
        overSelf = overSelf || w == self;
        overKept = overKept || kept.contains(w);
        const auto& attributes = attributesOf[static_cast<size_t>(i)];
        if (w == self || ours.contains(w) || !attributes || !attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            !placeOf[static_cast<size_t>(i)].intersects(selfRect))
            continue;
        const bool coversScreen = !screen.isEmpty() && placeOf[static_cast<size_t>(i)].contains(screen);
        if (!coversScreen && !overSelf && !overKept)
            continue;
        if (wmState == 0)
            wmState = atomNamed(c, "WM_STATE");
        if (!holdsManagedWindow(c, w, wmState, 3))
            ceiling = w;
    }
    if (ceiling == XCB_NONE) {
        window.raise();
        return;
    }
    const quint32 values[] = {ceiling, XCB_STACK_MODE_BELOW};
    x.configure(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    x.flush(c);
#else
    window.raise();
#endif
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
    if (watching_ || calls() == nullptr || !window_.testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    const Calls& x = *calls();
    const auto tree = treeOf(c, nativeWindowOf(window_));
    if (!tree)
        return;
    root_ = tree->root;
    compositorSelection_ = atomNamed(c, compositorSelectionName().constData());
    if (const ReplyPtr<xcb_get_geometry_reply_t> root{x.getGeometryReply(c, x.getGeometry(c, root_), nullptr)})
        screen_ = QRect(root->x, root->y, root->width, root->height);
    // Every change of the screen's stacking is told to whoever watches the root's children; the
    // events Qt itself asked of the root are kept.
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        x.getAttributesReply(c, x.getAttributes(c, root_), nullptr));
    if (!attributes)
        return;
    const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    x.changeAttributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    x.flush(c);
    RootChildrenTaken::watching(root_);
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
    if (calls() == nullptr || !window_.isVisible() || !window_.testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    watchScreen();
    if (root_ == 0)
        return;
    const Calls& x = *calls();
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
    ours_.clear();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window_ || !other->isVisible() || !other->testAttribute(Qt::WA_WState_Created))
            continue;
        const xcb_window_t top = topLevelOf(c, nativeWindowOf(*other));
        ours_.insert(top);
        // A tip goes by itself, over the window or beneath it, and the window's own pop-up raises
        // itself over it: neither moves for the other, nor leaves the screen for it.
        if (other->windowType() == Qt::ToolTip || aboveIt_.contains(other->objectName())) {
            kept.push_back(top);
            continue;
        }
        const bool isKept = other->property(kKeptProperty).toBool();
        if (!isKept && !mayCover(*other))
            continue;
        (isKept ? kept : above).push_back(top);
    }
    const auto holds = [](const std::vector<xcb_window_t>& list, xcb_window_t window) {
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    // Asked all at once: one wait for the answers, however many windows there are. A compositor
    // may come and go (some managers turn theirs on and off): it is asked each time.
    const xcb_get_selection_owner_cookie_t compositor = x.getSelectionOwner(c, compositorSelection_);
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
        if (attributesOf.back() && attributesOf.back()->map_state == XCB_MAP_STATE_VIEWABLE)
            placeOf_.insert(children[i], rectOf.back());
        else
            placeOf_.remove(children[i]);
    }
    self_ = selfRect;
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(x.getSelectionOwnerReply(c, compositor, nullptr));
    const bool composited = compositorSelection_ != 0 && owner && owner->owner != XCB_NONE;
    // Each window that counts, bottom to top: whether it may stand above this one. Only a window
    // that stands over some of it counts: a manager's panel or its helpers at the screen's edges
    // keep their place among the others.
    using Role = AboveAllRule::Role;
    AboveAllRule::Stacking stack;
    xcb_atom_t wmState = 0;
    // Whether the last window that counts beneath is another program's that a manager manages.
    bool overManaged = false;
    for (int i = 0; i < count; ++i) {
        const auto& attributes = attributesOf[static_cast<size_t>(i)];
        if (children[i] == self) {
            stack.emplace_back(self, Role::Self);
            continue;
        }
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || holds(kept, children[i]))
            continue;
        // A window that draws nothing takes the pointer only at a screen's edge, but for one a
        // manager lays straight over a frame it manages (kwin, for the border a hand resizes the
        // frame by): over this window it takes the clicks meant for it, and so counts as the frame.
        if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            if (overManaged && rectOf[static_cast<size_t>(i)].intersects(selfRect))
                stack.emplace_back(children[i], Role::MayNotCover);
            continue;
        }
        overManaged = false;
        // The program's own windows stand beneath it wherever they are, ready to be moved over it.
        if (!rectOf[static_cast<size_t>(i)].intersects(selfRect) && !ours_.contains(children[i]))
            continue;
        if (holds(above, children[i])) {
            // A compositor tells windows it frames from those it does not by their flag alone.
            const bool framed = !attributes->override_redirect && rectOf[static_cast<size_t>(i)].intersects(selfRect);
            stack.emplace_back(children[i], framed ? Role::Question : Role::MayCover);
            continue;
        }
        // Another program's unmanaged window (a menu, a notice, a screen lock) is never pushed
        // down: the window stays beneath one that stood over it. Some managers make their frames
        // unmanaged windows themselves: those count as the windows they hold.
        if (attributes->override_redirect) {
            auto held = holdsManaged_.find(children[i]);
            if (held == holdsManaged_.end()) {
                if (wmState == 0)
                    wmState = atomNamed(c, "WM_STATE");
                held = holdsManaged_.insert(children[i], holdsManagedWindow(c, children[i], wmState, 3));
            }
            if (!*held) {
                const bool coversScreen = !screen_.isEmpty() && rectOf[static_cast<size_t>(i)].contains(screen_);
                stack.emplace_back(children[i], coversScreen ? Role::ScreenCover : Role::Unmanaged);
                continue;
            }
        }
        stack.emplace_back(children[i], Role::MayNotCover);
        overManaged = true;
    }
    // Where it belongs: just above the highest window that may not cover it, and so beneath the
    // program's questions and pop-ups above that one.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    const qint64 now = steady.elapsed();
    const AboveAllRule::Step step =
        rule_.next(stack, now, composited ? AboveAllRule::Painting::ByCompositor : AboveAllRule::Painting::AsStacked);
    // A war paused: one look once the pause is over.
    if (step.kind == AboveAllRule::Step::Kind::None && rule_.pausedUntil() > now && !lookAgainPending_) {
        lookAgainPending_ = true;
        QTimer::singleShot(static_cast<int>(rule_.pausedUntil() - now), this, [this] {
            lookAgainPending_ = false;
            restack();
        });
    }
    if (stackingLog().isDebugEnabled()) {
        QStringList line;
        for (const auto& [window, role] : stack)
            line << QString::number(window, 16) + QLatin1Char(role == Role::Self       ? 'S'
                                                              : role == Role::MayCover ? '+'
                                                              : role == Role::Question ? '?'
                                                                                       : '-');
        qCDebug(stackingLog) << "stacking" << line.join(u' ') << (composited ? "painted" : "as stacked") << "step"
                             << static_cast<int>(step.kind)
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

bool AboveAllWindows::reachesMe(quint32 window, const QRect& now)
{
    if (window == nativeWindowOf(window_) || ours_.contains(window))
        return true;
    const QRect was = placeOf_.value(window);
    if (now.isEmpty())
        placeOf_.remove(window);
    else
        placeOf_.insert(window, now);
    return AboveAllRule::reaches(self_, was, now);
}

bool AboveAllWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#ifdef ZV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || root_ == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only a change that can reach the window is looked at: one window moving across the far side
    // of the screen costs next to nothing.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto* created = static_cast<const xcb_create_notify_event_t*>(message);
        if (created->parent == root_)
            placeOf_.remove(created->window);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = static_cast<const xcb_configure_notify_event_t*>(message);
        if (configured->event != root_)
            break;
        const QRect now(configured->x, configured->y, configured->width + 2 * configured->border_width,
                        configured->height + 2 * configured->border_width);
        const auto known = placeOf_.constFind(configured->window);
        // A window not on the screen moves nothing over this one.
        if (known == placeOf_.constEnd() && configured->window != nativeWindowOf(window_))
            break;
        if (window_.isVisible() && reachesMe(configured->window, now))
            restackSoon();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* mapped = static_cast<const xcb_map_notify_event_t*>(message);
        if (mapped->event == root_ && window_.isVisible())
            restackSoon();
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmapped = static_cast<const xcb_unmap_notify_event_t*>(message);
        if (unmapped->event == root_ && window_.isVisible() && reachesMe(unmapped->window, QRect()))
            restackSoon();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroyed->event != root_)
            break;
        holdsManaged_.remove(destroyed->window);
        if (window_.isVisible() && reachesMe(destroyed->window, QRect()))
            restackSoon();
        break;
    }
    case XCB_CIRCULATE_NOTIFY:
        if (static_cast<const xcb_circulate_notify_event_t*>(message)->event == root_ && window_.isVisible())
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
