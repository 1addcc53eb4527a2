#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QEventLoop>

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
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
}

} // namespace gradebook
