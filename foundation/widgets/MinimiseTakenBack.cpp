#include "foundation/widgets/MinimiseTakenBack.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace foundation {

namespace {

// Set on a window the program brings back by itself.
const char* const kMayMinimiseProperty = "mayBeMinimised";

bool takenBack(const QWidget& window)
{
    if (!window.isWindow() || !window.isMinimized())
        return false;
    const Qt::WindowType type = window.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    if (window.isModal())
        return true;
    return !hasMinimiseBox(window) && !window.property(kMayMinimiseProperty).toBool();
}

} // namespace

bool hasMinimiseBox(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint))
        return false;
    if (flags.testFlag(Qt::CustomizeWindowHint))
        return flags.testFlag(Qt::WindowMinimizeButtonHint);
    // Without customising, only a plain window has the whole set of boxes; a dialog or a tool
    // window has a close box alone.
    return window.windowType() == Qt::Window || flags.testFlag(Qt::WindowMinimizeButtonHint);
}

void bringBack(QWidget& window)
{
    if (!window.isMinimized())
        return;
    if (QWindow* handle = window.windowHandle())
        handle->setWindowStates(window.windowState());
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

void letMinimise(QWidget& window)
{
    window.setProperty(kMayMinimiseProperty, true);
}

MinimiseTakenBack::MinimiseTakenBack(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

MinimiseTakenBack::~MinimiseTakenBack()
{
    qApp->removeEventFilter(this);
}

bool MinimiseTakenBack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !takenBack(*widget))
        return false;
    // Asked of the manager once this change is over: it maps the window again.
    const QPointer<QWidget> window(widget);
    QTimer::singleShot(0, this, [window] {
        if (window.isNull() || !window->isVisible() || !window->isMinimized())
            return;
        bringBack(*window);
        window->raise();
        // A question takes the keyboard back with it.
        if (window->isModal())
            window->activateWindow();
    });
    return false;
}

} // namespace foundation
