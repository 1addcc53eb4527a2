/*
 * Turns a course's CMS code into the caption and tag of the main window's CMS label and leaves the
 * roster empty.
 */
#include "gradebook/main_window/CmsRosterLoader.h"

#include "gradebook/course_data/RosterTable.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/Text.h"

#include <array>

namespace gradebook {

namespace {

struct CmsRow {
    const char* code;
    const char* caption;
    const char* tag;
};

// The codes must stay in upper case, because the lookup compares them with an upper-cased key. The
// tag can differ from the code: "BLACKBOARD" carries "BB", and "WEB CT CE 6.1" carries "WebCT CE
// 4.1".
constexpr std::array kCmsRows{
    CmsRow{"GENERAL", "General", "GENERAL"},
    CmsRow{"WEB CT V", "Vista (formerly WebCT Vista)", "WEB CT V"},
    CmsRow{"WEB CT", "WebCT Campus Edition (formerly WebCT CE)", "WEB CT"},
    CmsRow{"D2L", "Desire2Learn", "D2L"},
    CmsRow{"ANGEL", "ANGEL", "ANGEL"},
    CmsRow{"BB", "Blackboard Version 6 - 7.3", "BB"},
    CmsRow{"BB73", "Blackboard Version 6 - 7.3", "BB73"},
    CmsRow{"BB80", "Blackboard Ver 8 and Above", "BB80"},
    CmsRow{"BLACKBOARD", "Blackboard Version 6 - 7.3", "BB"},
    CmsRow{"MOODLE", "Moodle", "MOODLE"},
    CmsRow{"SAKAI", "Sakai", "SAKAI"},
    CmsRow{"WEB CT CE 4.1", "WebCT Campus Edition", "WebCT CE 4.1"},
    CmsRow{"WEB CT CE 6.1", "WebCT Campus Edition", "WebCT CE 4.1"},
};

} // namespace

CmsLabel cmsLabel(const QString& cmsCode)
{
    const QString code = foundation::compareKey(cmsCode);
    for (const CmsRow& row : kCmsRows) {
        if (code == QLatin1String(row.code))
            return CmsLabel{QString::fromLatin1(row.caption), QString::fromLatin1(row.tag)};
    }
    // An empty code ends here too, as no row has an empty one.
    return CmsLabel{QStringLiteral("General"), QStringLiteral("GENERAL")};
}

void EmptyRosterLoader::loadCmsRoster(const QString& cmsCode, MainWindowState& window)
{
    const CmsLabel label = cmsLabel(cmsCode);
    window.cmsCaption = label.caption;
    window.cmsTag = label.tag;
    // Students of a course loaded earlier would otherwise stay in the table.
    roster_.clear();
}

} // namespace gradebook
