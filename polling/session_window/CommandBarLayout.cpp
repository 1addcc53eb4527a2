/*
 * Works out where the parts of the command bar sit, in twips, through functions that take a
 * geometry by reference and return a changed copy, so no state is kept between calls.
 * commandBarGeometry starts from designGeometry, runs the small or the large layout on it and,
 * when the clock is wanted, showClockGeometry last, because that step builds on the width and the
 * strip the layout left. Two further functions correct the bar's position, one by fixed limits and
 * one by the screen's free area, and menuPosition derives the menu's corner from the bar and its
 * button.
 */
#include "polling/session_window/CommandBarLayout.h"

#include "foundation/Text.h"
#include "foundation/WindowPlacement.h"
#include "platform/Screen.h"

#include <algorithm>

namespace polling {

namespace {

// The short heights of the two sizes and their heights with the clock shown.
constexpr int kSmallHeight = 435;
// The large heights are twice the small ones, 870 for 435 and 1830 for 915; a change to one size
// should keep the other in step.
constexpr int kLargeHeight = 870;
constexpr int kSmallClockHeight = 915;
constexpr int kLargeClockHeight = 1830;

// The exit and minimise buttons and the grey strip are first pulled here by both layouts.
constexpr int kRightColumnLeft = 2710;

// How far the bar may move on a 1024 x 768 screen and on any other.
constexpr int kSmallScreenMaxTop = 9645;
constexpr int kSmallScreenMaxLeft = 9240;
constexpr int kMaxTop = 13335;
constexpr int kMaxLeft = 13050;

constexpr int kMenuGap = 10;

// The grey strip at the background's right end, over the whole client height.
void stripToBackgroundEnd(CommandBarGeometry& g)
{
    // Reads background.width, grayBar.width and height, so all three must have their final values
    // before the call. A 5840 wide background with a 360 wide strip puts the strip at 5480.
    g.grayBar.left = g.background.width - g.grayBar.width;
    g.grayBar.top = 0;
    g.grayBar.height = g.height;
}

int centredOnStrip(const CommandBarGeometry& g)
{
    // Uses the exit button's width for any button centred here, which holds for the minimise
    // button only while both are equally wide. With the strip at 5480, 360 wide, and a 260 wide
    // button the result is 5480 + 180 - 130 = 5530.
    return g.grayBar.left + g.grayBar.width / 2 - g.quit.width / 2;
}

} // namespace

BarSize commandBarSize(const QString& setting)
{
    return foundation::compareKey(setting) == u"SMALL" ? BarSize::Small : BarSize::Large;
}

CommandBarGeometry designGeometry()
{
    // Visibility and font sizes are not set here and keep the struct's defaults, so the bar starts
    // with its clock and +/- buttons hidden.
    CommandBarGeometry g;
    g.width = 4680;
    g.height = kSmallHeight;
    g.background = {0, 0, 4680, kSmallHeight};
    g.grayBar = {4440, 0, 180, kSmallHeight};
    g.start = {120, 90, 975, 255};
    g.display = {1200, 90, 1215, 255};
    g.loan = {2520, 90, 1815, 255};
    g.quit = {4440, 60, 130, 130};
    g.minimise = {4440, 240, 135, 135};
    // The +/- buttons with the size their first looks give them.
    g.addTime = {0, 435, 200, 200};
    g.subtractTime = {0, 645, 200, 200};
    // The clock label has no size until showClockGeometry fills in the measured one.
    g.timer = {405, 360, 0, 0};
    g.count = {1560, 360, 975, 495};
    return g;
}

CommandBarGeometry shrinkFormGeometry(const CommandBarGeometry& before)
{
    CommandBarGeometry g = before;
    // The background is stretched while the bar is still 4680 wide, before its width is cut
    // by 1800, so it reaches past the small bar's right edge.
    g.width = 4680;
    g.height = kSmallHeight;
    g.buttonFontSize = 8.25;
    g.start = {120, g.start.top, 975, 255};
    g.display = {1200, g.display.top, 1215, 255};
    // Set afresh on each call, so that the 20 twips taken off further down do not add up when the
    // layout runs again. The button ends at left 2500 with width 185.
    g.loan = {2520, g.loan.top, 1815, 255};
    g.background = {0, 0, g.width, g.height};
    g.grayBar.width = 180;
    g.quit.width = g.quit.height = 130;
    g.minimise.width = g.minimise.height = 130;
    // Gives the strip its top and height; the left edge computed here, 4680 - 180 = 4500, is
    // replaced by kRightColumnLeft below.
    stripToBackgroundEnd(g);
    g.clockVisible = false;
    g.timeButtonsVisible = false;
    g.loan.width = 185;
    g.loan.left -= 20;
    g.loanFontSize = 8.5;
    g.minimiseFontSize = 8.5;
    g.minimise.top = 280;
    g.quit.left = g.minimise.left = g.grayBar.left = kRightColumnLeft;
    // Leaves 4680 - 1800 = 2880 as the outer width. It has to come after the background is set,
    // which keeps the full 4680.
    g.width -= 1800;
    g.addTime.top = 435;
    g.subtractTime.top = 645;
    g.start.top = g.display.top = g.loan.top = 90;
    g.quitFontSize = 6;
    return g;
}

CommandBarGeometry growFormGeometry(const CommandBarGeometry& before)
{
    CommandBarGeometry g = before;
    g.buttonFontSize = 16;
    g.start.width = 1950;
    g.start.height = 510;
    g.display = {2400, g.display.top, 2430, 510};
    g.width = 9360;
    g.height = kLargeHeight;
    g.grayBar.width = 360;
    g.quit.width = g.quit.height = 260;
    g.quitFontSize = 16;
    g.loanFontSize = 16;
    g.loan = {5040, g.loan.top, 370, 510};
    // The minimise button copies the exit button's size, so the exit button must be sized first.
    g.minimise.width = g.quit.width;
    g.minimise.height = g.quit.height;
    g.minimiseFontSize = 16;
    g.minimise.top = 480;
    g.quit.left = g.minimise.left = g.grayBar.left = kRightColumnLeft;
    // The final width, 5040 + 800 = 5840, follows from the LOAN button's left edge; the background
    // and the strip are derived from it next, so it must be settled before them.
    g.width = g.loan.left + 800;
    g.background = {0, 0, g.width, g.height};
    stripToBackgroundEnd(g);
    // Replaces the provisional left edge, now that the strip has its place at the background's
    // end.
    g.quit.left = centredOnStrip(g);
    g.minimise.left = centredOnStrip(g);
    g.start.top = g.display.top = g.loan.top = 180;
    g.addTime.top = 1500;
    g.subtractTime.top = 1000;
    return g;
}

CommandBarGeometry showClockGeometry(const CommandBarGeometry& before, BarSize size, const ClockLabelSizes& labels,
                                     bool countdownRuns)
{
    // Needs a geometry that has been through a layout: the width is taken as it stands.
    CommandBarGeometry g = before;
    g.height = size == BarSize::Small ? kSmallClockHeight : kLargeClockHeight;
    // On the small bar this cuts the background from 4680 to the outer width of 2880, so the strip
    // moves from 2710 to 2880 - 180 = 2700 below.
    g.background = {0, 0, g.width, g.height};
    g.clockVisible = true;
    if (size == BarSize::Small) {
        g.clockFontSize = 22;
        g.timer = {405, 360, labels.timerWidth, labels.timerHeight};
        // The count follows the measured clock text: a timer 900 wide puts it at 405 + 900 + 500 =
        // 1805. The timer must therefore be set first.
        g.count = {g.timer.left + g.timer.width + 500, g.timer.top, labels.countWidth, labels.countHeight};
        // 360 + 350 = 710, which with a height of 130 ends at 840, inside the 915 high bar.
        g.minimise.top = g.timer.top + 350;
    } else {
        g.clockFontSize = 44;
        g.timer = {350, 760, labels.timerWidth, labels.timerHeight};
        g.count = {g.timer.left + g.timer.width + 1200, g.timer.top, labels.countWidth, labels.countHeight};
        g.minimise.top = 1480;
    }
    g.timeButtonsVisible = countdownRuns;
    // Runs again because the height, and on the small bar the background's width, have changed
    // since the layout.
    stripToBackgroundEnd(g);
    return g;
}

CommandBarGeometry hideClockGeometry(const CommandBarGeometry& before)
{
    CommandBarGeometry g = before;
    g.clockVisible = false;
    g.timeButtonsVisible = false;
    return g;
}

CommandBarGeometry commandBarGeometry(BarSize size, bool clockShown, const ClockLabelSizes& labels, bool countdownRuns)
{
    // Both layouts start from the design geometry, so switching sizes leaves nothing behind from
    // the size shown before.
    const CommandBarGeometry laidOut = size == BarSize::Small ? shrinkFormGeometry(designGeometry())
                                                              : growFormGeometry(designGeometry());
    return clockShown ? showClockGeometry(laidOut, size, labels, countdownRuns) : laidOut;
}

TwipsPoint keepBarOnScreen(const QString& modeText, TwipsPoint barPosition)
{
    // The mode text has the height first, so this is the 1024 wide screen.
    const bool smallScreen = foundation::compareKey(modeText) == u"768X1024";
    TwipsPoint p = barPosition;
    // The upper limits and then 0 bound each coordinate separately: on the small screen top 20000
    // and left -50 become 9645 and 0.
    p.top = std::min(p.top, smallScreen ? kSmallScreenMaxTop : kMaxTop);
    p.left = std::min(p.left, smallScreen ? kSmallScreenMaxLeft : kMaxLeft);
    p.top = std::max(p.top, 0);
    p.left = std::max(p.left, 0);
    return p;
}

TwipsPoint keepBarWhole(const TwipsRect& bar, const QRect& available, int logicalDpi)
{
    const auto twips = [logicalDpi](int pixels) { return platform::pixelsToTwips(pixels, logicalDpi); };
    // Built from left, top, width and height because QRect's right() and bottom() lie one unit
    // short of the true edge, which would no longer be one pixel after scaling. At 96 dpi a width
    // of 1920 pixels becomes 28800 twips.
    const QRect area(twips(available.left()), twips(available.top()), twips(available.width()), twips(available.height()));
    const QRect whole = foundation::keepWholeAndClear(QRect(bar.left, bar.top, bar.width, bar.height), area);
    return {whole.left(), whole.top()};
}

TwipsPoint menuPosition(TwipsPoint barPosition, const TwipsRect& loanButton)
{
    // The button's place is relative to the bar, so the bar's screen position is added. With the
    // small bar at 0, 0 and its button at 2500, 90 sized 185 by 255, the menu opens at left 2695,
    // top 355.
    return {loanButton.left + barPosition.left + loanButton.width + kMenuGap,
            loanButton.top + barPosition.top + loanButton.height + kMenuGap};
}

} // namespace polling
