#pragma once

#include "polling/model/TwipsRect.h"

#include <QRect>
#include <QString>

// The command bar's two layouts and its clock area as plain data in twips, so that the window
// only converts them to pixels at the edge. The bar has no window-system frame: its outer size
// is its client size, and the white background's grey edge is the edge the user sees.

namespace polling {

enum class BarSize { Small, Large };

// COMMANDBARSIZE: "SMALL" in any letter case, with blanks around it, is the small bar; any other
// value, the empty text included, the large one.
[[nodiscard]] BarSize commandBarSize(const QString& setting);

// A position on the screen in twips.
struct TwipsPoint {
    int left = 0;
    int top = 0;
    bool operator==(const TwipsPoint&) const = default;
};

// The clock and count labels size themselves to their texts; the window measures them in the
// clock's font and hands the sizes in.
struct ClockLabelSizes {
    int timerWidth = 0;
    int timerHeight = 0;
    int countWidth = 0;
    int countHeight = 0;
    bool operator==(const ClockLabelSizes&) const = default;
};

// Every element of the bar (outer size, shapes, round buttons, labels) with the font sizes the
// layouts give them.
struct CommandBarGeometry {
    int width = 0;
    int height = 0;
    TwipsRect background;   // shpBackground
    TwipsRect grayBar;      // shpGrayBar
    TwipsRect start;        // cmdStart
    TwipsRect display;      // cmdDisplay
    TwipsRect loan;         // cmdLoan
    TwipsRect quit;         // CmdQuit
    TwipsRect minimise;     // cmdMin
    TwipsRect addTime;      // cmdAddTime
    TwipsRect subtractTime; // cmdSubtractTime
    TwipsRect timer;        // lblTimer
    TwipsRect count;        // lblCount
    double buttonFontSize = 8.25; // cmdStart and cmdDisplay
    double loanFontSize = 8.25;
    double quitFontSize = 6;
    double minimiseFontSize = 8.25;
    double clockFontSize = 21.75; // lblTimer and lblCount
    bool clockVisible = false;       // lblTimer and lblCount
    bool timeButtonsVisible = false; // cmdAddTime and cmdSubtractTime
    bool operator==(const CommandBarGeometry&) const = default;
};

// The bar as it is built, before its first layout.
[[nodiscard]] CommandBarGeometry designGeometry();
// The SMALL layout (ShrinkForm) and the LARGE one (GrowForm). Each keeps what it does not set
// from the bar as it was: the clock labels' places, the visibility that GrowForm leaves alone.
[[nodiscard]] CommandBarGeometry shrinkFormGeometry(const CommandBarGeometry& before);
[[nodiscard]] CommandBarGeometry growFormGeometry(const CommandBarGeometry& before);
// ShowClock: the bar taller by the course's size, the clock and count shown beside each other,
// the +/- buttons while a countdown runs. The minimise button's top is set, not moved, so a
// second ShowClock without a layout in between leaves it on the bar.
[[nodiscard]] CommandBarGeometry showClockGeometry(const CommandBarGeometry& before, BarSize size,
                                                   const ClockLabelSizes& labels, bool countdownRuns);
// HideClock: the clock, count and +/- buttons hidden; the bar keeps its height until the next
// layout.
[[nodiscard]] CommandBarGeometry hideClockGeometry(const CommandBarGeometry& before);

// The bar laid out in its size, with the clock shown or not.
[[nodiscard]] CommandBarGeometry commandBarGeometry(BarSize size, bool clockShown, const ClockLabelSizes& labels,
                                                    bool countdownRuns);

// KeepBarOnScreen: the bar's top-left corner pulled back onto a screen whose mode text
// (height "X" width) is modeText; a negative top or left becomes 0.
[[nodiscard]] TwipsPoint keepBarOnScreen(const QString& modeText, TwipsPoint barPosition);

// The bar's top-left corner moved as little as keeps the whole bar (`bar`, its outer frame in
// twips) on `available`, the part of the screen that windows may take, in pixels at `logicalDpi`.
[[nodiscard]] TwipsPoint keepBarWhole(const TwipsRect& bar, const QRect& available, int logicalDpi);

// Where the pop-up menu's top-left corner goes: 10 twips right of and below the LOAN/REGISTER
// button's lower-right corner.
[[nodiscard]] TwipsPoint menuPosition(TwipsPoint barPosition, const TwipsRect& loanButton);

} // namespace polling
