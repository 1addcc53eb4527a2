#pragma once

#include "gradebook/main_window/WebSyncWindows.h"

#include <QWidget>

class QEventLoop;

namespace gradebook {

// A sync window that shows itself modally through its own event loop: SyncWindow's exec gives
// no result code, so the windows cannot be dialogs, whose exec does. The window leaves the
// loop by hiding itself; a minimise by the window manager does not end it.
class ModalSyncWidget : public QWidget, public SyncWindow {
public:
    ModalSyncWidget(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {}

    // Shows the window application-modal and returns once it has hidden.
    void exec() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace gradebook
