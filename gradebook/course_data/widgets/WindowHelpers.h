#pragma once

class QWidget;

namespace gradebook {

// Window sizes and places are given in twips (1/1440 inch): pixels = round(twips * dpi / 1440)
// at the widget's logical DPI.
[[nodiscard]] int twipsToPixels(const QWidget& widget, int twips);

// Paints the window and every control on it in the gradebook's ground colour RGB(249, 250, 248).
void setFormColors(QWidget& window);

// Lets the user move a window without a title bar by dragging its background: call it from
// the window's mouse-press handler.
void dragForm(QWidget& window);

} // namespace gradebook
