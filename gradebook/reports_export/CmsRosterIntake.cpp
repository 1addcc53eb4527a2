/*
 * Picks the roster reading for a course from its CMS code and runs it. The code becomes a label,
 * the label's tag becomes a roster system, and that system's slot in a table of callbacks gives
 * the reader to call. Only the general reader is installed here; the others must be registered
 * through setReader before a course that needs them is loaded.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"

#include "gradebook/main_window/GradebookState.h"

#include "foundation/Paths.h"
#include "foundation/Text.h"

namespace gradebook {

RosterSystem rosterSystemForTag(const QString& cmsTag)
{
    // The literals below are matched against the compare key, not the raw tag, so a new one must
    // be spelled as compareKey gives it.
    const QString tag = foundation::compareKey(cmsTag);
    if (tag == QLatin1String("WEB CT V") || tag == QLatin1String("WEB CT") || tag == QLatin1String("WEBCT CE 4.1"))
        return RosterSystem::WebCt;
    if (tag == QLatin1String("D2L"))
        return RosterSystem::Desire2Learn;
    if (tag == QLatin1String("ANGEL"))
        return RosterSystem::Angel;
    if (tag == QLatin1String("BB") || tag == QLatin1String("BB73") || tag == QLatin1String("BB80"))
        return RosterSystem::Blackboard;
    if (tag == QLatin1String("MOODLE"))
        return RosterSystem::Moodle;
    if (tag == QLatin1String("SAKAI"))
        return RosterSystem::Sakai;
    // A tag not listed above falls back to the general roster instead of failing.
    return RosterSystem::General;
}

QString rosterFileName(RosterSystem system)
{
    switch (system) {
    case RosterSystem::General:
        return QStringLiteral("Roster.Txt");
    case RosterSystem::WebCt:
        return QStringLiteral("class.txt");
    case RosterSystem::Desire2Learn:
        return QStringLiteral("gradesexport.csv");
    case RosterSystem::Angel:
        return QStringLiteral("gradebook.csv");
    case RosterSystem::Blackboard:
        return QStringLiteral("gb_export.csv");
    case RosterSystem::Moodle:
        return QStringLiteral("MoodleRoster.txt");
    case RosterSystem::Sakai:
        return QStringLiteral("sakaigradebook.csv");
    }
    return {};
}

CmsRosterIntake::CmsRosterIntake(GradebookState& state, platform::MessageBoxes& messages,
                                 GeneralRosterReader::Hooks generalHooks)
    : state_(state), general_(state.roster, state.context, messages, std::move(generalHooks))
{
    // The path is built at each call, so it follows the current course folder. The callback holds
    // this object's address and must not outlive it.
    setReader(RosterSystem::General, [this] {
        return general_.loadGeneralRoster(
            foundation::joinPath(state_.context.courseFolder, rosterFileName(RosterSystem::General)));
    });
}

void CmsRosterIntake::loadCmsRoster(const QString& cmsCode, MainWindowState& window)
{
    const CmsLabel label = cmsLabel(cmsCode);
    window.cmsCaption = label.caption;
    window.cmsTag = label.tag;
    // A course opened after another one in the same run starts from an empty roster.
    state_.roster.clear();
    // BB80, for example, leads to the Blackboard slot. Quotes are stripped afterwards, once the
    // names are in the roster.
    readRoster(rosterSystemForTag(label.tag));
    state_.roster.stripRosterQuotes();
}

void CmsRosterIntake::setReader(RosterSystem system, Reader reader)
{
    // Replaces any earlier reader for the system, the general one included.
    readers_[static_cast<size_t>(system)] = std::move(reader);
}

bool CmsRosterIntake::hasReader(RosterSystem system) const
{
    return static_cast<bool>(readers_[static_cast<size_t>(system)]);
}

int CmsRosterIntake::readRoster(RosterSystem system)
{
    const Reader& reader = readers_[static_cast<size_t>(system)];
    // A system without a reader counts as 0 and leaves the roster untouched.
    rosterFileCount_ = reader ? reader() : 0;
    return rosterFileCount_;
}

} // namespace gradebook
