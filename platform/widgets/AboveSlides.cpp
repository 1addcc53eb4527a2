#include "platform/widgets/AboveSlides.h"

#include "platform/widgets/XcbCalls.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(tieLog, "zantavox.stacking.slides", QtWarningMsg)
}

#ifdef ZV_HAVE_XCB
using namespace platform::xcb;
#endif

AboveSlides::AboveSlides(QWidget& window) : QObject(&window), window_(window)
{
    window_.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AboveSlides::~AboveSlides()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool AboveSlides::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        // Shown, not yet mapped: the window system maps it as belonging to the slides, which a
        // manager stacks it above from the start, focused or not.
        if (event->type() == QEvent::Show)
            tie(true);
        else if (event->type() == QEvent::Hide)
            tiedTo_ = 0;
    }
    return QObject::eventFilter(watched, event);
}

void AboveSlides::tieSoon()
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (window_.isVisible())
            tie(false);
    });
}

quint32 AboveSlides::slidesNow()
{
#ifdef ZV_HAVE_XCB
    xcb_connection_t* c = connection();
    if (c == nullptr || !window_.testAttribute(Qt::WA_WState_Created))
        return 0;
    const Calls& x = *calls();
    if (root_ == 0) {
        const auto tree = treeOf(c, nativeWindowOf(window_));
        if (!tree)
            return 0;
        root_ = tree->root;
        // The manager tells of each window it manages, brought up or raised, on the root.
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            x.getAttributesReply(c, x.getAttributes(c, root_), nullptr));
        if (!attributes)
            return 0;
        const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        x.changeAttributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        x.flush(c);
    }
    // With no manager the window raised last stands on top, and nothing outranks it.
    if (!managerRuns(c, root_))
        return 0;
    static const xcb_atom_t stackingAtom = atomNamed(c, "_NET_CLIENT_LIST_STACKING");
    static const xcb_atom_t stateAtom = atomNamed(c, "_NET_WM_STATE");
    static const xcb_atom_t fullScreen = atomNamed(c, "_NET_WM_STATE_FULLSCREEN");
    static const xcb_atom_t hidden = atomNamed(c, "_NET_WM_STATE_HIDDEN");
    std::vector<xcb_window_t> ours;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->testAttribute(Qt::WA_WState_Created))
            ours.push_back(nativeWindowOf(*widget));
    }
    const std::vector<quint32> stacking = property32(c, root_, stackingAtom);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (std::find(ours.begin(), ours.end(), *it) != ours.end())
            continue;
        const std::vector<quint32> state = property32(c, *it, stateAtom);
        const auto has = [&state](xcb_atom_t atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
        if (has(fullScreen) && !has(hidden))
            return *it;
    }
#endif
    return 0;
}

void AboveSlides::tie(bool mapping)
{
#ifdef ZV_HAVE_XCB
    const quint32 slides = slidesNow();
    QWindow* handle = window_.windowHandle();
    qCDebug(tieLog) << window_.objectName() << "mapping" << mapping << "slides" << Qt::hex << slides << "tied" << tiedTo_;
    if (handle == nullptr || (!mapping && slides == tiedTo_))
        return;
    if (slides != 0 && (!slides_ || slides_->winId() != slides)) {
        delete slides_.data();
        slides_ = QWindow::fromWinId(slides);
        slides_->setParent(nullptr);
    }
    const bool wasTied = slides_ && handle->transientParent() == slides_;
    if (slides != 0)
        handle->setTransientParent(slides_);
    else if (wasTied)
        handle->setTransientParent(nullptr);
    tiedTo_ = slides;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    const Calls& x = *calls();
    const xcb_window_t self = nativeWindowOf(window_);
    sayKind(slides != 0);
    if (mapping) {
        // The window system writes the tie as it maps a window of a transient kind only, and takes
        // it away from the others (the chart): written first, its taking away is told, and the
        // tie is written again (keepTied).
        if (slides != 0)
            x.changeProperty(c, XCB_PROP_MODE_REPLACE, self, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &slides);
        x.flush(c);
        return;
    }
    // On the screen already: the window system writes it only at the next showing.
    xcb_window_t owner = slides;
    if (owner == 0) {
        // Back to what the window system gives a window of its kind: the program's group.
        static const xcb_atom_t leader = atomNamed(c, "WM_CLIENT_LEADER");
        const std::vector<quint32> group = property32(c, self, leader);
        owner = group.empty() ? 0 : group.front();
    }
    x.changeProperty(c, XCB_PROP_MODE_REPLACE, self, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    x.flush(c);
#else
    Q_UNUSED(mapping);
#endif
}

void AboveSlides::keepTied()
{
#ifdef ZV_HAVE_XCB
    if (tiedTo_ == 0)
        return;
    xcb_connection_t* c = connection();
    const Calls& x = *calls();
    const xcb_window_t self = nativeWindowOf(window_);
    const std::vector<quint32> owner = property32(c, self, XCB_ATOM_WM_TRANSIENT_FOR);
    if (owner.empty() || owner.front() != tiedTo_)
        x.changeProperty(c, XCB_PROP_MODE_REPLACE, self, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &tiedTo_);
    sayKind(true);
    x.flush(c);
#endif
}

void AboveSlides::sayKind(bool ofTheSlides)
{
#ifdef ZV_HAVE_XCB
    // A manager may keep a window of the normal kind that belongs to a full-screen window in that
    // window's layer and still stack it beneath once the full-screen window is clicked; a dialog
    // of it every manager keeps above it. So while tied the window says it is one, and once
    // untied it says again what it is. Said before the window is mapped, or at once while it is
    // on the screen, where the manager takes the new kind as it stands.
    if (!ofTheSlides && ownKinds_.empty())
        return;
    xcb_connection_t* c = connection();
    const Calls& x = *calls();
    const xcb_window_t self = nativeWindowOf(window_);
    static const xcb_atom_t kindAtom = atomNamed(c, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t normal = atomNamed(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    static const xcb_atom_t dialog = atomNamed(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    // A window without a frame (the roll call) says so first, by a kind of one manager's own.
    static const xcb_atom_t frameless = atomNamed(c, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE");
    const std::vector<quint32> kinds = property32(c, self, kindAtom);
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [](quint32 k) { return k != frameless; });
    if (ofTheSlides) {
        // A window of another kind (the grid, a tool window) is kept above already.
        if (kind == kinds.end() || *kind != normal)
            return;
        ownKinds_ = kinds;
        std::vector<quint32> tied(kinds.begin(), kind);
        tied.push_back(dialog);
        x.changeProperty(c, XCB_PROP_MODE_REPLACE, self, kindAtom, XCB_ATOM_ATOM, 32, static_cast<quint32>(tied.size()),
                         tied.data());
    } else if (!ownKinds_.empty()) {
        if (kind != kinds.end() && *kind == dialog)
            x.changeProperty(c, XCB_PROP_MODE_REPLACE, self, kindAtom, XCB_ATOM_ATOM, 32,
                             static_cast<quint32>(ownKinds_.size()), ownKinds_.data());
        ownKinds_.clear();
    }
#else
    Q_UNUSED(ofTheSlides);
#endif
}

bool AboveSlides::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#ifdef ZV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || root_ == 0 || !window_.isVisible())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        static const xcb_atom_t stackingAtom = atomNamed(connection(), "_NET_CLIENT_LIST_STACKING");
        static const xcb_atom_t kindAtom = atomNamed(connection(), "_NET_WM_WINDOW_TYPE");
        if (change->window == root_ && change->atom == stackingAtom)
            tieSoon();
        // The window system writes the window's kind anew whenever its flags change (a stays-on-top
        // hint given while it is on the screen), and may take the tie away as it maps it: tied,
        // the window says again what it belongs to and what it is.
        else if (tiedTo_ != 0 && (change->atom == kindAtom || change->atom == XCB_ATOM_WM_TRANSIENT_FOR) &&
                 change->window == nativeWindowOf(window_))
            keepTied();
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace platform
