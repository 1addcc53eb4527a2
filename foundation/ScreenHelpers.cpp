/*
 * Turns screen sizes, settings and key codes into plain answers that a window can act on. The
 * functions hold no state, so they can be called in any order and the screen is asked afresh on
 * each call. Only the scrolling speed is read from stored settings; the rest follows from the
 * arguments.
 */
#include "foundation/ScreenHelpers.h"

#include "foundation/IniFiles.h"
#include "platform/Screen.h"

namespace foundation {

namespace {

constexpr int kDefaultScrollStep = 5;
// Room beside an item's text in the drop-down list, and between the list and the screen's edge.
constexpr int kDropDownMargin = 20;

constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyMinus = 45;
constexpr int kKeyFullStop = 46;

} // namespace

int getDisplayCaps(const platform::Screen& screen, int index)
{
    switch (index) {
    case kHorizontalResolution:
        return screen.size().width();
    case kVerticalResolution:
        return screen.size().height();
    case kLogicalDpiAcross:
        return screen.logicalDpi();
    default:
        return 0;
    }
}

ScreenResolution checkScreenResolution(const platform::Screen& screen)
{
    const QSize size = screen.size();
    return {QString::number(size.height()) + QLatin1Char('X') + QString::number(size.width()),
            size.width() >= 1024 && size.height() >= 720};
}

bool isLargeFontScreen(const platform::Screen& screen)
{
    const QSize size = screen.size();
    // At this one size the DPI decides: 96 gives false, 120 gives true.
    if (size == QSize(1024, 768))
        return screen.logicalDpi() > 96;
    return size == QSize(800, 600) || size == QSize(1280, 720);
}

int loadScrollingSpeed(const QString& courseFolder)
{
    const QString section = QStringLiteral("frmRegister");
    // A value of 0 or less counts as not set and falls through: session 0 and course 8 give 8.
    if (const int session = getScreenSetting(courseFolder, section, QStringLiteral("ScrollingSpeedSession")); session > 0)
        return session;
    if (const int course = getScreenSetting(courseFolder, section, QStringLiteral("ScrollingSpeedCourse")); course > 0)
        return course;
    return kDefaultScrollStep;
}

int filterNumericKey(int keyCode, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (keyCode == kKeyFullStop && trimmed.contains(QLatin1Char('.')))
        return 0;
    // A minus anywhere in the text blocks a second one, so after "5-" the key is dropped.
    if (keyCode == kKeyMinus && trimmed.contains(QLatin1Char('-')))
        return 0;
    const bool digit = keyCode >= '0' && keyCode <= '9';
    if (digit || keyCode == kKeyFullStop || keyCode == kKeyBackspace || keyCode == kKeyTab || keyCode == kKeyMinus)
        return keyCode;
    return 0;
}

int fitDropDownWidth(int currentWidth, int widestTextWidth, int screenWidth)
{
    int wanted = widestTextWidth + kDropDownMargin;
    // Tested before the screen limit, so a list of 1100 whose items want 220 stays at 1100 even on
    // a screen of 1024.
    if (currentWidth > wanted)
        return currentWidth;
    // On a screen of 1024 the limit is 1004: a text of 200 gives 220, a text of 1100 gives 1004.
    if (screenWidth - kDropDownMargin < wanted)
        wanted = screenWidth - kDropDownMargin;
    return wanted;
}

} // namespace foundation
