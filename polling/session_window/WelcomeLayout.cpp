/*
 * Holds a table of control rectangles and rewrites it for one kind of screen. The constructor
 * fills the table, rect and setRect read and replace entries by name, and compactWelcomeLayout
 * changes them through find. Several of its changes are relative to the current values, so it
 * expects the designed places and is to run once per layout. No widget is touched here.
 */
#include "polling/session_window/WelcomeLayout.h"

#include "foundation/ScreenHelpers.h"

namespace polling {

namespace WC = WelcomeControl;

WelcomeLayout::WelcomeLayout(double captionWidth, double captionHeight)
{
    // Each rectangle is given as left, top, width, height; the table in compactWelcomeLayout puts
    // height before width.
    entries_ = {
        {WC::kCourseCaption, {1140, 1380, captionWidth, captionHeight}},
        {WC::kCourseName, {165, 1740, 3450, 840}},
        {WC::kLoanArea, {3852, 108, 3492, 3492}},
        {WC::kLoanLabel, {4905, 1380, 1275, 1035}},
        {WC::kLoanFrame, {3840, 130, 3466, 3495}},
        {WC::kStartPicture, {2700, 2685, 2100, 2100}},
        {WC::kStartRing, {0, -105, 2070, 2325}},
        {WC::kSettingsPicture, {180, 3897, 3450, 3450}},
        {WC::kSettingsLabel, {870, 855, 1590, 1470}},
        {WC::kSettingsFrame, {117, 3810, 3547, 3571}},
        {WC::kResumePicture, {3903, 3897, 3450, 3450}},
        {WC::kResumeLabel, {960, 855, 1590, 1140}},
        {WC::kResumeFrame, {3840, 3811, 3536, 3570}},
    };
}

WelcomeRect WelcomeLayout::rect(const QString& control) const
{
    // The name must match exactly here, while find ignores letter case and outer blanks. An
    // unknown name gives a rectangle of zeros.
    for (const Entry& entry : entries_)
        if (entry.control == control)
            return entry.rect;
    return {};
}

void WelcomeLayout::setRect(const QString& control, const WelcomeRect& rect)
{
    // An unknown name is ignored; no entry is added.
    if (WelcomeRect* place = find(control))
        *place = rect;
}

QList<QString> WelcomeLayout::controls() const
{
    QList<QString> names;
    for (const Entry& entry : entries_)
        names << entry.control;
    return names;
}

WelcomeRect* WelcomeLayout::find(const QString& control)
{
    for (Entry& entry : entries_)
        if (entry.control.trimmed().toUpper() == control.trimmed().toUpper())
            return &entry.rect;
    return nullptr;
}

bool WelcomeLayout::compactWelcomeLayout(const platform::Screen& screen)
{
    using foundation::getDisplayCaps;
    if (getDisplayCaps(screen, foundation::kHorizontalResolution) != 1024 ||
        getDisplayCaps(screen, foundation::kVerticalResolution) != 768 ||
        getDisplayCaps(screen, foundation::kLogicalDpiAcross) <= 96)
        return false;

    // The results of find are used without a null check: the constructor enters every name used
    // here and no method removes an entry.
    WelcomeRect& caption = *find(WC::kCourseCaption);
    caption.left -= 300;
    caption.top -= 300;
    WelcomeRect& name = *find(WC::kCourseName);
    name.left = caption.left;
    // With the default caption this is 1080 + 345 + 20 = 1445.
    name.top = caption.top + caption.height + 20;
    WelcomeRect& loanLabel = *find(WC::kLoanLabel);
    loanLabel.left -= 800;
    loanLabel.top = caption.top;
    // The settings label stands inside its picture, yet takes the caption's left as it is.
    WelcomeRect& settingsLabel = *find(WC::kSettingsLabel);
    settingsLabel.left = caption.left;
    settingsLabel.top -= 300;
    windowHeight_ = kCompactWindowHeight;
    windowWidth_ = kCompactWindowWidth;

    // Left, top, height, width of the controls that move; a relative change is applied to the
    // control's own value.
    struct Place {
        const QString& control;
        double left, top, height, width;
    };
    // These are copies, so the table below works from the values as they were before the loop
    // writes. The ring, for example, goes from top -105 and width 2070 to -325 and 1695.
    const WelcomeRect ring = rect(WC::kStartRing);
    const WelcomeRect settings = rect(WC::kSettingsPicture);
    const WelcomeRect resume = rect(WC::kResumePicture);
    const WelcomeRect start = rect(WC::kStartPicture);
    const Place places[] = {
        {WC::kLoanFrame, 2861, 82.76, 1920.025, 2647.066},
        {WC::kLoanArea, 2861, 82.76, 1920.025, 2647.066},
        {WC::kSettingsFrame, 112.641, 2102.096, 1700, 2647.066},
        {WC::kResumeFrame, 2861, 2102.372, 1950.025, 2647.066},
        {WC::kStartRing, ring.left, ring.top - 220, ring.height, ring.width - 375},
        {WC::kSettingsPicture, 135.641, 2120.096, settings.height - 50, settings.width},
        {WC::kResumePicture, 2900, 2120.096, resume.height - 50, resume.width},
        {WC::kStartPicture, 1993.747, 1456.571, start.height, start.width},
    };
    for (const Place& place : places)
        *find(place.control) = WelcomeRect{place.left, place.top, place.width, place.height};

    // The course name would now lie under the start picture, hidden: it keeps to the left of
    // the picture, from the settings frame's left edge on.
    WelcomeRect& courseName = *find(WC::kCourseName);
    const WelcomeRect startPicture = rect(WC::kStartPicture);
    courseName.left = rect(WC::kSettingsFrame).left;
    // 1993.747 - 60 - 112.641 leaves 1821.106 twips. Both places are read after the loop, since
    // they are the compact ones.
    courseName.width = startPicture.left - kCourseNameGap - courseName.left;
    compact_ = true;
    return true;
}

} // namespace polling
