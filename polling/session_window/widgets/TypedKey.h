#pragma once

#include <QKeyEvent>

namespace polling {

// The character code a key press types, as the key filters of the text boxes look at it:
// Backspace 8, Enter 13, else the typed character. Keys that type nothing (arrows, Delete)
// and Tab, which moves the focus, give 0 and are never filtered.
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
        return 0;
    default:
        return key.text().isEmpty() ? 0 : key.text().at(0).unicode();
    }
}

} // namespace polling
