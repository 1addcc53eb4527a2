#pragma once

#include <QString>

namespace gradebook {

struct MainWindowState;
class RosterTable;

// The roster load of the course-management system (LoadCmsRoster): at course open the main
// window hands it the trimmed course parameter CMS and its public state, whose CMS caption
// and tag the loader sets. It empties the roster and fills it from that system's roster
// file, reporting its own failures.
class CmsRosterLoader {
public:
    virtual ~CmsRosterLoader() = default;
    virtual void loadCmsRoster(const QString& cmsCode, MainWindowState& window) = 0;
};

// The caption and tag lblCMS gets for a CMS code (trimmed and upper-cased first); an unknown
// code is the general course.
struct CmsLabel {
    QString caption;
    QString tag;

    bool operator==(const CmsLabel&) const = default;
};
[[nodiscard]] CmsLabel cmsLabel(const QString& cmsCode);

// What the program uses until the roster readers are built: the label as the system's
// table gives it and an empty roster, so the course opens with the students of its logs.
class EmptyRosterLoader final : public CmsRosterLoader {
public:
    explicit EmptyRosterLoader(RosterTable& roster) : roster_(roster) {}
    void loadCmsRoster(const QString& cmsCode, MainWindowState& window) override;

private:
    RosterTable& roster_;
};

} // namespace gradebook
