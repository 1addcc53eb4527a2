#pragma once

#include "gradebook/main_window/CmsRosterLoader.h"
#include "gradebook/reports_export/GeneralRosterReader.h"

#include <QString>

#include <array>
#include <functional>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct GradebookState;

// The roster readers, one per course-management system; the CMS label's tag chooses one.
enum class RosterSystem { General, WebCt, Desire2Learn, Angel, Blackboard, Moodle, Sakai };
inline constexpr int kRosterSystems = 7;

// The reader of a lblCMS tag (as cmsLabel gives it): the four WebCT tags read class.txt,
// the three Blackboard tags gb_export.csv; any other tag is the general roster.
[[nodiscard]] RosterSystem rosterSystemForTag(const QString& cmsTag);
// The roster file the system's reader reads in the course folder (matched without case).
[[nodiscard]] QString rosterFileName(RosterSystem system);

// LoadCmsRoster: at course open sets the CMS caption and tag, empties the roster, runs the
// system's reader and takes every double quote out of the roster's IDs and names. Each reader
// is a function registered per system that fills the roster and returns RosterFileCount; the
// general reader is registered from the start, and a system whose reader is not registered
// leaves the roster empty without a message.
class CmsRosterIntake final : public CmsRosterLoader {
public:
    using Reader = std::function<int()>;

    CmsRosterIntake(GradebookState& state, platform::MessageBoxes& messages, GeneralRosterReader::Hooks generalHooks);

    void loadCmsRoster(const QString& cmsCode, MainWindowState& window) override;

    void setReader(RosterSystem system, Reader reader);
    [[nodiscard]] bool hasReader(RosterSystem system) const;
    // Runs the system's reader on the roster as it stands (the caller clears it where its
    // Part says so) and keeps its RosterFileCount; 0 when no reader is registered.
    int readRoster(RosterSystem system);
    // The last reader's count: 0 for a missing or unreadable roster.
    [[nodiscard]] int rosterFileCount() const { return rosterFileCount_; }

private:
    GradebookState& state_;
    GeneralRosterReader general_;
    std::array<Reader, kRosterSystems> readers_;
    int rosterFileCount_ = 0;
};

} // namespace gradebook
