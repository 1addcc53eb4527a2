#pragma once

#include "polling/session_records/CourseConfig.h"

#include <QString>

#include <functional>

namespace foundation {
struct SatelliteState;
class WebServiceClient;
} // namespace foundation
namespace platform {
class MessageBoxes;
}

namespace polling {

class CourseList;

// How the course list shows its Join a Host Course button.
struct JoinButtonState {
    bool visible = false;
    bool enabled = false;
    bool operator==(const JoinButtonState&) const = default;
};

// The course list's side of joining a host course: when its Join a Host Course button shows
// and works, and what its click does to the selected local course before the join window
// opens and after it closes.
class HostCourseJoinRules {
public:
    struct Services {
        platform::MessageBoxes& boxes;
        foundation::SatelliteState& satellite;
        // The web-voting settings file: its presence and its [RemoteBase] switch.
        foundation::WebServiceClient& client;
        // Where the web link is looked for: the button works only with it.
        QString programFolder;
        // For the default settings of a course that has none yet.
        CourseSettingsEnvironment courseEnvironment;
    };
    struct Hooks {
        // frmOrbelaLink, modal, for the selected course: true after a join, false after Cancel.
        std::function<bool()> showJoinWindow;
    };

    HostCourseJoinRules(Services services, Hooks hooks);

    // After every fill of the list: shown only when the settings file offers satellite
    // classrooms, enabled only when the file and the web link are both there.
    [[nodiscard]] JoinButtonState joinButtonState() const;
    // The button's click: the selected course gets its folders and, when it has none, its
    // default settings file; then the join window decides. A join opens the course as a
    // satellite of the host course; Cancel leaves the list up with satellite mode off.
    void join(CourseList& list);

    static inline const QString kNoSelectionTitle = QStringLiteral("Zantavox");
    static inline const QString kNoSettingsText =
        QStringLiteral("Please set your Settings and Preferences for this course and then try again");
    static inline const QString kNoSettingsTitle = QStringLiteral("Nimbuvo");
    static inline const QString kRemoteSection = QStringLiteral("RemoteBase");
    static inline const QString kShowRemoteKey = QStringLiteral("ShowRemoteOption");

private:
    Services services_;
    Hooks hooks_;
};

} // namespace polling
