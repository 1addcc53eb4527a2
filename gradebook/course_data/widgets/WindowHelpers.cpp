/*
 * Converts layout measures to pixels, paints a window with its controls and hands a background
 * drag to the window system.
 */
#include "gradebook/course_data/widgets/WindowHelpers.h"

#include "foundation/NumberText.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <QWindow>

namespace gradebook {

int twipsToPixels(const QWidget& widget, int twips)
{
    // At 120 DPI, 18 twips are 1.5 pixels and give 2, while 6 twips are 0.5 and give 0.
    return static_cast<int>(foundation::roundHalfEven(static_cast<double>(twips) * widget.logicalDpiX() / 1440.0));
}

void setFormColors(QWidget& window)
{
    const QColor ground(249, 250, 248);
    auto paint = [&ground](QWidget& widget) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, ground);
        palette.setColor(QPalette::Button, ground);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    };
    paint(window);
    // The search is recursive, but controls added later stay unpainted.
    for (QWidget* child : window.findChildren<QWidget*>())
        paint(*child);
}

void dragForm(QWidget& window)
{
    QWidget* top = window.window();
    // The handle is null until the native window exists.
    if (QWindow* handle = top->windowHandle())
        handle->startSystemMove();
}

} // namespace gradebook
