#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace platform {

// The button sets and answers of the programs' message boxes.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // The button Enter presses; none gives the first. A question whose Yes (or OK) deletes
    // data names No (or Cancel), so that one key cannot delete.
    std::optional<MsgAnswer> defaultButton;
    // The text's lines from this one on (counted from 0) are a table whose columns are laid out
    // with spaces: they are shown in a fixed-pitch font and kept whole, one line each. -1: none.
    int tableFromLine = -1;
    // Where the table's rows start their columns, in characters from the line's start. The
    // table's first line, its heading, then has its captions (separated by runs of spaces) shown
    // over those columns whatever spaces stand between them. Empty: the heading as it is spaced.
    QList<int> tableColumns;

    bool operator==(const MessageRequest&) const = default;
};

// Every modal message of both programs goes through this seam, so tests can answer it.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    [[nodiscard]] virtual MsgAnswer show(const MessageRequest& request) = 0;

    // The plain OK box, the most common case.
    void inform(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None)
    {
        (void)show(MessageRequest{text, title, MsgButtons::Ok, icon});
    }
};

// Hands every box on to the boxes it wraps, with the program's title on every box that was
// asked without a title of its own.
class TitledMessageBoxes final : public MessageBoxes {
public:
    TitledMessageBoxes(MessageBoxes& boxes, QString programTitle)
        : boxes_(boxes), programTitle_(std::move(programTitle))
    {
    }
    [[nodiscard]] MsgAnswer show(const MessageRequest& request) override;

private:
    MessageBoxes& boxes_;
    QString programTitle_;
};

// The first button of a set.
[[nodiscard]] MsgAnswer firstAnswer(MsgButtons buttons);
// The answer a box gives when the user just presses Enter: its default button.
[[nodiscard]] MsgAnswer defaultAnswer(const MessageRequest& request);

} // namespace platform
