#include "foundation/widgets/ModalAboveTopMost.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace foundation {

namespace {

// Set on a modal window that was given the stays-on-top hint here, so that only that hint is
// taken back when it closes; a window that keeps itself on top keeps its own.
const char* const kLiftedProperty = "liftedAboveTopMost";

bool staysOnTop(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window of the program that keeps itself on top and could cover the modal window. Pop-ups and
// tips close by themselves and stand above everything anyway.
bool coversModal(const QWidget& window, const QWidget& modal)
{
    if (&window == &modal || !window.isWindow() || !window.isVisible() || window.isModal() || !staysOnTop(window))
        return false;
    const Qt::WindowType type = window.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

bool topMostWindowUp(const QWidget& modal)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&modal](const QWidget* w) { return coversModal(*w, modal); });
}

// Changing a widget's flags while it is being shown would hide it again; the native window takes
// the hint in place, and the widget is told what it now is.
void setStaysOnTop(QWidget& window, bool on)
{
    const Qt::WindowFlags flags = window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* handle = window.windowHandle())
        handle->setFlags(handle->flags().setFlag(Qt::WindowStaysOnTopHint, on));
    window.overrideWindowFlags(flags);
}

void liftAboveTopMost(QWidget& modal)
{
    if (!topMostWindowUp(modal))
        return;
    // A manager keeps a window above the one it is transient for, and a window transient for the
    // program as a whole (as Qt makes one without a transient parent) above all of the program's
    // windows. Transient for its own parent alone, the question stands above that window but may
    // open beneath a top-most window that has no part in its parent's family.
    if (QWindow* handle = modal.windowHandle(); handle != nullptr && handle->transientParent() != nullptr)
        handle->setTransientParent(nullptr);
    if (staysOnTop(modal))
        return;
    setStaysOnTop(modal, true);
    modal.setProperty(kLiftedProperty, true);
}

} // namespace

ModalAboveTopMost::ModalAboveTopMost(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

ModalAboveTopMost::~ModalAboveTopMost()
{
    qApp->removeEventFilter(this);
}

bool ModalAboveTopMost::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ZOrderChange)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow())
        return false;
    if (type == QEvent::Hide) {
        if (widget->property(kLiftedProperty).toBool()) {
            widget->setProperty(kLiftedProperty, QVariant());
            setStaysOnTop(*widget, false);
        }
        return false;
    }
    if (widget->isModal()) {
        // Show comes before the window system maps the window: with the hint set now, the
        // window manager maps it into the top-most windows' layer, above them.
        if (type == QEvent::Show)
            liftAboveTopMost(*widget);
        return false;
    }
    if (!staysOnTop(*widget))
        return false;
    // A top-most window shown or raised while a question is up: the question goes above it again
    // once the window system has mapped or raised it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != widget && modal->isVisible() && !raisePending_) {
        raisePending_ = true;
        QTimer::singleShot(0, this, [this] { raiseModalAgain(); });
    }
    return false;
}

void ModalAboveTopMost::raiseModalAgain()
{
    raisePending_ = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    liftAboveTopMost(*modal);
    modal->raise();
}

} // namespace foundation
