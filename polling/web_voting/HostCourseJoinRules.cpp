/*
 * Works out how the course list's join button shows, and carries out its click. Both parts share
 * the services handed over at construction, and neither keeps a result between calls. The click
 * runs as a chain of checks, each ending it with a message box, so the join window opens only for
 * a selected course whose settings file exists.
 */
#include "polling/web_voting/HostCourseJoinRules.h"

#include "foundation/Companions.h"
#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/Paths.h"
#include "foundation/WebServiceClient.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/CourseList.h"
#include "polling/model/PollState.h"

#include <QFileInfo>

namespace polling {

HostCourseJoinRules::HostCourseJoinRules(Services services, Hooks hooks)
    : services_(std::move(services)), hooks_(std::move(hooks))
{
}

JoinButtonState HostCourseJoinRules::joinButtonState() const
{
    if (!services_.client.webVotingConfigExists())
        return {};
    // Blanks and case don't matter: " true " offers the button, "1" or a missing value does not.
    const bool offered = foundation::readIniString(kRemoteSection, kShowRemoteKey, services_.client.configFile())
                             .trimmed()
                             .toUpper() == QStringLiteral("TRUE");
    return {.visible = offered, .enabled = !foundation::wexlinkPath(services_.programFolder).isEmpty()};
}

void HostCourseJoinRules::join(CourseList& list)
{
    const int selected = list.selectedIndex();
    // Keeps the at() below in range: with three items only 0 to 2 pass.
    if (selected < 0 || list.showsPlaceholder() || selected >= list.items().size()) {
        services_.boxes.inform(CourseList::kNoSelectionText, kNoSelectionTitle, platform::MsgIcon::Information);
        return;
    }
    const QString folder =
        foundation::joinPath(list.classesFolder(), CourseList::courseNameOfItem(list.items().at(selected)));
    // A folder that cannot be made shows up below: the settings file cannot be written then.
    for (const char* name : {"SessionData", "Reports", "Images"})
        (void)foundation::ensureFolderExists(foundation::joinPath(folder, QString::fromLatin1(name)));

    // The course is not open yet: its settings are made in a record of their own.
    const foundation::OpenCourse course{folder};
    CourseConfig config(services_.courseEnvironment, course);
    if (!QFileInfo(config.configPath()).isFile()) {
        PollState scratch;
        config.setDefaultCourseSettings(scratch);
        (void)config.writeCourseConfig();
    }
    // The write's result is dropped above, so a second look at the disk detects its failure.
    if (!QFileInfo(config.configPath()).isFile()) {
        services_.boxes.inform(kNoSettingsText, kNoSettingsTitle, platform::MsgIcon::Information);
        return;
    }
    const bool joined = hooks_.showJoinWindow && hooks_.showJoinWindow();
    // Set before choose(), so the course opens with the mode already decided. A cancel, or an
    // unset hook, clears an earlier true.
    services_.satellite.satelliteMode = joined;
    if (joined)
        (void)list.choose();
}

} // namespace polling
