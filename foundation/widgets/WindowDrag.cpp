#include "foundation/widgets/WindowDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace foundation {

namespace {

const char* const kDragName = "windowDrag";

// Where a window whose frame is `size` goes with its corner asked at `wanted`: whole on the screen
// the pointer is on, as a window manager keeps a title bar within reach. No manager handles a
// window that moves itself, and one let go past an edge would leave its controls out of sight.
QPoint wholeOnScreen(QPoint wanted, QSize size, QPoint pointer, const QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr)
        screen = window.screen();
    if (screen == nullptr)
        return wanted;
    const QRect area = screen->geometry();
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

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
        const QPoint pointer = mouse->globalPosition().toPoint();
        window_.move(wholeOnScreen(pointer - offset_, window_.frameGeometry().size(), pointer, window_));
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
