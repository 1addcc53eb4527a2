/*
 * Runs the welcome window of a course, from loading it to starting or resuming a session. load()
 * prepares the look, the file paths, the USB log and the course settings; activate() then shows
 * the course name or, on a satellite, goes straight for the host's session. Session starts pass
 * through startCourseSession(), which checks the receiver and the disk space before it loads lists
 * and roster, and which may ask the web service for a session. The window is driven through look_,
 * whose changes become visible when changed() calls the view, and the rest of the program learns
 * the outcome from flags in the shared poll state.
 */
#include "polling/session_window/CourseWelcome.h"

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/ServiceIds.h"
#include "foundation/ServiceRequests.h"
#include "foundation/WebServiceClient.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionPaths.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/settings/SettingsViews.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QFile>

namespace polling {

namespace {

const QString kSessionSection = QStringLiteral("Session");
// The course name the settings hold until the instructor names the course.
const QString kDefaultCourseName = QStringLiteral("zantavox Win");

// An empty name and the default name both count as unnamed, whatever the letter case or the blanks
// around them. Names are trimmed here only for the test, so callers trim again before showing one.
bool isCourseNamed(const QString& storedName)
{
    const QString name = storedName.trimmed();
    return !name.isEmpty() && name.toUpper() != kDefaultCourseName.toUpper();
}

} // namespace

// With the default name stored and a course folder ending in "Biology 101", the window shows
// "Biology 101".
QString welcomeCourseName(const QString& storedName, const QString& courseFolder)
{
    return isCourseNamed(storedName) ? storedName.trimmed() : foundation::lastPathPart(courseFolder);
}

// The bounds are exclusive: 21 to 29 characters give 2, 31 to 39 give 4 and 51 to 59 give 6. Other
// lengths get the default step, whose bold flag showCourseName() tests before it changes the font.
CourseFontStep courseFontStep(qsizetype length)
{
    if (length > 20 && length < 30)
        return {2, true};
    if (length > 30 && length < 40)
        return {4, true};
    if (length > 50 && length < 60)
        return {6, true};
    return {};
}

// layout_ is built from the two caption members, so the class must declare them before it: members
// are initialised in declaration order, not in the order written here.
CourseWelcome::CourseWelcome(Services services, Hooks hooks)
    : s_(services), hooks_(std::move(hooks)), layout_(captionWidth_, captionHeight_)
{
}

// The layout is replaced rather than adjusted, and the compact form is applied to it only by the
// next load(). The sizes are kept because load() builds its own layout from them.
void CourseWelcome::setCaptionSize(double widthTwips, double heightTwips)
{
    captionWidth_ = widthTwips;
    captionHeight_ = heightTwips;
    layout_ = WelcomeLayout(captionWidth_, captionHeight_);
}

QString CourseWelcome::lowSpaceText()
{
    // The 5 MB is plain text here, while the check in startCourseSession() uses kMinimumFreeBytes;
    // change them together.
    return QStringLiteral(
        "Your session could not start because there is not enough space available on your flash drive or hard "
        "drive. There must be at least 5 MB of space available for the session files.\r\n\r\nTo fix this issue "
        "click OK, close Zantavox, and then move or delete unnecessary files from the zantavox Win folder on your "
        "flash or hard drive. You can often free up space by removing old classes from the zantavox Win\\Classes "
        "folder. You can also free up space by deleting the class folders in the zantavoxWin\\Resources\\Deleted "
        "Classes folder.");
}

void CourseWelcome::trace(const QString& text)
{
    // The stamp is put directly before the text, which is why the messages begin with a colon.
    s_.logs.writeTraceLog(s_.logs.stamp() + text);
}

void CourseWelcome::changed()
{
    // The view's callbacks are optional, so each is tested first; calling an empty std::function
    // would throw.
    if (view_.lookChanged)
        view_.lookChanged();
}

void CourseWelcome::hideWindow()
{
    if (view_.hideWindow)
        view_.hideWindow();
}

bool CourseWelcome::settingsAvailable() const
{
    return s_.neighbours.settings;
}

bool CourseWelcome::loanClickersAvailable() const
{
    // Both the flag and the pointer are needed, since openLoanClickers() uses the pointer without
    // a further test.
    return s_.neighbours.remoteIdDialog && s_.remoteIdDialog != nullptr;
}

QString CourseWelcome::readablePath(const QString& name) const
{
    // Only a regular file of the course itself counts: a link that leads elsewhere does not.
    const QString path = foundation::resolvePath(foundation::joinPath(s_.course.folder, name));
    // The test is made on the resolved path, so it judges the file actually reached, not the name
    // in the folder.
    if (!foundation::isCourseFile(path, s_.course.folder))
        return {};
    // Opening is only a probe for read access; the file closes again when the object goes out of
    // scope. A caller sees an empty path for a missing, foreign or unreadable file alike.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return path;
}

// --- Load and Activate ---

void CourseWelcome::load()
{
    // Every showing loads the window afresh; only the course label keeps its last name, so that
    // the settings find it while the window is unloaded or loaded hidden.
    const QString courseName = look_.courseName;
    // Also resets the font size, the frames and the resume flag, so the steps below set only what
    // differs from the defaults.
    look_ = WelcomeLook{};
    look_.courseName = courseName;
    layout_ = WelcomeLayout(captionWidth_, captionHeight_);

    // Has to follow the rebuilding of the layout above, which would otherwise discard it.
    layout_.compactWelcomeLayout(s_.screen);
    s_.actions.makeSessionFileName();
    const CourseSettingsEnvironment& version = s_.courseConfig.environment();
    look_.versionText = QStringLiteral("v%1.%2.%3")
                            .arg(version.versionMajor)
                            .arg(version.versionMinor)
                            .arg(version.versionRevision);
    // This path is set whether or not the file exists, unlike the question list and roster paths
    // below, which stay empty when the file can't be read.
    s_.paths.remoteIdFilePath = foundation::joinPath(s_.course.folder, QStringLiteral("SessionData/RemoteID.csv"));
    if (s_.actions.findLatestSessionFile().isEmpty())
        look_.resumeEnabled = false;
    s_.paths.questionListPath = readablePath(QStringLiteral("QuestionList.csv"));
    s_.paths.defaultRosterPath = readablePath(QStringLiteral("Roster.txt"));
    const QString& logName = s_.pollState.sessionLogName;
    // Swaps the last three characters for "log", so a session name ending in ".csv" gives a debug
    // log ending in ".log". A name shorter than three characters leaves the debug log's path as it
    // was.
    if (logName.size() >= 3)
        s_.logs.setDebugLogPath(logName.left(logName.size() - 3) + QStringLiteral("log"));

    UsbDataLog& usbLog = s_.receiver.usbLog();
    // Remembered before anything can fail, because failLoad() turns the log off and the settings
    // step below asks for the same value.
    const bool usbLogStep = usbLog.isEnabled();
    // The log is emptied at the first load of the run only; later showings keep it open.
    if (usbLogStep && !usbLog.isOpen() && !usbLog.open(s_.course.folder)) {
        failLoad();
        return;
    }
    if (!foundation::fileExists(s_.courseConfig.configPath())) {
        // A course without a configuration file gets the defaults written out and then read back,
        // so that the settings in memory come from the file as on later loads.
        s_.courseConfig.setDefaultCourseSettings(s_.pollState);
        const foundation::FileResult written = s_.courseConfig.writeCourseConfig();
        s_.courseConfig.loadCourseConfig();
        // The result is looked at only after the settings have been read back. A failed write ends
        // the load only if the USB log was on at its start.
        if (!written.ok && usbLogStep) {
            failLoad();
            return;
        }
    }
    changed();
}

void CourseWelcome::failLoad()
{
    // With the log off, the next load() skips opening it and does not stop at that step again.
    s_.receiver.usbLog().setEnabled(false);
    look_.loanFrameVisible = false;
    // load() carries the old name over, so it has to be cleared here to disappear from the window.
    look_.courseName.clear();
    changed();
}

// Takes one of three ways: an open settings tab hides this window and refills the forms, an
// ordinary start shows the course name, and a satellite tries to join its host's session.
void CourseWelcome::activate()
{
    look_.loanFrameVisible = false;
    look_.settingsFrameVisible = false;
    look_.resumeFrameVisible = false;
    if (!s_.satellite.satelliteMode) {
        // A null pointer stands for both "not available" and "not made", so the single test below
        // covers both.
        SettingsWindows* settings = settingsAvailable() ? s_.settingsWindows : nullptr;
        if (settings && settings->anyTabVisible()) {
            s_.pollState.settingPreferences = true;
            hideWindow();
            settings->fillPreferenceForms();
        } else {
            showCourseName();
        }
        // versionText is filled by load(), which therefore has to run before the window is
        // activated.
        look_.caption = QStringLiteral("Zantavox - ") + look_.versionText;
        changed();
        return;
    }
    changed();
    // A satellite starts at once only if the check succeeds and the host's session ID is not
    // blank.
    if (s_.web.checkStartSession(s_.satellite) && !s_.satellite.hostSessionId.trimmed().isEmpty()) {
        startCourseSession();
        return;
    }
    // The ID is tested again after this call, so one that arrived during the wait starts the
    // session; if it is still blank, nothing is started.
    s_.webHooks.showSatelliteWait();
    if (!s_.satellite.hostSessionId.trimmed().isEmpty())
        startCourseSession();
}

void CourseWelcome::showCourseName()
{
    s_.parameters.loadParameters(s_.course.folder);
    // A missing parameter yields the default name, which counts as unnamed, so the folder's name
    // is used in that case too.
    const QString name = s_.parameters.getParameter(QStringLiteral("COURSENAME"), kDefaultCourseName);
    look_.courseName = welcomeCourseName(name, s_.course.folder);
    // A course still unnamed takes its folder's name in the settings too.
    if (!isCourseNamed(name))
        s_.courseConfig.settings().general.courseName = look_.courseName;
    // The length is that of the name as shown, after any replacement by the folder's name. A name
    // of 25 characters is set bold and 2 points smaller.
    const CourseFontStep step = courseFontStep(look_.courseName.size());
    if (step.bold) {
        look_.courseFontPoints -= step.smallerBy;
        look_.courseFontBold = true;
    }
    changed();
}

// --- Start Session ---

bool CourseWelcome::findReceiver()
{
    // Shared by starting and resuming, so both stop with the same message when no receiver
    // answers.
    if (s_.receiver.findBase())
        return true;
    s_.boxes.inform(ReceiverBoxes::notFoundText(), ReceiverBoxes::notFoundTitle(), platform::MsgIcon::Information);
    return false;
}

bool CourseWelcome::webSessionApplies() const
{
    const CourseSettings::GeneralGroup& general = s_.courseConfig.settings().general;
    // One of the two kinds of voting is enough; the service's configuration file is a separate
    // condition that callers test themselves.
    return general.enableWebVoting || general.enableRemoteVoting;
}

// The receiver and disk checks come first and return early, so a refused start leaves the window
// open and the poll state flags untouched. A failed web request, by contrast, does not stop the
// session.
void CourseWelcome::startCourseSession()
{
    if (!findReceiver())
        return;
    // The room is for the session files: what counts is the folder they are written to, under
    // the data root, wherever the program itself is installed.
    const QString sessionFolder =
        foundation::resolvePath(foundation::joinPath(s_.course.folder, QStringLiteral("SessionData")));
    foundation::DriveSpaceInfo space;
    // A hook given by the owner takes the place of the real query and fills the same structure.
    if (hooks_.driveSpace)
        hooks_.driveSpace(sessionFolder, space);
    else
        foundation::getProgramDriveSpace(sessionFolder, space);
    // A free space of 0 means the query failed, which does not stop the session.
    if (space.freeBytes > 0 && space.freeBytes < kMinimumFreeBytes) {
        s_.boxes.inform(lowSpaceText(), kLowSpaceTitle, platform::MsgIcon::Critical);
        return;
    }
    s_.questionLists.loadQuestionList();
    // Settings meant for this session only live in memory; reading the file here would overwrite
    // them.
    if (!s_.settingsFlags.settingsForSessionOnly) {
        s_.courseConfig.loadCourseConfig();
        s_.courseConfig.storeSettingsAsParameters(s_.parameters);
        trace(QStringLiteral(": Fetched session values"));
    }
    // Comes after loadQuestionList(), whose questions the combo box is to show.
    s_.questionLists.fillQuestionCombo();
    s_.roster.loadRoster();
    s_.pollState.registering = false;
    s_.pollState.startUpMode = false;
    // The else branch is reached when the configuration file is missing and also when neither kind
    // of web voting is enabled.
    if (s_.web.webVotingConfigExists() && webSessionApplies()) {
        if (startSessionRequest())
            trace(QStringLiteral(": Session started for Nimbuvo"));
    } else {
        trace(QStringLiteral(": Nimbuvo ini file was not found"));
    }
    // load() has already asked for a name; this covers the case that it is blank by now.
    if (s_.pollState.sessionLogName.trimmed().isEmpty())
        s_.actions.makeSessionFileName();
    hideWindow();
}

bool CourseWelcome::startSessionRequest()
{
    // A satellite counts as started without a request, and the session IDs stay as they are.
    if (s_.satellite.satelliteMode)
        return true;
    // Tested here as well as in startCourseSession(), so the method can be called on its own.
    if (!webSessionApplies()) {
        trace(QStringLiteral(": Nimbuvo ini file was not found or Nimbuvo was not enabled"));
        return false;
    }
    if (!s_.web.webVotingConfigExists())
        return false;
    if (hooks_.setFinalVoteWaitInterval)
        hooks_.setFinalVoteWaitInterval(kStartSessionWaitMs);
    const foundation::InstructorAccount account = s_.web.instructorAccount();
    // The service is given the course folder's last part, not the name shown in the window, so the
    // two can differ.
    const foundation::ServiceRequest request =
        foundation::startSessionRequest(account.email, account.password, foundation::lastPathPart(s_.course.folder));
    trace(QStringLiteral(": Quering server for starting session."));
    // The reply is read in memory: no file of the service's answer is left behind.
    const foundation::ServiceReply reply = s_.web.send(request);
    // The old IDs are dropped whatever the reply says, so a failed request can't leave an earlier
    // session's IDs in use.
    s_.webState.webSessionId.clear();
    s_.webState.webInstructorId.clear();
    // Success needs both a reply and a good result in its session section.
    const bool started = reply.arrived() && reply.succeeded(kSessionSection);
    if (reply.arrived()) {
        if (started) {
            // A reply without an ID leaves the session without one, never the text "NULL".
            // An ID that is no service ID is none: it would go on into requests and command lines.
            const QString sessionId = reply.valueOrEmpty(kSessionSection, QStringLiteral("SessionID")).trimmed();
            // An ID that fails the test leaves webSessionId empty, yet the method still returns
            // true: the return value tells of the service's answer, not of a usable ID.
            if (foundation::isServiceId(sessionId))
                s_.webState.webSessionId = sessionId;
            s_.webState.webInstructorId = reply.valueOrEmpty(kSessionSection, QStringLiteral("InstID")).trimmed();
            trace(QStringLiteral(": Session started sucessfully..!"));
        } else {
            trace(QStringLiteral(": No data received from the server. Session was not started"));
        }
    }
    s_.questionLists.loadQuestionList();
    return started;
}

// --- The other buttons ---

void CourseWelcome::startSessionClicked()
{
    if (s_.satellite.satelliteMode) {
        trace(QStringLiteral(": Running as Satellite"));
        return;
    }
    startCourseSession();
}

void CourseWelcome::resumeClicked()
{
    // The flag is tested here too, so a click has no effect when load() found no session file.
    if (s_.satellite.satelliteMode || !look_.resumeEnabled)
        return;
    resume();
}

// Does not repeat the tests of resumeClicked(); a direct caller must make sure there is a session
// to resume.
void CourseWelcome::resume()
{
    // No disk-space check here: the resumed session's files exist already.
    if (findReceiver())
        s_.actions.resumeLastSession();
}

void CourseWelcome::settingsClicked()
{
    if (s_.satellite.satelliteMode || !settingsAvailable())
        return;
    s_.actions.showSettingsAndPreferences();
}

void CourseWelcome::settingsLabelClicked()
{
    if (s_.satellite.satelliteMode || !settingsAvailable())
        return;
    // The label hides this window before the settings appear, whereas settingsClicked() leaves it
    // to the called action.
    hideWindow();
    s_.actions.showSettingsAndPreferences();
}

void CourseWelcome::loanClickersClicked()
{
    if (s_.satellite.satelliteMode)
        return;
    openLoanClickers();
}

void CourseWelcome::openLoanClickers()
{
    if (!loanClickersAvailable())
        return;
    // Settings already loaded, or meant for this session only, are kept; otherwise the file is
    // read and copied to the parameters.
    if (!s_.settingsFlags.settingsForSessionOnly && !s_.courseConfig.courseSettingsLoaded()) {
        s_.courseConfig.loadCourseConfig();
        s_.courseConfig.storeSettingsAsParameters(s_.parameters);
    }
    s_.roster.loadRoster();
    // The start-up loop waits while the dialog is open instead of showing this window again.
    s_.pollState.settingPreferences = true;
    if (view_.unloadWindow)
        view_.unloadWindow();
    // Lets the unloading take effect on the screen before the modal dialog takes over.
    if (view_.letEventsRun)
        view_.letEventsRun();
    // Roll call needs the running receiver, which is not set up yet.
    s_.remoteIdDialog->setRollCallButtonVisible(false);
    s_.remoteIdDialog->showModal();
    // Cleared only after showModal() has returned, since the flag must hold for as long as the
    // dialog is open.
    s_.pollState.settingPreferences = false;
}

void CourseWelcome::closeBoxClicked()
{
    // Both flags are set before the window is unloaded, so whatever reacts to the unloading
    // already finds the program quitting.
    s_.pollState.startUpMode = false;
    s_.pollState.quitNow = true;
    if (view_.unloadWindow)
        view_.unloadWindow();
}

void CourseWelcome::helpKeyPressed()
{
    if (hooks_.showHelp)
        hooks_.showHelp(kWindowName);
}

void CourseWelcome::markStartSessionButton(bool mark)
{
    // Sets the flag without calling changed(); mouseOver() does that once for all marks, and any
    // other caller has to do so itself.
    look_.startRingBlack = mark;
}

void CourseWelcome::mouseOver(WelcomeArea area)
{
    // Leaves the marks as they were, so moving onto a disabled resume button does not clear the
    // one lit before.
    if (area == WelcomeArea::Resume && !look_.resumeEnabled)
        return;
    markStartSessionButton(area == WelcomeArea::StartSession);
    // Each mark is set from a comparison with the same area, so at most one is lit and the others
    // go out in the same step.
    look_.settingsFrameVisible = area == WelcomeArea::Settings;
    look_.resumeFrameVisible = area == WelcomeArea::Resume;
    look_.loanFrameVisible = area == WelcomeArea::LoanClickers;
    changed();
}

} // namespace polling
