/*
 * Works out which button a box falls back on when the request names none, and puts the program's
 * title on untitled requests before the wrapped boxes show them.
 */
#include "platform/MessageBoxes.h"

namespace platform {

MsgAnswer firstAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

MsgAnswer TitledMessageBoxes::show(const MessageRequest& request)
{
    if (!request.title.isEmpty())
        return boxes_.show(request);
    // The caller's request is const, so the title goes into a copy.
    MessageRequest titled = request;
    titled.title = programTitle_;
    return boxes_.show(titled);
}

MsgAnswer defaultAnswer(const MessageRequest& request)
{
    return request.defaultButton.value_or(firstAnswer(request.buttons));
}

} // namespace platform
