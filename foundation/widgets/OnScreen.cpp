#include "foundation/widgets/OnScreen.h"

#include "foundation/WindowPlacement.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace foundation {

QRect shownWindowFrame(const QString& objectName)
{
    // The bar is a top-level window of this process whoever built the window asking: looked up by
    // its name, it needs no path through every service that opens a window beside it.
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == objectName)
            return window->frameGeometry();
    return {};
}

QRect wholeOnScreen(const QRect& outer, const platform::Screen& screen, const QWidget* window)
{
    const QString barName = QString::fromLatin1(kCommandBarName);
    const QRect bar = window && window->objectName() == barName ? QRect() : shownWindowFrame(barName);
    return keepWholeAndClear(outer, screen.availableArea(), bar);
}

void moveWholeOnScreen(QWidget& window, QPoint topLeft, const platform::Screen& screen)
{
    // Before its first showing a window's frame is not known yet: it counts as none. (The widget's
    // own frame geometry is then a pixel short on the right and at the bottom.)
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QRect outer(topLeft, window.size().grownBy(frame));
    window.move(wholeOnScreen(outer, screen, &window).topLeft());
}

} // namespace foundation
