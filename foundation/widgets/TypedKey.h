#pragma once

#include <QKeyEvent>

namespace foundation {

// The character code a key press types, as the key filters of the text boxes look at it:
// Backspace 8, Enter 13, Ctrl with a letter its control character (Ctrl+V is 22, so the
// clipboard keys are refused like any other control character), else the typed character.
// Keys that type nothing (arrows, Delete, Escape, function keys) and Tab, which moves the
// focus, give 0 and are never filtered.
[[nodiscard]] inline int typedKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return 0;
    default:
        break;
    }
    if ((key.modifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
        return key.key() - Qt::Key_A + 1;
    const QString text = key.text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

} // namespace foundation
