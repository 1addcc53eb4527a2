#pragma once

// What the start-up, the welcome window and the pop-up menu ask of the Settings and Preferences
// windows: the four tabs in their normal and large-font layouts. The settings windows implement
// this interface.

namespace polling {

// Process-wide flags of the settings round trip.
struct SettingsFlags {
    // Set by "Set For This Session": the settings in memory are not reloaded from Config.csv.
    bool settingsForSessionOnly = false;
    // Set by "Cancel": coming back skips the roster reload and the receiver updates.
    bool settingsCancelled = false;
    // A frequency option differs from the stored one: coming back sends it to the receiver.
    bool frequencyChanged = false;
    bool operator==(const SettingsFlags&) const = default;
};

class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;

    // Loads the four tabs (the large-font set on a large-font screen), takes the course name
    // from the welcome window and fills them from the course settings.
    virtual void loadPreferenceForms() = 0;
    // Refills the open tabs from the course settings.
    virtual void fillPreferenceForms() = 0;
    // The General tab, not modal, in the large-font layout or the normal one.
    virtual void showGeneralTab(bool largeFonts) = 0;
    // Any of the eight tab windows is visible (one never opened is not).
    [[nodiscard]] virtual bool anyTabVisible() const = 0;
};

} // namespace polling
