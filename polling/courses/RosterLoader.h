#pragma once

#include "polling/courses/ClassRoster.h"
#include "polling/courses/CoursesViews.h"
#include "polling/courses/RosterReaders.h"

#include <functional>
#include <memory>

namespace foundation {
struct OpenCourse;
}
namespace platform {
class MessageBoxes;
struct MessageRequest;
}

namespace polling {

class CourseConfig;
class Registrations;
struct SessionPaths;

// The roster loading of the open course: the permanent registrations from RemoteID.csv, then
// the class roster from the file of the course's course-management system, stripped of quotes
// and sorted in the roll call's order.
class RosterLoader final : public RosterLoading {
public:
    // Without course settings the course reads as an unknown system: its Roster.txt, as found
    // when the course opened. Without a roster the loader keeps its own. Without the check for
    // the course-management companion it counts as not installed.
    RosterLoader(platform::MessageBoxes& boxes, const foundation::OpenCourse& course, const SessionPaths& paths,
                 Registrations& registrations, const CourseConfig* settings = nullptr, ClassRoster* roster = nullptr,
                 std::function<bool()> lectorbridgeInstalled = {});

    // Registrations, the once-only rule's memory of the system (PreviousCMS), then readRoster.
    void loadRoster() override;
    // Empties the roster, runs the system's reader with its messages, strips quotes and sorts.
    // The course folder is only read.
    void readRoster();
    // Roster.txt.txt becomes Roster.txt, then class.txt.txt becomes class.txt. Only a regular
    // file of the course folder itself is renamed, never over an existing file; the first rename
    // that fails is reported and ends the step.
    void fixRosterFileNames() override;

    [[nodiscard]] const ClassRoster& classRoster() const { return *roster_; }
    // A missing roster file is reported only while this is false: once per change of the
    // course's system, across runs. The settings' Registration and Export tab clears it.
    [[nodiscard]] bool rosterMessageShown() const { return rosterMessageShown_; }
    void setRosterMessageShown(bool shown) { rosterMessageShown_ = shown; }

    [[nodiscard]] static QString twoRosterFilesText();
    static inline const QString kWarningTitle = QStringLiteral("Warning!");
    static inline const QString kRenameErrorTitle = QStringLiteral("Error while renaming file : ");
    static inline const QString kScreenSection = QStringLiteral("FrmRegistrationExport");
    static inline const QString kPreviousCmsKey = QStringLiteral("PreviousCMS");

private:
    // False when the rename failed (and was reported).
    bool fixFileName(const QString& doubled, const QString& proper);
    [[nodiscard]] QString cmsType() const;
    void readGeneralRoster(const QString& path);
    void readCourseManagementRoster(RosterFormat format);
    void showOnce(const platform::MessageRequest& request);
    void store(RosterRead& read); // moves the students into the roster

    platform::MessageBoxes& boxes_;
    const foundation::OpenCourse& course_;
    const SessionPaths& paths_;
    Registrations& registrations_;
    const CourseConfig* settings_;
    std::unique_ptr<ClassRoster> ownRoster_; // when none was given
    ClassRoster* roster_;
    std::function<bool()> lectorbridgeInstalled_;
    bool rosterMessageShown_ = false;
};

} // namespace polling
