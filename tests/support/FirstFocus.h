#pragma once

#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The keyboard of a window that has just opened: which box has it, and where typed keys go.
namespace testsupport {

// The text a box shows as selected, an editable combo box's too.
inline QString selectedText(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->selectedText();
    if (const auto* combo = qobject_cast<const QComboBox*>(box); combo && combo->lineEdit())
        return combo->lineEdit()->selectedText();
    return {};
}

// Shows the window as the programs do and lets the window system activate it. Which box has the
// keyboard must not hang on the activation: the window names it as its focus widget before it
// shows. Returns the widget that has the keyboard once the window is active.
inline QWidget* showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!waitForExposed(window) || !waitFor([&] { return QApplication::activeWindow() == &window; }))
        return nullptr;
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// Types the text into the active window as the window system delivers keys: to whichever
// control has the keyboard.
inline void typeIntoWindow(QWidget& window, const QString& text)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr)
        return;
    for (const QChar c : text)
        QTest::keyClick(handle, c.toLatin1());
    QCoreApplication::processEvents();
}

} // namespace testsupport
