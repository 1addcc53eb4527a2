/*
 * Restores and saves the restore window's place in the course folder's screen settings.
 */
#include "polling/session_window/MinimisedBar.h"

#include "foundation/IniFiles.h"

namespace polling {

namespace {
// Reading and saving share this section name; changing it would lose places already saved.
const QString kSection = QStringLiteral("frmCommandMinimize");
const QString kTopKey = QStringLiteral("Top");
const QString kLeftKey = QStringLiteral("Left");
} // namespace

TwipsPoint MinimisedBar::activatePosition(TwipsPoint current) const
{
    TwipsPoint p = current;
    // The coordinates are judged separately: a saved Top of 300 with Left 0 moves only the top.
    if (const int top = foundation::getScreenSetting(courseFolder_, kSection, kTopKey); top > 0)
        p.top = top;
    if (const int left = foundation::getScreenSetting(courseFolder_, kSection, kLeftKey); left > 0)
        p.left = left;
    return p;
}

void MinimisedBar::savePosition(const TwipsFrame& frame) const
{
    foundation::saveFormPosition(courseFolder_, kSection, float(frame.height), float(frame.width), float(frame.top),
                                 float(frame.left));
}

} // namespace polling
