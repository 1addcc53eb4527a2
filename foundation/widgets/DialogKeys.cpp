/*
 * Catches key presses through an event filter on the whole application and turns plain Enter and
 * Escape into button clicks. The filter narrows each event by type, modifiers and window, then
 * picks a button; true ends the key there, false lets it travel on. It needs an application object
 * when it is built, or no filter is installed.
 */
#include "foundation/widgets/DialogKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace foundation {

namespace {

bool isButton(const QWidget* widget)
{
    // A checkable button does not count, so Enter on a focused check box falls through to the
    // accepting button.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->isCheckable();
    return widget != nullptr && widget->metaObject()->indexOfSlot("click()") >= 0;
}

// A box that types a new line for Enter.
bool takesEnter(const QWidget* widget)
{
    // A read-only box types nothing, so Enter in it may still accept.
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}

} // namespace

DialogKeys::DialogKeys(QWidget& window, Buttons buttons)
    : QObject(&window), window_(&window), accept_(buttons.accept), cancel_(buttons.cancel)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

DialogKeys::~DialogKeys()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool DialogKeys::pressable(QWidget* button) const
{
    return button != nullptr && window_ && button->isEnabled() && button->isVisibleTo(window_);
}

bool DialogKeys::press(QWidget* button)
{
    if (button == nullptr || !button->isEnabled() || !button->isVisible())
        return false;
    if (auto* plain = qobject_cast<QAbstractButton*>(button)) {
        plain->click();
        return true;
    }
    // False when the widget has no click() slot, so the key goes on.
    return QMetaObject::invokeMethod(button, "click", Qt::DirectConnection);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter keeps its Shift
    // and passes through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // isAncestorOf() stops at window borders, which keeps a child dialog's keys out.
    if (!target || !window_ || (target != window_ && !window_->isAncestorOf(target)))
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        return pressable(cancel_) && press(cancel_);
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = window_->focusWidget();
        if (takesEnter(focus))
            return false;
        if (isButton(focus) && pressable(focus))
            return press(focus);
        return pressable(accept_) && press(accept_);
    }
    default:
        return false;
    }
}

DialogKeys* installDialogKeys(QWidget& window, DialogKeys::Buttons buttons)
{
    return new DialogKeys(window, buttons);
}

void tabLeavesBox(QWidget& box)
{
    // The two classes share no base with this setter; another kind of widget stays unchanged.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&box))
        plain->setTabChangesFocus(true);
    else if (auto* rich = qobject_cast<QTextEdit*>(&box))
        rich->setTabChangesFocus(true);
}

} // namespace foundation
