#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace foundation {

class BalloonToolTip;

// Keeps the window above the others (a stays-on-top hint; a Wayland compositor may ignore it)
// and raises it when it is shown. A window already on the screen stays shown and where it is.
// True once the hint is set.
bool setTopMost(QWidget& window);

// Lets the user move a window without a title bar by dragging it while the left button is held:
// the window follows the mouse until the button is let go (a Wayland compositor moves it
// itself). Called from the mouse-press handler of the window's background, labels and pictures.
void dragForm(QWidget& window);
// dragForm, then setTopMost of the same window.
void dragFormTopMost(QWidget& window);

// Makes the window translucent: 0 is fully transparent, 255 opaque (and still translucent as
// far as windowTranslucency() tells). An alpha outside 0 to 255 shows the error and changes
// nothing.
void setWindowTranslucency(QWidget& window, int alpha, platform::MessageBoxes& boxes);
// The alpha last set on the window, or nothing when it was never made translucent.
[[nodiscard]] std::optional<int> windowTranslucency(const QWidget& window);

// Sets the tip up in the house style (a balloon, white with dark blue text, shown for 31
// seconds) and attaches it to the control.
void setUpBalloonTip(BalloonToolTip& tip, QWidget& control, const QString& text, const QString& title, int icon);

// Widens a combo box's drop-down list so that its widest item fits, never wider than the screen
// less 20 pixels. False when the widget is no combo box or has no items.
bool fitComboDropDown(QWidget* widget, const platform::Screen& screen);

// Selects the whole text, so that typing replaces the value.
void selectAllText(QLineEdit& box);

// Makes the box the one that has the keyboard when its window opens, its whole text selected (an
// editable combo box's text too), so that typing goes into it and replaces a default. Called
// before the window is shown: the window keeps the box as its focus widget and hands it the focus
// whenever the window manager activates it, whatever other window was active before.
void setFirstFocus(QWidget& box);

} // namespace foundation
