#include "polling/program/ZantavoxProgram.h"

#include "foundation/ContextHelp.h"
#include "foundation/DataRoot.h"
#include "foundation/WebVotingConfig.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "polling/web_voting/HostCourseJoinRules.h"
#include "polling/web_voting/widgets/OrbelaLinkWindow.h"
#include "platform/MessageBoxes.h"

#include <QFileInfo>

namespace polling {

namespace {

ProgramPlatform withBoxes(ProgramPlatform platform, platform::MessageBoxes& boxes)
{
    ProgramPlatform titled{.clock = platform.clock,
                           .boxes = boxes,
                           .screen = platform.screen,
                           .desktop = platform.desktop,
                           .http = platform.http,
                           .hid = platform.hid,
                           .keys = platform.keys,
                           .slides = platform.slides,
                           .images = platform.images,
                           .processes = platform.processes,
                           .protection = platform.protection,
                           .tempFolder = std::move(platform.tempFolder),
                           .exitProcess = std::move(platform.exitProcess),
                           .driveSpace = std::move(platform.driveSpace)};
    return titled;
}

} // namespace

ZantavoxProgram::ZantavoxProgram(ProgramPlatform platform, ProgramSetup setup)
    : titledBoxes_(std::make_unique<platform::TitledMessageBoxes>(platform.boxes, kProgramTitle)),
      platform_(withBoxes(std::move(platform), *titledBoxes_)), setup_(std::move(setup))
{
    // Every way out (the course list, the welcome window, the bar, the satellite's wait) ends
    // the process through this, and the process ends without unwinding: what the program holds
    // is given up here first.
    platform_.exitProcess = [this, exitProcess = std::move(platform_.exitProcess)](int code) {
        if (session_)
            session_->startUp.releaseInstanceLock();
        if (exitProcess)
            exitProcess(code);
    };
}

// The session goes before the course list and the shared services it holds references to.
ZantavoxProgram::~ZantavoxProgram()
{
    session_.reset();
    courseList_.reset();
}

void ZantavoxProgram::start()
{
    ProgramEntry entry({.arguments = setup_.arguments,
                        .programFolder = setup_.programFolder,
                        .userDataFolder = foundation::userDataHome(setup_.environmentValue),
                        .environmentValue = setup_.environmentValue},
                       satellite_, {.showCourseList = [this](const ProgramStart& start) { showCourseList(start); }});
    programStart_ = entry.main();
}

void ZantavoxProgram::showCourseList(const ProgramStart& start)
{
    programStart_ = start;
    // While the list is up the open "course" is the data root, as the list's own paths expect.
    openCourse_.folder = start.dataRoot;
    help_ = std::make_unique<foundation::ContextHelp>(platform_.desktop, foundation::helpFoldersFor(setup_.programFolder));
    // The settings file lies beside the program, or in the user's copy of a read-only one.
    const QString webSettings = foundation::webVotingConfigPath(setup_.programFolder, foundation::userConfigHome());
    web_ = std::make_unique<foundation::WebServiceClient>(platform_.http, platform_.clock,
                                                          QFileInfo(webSettings).path());
    web_->setMessageBoxes(&platform_.boxes);
    web_->setDataProtection(&platform_.protection);
    const CourseSettingsEnvironment courseEnvironment{.k12Edition = start.k12Edition(),
                                                      .versionMajor = setup_.version.major,
                                                      .versionMinor = setup_.version.minor,
                                                      .versionRevision = setup_.version.revision,
                                                      .resourcesFolder = setup_.programFolder + QStringLiteral("/Resources")};
    joinRules_ = std::make_unique<HostCourseJoinRules>(
        HostCourseJoinRules::Services{.boxes = platform_.boxes,
                                      .satellite = satellite_,
                                      .client = *web_,
                                      .programFolder = setup_.programFolder,
                                      .courseEnvironment = courseEnvironment},
        HostCourseJoinRules::Hooks{.showJoinWindow = [this] {
            return OrbelaLinkWindow::ask({.client = *web_, .boxes = platform_.boxes, .satellite = satellite_},
                                         courseList_.get());
        }});
    courseList_ = std::make_unique<CourseListWindow>(
        CourseList::Services{.boxes = platform_.boxes,
                             .web = web_.get(),
                             .courseEnvironment = courseEnvironment,
                             .satellite = &satellite_},
        start.dataRoot, openCourse_, *help_,
        CourseListWindow::Hooks{.courseChosen = [this] { courseChosen(); },
                                .exitProgram = [this] { platform_.exitProcess(0); },
                                .joinButtonState =
                                    [this] {
                                        const JoinButtonState state = joinRules_->joinButtonState();
                                        return CourseListWindow::JoinButton{.visible = state.visible,
                                                                            .enabled = state.enabled};
                                    },
                                .joinClicked = [this](CourseList& list) { joinRules_->join(list); }});
    // Centred on the screen, as its layout makes it: with no window manager nothing else places
    // it, and one that does may put it partly off the screen.
    courseList_->adjustSize();
    courseList_->move(centredOn(platform_.screen, courseList_->size()));
    courseList_->show();
}

void ZantavoxProgram::courseChosen()
{
    // One session per run: the bar, once loaded, lives until the program ends.
    if (session_)
        return;
    session_ = std::make_unique<PollingSession>(platform_, setup_, programStart_, openCourse_, satellite_,
                                                loadedWindows_, *help_, *web_, [this] {
                                                    const CourseList& list = courseList_->courseList();
                                                    const int index = list.selectedIndex();
                                                    return index >= 0 && index < list.items().size()
                                                               ? list.items().at(index)
                                                               : QString();
                                                });
    web_->setLogs(&session_->logs);
    web_->setCommandBarVisible([this] { return session_ && session_->commandBar.isVisible(); });
    session_->startUp.loadCommandBar();
}

} // namespace polling
