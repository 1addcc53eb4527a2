#include "polling/program/PollingSession.h"

#include "foundation/Companions.h"
#include "foundation/ContextHelp.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "polling/session_window/CourseWelcome.h"
#include "polling/settings/widgets/SettingsBodies.h"
#include "polling/web_voting/widgets/SatCheckerWindow.h"

#include <QFileInfo>
#include <QWidget>

namespace polling {

namespace {

// A free function, because it runs in the initializer list while course is being constructed: it
// may read the two parameters but no member of the session. The edition comes from the start
// options, the version and the folder from the setup. A program folder "C:/Poll" gives the
// resources folder "C:/Poll/Resources".
CourseSettingsEnvironment courseEnvironment(const ProgramSetup& setup, const ProgramStart& start)
{
    // Designated initializers have to follow the struct's declaration order. A field left out is
    // not an error but takes its default, so a field added to the struct has to be added here by
    // hand.
    return {.k12Edition = start.k12Edition(),
            .versionMajor = setup.version.major,
            .versionMinor = setup.version.minor,
            .versionRevision = setup.version.revision,
            .resourcesFolder = setup.programFolder + QStringLiteral("/Resources")};
}

} // namespace

// Members are constructed in the order the class declares them, not in the order of this list. Two
// kinds of use follow from that. Calls made right here, such as histogram.chart(),
// course.settings() or dialogs.questionAnswers(), need their object declared earlier. Lambdas that
// capture this may name later members, as the dialogs' unloadMenu names commandBar, provided that
// the constructor receiving them does not call them. The lambdas that capture help and web by
// reference are kept after the constructor returns, so both objects have to outlive the session;
// the roster's lambda copies the program folder instead and does not depend on setup.
PollingSession::PollingSession(const ProgramPlatform& platformIn, const ProgramSetup& setup,
                               const ProgramStart& start, const foundation::OpenCourse& openCourseIn,
                               foundation::SatelliteState& satelliteIn, LoadedWindows& loadedWindowsIn,
                               foundation::ContextHelp& help, foundation::WebServiceClient& web,
                               std::function<QString()> selectedCourseItem)
    : platform(platformIn), openCourse(openCourseIn), satellite(satelliteIn), loadedWindows(loadedWindowsIn),
      logs(platform.clock, openCourse), course(courseEnvironment(setup, start), openCourse),
      registrations(platform.boxes, openCourse, &logs),
      rollCall({.roster = classRoster,
                .registrations = registrations,
                .clock = platform.clock,
                .state = state,
                .screen = platform.screen,
                .course = openCourse,
                .displayMode = [this] { return course.settings().registrationAndExport.classRegistration; },
                .help = &help,
                .loadedWindows = &loadedWindows,
                .liveTimers = setup.liveTimers}),
      remoteIdDialog({.entry = {.boxes = platform.boxes,
                                .screen = platform.screen,
                                .registrations = registrations,
                                .state = state,
                                .rollCall = rollCall,
                                .roster = classRoster,
                                .course = openCourse},
                      .clock = platform.clock,
                      .help = &help,
                      .loadedWindows = &loadedWindows},
                     {.entry = {.setScrollStep = [this](int step) { rollCall.startRollCall(step); }},
                      .frequencyWarningVisible = [this] { return dialogs.frequencyWarningVisible(); }}),
      dialogs({.clock = platform.clock,
               .boxes = platform.boxes,
               .screen = platform.screen,
               .logs = logs,
               .parameters = parameters,
               .course = course,
               .model = model,
               .state = state,
               .correctAnswers = correctAnswers,
               .chart = chartForDialogs,
               .satellite = satellite,
               .loadedWindows = loadedWindows},
              {.unloadMenu = [this] { commandBar.unloadMenu(); },
               .barFrame = [this] { return bar.frame(); },
               .setBarTop = [this](int twips) { bar.setTop(twips); }}),
      histogram(ChartVariant::Results, chartServices()), histogramSecond(ChartVariant::Compare, chartServices()),
      grid({.state = state,
            .session = model,
            .course = course,
            .registrations = registrations,
            .screen = platform.screen,
            .clock = platform.clock,
            .loadedWindows = &loadedWindows}),
      webHooks({.client = web,
                .processes = platform.processes,
                .clock = platform.clock,
                .satellite = satellite,
                .state = webState,
                .poll = state,
                .model = model,
                .course = course,
                .registrations = registrations,
                .grid = grid,
                .logs = &logs,
                .programFolder = setup.programFolder,
                .tempFolder = platform.tempFolder,
                .debugCommandLine = start.debugCommandLine,
                .liveTimers = setup.liveTimers}),
      views{.bar = bar,
            .dialogs = dialogs,
            .records = records,
            .chart = histogram.chart(),
            .answerStrip = histogram.answerStrip(),
            .grid = grid,
            .rollCall = rollCall,
            .remoteIdDialog = remoteIdDialog},
      core({.clock = platform.clock,
            .boxes = platform.boxes,
            .hid = platform.hid,
            .slideShow = platform.slides,
            .keys = platform.keys,
            .logs = logs,
            .state = state,
            .model = model,
            .tickStatistics = tickStatistics,
            .course = course,
            .registrations = registrations,
            .correctAnswers = correctAnswers,
            .web = webVoting,
            .views = views},
           {.debugMode = start.debugCommandLine, .liveTimers = setup.liveTimers},
           {.performExit = [this] { exit.performExit(false, false); },
            .startDone = [this] { exit.serveKeptExit(); }}),
      writer({.model = model,
              .course = course,
              .registrations = registrations,
              .correctAnswers = correctAnswers,
              .parameters = parameters,
              .tickStatistics = tickStatistics,
              .web = webHooks,
              .messages = platform.boxes,
              .openCourse = openCourse,
              .state = state,
              .logs = &logs}),
      reader({.model = model,
              .registrations = registrations,
              .correctAnswers = correctAnswers,
              .openCourse = openCourse,
              .logs = &logs}),
      images({.screen = platform.screen,
              .imageFiles = platform.images,
              .clock = platform.clock,
              .logs = logs,
              .openCourse = openCourse,
              .state = state,
              .model = model,
              .chart = histogram.chart(),
              .tempFolder = platform.tempFolder,
              .frequencyWarningVisible = [this] { return dialogs.frequencyWarningVisible(); },
              .hideFrequencyWarning = [this] { dialogs.setFrequencyWarningShown(false); },
              .showFrequencyWarning = [this] { dialogs.setFrequencyWarningShown(true); }}),
      roster(platform.boxes, openCourse, paths, registrations, &course, &classRoster,
             [folder = setup.programFolder] { return foundation::isLectorbridgeInstalled(folder); }),
      webVotingSetup({.web = web,
                      .boxes = platform.boxes,
                      .course = course,
                      .bar = state,
                      .selectedCourseItem = std::move(selectedCourseItem),
                      .wexlinkInstalled = !foundation::wexlinkPath(setup.programFolder).isEmpty(),
                      .readAccount = {},
                      .storeAccount = {}},
                     &loadedWindows,
                     [this]() -> QWidget* { return settingsWindows.window(SettingsTabId::General, settingsDialog.layout()); }),
      generalTab({.flags = settingsFlags,
                  .stored = course.settings(),
                  .bar = state,
                  .course = openCourse,
                  .boxes = platform.boxes,
                  .desktop = platform.desktop,
                  .webVotingSetup = webVotingSetup,
                  // Where the web client finds its settings file, the user's copy included.
                  .resourcesFolder = QFileInfo(web.configFile()).path(),
                  .installationSettingsPath = help.helpIndexPath()},
                 {.moveBarToTopLeft =
                      [this] {
                          bar.setLeft(0);
                          bar.setTop(0);
                      }}),
      settingsDialog({.course = course,
                      .bar = state,
                      .flags = settingsFlags,
                      .parameters = parameters,
                      .boxes = platform.boxes},
                     {.general = generalTab,
                      .registrationAndExport = registrationExportTab,
                      .pollingSession = pollingSessionTab,
                      .scoring = scoringTab,
                      .sessionLocked = generalTab},
                     {.applySettingsAndShowCommandBar = [this] { actions.applySettingsAndShowCommandBar(); },
                      .welcomeCourseName =
                          [this] { return welcomeCourseName(course.settings().general.courseName, openCourse.folder); },
                      .satelliteMode = [this] { return satellite.satelliteMode; },
                      .clearRosterMessageShown = [this] { roster.setRosterMessageShown(false); }}),
      settingsWindows({.dialog = settingsDialog,
                       .screen = platform.screen,
                       .help = &help,
                       .makeBody =
                           [this](SettingsTabId tab, SettingsLayout layout, std::function<void()> openHelp, QWidget* parent) {
                               // Runs whenever the settings windows ask for a body, not during
                               // construction. Each body, whatever its tab and layout, is given
                               // the same four tab objects, so a new tab has to be added here as
                               // well as in the settingsDialog list above. openHelp is moved on,
                               // as this lambda has no further use for it.
                               return makeSettingsBody({.general = generalTab,
                                                        .registrationAndExport = registrationExportTab,
                                                        .pollingSession = pollingSessionTab,
                                                        .scoring = scoringTab},
                                                       platform.clock, tab, layout, std::move(openHelp), parent);
                           }},
                      {.windowLoaded =
                           [this](const QString& name, std::function<void()> unload) {
                               // Enters the settings window in the program-wide list of loaded
                               // windows, together with the function that unloads it. The
                               // windowUnloaded hook below takes it out again by name alone, so
                               // both calls for one window have to give the same name.
                               this->loadedWindows.windowLoaded(name, std::move(unload));
                           },
                       .windowUnloaded = [this](const QString& name) { this->loadedWindows.windowUnloaded(name); }}),
      exit({.clock = platform.clock,
            .boxes = platform.boxes,
            .logs = logs,
            .openCourse = openCourse,
            .state = state,
            .model = model,
            .satellite = satellite,
            .web = webHooks,
            .bar = bar,
            .histogram = histogram.chart(),
            .link = core.link,
            .loadedWindows = loadedWindows},
           {.writeSessionLog = [this] { (void)writer.writeSessionLog(); },
            // Only a course that may ask the service at the exit writes before it.
            .writeAnswersAtHand =
                [this] {
                    // Read when the exit runs, so a switch changed during the session counts with
                    // its latest value. One of the two is enough: web voting off and remote voting
                    // on still writes, both off skips the step. The step of the same name given to
                    // records has no such condition.
                    const CourseSettings::GeneralGroup& general = course.settings().general;
                    if (general.enableWebVoting || general.enableRemoteVoting)
                        writeAnswersAtHand();
                },
            .exitProcess = platform.exitProcess},
           {.liveTimers = setup.liveTimers}),
      welcome({.boxes = platform.boxes,
               .screen = platform.screen,
               .logs = logs,
               .course = openCourse,
               .parameters = parameters,
               .courseConfig = course,
               .pollState = state,
               .paths = paths,
               .settingsFlags = settingsFlags,
               .actions = actions,
               .questionLists = dialogs,
               .roster = roster,
               .receiver = core.link,
               .web = web,
               .webState = webState,
               .webHooks = webHooks,
               .satellite = satellite,
               .settingsWindows = &settingsWindows,
               .remoteIdDialog = &remoteIdDialog,
               .neighbours = neighbours},
              {.driveSpace = platform.driveSpace,
               .setFinalVoteWaitInterval = [this](int ms) { core.controller.finalVoteWait().setInterval(ms); },
               .showHelp = [&help](const QString& windowName) { (void)help.showContextHelp(windowName); }},
              loadedWindows),
      startUp({.clock = platform.clock,
               .boxes = platform.boxes,
               .screen = platform.screen,
               .logs = logs,
               .openCourse = openCourse,
               .parameters = parameters,
               .course = course,
               .state = state,
               .model = model,
               .registrations = registrations,
               .logReader = reader,
               .link = core.link,
               .tick = core.tick,
               .satellite = satellite,
               .web = webHooks,
               .barWindow = bar,
               .bar = bar,
               .welcome = welcome,
               .questionLists = dialogs,
               .histogram = histogram.chart(),
               .histogramSecond = histogramSecond.chart(),
               .roster = roster,
               .settingsFlags = settingsFlags,
               .settingsWindows = &settingsWindows,
               .exit = exit,
               .dataRoot = start.dataRoot,
               .version = setup.version},
              {.createMenu = [] {},
               .untickScreenCapture = [this] { dialogs.setCaptureScreen(false); },
               .prepareCapture = [this] { images.clearFailureFlags(); },
               .webVotingConfigExists = [&web] { return web.webVotingConfigExists(); }}),
      commandBar({.clock = platform.clock,
                  .boxes = platform.boxes,
                  .screen = platform.screen,
                  .state = state,
                  .satellite = satellite,
                  .course = course,
                  .link = core.link,
                  .chart = histogram.chart(),
                  .compareChart = histogramSecond.chart(),
                  .answerStrip = histogram.answerStrip(),
                  .grid = grid,
                  .dialogs = dialogs,
                  .remoteIdDialog = remoteIdDialog,
                  .rollCall = rollCall,
                  .actions = startUp,
                  .settingsFlags = settingsFlags,
                  .neighbours = neighbours},
                 {.startClicked = [this](int madeMsAgo) { core.controller.onStartClicked(madeMsAgo); },
                  .addTimeClicked = [this] { core.pollClock.onAddTimeClicked(); },
                  .subtractTimeClicked = [this] { core.pollClock.onSubtractTimeClicked(); },
                  .countdownLength = [this] { return core.pollClock.countdownLength(); },
                  .finalVoteWaitRunning = [this] { return core.controller.finalVoteWait().isEnabled(); },
                  .setTickEnabled = [this](bool enabled) { core.tick.setEnabled(enabled); },
                  // A satellite follows its host's polls once the host's session is known.
                  .activated =
                      [this] {
                          // The ID is trimmed for the test, so one made of blanks counts as not
                          // yet known: "  " does nothing, " 42 " switches the polling check on.
                          // Each activation of the bar repeats the test, which lets an ID that
                          // arrives later take effect at the next activation. Nothing is switched
                          // off here when the test fails.
                          if (satellite.satelliteMode && !satellite.hostSessionId.trimmed().isEmpty())
                              webHooks.setCheckPollingEnabled(true);
                      }},
                 loadedWindows)
{
    // The course's registration file is known from the moment the course is chosen; the resume
    // reads it before any roster load has named it.
    registrations.setRemoteIdFilePath(foundation::joinPath(openCourse.folder, QStringLiteral("SessionData/RemoteID.csv")));

    // These hooks cannot be constructor arguments in both directions: writer and exit take
    // webHooks when they are constructed, while webHooks needs steps of writer and exit. They are
    // therefore set here, once every member exists. The host part reads the question texts from
    // the dialogs at the moment of the call, so it sees what is on screen then. An exit asked for
    // by the web link passes true, true to performExit, whereas the one asked for by the receiver
    // core passes false, false.
    webHooks.setHooks(
        {.host = {.questionText = {.onTheFlyVisible = [this] { return dialogs.onTheFlyVisible(); },
                                   .onTheFlyText = [this] { return dialogs.onTheFlyQuestionText(); },
                                   .questionTitle = [this] { return dialogs.questionTitle(); },
                                   .predefinedQuestionText =
                                       [this](int k) { return dialogs.predefinedQuestions().entry(k).questionText; }},
                  .showVoteCount = [this](const QString& text) { commandBar.setCountText(text); },
                  .voteCountText = [this] { return commandBar.countText(); },
                  .setFinalVoteWaitInterval = [this](int ms) { core.controller.setFinalVoteWaitInterval(ms); },
                  .noticeVisible = [this] { return dialogs.noticeVisible(); },
                  .showNotice = [this] { dialogs.showNotice(); },
                  .satelliteStep = {},
                  .rewriteSessionLog = [this](int questions) { (void)writer.rewriteSessionLog(questions); }},
         .togglePolling = [this] { core.controller.togglePolling(); },
         .performExit = [this] { exit.performExit(true, true); },
         .showSatelliteWait =
             [this, &web] {
                 // The window is a local object: it exists for this one wait and is destroyed as
                 // soon as waitForHost returns, so nothing may keep a pointer to it. web is
                 // captured by reference and used long after the constructor has ended.
                 SatCheckerWindow wait({.client = web, .satellite = satellite, .exitProcess = this->platform.exitProcess});
                 wait.waitForHost();
             }});

    // The ring of windows closes here: from now on the stand-ins reach the real ones.
    bar.setTarget(&commandBar, &commandBar);
    // The dialogs cannot be given the chart itself: constructing histogram calls chartServices,
    // which already asks the dialogs for questionAnswers, so the dialogs have to exist first.
    // Their chart calls go to the Results chart.
    chartForDialogs.setTarget(&histogram.chart());
    // Closes the ring between welcome and startUp: startUp takes the welcome window at its
    // construction, and the welcome window takes the session actions, which startUp carries out.
    // The settings dialog's applySettingsAndShowCommandBar comes the same way.
    actions.setTarget(&startUp);
    // Set afterwards because both charts are constructed from the same services, which have no
    // place for a partner. The link is given in one direction here: histogram learns of
    // histogramSecond.
    histogram.setCompareWindow(&histogramSecond);
    // The core receives records through views when it is constructed, while the writer, the images
    // and the exit behind these steps are set up separately. All five steps are filled, since
    // calling an empty one would throw. The result of writeSessionLog is dropped because the
    // PollRecords interface returns nothing.
    records.setSteps({.writeSessionLog = [this] { (void)writer.writeSessionLog(); },
                      .writeAnswersAtHand = [this] { writeAnswersAtHand(); },
                      .captScreen = [this] { images.captScreen(); },
                      .saveChartImage = [this] { images.saveChartImage(); },
                      .terminateProgram = [this] { exit.terminateProgram(); }});

    // The reader is constructed with data objects and no window. A title it wants to hand to the
    // question dialog therefore leaves by this hook, and the reader stays usable without knowing
    // the dialogs.
    reader.setHooks({.setNextQuestionTitle = [this](const QString& title) { dialogs.setQuestionDialogLastTitle(title); }});
    // Gives the writer two effects outside its own data, again without a reference to a window: it
    // can switch the bar's exit and minimise buttons together, and it can end the satellite's
    // anonymous question by clearing the flag in the shared satellite state.
    writer.setHooks({.setExitAndMinimiseEnabled =
                         [this](bool enabled) {
                             commandBar.setMinimiseEnabled(enabled);
                             // The quit button is found by its object name, with no method of the
                             // bar for it. findChild searches the whole tree of children and gives
                             // null when none matches; the step is then skipped without a message.
                             // Renaming the button in the bar would thus leave it enabled while
                             // minimise still follows the writer, so the two names have to change
                             // together.
                             if (auto* quit = commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")))
                                 quit->setEnabled(enabled);
                         },
                     .endAnonymousQuestion = [this] { satellite.anonymousQuestion = false; }});
}

// Members are destroyed in the reverse of their declaration order. A callback that names a member
// declared later must not run from the destructor of an earlier one, as its target is gone by
// then.
PollingSession::~PollingSession() = default;

// Reached by two roads: from the exit, when the course has web or remote voting enabled, and from
// the records step whenever the poll asks for it. The merge has to come first: the writer works
// from the model and the registrations, so replies merged after the write would be absent from
// what it wrote. The writer's result is not passed on to either caller.
void PollingSession::writeAnswersAtHand()
{
    // The replies the web link wrote before the stop are answers already fetched: they go to disk
    // with the receiver's.
    webHooks.mergeFetchedVotes();
    (void)writer.writeAnswersAtHand();
}

// Runs twice inside the initializer list, once for each chart, before the session is complete.
// Most of the entries just hand over a member, but dialogs.questionAnswers() is a real call, so
// dialogs has to be declared ahead of both histograms. Adding another call on a member here puts
// the same demand on that member.
ResultsChartServices PollingSession::chartServices()
{
    return {.poll = state,
            .bar = bar,
            .session = model,
            .correctAnswers = correctAnswers,
            .questionAnswers = dialogs.questionAnswers(),
            .course = course,
            .openCourse = openCourse,
            .screen = platform.screen,
            .boxes = platform.boxes,
            .loadedWindows = &loadedWindows};
}

} // namespace polling
