#pragma once

#include "platform/MessageBoxes.h"

#include <QList>

#include <deque>
#include <functional>

namespace testsupport {

// Answers message boxes from a prepared queue and records every request (its default button
// too). A box nobody prepared an answer for gets its default button, as Enter would, and is
// counted, so a test can assert none.
class ScriptedMessageBoxes final : public platform::MessageBoxes {
public:
    void answerNext(platform::MsgAnswer answer) { answers_.push_back(answer); }
    [[nodiscard]] platform::MsgAnswer show(const platform::MessageRequest& request) override;

    [[nodiscard]] const QList<platform::MessageRequest>& shown() const { return shown_; }
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] int unanswered() const { return unanswered_; }
    void clear();
    // Runs as each box is shown, before it is answered: what stood then.
    void onShow(std::function<void(const platform::MessageRequest&)> hook) { onShow_ = std::move(hook); }

private:
    std::function<void(const platform::MessageRequest&)> onShow_;
    std::deque<platform::MsgAnswer> answers_;
    QList<platform::MessageRequest> shown_;
    int unanswered_ = 0;
};

} // namespace testsupport
