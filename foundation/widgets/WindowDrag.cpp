#include "foundation/widgets/WindowDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace foundation {

namespace {

const char* const kDragName = "windowDrag";

} // namespace

void WindowDrag::start(QWidget& window)
{
    // A press whose release has already come moves nothing.
    if (isDragging(window) || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    new WindowDrag(window, QCursor::pos());
}

bool WindowDrag::isDragging(const QWidget& window)
{
    return window.findChild<WindowDrag*>(QLatin1StringView(kDragName), Qt::FindDirectChildrenOnly) != nullptr;
}

WindowDrag::WindowDrag(QWidget& window, QPoint pointer)
    : QObject(&window)
    , window_(window)
    , offset_(pointer - window.pos())
    , wasTracking_(window.hasMouseTracking())
{
    setObjectName(QLatin1StringView(kDragName));
    window.setMouseTracking(true);
    window.installEventFilter(this);
    window.grabMouse();
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            finish();
            return false;
        }
        window_.move(mouse->globalPosition().toPoint() - offset_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        finish();
        return true;
    case QEvent::Hide:
        finish();
        return false;
    default:
        return false;
    }
}

void WindowDrag::finish()
{
    window_.removeEventFilter(this);
    window_.setMouseTracking(wasTracking_);
    window_.releaseMouse();
    deleteLater();
    // Gone from the window's children at once, so a new drag can start before the deletion.
    setObjectName(QString());
}

} // namespace foundation
