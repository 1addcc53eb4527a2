#include "foundation/widgets/KeepAbove.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace foundation {

KeepAbove::KeepAbove(QWidget& window, QStringList coveringNames)
    : QObject(&window), window_(window), coveringNames_(std::move(coveringNames))
{
    qApp->installEventFilter(this);
}

bool KeepAbove::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::ZOrderChange)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || widget == &window_ || !coveringNames_.contains(widget->objectName()))
        return false;
    // A window's Show comes before the window system maps it: the raise waits until then.
    if (!raisePending_) {
        raisePending_ = true;
        QTimer::singleShot(0, this, [this] { raiseAgain(); });
    }
    return false;
}

void KeepAbove::raiseAgain()
{
    raisePending_ = false;
    if (!window_.isVisible())
        return;
    window_.raise();
    // A question asked meanwhile must stay reachable.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
        modal->raise();
}

} // namespace foundation
