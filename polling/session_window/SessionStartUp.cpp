/*
 * Runs the command bar's load as one fixed sequence and carries out what the welcome, settings and
 * menu windows ask of the program. The load prepares the course files and charts, looks for a
 * second copy, reads the parameters, loops on the welcome window, then sets up the receiver and
 * shows the bar. The two sides meet through flags in the shared PollState: startUpMode keeps the
 * welcome loop going, settingPreferences makes it wait, and continueSessionFromSp decides whether
 * closing the settings leads back to the bar. The services are held by reference and must outlive
 * this object.
 */
#include "polling/session_window/SessionStartUp.h"
#include "polling/session_window/CommandBarLayout.h"

#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/InstanceLock.h"
#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/ScreenHelpers.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/receiver/ReceiverTick.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_window/ProgramExit.h"
#include "polling/session_window/StartUpRules.h"
#include "polling/settings/SettingsViews.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <utility>

namespace polling {

namespace {

QString coursePath(const foundation::OpenCourse& course, const QString& relative)
{
    return foundation::joinPath(course.folder, relative);
}

bool isTrueSetting(const QString& text)
{
    // Upper-cased only: blanks around TRUE do not count here.
    return text.toUpper() == QStringLiteral("TRUE");
}

} // namespace

// A hook may be left empty: each is tested before it is called.
SessionStartUp::SessionStartUp(Services services, Hooks hooks) : s_(std::move(services)), hooks_(std::move(hooks)) {}

// Defined here because the header only forward-declares InstanceLock, and unique_ptr needs the
// complete type to delete it.
SessionStartUp::~SessionStartUp() = default;

void SessionStartUp::loadCommandBar()
{
    if (hooks_.createMenu)
        hooks_.createMenu();
    if (s_.satellite.satelliteMode) {
        satelliteTestVotes_ = s_.web.loadAutoVotes();
        testVotePosition_ = 0;
    }
    s_.web.trimWebLog(coursePath(s_.openCourse, QStringLiteral("orbelalog.txt")));
    s_.web.syncServerTime();
    prepareCourseFiles();

    s_.state.baseExitRequested = false;
    s_.state.histogramTop = -1;
    s_.state.histogramLeft = -1;
    s_.barWindow.applyInitialLooks();
    prepareResultsChart(s_.histogram);
    s_.state.gridLocationTop = -1;
    s_.state.gridLocationLeft = -1;
    prepareResultsChart(s_.histogramSecond);
    s_.model.questionCounter = 1;

    // Only now, with the bar's first steps behind it, does a second copy find out.
    if (anotherInstanceRunning()) {
        s_.boxes.inform(kAnotherInstanceText, kProgramTitle);
        s_.exit.terminateProgram();
        return;
    }

    // Cleared before the welcome loop, since a value left standing would end the program right
    // after it.
    s_.state.quitNow = false;
    s_.model.voterCount = 0;
    loadParametersAndStamp();

    runWelcomeLoop();
    // The loop itself watches only startUpMode, so a quit is acted on here once that flag has gone
    // false too.
    if (s_.state.quitNow) {
        s_.exit.terminateProgram();
        return;
    }

    // Read only after the welcome loop, because the settings windows and a resume can reload the
    // course configuration while it runs.
    readSessionSettings();
    prepareBarForReceiver();
    setUpReceiver();
    finishBar();
}

void SessionStartUp::prepareCourseFiles()
{
    for (const char* folder : {"SessionData", "Images", "Reports"})
        (void)foundation::ensureFolderExists(coursePath(s_.openCourse, QString::fromLatin1(folder)));
    s_.roster.fixRosterFileNames();
    // Defaults are written only when the file is missing, so a course that has one keeps its
    // settings. The folder loop above has to run first, as the file's place is in SessionData.
    if (!foundation::fileExists(coursePath(s_.openCourse, QStringLiteral("SessionData/Config.Csv")))) {
        s_.course.setDefaultCourseSettings(s_.state);
        (void)s_.course.writeCourseConfig();
    }
}

void SessionStartUp::prepareResultsChart(ResultsChart& chart)
{
    // The first of these loads the window, hidden; its scale is in pixels by construction.
    chart.setDataIsSet(false);
    chart.setGraphDisplayed(false);
    chart.setBarColors(AnswerColors::Bars);
    chart.setBorderColors(AnswerColors::Borders);
    chart.testData();
    chart.setVisible(false);
}

// The parameters are loaded first, because both log levels and the version comparison read them
// from the table.
void SessionStartUp::loadParametersAndStamp()
{
    const QString& folder = s_.openCourse.folder;
    s_.parameters.loadParameters(folder);
    s_.course.loadCourseConfig();
    s_.logs.setDiagnosticLevel(
        wholeNumberParameter(s_.parameters.getParameter(QStringLiteral("DiagnosticLevel"), QStringLiteral("5")), 5));
    s_.link.usbLog().setEnabled(true);
    s_.link.usbLog().setLevel(
        wholeNumberParameter(s_.parameters.getParameter(QStringLiteral("LogUSBLevel"), QStringLiteral("1")), 1));
    stampVersion();
}

// Compares the three recorded numbers with the running version and saves only on a difference, so
// an ordinary start leaves the file alone. With 2, 1, 0 recorded and 2, 1, 3 running, only the
// last differs, yet all three are set before the one save.
void SessionStartUp::stampVersion()
{
    const std::array<std::pair<QString, int>, 3> parts{
        std::pair{QStringLiteral("zantavox.exe.major"), s_.version.major},
        std::pair{QStringLiteral("zantavox.exe.minor"), s_.version.minor},
        std::pair{QStringLiteral("zantavox.exe.rev"), s_.version.revision}};
    bool differs = false;
    for (const auto& [name, number] : parts)
        differs = differs || s_.parameters.getParameter(name, QStringLiteral("0")) != QString::number(number);
    if (!differs)
        return;
    for (const auto& [name, number] : parts)
        s_.parameters.setParameter(name, QString::number(number));
    (void)s_.parameters.saveParameters(s_.openCourse.folder);
}

// Shows the welcome window again each time its modal showing returns, until startUpMode goes
// false, as resumeLastSession makes it.
void SessionStartUp::runWelcomeLoop()
{
    PollState& state = s_.state;
    state.startUpMode = true;
    state.settingPreferences = false;
    s_.clock.processEvents();
    // Neither branch blocks the event loop: the wait lets events run, and so does the welcome
    // window's modal showing, so the settings and loan windows work while the bar still loads.
    while (state.startUpMode) {
        if (state.settingPreferences) {
            // While the settings are open the loop only idles in short waits; going on would bring
            // the welcome window up over them.
            foundation::waitMilliseconds(s_.clock, kWelcomeWaitMs);
            continue;
        }
        // Unloading a window that merely hid itself makes showModal run its Load again.
        if (s_.welcome.isLoaded())
            s_.welcome.unload();
        s_.clock.processEvents();
        s_.welcome.showModal();
    }
}

// Changes the state only. The receiver gets the new values from a later setBaseFrequency, so a
// caller that changes them mid-session has to call that next.
void SessionStartUp::setFrequenciesFromSettings()
{
    const CourseSettings& settings = s_.course.settings();
    s_.state.baseFrequency = frequencyIndex(settings.general.frequency1);
    s_.state.baseRoom = frequencyIndex(settings.general.frequency2);
}

void SessionStartUp::readSessionSettings()
{
    setFrequenciesFromSettings();
    s_.state.instructorId = instructorIdFromSetting(s_.course.settings().general.instructorRemote);
}

// Holds the bar's buttons disabled while the receiver is being set up; finishBar enables them
// again.
void SessionStartUp::prepareBarForReceiver()
{
    PollState& state = s_.state;
    // The phase is set before startTextChanged, here and in finishBar, so that the call finds the
    // new phase in place.
    state.phase = PollPhase::Waiting;
    s_.bar.startTextChanged();
    s_.bar.setStartEnabled(false);
    s_.barWindow.setDisplayEnabled(false);
    s_.bar.setLoanEnabled(false);
    state.registering = false;
    state.polling = false;
    s_.histogram.setVisible(false);
    state.showGrid = isTrueSetting(s_.course.settings().pollingSession.showGridText);
    applyCaptureScreenParameter();
    applyBarSize();
    s_.bar.hideClock();
    state.baseStartRequested = false;
    state.baseStopRequested = false;
    state.commandConfirmed = true;
}

// The display button's text names the step about to run, so the last text shown tells how far the
// set-up came.
void SessionStartUp::setUpReceiver()
{
    s_.bar.setDisplayText(QStringLiteral("HID"));
    if (s_.link.findBase()) {
        s_.state.foundBase = 1;
        s_.bar.setDisplayText(QStringLiteral("FREQ"));
        s_.link.setBaseFrequency();
    } else {
        // A missing receiver does not stop the start: after the message foundBase is -1, the
        // frequency step is skipped and the bar still comes up.
        s_.boxes.inform(ReceiverBoxes::notFoundText(), ReceiverBoxes::notFoundTitle(), platform::MsgIcon::Information);
        s_.state.foundBase = -1;
    }
    s_.bar.setDisplayText(QStringLiteral("CLEAR"));
    s_.link.clearBaseBuffer();
    s_.bar.setDisplayText(QStringLiteral("FLOAT"));
    s_.bar.makeTopMost();
}

void SessionStartUp::finishBar()
{
    if (hooks_.prepareCapture)
        hooks_.prepareCapture();
    s_.state.phase = PollPhase::Idle;
    s_.bar.startTextChanged();
    s_.bar.setStartEnabled(true);
    s_.bar.setDisplayText(QStringLiteral("DISPLAY"));
    s_.barWindow.setDisplayEnabled(true);
    s_.bar.setLoanEnabled(true);
    // The tick starts only here, after the receiver's set-up and with the phase already Idle.
    s_.tick.setEnabled(true);

    const QString& folder = s_.openCourse.folder;
    const int top = foundation::getScreenSetting(folder, QStringLiteral("frmCommand"), QStringLiteral("Top"));
    const int left = foundation::getScreenSetting(folder, QStringLiteral("frmCommand"), QStringLiteral("Left"));
    // Only a positive setting moves the bar; 0 or less leaves that coordinate as it is.
    if (top > 0)
        s_.barWindow.setTop(top);
    if (left > 0)
        s_.barWindow.setLeft(left);
    // A place kept on a larger screen, or before a panel took its edge, could leave the bar out of
    // reach: it comes back whole.
    const TwipsFrame stored = s_.barWindow.frame();
    // Works on the frame read after both moves, and only a coordinate that has to change is set
    // again.
    const TwipsPoint whole = keepBarWhole(stored, s_.screen.availableArea(), s_.screen.logicalDpi());
    if (whole.top != stored.top)
        s_.barWindow.setTop(whole.top);
    if (whole.left != stored.left)
        s_.barWindow.setLeft(whole.left);

    s_.roster.loadRoster();
    s_.barWindow.setBarButtonFonts();
    s_.barWindow.showBar();
}

// Looser than isTrueSetting: TRUE may stand anywhere in the text, so " true " counts here. The
// hook can only untick the box, never tick it.
void SessionStartUp::applyCaptureScreenParameter()
{
    const QString capture = s_.parameters.getParameter(QStringLiteral("CaptureScreen"), QStringLiteral("TRUE"));
    if (!capture.toUpper().contains(QStringLiteral("TRUE")) && hooks_.untickScreenCapture)
        hooks_.untickScreenCapture();
}

// Blanks and case do not matter, so " small " shrinks the bar; every other text, an empty one
// included, gives the large layout.
void SessionStartUp::applyBarSize()
{
    if (s_.course.settings().general.commandBarSize.trimmed().toUpper() == QStringLiteral("SMALL"))
        s_.barWindow.shrinkForm();
    else
        s_.barWindow.growForm();
}

void SessionStartUp::applyDisplaySettings()
{
    s_.state.showGrid = isTrueSetting(s_.course.settings().pollingSession.showGridText);
    applyCaptureScreenParameter();
    applyBarSize();
}

void SessionStartUp::showSettingsAndPreferences()
{
    // Without the settings windows nothing opens, and nothing may wait for them to close.
    if (!s_.settingsWindows)
        return;
    // Reloading is for settings opened from the welcome window. With either flag set the values in
    // memory are kept, since reading the files again would replace them.
    if (!s_.state.continueSessionFromSp && !s_.settingsFlags.settingsForSessionOnly) {
        s_.parameters.loadParameters(s_.openCourse.folder);
        // Set before the welcome window is hidden: hiding it can end showModal, and the loop would
        // then show it again at once.
        s_.state.settingPreferences = true;
        s_.course.loadCourseConfig();
    }
    s_.welcome.hideWindow();
    s_.settingsWindows->loadPreferenceForms();
    s_.settingsWindows->showGeneralTab(foundation::isLargeFontScreen(s_.screen));
}

void SessionStartUp::applySettingsAndShowCommandBar()
{
    SettingsFlags& flags = s_.settingsFlags;
    PollState& state = s_.state;
    // Cleared on every path: a cancel left standing would make the next Set skip the roster.
    const bool cancelled = std::exchange(flags.settingsCancelled, false);
    // A cancel changed nothing the roster depends on, so only a Set reads it again.
    if (!cancelled)
        s_.roster.loadRoster();
    // Opened from the welcome window: the welcome loop shows that window again.
    if (!state.continueSessionFromSp)
        return;
    state.continueSessionFromSp = false;
    state.continueSession = false;
    if (!cancelled) {
        if (flags.frequencyChanged) {
            flags.frequencyChanged = false;
            // The state has to hold the new frequencies before the link is told to set them.
            setFrequenciesFromSettings();
            s_.link.setBaseFrequency();
        }
        const QString& remote = s_.course.settings().general.instructorRemote;
        // A blank remote leaves the present instructorId in force.
        if (!remote.trimmed().isEmpty())
            state.instructorId = withoutLeadingZeros(remote);
    }
    // Reached after a cancel as well, because the bar has to come back either way.
    s_.barWindow.showBar();
    applyDisplaySettings();
    s_.bar.makeTopMost();
}

void SessionStartUp::resumeLastSession()
{
    // The flag serves once: settings meant for this session only stay as they are in memory, and
    // the next resume reads the course's file again.
    if (s_.settingsFlags.settingsForSessionOnly) {
        s_.settingsFlags.settingsForSessionOnly = false;
    } else {
        s_.course.loadCourseConfig();
        s_.course.storeSettingsAsParameters(s_.parameters);
    }
    s_.questionLists.fillQuestionCombo();
    s_.registrations.loadRemoteIdFile(s_.registrations.remoteIdFilePath());
    s_.state.registering = false;
    // When the resume happens during start-up, readSessionSettings sets this again after the
    // welcome loop.
    s_.state.instructorId = s_.course.settings().general.instructorRemote.toUpper();

    // Emptied first because makeSessionFileName does nothing while a name is present; without this
    // a course that has no log would keep the earlier name.
    s_.state.sessionLogName.clear();
    const QString latest = findLatestSessionFile();
    if (latest.trimmed().isEmpty())
        makeSessionFileName();
    else
        s_.state.sessionLogName = QStringLiteral("SessionData/") + latest;

    const CourseSettings::GeneralGroup& general = s_.course.settings().general;
    if (hooks_.webVotingConfigExists && hooks_.webVotingConfigExists()
        && (general.enableWebVoting || general.enableRemoteVoting))
        s_.welcome.pressStartSession();

    s_.logReader.loadSessionLog(s_.state.sessionLogName);
    ++s_.model.questionCounter;
    // Cleared before the unload, so that the welcome loop ends when showModal returns instead of
    // showing the window again.
    s_.state.startUpMode = false;
    s_.welcome.unload();
}

void SessionStartUp::makeSessionFileName()
{
    if (!s_.state.sessionLogName.trimmed().isEmpty())
        return;
    s_.state.sessionLogName = newSessionLogName(s_.openCourse.folder, s_.clock.now());
}

QString SessionStartUp::findLatestSessionFile()
{
    return latestSessionFile(s_.openCourse.folder);
}

void SessionStartUp::performExit(bool checkTimer, bool displayCloseMessage)
{
    s_.exit.performExit(checkTimer, displayCloseMessage);
}

// The lock object is made once and kept as a member, so later calls ask the same lock. Only a
// living holder counts as another copy; with any other outcome the program goes on.
bool SessionStartUp::anotherInstanceRunning()
{
    if (!instanceLock_)
        instanceLock_ = std::make_unique<foundation::InstanceLock>(foundation::joinPath(s_.dataRoot, kLockFileName));
    return instanceLock_->take() == foundation::InstanceLock::Outcome::HeldByLivingCopy;
}

// Does nothing when the lock was never asked for, as no lock object exists then.
void SessionStartUp::releaseInstanceLock()
{
    if (instanceLock_)
        instanceLock_->release();
}

} // namespace polling
