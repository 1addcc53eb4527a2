#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QEventLoop>
#include <QHideEvent>

namespace gradebook {

void ModalSyncWidget::exec()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    if (!isVisible())
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
}

void ModalSyncWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only the window's own hide ends the show. A minimise by the window manager reaches it as a
    // hide from the window system: the window is still the one the program waits on, and is
    // shown again, so the sync it runs must not end (and be saved) half-way.
    if (modalLoop_ != nullptr && !event->spontaneous())
        modalLoop_->quit();
}

} // namespace gradebook
