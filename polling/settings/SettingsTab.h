#pragma once

// What the Settings And Preferences frame asks of each of its four tabs. A tab is a plain model
// (the state of its controls, with the tab's own rules run whenever an option is selected, by a
// click or by a fill) and a body widget over it in either layout. The frame owns the models for
// the whole run; one layout, chosen when the dialog opens, serves the whole dialog.

#include <QString>

namespace polling {

struct CourseSettings;
struct PollState;

// In the order of the frame's row of tab buttons.
enum class SettingsTabId { General, RegistrationAndExport, PollingSession, Scoring };

enum class SettingsLayout { Normal, LargeFonts };

// What a read-back needs beyond the controls.
struct SettingsReadContext {
    // The course follows a host course: the question box is stored as off.
    bool satelliteMode = false;
};

class SettingsTabModel {
public:
    virtual ~SettingsTabModel() = default;
    // Puts the tab's settings into its controls, selecting options as a click would.
    virtual void fill(const CourseSettings& settings) = 0;
    // Takes the controls back into the settings. The General tab also sets the two frequency
    // indexes of the bar.
    virtual void readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext& context) const = 0;
};

// The controls of the General tab that may not change while a class runs.
class SessionLockedControls {
public:
    virtual ~SessionLockedControls() = default;
    // The index each frequency row reads back as: 0 to 3 for a selected letter; with none
    // selected 4 when the stored letter is E, else 0.
    [[nodiscard]] virtual int frequency1Index() const = 0;
    [[nodiscard]] virtual int frequency2Index() const = 0;
    // Selects the letters in use again (4 leaves the row with no letter selected). Runs the
    // tab's rules as a click would.
    virtual void restoreFrequencies(int frequency1, int frequency2) = 0;
    [[nodiscard]] virtual QString instructorRemoteText() const = 0;
    virtual void setInstructorRemoteText(const QString& text) = 0;
};

} // namespace polling
