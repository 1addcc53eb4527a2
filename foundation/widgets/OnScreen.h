#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {
class Screen;
}

namespace foundation {

// The polling program's command bar, which stays on top of everything: a window opened beside
// it must not stand under it.
inline constexpr const char* kCommandBarName = "frmCommand";

// The outer rectangle (frame included) of the program's shown top-level window of that name,
// or an empty one when no such window is shown.
[[nodiscard]] QRect shownWindowFrame(const QString& objectName);

// `outer`, a window's outer rectangle worked out from another window's place, kept whole on the
// screen's available area and clear of the shown command bar (keepWholeAndClear). `window` is
// the window being placed: the bar keeps clear of nothing.
[[nodiscard]] QRect wholeOnScreen(const QRect& outer, const platform::Screen& screen, const QWidget* window);

// Moves the top-level window so that its outer top-left corner stands at `topLeft`, or as near
// as wholeOnScreen allows. Its outer size is its size with the frame the window manager gave
// it, once known.
void moveWholeOnScreen(QWidget& window, QPoint topLeft, const platform::Screen& screen);

} // namespace foundation
