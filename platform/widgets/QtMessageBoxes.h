#pragma once

#include "platform/MessageBoxes.h"

#include <QString>

class QWidget;

namespace platform {

// Shows each request as a modal QMessageBox; texts are plain, never rich text. Without a parent
// of its own, a box belongs to the window that is up and active when it is asked.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    [[nodiscard]] MsgAnswer show(const MessageRequest& request) override;

    // The width a window manager's title bar needs to show the whole title beside its buttons.
    [[nodiscard]] static int titleBarWidth(const QString& title);

private:
    [[nodiscard]] QWidget* owner() const;

    QWidget* parent_;
};

} // namespace platform
