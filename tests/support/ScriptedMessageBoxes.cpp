/*
 * Logs each message box request, then answers it from the front of a queue or with its default.
 */
#include "tests/support/ScriptedMessageBoxes.h"

#include <QStringList>

namespace testsupport {

platform::MsgAnswer ScriptedMessageBoxes::show(const platform::MessageRequest& request)
{
    shown_.append(request);
    if (onShow_)
        onShow_(request);
    // Checked after the hook, so the hook can still queue the answer for this box.
    if (answers_.empty()) {
        ++unanswered_;
        return platform::defaultAnswer(request);
    }
    const platform::MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList out;
    for (const auto& request : shown_)
        out.append(request.text);
    return out;
}

// The onShow hook stays installed.
void ScriptedMessageBoxes::clear()
{
    answers_.clear();
    shown_.clear();
    unanswered_ = 0;
}

} // namespace testsupport
