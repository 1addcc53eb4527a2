#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonFor(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

MsgAnswer answerFor(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    default:
        return MsgAnswer::Ok;
    }
}

// What the box's Escape key answers.
MsgAnswer escapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

} // namespace

QWidget* QtMessageBoxes::owner() const
{
    if (parent_ != nullptr)
        return parent_;
    for (QWidget* window : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

MsgAnswer QtMessageBoxes::show(const MessageRequest& request)
{
    // The box opens over the window that asked, and a window manager keeps it above that window
    // even when the window is top-most. Its owner may go while it is up, and takes the box along.
    const QPointer<QMessageBox> box =
        new QMessageBox(iconFor(request.icon), request.title.isEmpty() ? QApplication::applicationName() : request.title,
                        request.text, buttonsFor(request.buttons), owner());
    box->setTextFormat(Qt::PlainText);
    if (request.defaultButton)
        box->setDefaultButton(buttonFor(*request.defaultButton));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    const int pressed = box->exec();
    if (box.isNull())
        return escapeAnswer(request.buttons);
    delete box.data();
    if (pressed == QMessageBox::Cancel || pressed == QMessageBox::Escape) {
        // A closed box answers Cancel where it has one, else its only button.
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
    }
    return answerFor(pressed);
}

} // namespace platform
