#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

namespace platform {

// Shows each request as a modal QMessageBox; texts are plain, never rich text.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    [[nodiscard]] MsgAnswer show(const MessageRequest& request) override;

private:
    QWidget* parent_;
};

} // namespace platform
