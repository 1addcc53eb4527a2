#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

// Mouse and keyboard input for window tests, sent to a widget as the window system delivers it.
namespace testsupport {

// Whether the click first hands the focus to a control that takes it on a click. The window
// system does so before the press, but an event sent by hand does not carry it; a window whose
// checks run on focus changes needs it.
enum class ClickFocus { Untouched, ByPolicy };

// Where the click lands: the middle of the widget's whole rectangle, or the middle of what it
// draws (an option's circle and caption, not the room its layout gives it).
enum class ClickAt { Middle, DrawnPart };

struct ClickOptions {
    ClickFocus focus = ClickFocus::Untouched;
    ClickAt at = ClickAt::Middle;
};

// A left press and release.
inline void click(QWidget* widget, ClickOptions options = {})
{
    ASSERT_NE(widget, nullptr);
    if (options.focus == ClickFocus::ByPolicy && (widget->focusPolicy() & Qt::ClickFocus))
        widget->setFocus(Qt::MouseFocusReason);
    const QPointF at = options.at == ClickAt::DrawnPart
                           ? QPointF(std::min(widget->width(), widget->sizeHint().width()) / 2.0,
                                     widget->height() / 2.0)
                           : QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A key pressed and released on the widget. Returns whether the widget took the press.
inline bool pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
    return press.isAccepted();
}

} // namespace testsupport
