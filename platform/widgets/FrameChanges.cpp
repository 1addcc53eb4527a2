#include "platform/widgets/FrameChanges.h"

#include "platform/widgets/XcbCalls.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

#ifdef ZV_HAVE_XCB
// The atom of the frame's extents on the display Qt is connected to; 0 where there is none.
quint32 frameExtentsAtom()
{
    xcb_connection_t* const c = xcb::connection();
    return c != nullptr ? xcb::atomNamed(c, "_NET_FRAME_EXTENTS") : 0;
}
#endif

} // namespace

FrameChanges::FrameChanges(QWidget& window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed))
{
#ifdef ZV_HAVE_XCB
    atom_ = frameExtentsAtom();
#endif
    if (atom_ != 0)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameChanges::~FrameChanges()
{
    if (atom_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameChanges::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef ZV_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || atom_ == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    // Whichever of the program's windows it names: the X window Qt keeps for a top-level
    // widget is not always the one its id tells, and a look at a frame that has not changed
    // costs nothing.
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->atom != atom_ || !window_.testAttribute(Qt::WA_WState_Created))
        return false;
    // Qt reads the new frame once it has taken the event itself, after this filter.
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
