#include "foundation/widgets/KeepAbove.h"

#include "platform/widgets/AboveAllWindows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace foundation {

KeepAbove::KeepAbove(QWidget& window, QStringList coveringNames)
    : QObject(&window), window_(window), names_(std::move(coveringNames))
{
    qApp->installEventFilter(this);
}

KeepAbove::KeepAbove(QWidget& window, EveryOtherWindow others)
    : QObject(&window), window_(window), names_(std::move(others.aside)), everyOther_(true)
{
    qApp->installEventFilter(this);
}

bool KeepAbove::covers(const QWidget& other) const
{
    if (&other == &window_ || !other.isWindow())
        return false;
    if (!everyOther_)
        return names_.contains(other.objectName());
    if (other.isModal() || names_.contains(other.objectName()))
        return false;
    // Two windows each kept above every other would raise each other for as long as both are up.
    for (const QObject* child : other.children()) {
        if (const auto* kept = dynamic_cast<const KeepAbove*>(child); kept != nullptr && kept->everyOther_)
            return false;
    }
    const Qt::WindowType type = other.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

QWidget* KeepAbove::windowOf(QObject* watched) const
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->isWindow() ? widget : nullptr;
    // The window system's side of a widget's window: what tells that the manager has mapped it.
    if (auto* handle = qobject_cast<QWindow*>(watched)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == handle)
                return widget;
        }
    }
    return nullptr;
}

bool KeepAbove::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    bool raises = type == QEvent::Show || type == QEvent::ZOrderChange;
    if (everyOther_) {
        // A manager raises a window it activates, one clicked (its frame or inside it), one it
        // maximises or restores, and a window it maps.
        raises = raises || type == QEvent::WindowActivate || type == QEvent::WindowStateChange ||
                 type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
                 (type == QEvent::Expose && qobject_cast<QWindow*>(watched) != nullptr);
    }
    if (!raises)
        return false;
    QWidget* widget = windowOf(watched);
    if (type == QEvent::MouseButtonPress && widget == nullptr) {
        // A press on a control: its window.
        if (auto* control = qobject_cast<QWidget*>(watched))
            widget = control->window();
    }
    if (widget == nullptr || !covers(*widget) || !widget->isVisible())
        return false;
    if (type == QEvent::Expose && !widget->windowHandle()->isExposed())
        return false;
    raiseSoon();
    return false;
}

void KeepAbove::raiseSoon()
{
    // A window's Show comes before the window system maps it: the raise waits until then.
    if (!raisePending_) {
        raisePending_ = true;
        QTimer::singleShot(0, this, [this] { raiseAgain(); });
    }
}

void KeepAbove::raiseAgain()
{
    raisePending_ = false;
    if (!window_.isVisible())
        return;
    // A drop-down list or menu open in another window closes by itself; the bar raised over it
    // could hide it meanwhile.
    if (everyOther_ && QApplication::activePopupWidget() != nullptr)
        return;
    // One kept above all windows goes where its rule puts it, never above a screen lock.
    if (!platform::AboveAllWindows::restackKept(window_))
        window_.raise();
    // Its own pop-up stays over it.
    if (everyOther_) {
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other->isVisible() && names_.contains(other->objectName()))
                other->raise();
        }
    }
    // A question asked meanwhile must stay reachable.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
        modal->raise();
}

} // namespace foundation
