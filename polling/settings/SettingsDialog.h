#pragma once

#include "polling/settings/SettingsTab.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace foundation {
class ParameterTable;
}
namespace platform {
class MessageBoxes;
}

namespace polling {

class CourseConfig;
struct PollState;
struct SettingsFlags;

// The Settings And Preferences dialog without its windows: the four tab models filled from the
// course settings and read back into them, the three closing buttons with the flags they leave
// for the command bar and the welcome window, the switch between tabs, and the refusal of
// frequency and instructor-remote changes while a class runs. The windows reach it through
// the closing and tab buttons; it reaches them, and the program around it, through hooks.
class SettingsDialog {
public:
    static inline const QString kFrequencyLockedText =
        QStringLiteral("You cannot change frequency codes while a session is active. To change frequency codes, "
                       "restart Zantavox and select your Settings and Preferences from the main menu.");
    static inline const QString kInstructorRemoteLockedText =
        QStringLiteral("You cannot change Instructor Remote while a session is active. To change Instructor "
                       "Remote, restart Zantavox and select your Settings and Preferences from the main menu.");
    static inline const QString kLockedTitle = QStringLiteral("Error");
    // A Set For Course whose file could not be written: the reason (with the file), then this.
    static inline const QString kNotStoredText =
        QStringLiteral("The settings were not stored and nothing was changed. The course's settings file is as it was.");
    static inline const QString kNotStoredTitle = QStringLiteral("Settings And Preferences");

    // The frame's row of tab buttons, left to right.
    static constexpr std::array<SettingsTabId, 4> kTabOrder{SettingsTabId::General, SettingsTabId::RegistrationAndExport,
                                                            SettingsTabId::PollingSession, SettingsTabId::Scoring};

    struct Tabs {
        SettingsTabModel& general;
        SettingsTabModel& registrationAndExport;
        SettingsTabModel& pollingSession;
        SettingsTabModel& scoring;
        // The General tab's frequency rows and instructor remote.
        SessionLockedControls& sessionLocked;
    };
    struct Services {
        CourseConfig& course;
        // The command bar's public members: the frequencies in use, the class running, the
        // start-up loop's wait.
        PollState& bar;
        SettingsFlags& flags;
        foundation::ParameterTable& parameters;
        platform::MessageBoxes& boxes;
    };
    struct Hooks {
        // ApplySettingsAndShowCommandBar: every closing button ends with it.
        std::function<void()> applySettingsAndShowCommandBar;
        // The welcome window's course label, which names the course at every opening.
        std::function<QString()> welcomeCourseName;
        // The course follows a host course: the question box is stored as off.
        std::function<bool()> satelliteMode;
        // RosterMessageShown := false (the Registration and Export tab's Set buttons).
        std::function<void()> clearRosterMessageShown;
    };
    // What the dialog asks of its windows; the windows' host sets it.
    struct View {
        // Shows the tab's window of the layout, modeless.
        std::function<void(SettingsTabId, SettingsLayout)> showTab;
        std::function<void(SettingsTabId, SettingsLayout)> hideTab;
        // The models were filled: the bodies show them again.
        std::function<void()> refreshTabs;
    };

    SettingsDialog(Services services, Tabs tabs, Hooks hooks);
    Q_DISABLE_COPY_MOVE(SettingsDialog)

    void setView(View view) { view_ = std::move(view); }

    // The window of a tab in a layout: its objectName and its help topic's key.
    [[nodiscard]] static QString windowName(SettingsTabId tab, SettingsLayout layout);
    // The tab windows of a layout in the order they are loaded.
    [[nodiscard]] static std::array<SettingsTabId, 4> loadOrder(SettingsLayout layout);

    // LoadPreferenceForms after the windows of the layout are loaded: the layout serves the
    // whole dialog until the next opening; the course takes the welcome window's name; the
    // tabs are filled.
    void loadPreferenceForms(SettingsLayout layout);
    // The layout chosen at the last opening (the normal one before any).
    [[nodiscard]] SettingsLayout layout() const { return layout_; }

    // FillPreferenceForms: General, Polling Session, Registration and Export, Scoring.
    void fillPreferenceForms();
    // ReadPreferenceForms into the given record and bar: CheckSessionLockedSettings, then
    // General, Polling Session, Scoring, Registration and Export; typed texts are made safe
    // for the settings file.
    void readPreferenceForms(CourseSettings& settings, PollState& bar);
    // Refuses changed frequency letters, then a changed instructor remote, while a class runs.
    void checkSessionLockedSettings();

    // The buttons of the tab window `from`. Set For Course returns false when the settings
    // file could not be written: the message was shown and the dialog stays open.
    bool setForCourse(SettingsTabId from);
    void setForSession(SettingsTabId from);
    void cancel(SettingsTabId from);
    void switchTab(SettingsTabId from, SettingsTabId to);

    // Free text typed into a tab, as it may be stored: `"` becomes `'`, control characters
    // (CR and LF among them) blanks.
    [[nodiscard]] static QString storableText(const QString& text);

private:
    [[nodiscard]] SettingsReadContext readContext() const;
    void hide(SettingsTabId tab);
    void handBack();

    Services s_;
    Tabs tabs_;
    Hooks hooks_;
    View view_;
    SettingsLayout layout_ = SettingsLayout::Normal;
};

} // namespace polling
