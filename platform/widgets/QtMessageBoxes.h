#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

namespace platform {

// Shows each request as a modal QMessageBox; texts are plain, never rich text. Without a parent
// of its own, a box belongs to the window that is up and active when it is asked.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    [[nodiscard]] MsgAnswer show(const MessageRequest& request) override;

private:
    [[nodiscard]] QWidget* owner() const;

    QWidget* parent_;
};

} // namespace platform
