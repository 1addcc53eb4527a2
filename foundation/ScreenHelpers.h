#pragma once

#include <QString>

namespace platform {
class Screen;
}

namespace foundation {

// The screen capabilities the windows ask for, by their device-capability numbers.
inline constexpr int kHorizontalResolution = 8;
inline constexpr int kVerticalResolution = 10;
inline constexpr int kLogicalDpiAcross = 88;

// The capability of that number: the width or height in pixels, or the logical DPI across;
// any other number gives 0, as the device gives for a capability it does not have.
[[nodiscard]] int getDisplayCaps(const platform::Screen& screen, int index);

// The display mode as the command bar compares it, height "X" width ("768X1024"), and
// whether the screen is large enough for the windows: at least 1024 wide and 720 high.
struct ScreenResolution {
    QString modeText;
    bool largeEnough = false;

    bool operator==(const ScreenResolution&) const = default;
};
[[nodiscard]] ScreenResolution checkScreenResolution(const platform::Screen& screen);

// True where the windows open their 120-DPI layouts: exactly 1024 by 768 above 96 DPI, and
// exactly 800 by 600 or 1280 by 720 at any DPI.
[[nodiscard]] bool isLargeFontScreen(const platform::Screen& screen);

// How many twips the roll-call rows move per step: the session's speed from SCREENMASTER.INI
// when above 0, else the course's, else 5.
[[nodiscard]] int loadScrollingSpeed(const QString& courseFolder);

// The key a numeric text box keeps (its character code), or 0 to drop it: digits, one ".",
// one "-", Backspace and Tab. The text is the box's whole current text; where the minus
// goes and what is selected are not looked at.
[[nodiscard]] int filterNumericKey(int keyCode, const QString& text);

// The drop-down width that fits the widest item: the item's text width plus 20, but no
// wider than the screen less 20. A list already wider than that keeps its width.
[[nodiscard]] int fitDropDownWidth(int currentWidth, int widestTextWidth, int screenWidth);

} // namespace foundation
