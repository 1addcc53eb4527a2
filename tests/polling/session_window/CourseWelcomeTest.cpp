/*
 * Drives the welcome window's logic through a fixture of fakes and checks what it shows, records
 * and calls. Most tests write a course configuration, call load and then activate or click
 * something. Results are read from the look, the shared poll state, the list of recorded calls,
 * the trace lines and the message boxes. Inputs such as the latest session file or satellite mode
 * have to be set before load when load's result depends on them. The tests run from loading
 * through starting a session, with or without the web service, to the other buttons, the
 * mouse-over frames and satellite mode.
 */
#include "tests/polling/session_window/WelcomeFixture.h"

#include "foundation/Paths.h"
#include "tests/support/NamedRows.h"

#include <QFileInfo>

using namespace welcometest;
using polling::WelcomeArea;

namespace {

// An empty list to compare the recorded calls with, for actions that must do nothing.
const QStringList kNoCalls;

// --- Load ---

using WelcomeLoadTest = WelcomeFixture;

// The remote ID path is set although its file does not exist, while the roster and question list
// paths name files that were found. The question list is stored under an unusual mix of cases and
// the path must keep the name as it is on disk.
TEST_F(WelcomeLoadTest, PreparesTheSessionPaths)
{
    writeConfig();
    course.write(QStringLiteral("Roster.txt"), "1,Ann,Lee\r\n");
    course.write(QStringLiteral("questionlist.CSV"), "Q1,A,Text\r\n");
    welcome().load();

    EXPECT_EQ(paths.remoteIdFilePath, foundation::joinPath(course.folder(), QStringLiteral("SessionData/RemoteID.csv")));
    EXPECT_FALSE(QFileInfo::exists(paths.remoteIdFilePath));
    EXPECT_EQ(paths.defaultRosterPath, course.path(QStringLiteral("Roster.txt")));
    EXPECT_EQ(paths.questionListPath, course.path(QStringLiteral("questionlist.CSV")));
    EXPECT_EQ(logs.debugLogPath(), QStringLiteral("SessionData\\L2609140930.log"));
    EXPECT_EQ(welcome().look().versionText, QStringLiteral("v4.2.17"));
    // Loading makes the session file name and triggers no other recorded call, so rosters and
    // questions are not read until a session starts.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("MakeSessionFileName")});
    EXPECT_EQ(boxes.shown().size(), 0);
}

// The two paths are empty for different reasons: the roster is refused for where it leads, and the
// question list was never written.
TEST_F(WelcomeLoadTest, FilesThatCannotBeReadGiveEmptyPaths)
{
    writeConfig();
    // A roster that is a link out of the course is no roster of the course.
    QTemporaryDir elsewhere;
    // The target really exists and its folder lives until the test ends, so the link is not
    // dangling. The roster is left out because it points outside the course.
    QFile outside(QDir(elsewhere.path()).filePath(QStringLiteral("Roster.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(QFile::link(outside.fileName(), course.path(QStringLiteral("Roster.txt"))));
    welcome().load();

    EXPECT_TRUE(paths.defaultRosterPath.isEmpty());
    EXPECT_TRUE(paths.questionListPath.isEmpty());
}

// The latest log is the name the fake actions report. An empty name means that there is no earlier
// session to resume.
struct ResumeRow {
    const char* name;
    const char* latestLog;
    bool resumeEnabled;
};
class WelcomeResumeRowTest : public WelcomeFixture, public ::testing::WithParamInterface<ResumeRow> {};

// Whether Resume is enabled is settled during load, so the file name is set before it. The same
// flag then predicts the frame and the click.
TEST_P(WelcomeResumeRowTest, ResumeNeedsAnEarlierLog)
{
    writeConfig();
    actions.latestSessionFile = QString::fromLatin1(GetParam().latestLog);
    welcome().load();
    EXPECT_EQ(welcome().look().resumeEnabled, GetParam().resumeEnabled);

    // A disabled Resume never shows its frame, nor can it be clicked.
    welcome().mouseOver(WelcomeArea::Resume);
    EXPECT_EQ(welcome().look().resumeFrameVisible, GetParam().resumeEnabled);
    welcome().resumeClicked();
    EXPECT_EQ(log.calls.contains(QStringLiteral("ResumeLastSession")), GetParam().resumeEnabled);
}

INSTANTIATE_TEST_SUITE_P(Rows, WelcomeResumeRowTest,
                         ::testing::Values(ResumeRow{"NoLog", "", false},
                                           ResumeRow{"FifteenCharacterLog", "L2609140930.csv", true}));

// The first load opens the log and empties it. A later load finds it open and must leave it alone,
// or the lines already written in this run would be lost.
TEST_F(WelcomeLoadTest, EmptiesTheUsbLogOncePerRun)
{
    writeConfig();
    course.write(QStringLiteral("SessionData/usbdat.log"), "old run\r\n");
    welcome().load();
    ASSERT_TRUE(link.usbLog().isOpen());
    EXPECT_EQ(course.read(QStringLiteral("SessionData/usbdat.log")), QByteArray());

    link.usbLog().write(QStringLiteral("read, 1\r\n"));
    welcome().load(); // the window shown again in the same run
    EXPECT_TRUE(link.usbLog().isOpen());
    EXPECT_EQ(course.read(QStringLiteral("SessionData/usbdat.log")), QByteArray("read, 1\r\n"));
}

// With no configuration file, load writes one with default settings and goes on to read it, so a
// new course works without any setup.
TEST_F(WelcomeLoadTest, WritesTheDefaultSettingsWhenTheCourseHasNone)
{
    ASSERT_FALSE(course.exists(QStringLiteral("SessionData/Config.csv")));
    welcome().load();
    EXPECT_TRUE(course.exists(QStringLiteral("SessionData/Config.csv")));
    EXPECT_TRUE(config.courseSettingsLoaded());
    EXPECT_TRUE(link.usbLog().isEnabled());
    // The loan frame is visible after a load that ran through. The next test relies on this to
    // tell that a load stopped early.
    EXPECT_TRUE(welcome().look().loanFrameVisible);
}

// The USB log is opened before the default settings are written, so a failure there leaves no
// configuration file behind. Making the folder also creates SessionData, so a missing folder
// cannot be the reason that the file is absent.
TEST_F(WelcomeLoadTest, AUsbLogThatCannotBeOpenedEndsTheLoad)
{
    // A folder where the log should be: it cannot be opened for output.
    QDir().mkpath(course.path(QStringLiteral("SessionData/usbdat.log")));
    welcome().load();

    EXPECT_FALSE(link.usbLog().isEnabled());
    EXPECT_FALSE(welcome().look().loanFrameVisible);
    EXPECT_TRUE(welcome().look().courseName.isEmpty());
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/Config.csv")));
}

// --- Activate ---

using WelcomeActivateTest = WelcomeFixture;

// The label is what the window shows. The last field tells whether the course name setting is
// replaced by the folder's name as well.
struct CourseNameRow {
    const char* name;
    QByteArray configLine; // empty: no COURSENAME line
    const char* label;
    bool settingTakesFolderName;
};
class CourseNameRowTest : public WelcomeFixture, public ::testing::WithParamInterface<CourseNameRow> {};

TEST_P(CourseNameRowTest, ShowsTheCourseName)
{
    course.write(QStringLiteral("SessionData/Config.csv"), GetParam().configLine);
    // A marker that shows whether load or activate wrote the setting. It survives for a course
    // with a real name: the label comes from the file and the setting is left alone.
    config.settings().general.courseName = QStringLiteral("unchanged");
    welcome().load();
    // The version joins the caption on activation, not on loading, so the caption is checked on
    // both sides of the call.
    EXPECT_EQ(welcome().look().caption, QStringLiteral("Zantavox"));
    welcome().activate();

    EXPECT_EQ(welcome().look().courseName, QString::fromLatin1(GetParam().label));
    EXPECT_EQ(config.settings().general.courseName,
              GetParam().settingTakesFolderName ? QStringLiteral("Physics 101") : QStringLiteral("unchanged"));
    EXPECT_EQ(welcome().look().caption, QStringLiteral("Zantavox - v4.2.17"));
}

// The name is trimmed first. A blank name, a missing line and the default name in any case count
// as no name, and the folder's name, Physics 101, takes their place.
INSTANTIATE_TEST_SUITE_P(
    Rows, CourseNameRowTest,
    ::testing::Values(CourseNameRow{"Named", "\"COURSENAME\",\"  Biology 2 \",\"\"\r\n", "Biology 2", false},
                      CourseNameRow{"Blank", "\"COURSENAME\",\"  \",\"\"\r\n", "Physics 101", true},
                      CourseNameRow{"DefaultAnyCase", "\"COURSENAME\",\" ZANTAVOX win \",\"\"\r\n", "Physics 101", true},
                      CourseNameRow{"Missing", "\"DiagnosticLevel\",\"5\",\"\"\r\n", "Physics 101", true}));

// A name length with the font it must get. Regular 14.25 points is the designed font.
struct FontRow {
    const char* name;
    int length;
    double points;
    bool bold;
};
class CourseFontRowTest : public WelcomeFixture, public ::testing::WithParamInterface<FontRow> {};

TEST_P(CourseFontRowTest, LongNamesGetSmallerBoldFonts)
{
    course.write(QStringLiteral("SessionData/Config.csv"),
                 "\"COURSENAME\",\"" + QByteArray(GetParam().length, 'x') + "\",\"\"\r\n");
    welcome().load();
    welcome().activate();
    EXPECT_EQ(welcome().look().courseName.size(), GetParam().length);
    EXPECT_DOUBLE_EQ(welcome().look().courseFontPoints, GetParam().points);
    EXPECT_EQ(welcome().look().courseFontBold, GetParam().bold);

    // Every showing starts from the designed size again.
    welcome().load();
    welcome().activate();
    EXPECT_DOUBLE_EQ(welcome().look().courseFontPoints, GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Rows, CourseFontRowTest,
                         ::testing::Values(FontRow{"Twenty", 20, 14.25, false}, FontRow{"TwentyFive", 25, 12.25, true},
                                           FontRow{"Thirty", 30, 14.25, false}, FontRow{"ThirtyFive", 35, 10.25, true},
                                           FontRow{"Forty", 40, 14.25, false}, FontRow{"FortyFive", 45, 14.25, false},
                                           FontRow{"FiftyFive", 55, 8.25, true}, FontRow{"Sixty", 60, 14.25, false}));

// When a settings tab is open, activation hides the window, fills the preference forms and skips
// the course name. The caption still gets its version.
TEST_F(WelcomeActivateTest, AnOpenSettingsTabHidesTheWindow)
{
    writeConfig();
    settingsWindows.tabVisible = true;
    welcome().load();
    // Puts the loan frame on first, so that finding it off afterwards proves that activate cleared
    // it.
    welcome().mouseOver(WelcomeArea::LoanClickers);
    log.calls.clear();
    welcome().activate();

    EXPECT_TRUE(pollState.settingPreferences);
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("FillPreferenceForms")}));
    EXPECT_TRUE(welcome().look().courseName.isEmpty());
    EXPECT_FALSE(welcome().look().loanFrameVisible);
    EXPECT_EQ(welcome().look().caption, QStringLiteral("Zantavox - v4.2.17"));
}

// The tab is reported as visible, but without settings windows that report must be ignored.
// Activation then names the course as usual, and both ways into the settings do nothing.
TEST_F(WelcomeActivateTest, WithoutSettingsWindowsTheCourseNameShows)
{
    writeConfig();
    settingsWindows.tabVisible = true;
    neighbours.settings = false;
    welcome().load();
    welcome().activate();
    EXPECT_EQ(welcome().look().courseName, QStringLiteral("Physics 101"));
    EXPECT_FALSE(pollState.settingPreferences);

    log.calls.clear();
    welcome().settingsClicked();
    welcome().settingsLabelClicked();
    EXPECT_EQ(log.calls, kNoCalls);
}

// --- Start Session ---

class StartSessionTest : public WelcomeFixture {
protected:
    // Loads the window and then forgets the calls made on the way, so each test sees only what its
    // own action caused.
    void SetUp() override
    {
        writeConfig();
        welcome().load();
        log.calls.clear();
    }
};

// No web service is set up here, so the trace reports a missing ini file and the class starts
// anyway. The question list is loaded before the combo is filled from it, and the window hides
// last.
TEST_F(StartSessionTest, StartsWithoutWebVoting)
{
    // Set beforehand so that the test can see the start clear it.
    pollState.registering = true;
    welcome().startSessionClicked();

    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("LoadQuestionList"), QStringLiteral("FillQuestionCombo"),
                                      QStringLiteral("LoadRoster"), QStringLiteral("hide")}));
    EXPECT_EQ(traceLines(), (QStringList{QStringLiteral(": Fetched session values"),
                                         QStringLiteral(": Nimbuvo ini file was not found")}));
    EXPECT_FALSE(pollState.startUpMode);
    EXPECT_FALSE(pollState.registering);
    EXPECT_TRUE(config.courseSettingsLoaded());
    EXPECT_EQ(parameters.getParameter(QStringLiteral("COURSENAME"), {}), QStringLiteral("zantavox Win"));
    EXPECT_EQ(boxes.shown().size(), 0);
}

// The receiver is checked before anything else happens: no data is loaded, nothing is traced and
// the program stays in start-up mode, so the user can plug it in and click again.
TEST_F(StartSessionTest, NeedsAReceiver)
{
    receiver.unplug();
    welcome().startSessionClicked();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0),
              (platform::MessageRequest{
                  QStringLiteral("An Zantavox receiver (base) must be connected to your computer through a USB port "
                                 "before continuing. \r\nSee the Getting Started Guide or User Guide for further "
                                 "instructions."),
                  QStringLiteral("No Zantavox receiver (base) found"), platform::MsgButtons::Ok,
                  platform::MsgIcon::Information}));
    EXPECT_EQ(log.calls, kNoCalls);
    EXPECT_TRUE(pollState.startUpMode);
    EXPECT_TRUE(traceLines().isEmpty());
}

// The free bytes the space query reports. Zero stands for a query that failed, not for a full
// disk.
struct SpaceRow {
    const char* name;
    double freeBytes;
    bool starts;
};
class FreeSpaceRowTest : public StartSessionTest, public ::testing::WithParamInterface<SpaceRow> {};

// The limit is 5 * 1024 * 1024 = 5242880 bytes and is inclusive: exactly that many start the
// session and one less does not. A result of 0 is taken as unknown and lets the session start.
TEST_P(FreeSpaceRowTest, NeedsFiveMegabytesWhenTheSpaceIsKnown)
{
    freeBytes = GetParam().freeBytes;
    welcome().startCourseSession();
    // The room counted is where the session files go, not where the program lies.
    EXPECT_EQ(spaceFolders, QStringList{course.path(QStringLiteral("SessionData"))});
    EXPECT_EQ(!pollState.startUpMode, GetParam().starts);
    // Rows that start need no box and end here. The checks below apply only to the refused ones.
    if (GetParam().starts) {
        EXPECT_EQ(boxes.shown().size(), 0);
        return;
    }
    ASSERT_EQ(boxes.shown().size(), 1);
    const platform::MessageRequest& box = boxes.shown().at(0);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral(
        "Your session could not start because there is not enough space available on your flash drive or hard "
        "drive. There must be at least 5 MB of space available for the session files.\r\n\r\nTo fix this issue")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("zantavoxWin\\Resources\\Deleted Classes folder.")));
    EXPECT_EQ(box.title, QStringLiteral("Zantavox"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(log.calls, kNoCalls);
}

INSTANTIATE_TEST_SUITE_P(Rows, FreeSpaceRowTest,
                         ::testing::Values(SpaceRow{"Exactly5MB", 5242880, true}, SpaceRow{"OneByteLess", 5242879, false},
                                           SpaceRow{"OneByte", 1, false}, SpaceRow{"QueryFailed", 0, true}));

// Settings made for this session only must not be overwritten from the course file. The trace
// therefore lacks the line about fetched session values that a normal start writes.
TEST_F(StartSessionTest, SessionOnlySettingsStayInForce)
{
    flags.settingsForSessionOnly = true;
    config.settings().general.courseName = QStringLiteral("For this session");
    welcome().startCourseSession();

    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("For this session"));
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral(": Nimbuvo ini file was not found")});
    EXPECT_FALSE(pollState.startUpMode);
}

// A name of blanks counts as no name. The new one is made just before the window hides, so the
// last two calls are enough to check.
TEST_F(StartSessionTest, NamesTheSessionLogWhenItHasNoName)
{
    pollState.sessionLogName = QStringLiteral("  ");
    welcome().startCourseSession();
    EXPECT_EQ(log.calls.mid(log.calls.size() - 2),
              (QStringList{QStringLiteral("MakeSessionFileName"), QStringLiteral("hide")}));
    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData\\L2609140930.csv"));
}

// --- The web StartSession request ---

struct ReplyRow {
    const char* name;
    const char* reply; // null: the service answers with an empty body
    const char* sessionId;
    const char* instructorId;
    const char* traceLine; // null: none after the query's
};
class StartSessionReplyTest : public WelcomeFixture, public ::testing::WithParamInterface<ReplyRow> {};

// Sends the request by itself, without a course start around it. In every row the question list is
// loaded and the wait for final votes becomes 10000, even when the service refuses or answers with
// nothing.
TEST_P(StartSessionReplyTest, ReadsTheReplyInMemory)
{
    startWebService();
    if (GetParam().reply)
        service->scriptReply(QStringLiteral("StartSession"), QString::fromLatin1(GetParam().reply));
    else
        service->queueFault(testsupport::FakeWebService::Fault::EmptyBody);
    // Stale values that must not survive. A refused or empty reply has to leave both IDs empty,
    // not those of an earlier session.
    webState.webSessionId = QStringLiteral("old");
    webState.webInstructorId = QStringLiteral("old");
    welcome().startSessionRequest();

    ASSERT_EQ(service->requestCount(), 1);
    const testsupport::FakeRequest request = service->requests().at(0);
    EXPECT_EQ(request.function, QStringLiteral("StartSession"));
    // The account comes first and the course name last, and the order is part of the request.
    EXPECT_EQ(request.fields, (QStringList{kEmail, kPassword, QStringLiteral("Physics 101")}));
    EXPECT_EQ(webState.webSessionId, QString::fromLatin1(GetParam().sessionId));
    EXPECT_EQ(webState.webInstructorId, QString::fromLatin1(GetParam().instructorId));
    QStringList expected{QStringLiteral(": Quering server for starting session.")};
    if (GetParam().traceLine)
        expected << QString::fromLatin1(GetParam().traceLine);
    EXPECT_EQ(traceLines(), expected);
    EXPECT_EQ(finalVoteWait, 10000);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("LoadQuestionList")});
    // Nothing of the reply is left in a file.
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("*.ini")}).filter(QStringLiteral("Session")).size(), 0);
}

// The status alone decides whether the session counts as started: trimmed, unquoted and in any
// case it must read TRUE. An unusable session ID is dropped without changing the trace line or the
// instructor ID. With any other status the IDs are ignored, so S-79 is never stored. An empty body
// adds no line after the query's.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartSessionReplyTest,
    ::testing::Values(
        ReplyRow{"True", "[Session]\r\nStatus=TRUE\r\nSessionID= S-77 \r\nInstID=I-5\r\n", "S-77", "I-5",
                 ": Session started sucessfully..!"},
        ReplyRow{"TrueInAnyCaseWithBlanks", "[Session]\r\nStatus=\"  tRuE \"\r\nSessionID=S-78\r\nInstID=I-6\r\n",
                 "S-78", "I-6", ": Session started sucessfully..!"},
        ReplyRow{"TrueWithoutSessionId", "[Session]\r\nStatus=TRUE\r\nInstID=I-7\r\n", "", "I-7",
                 ": Session started sucessfully..!"},
        // A session ID that is no service ID is none: it never reaches a request or a command line.
        ReplyRow{"TrueWithSeparatorsInSessionId", "[Session]\r\nStatus=TRUE\r\nSessionID=S_1 & rm\r\nInstID=I-8\r\n",
                 "", "I-8", ": Session started sucessfully..!"},
        ReplyRow{"TrueWithOverlongSessionId",
                 "[Session]\r\nStatus=TRUE\r\nSessionID=SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS\r\n"
                 "InstID=I-9\r\n",
                 "", "I-9", ": Session started sucessfully..!"},
        ReplyRow{"False", "[Session]\r\nStatus=FALSE\r\nSessionID=S-79\r\n", "", "",
                 ": No data received from the server. Session was not started"},
        ReplyRow{"StatusMissing", "[Session]\r\nSessionID=S-80\r\n", "", "",
                 ": No data received from the server. Session was not started"},
        ReplyRow{"Empty", nullptr, "", "", nullptr}));

// With neither kind of voting on, the request stops before the network and the wait for final
// votes keeps its initial -1. The second half turns on remote voting only and expects exactly one
// request.
TEST_F(WelcomeFixture, StartSessionRequestNeedsWebOrRemoteVoting)
{
    startWebService(false);
    welcome().startSessionRequest();
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(traceLines(),
              QStringList{QStringLiteral(": Nimbuvo ini file was not found or Nimbuvo was not enabled")});
    EXPECT_EQ(finalVoteWait, -1);

    // Satellite voting alone is enough.
    config.settings().general.enableRemoteVoting = true;
    service->scriptReply(QStringLiteral("StartSession"), QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=S\r\n"));
    welcome().startSessionRequest();
    EXPECT_EQ(service->requestCount(), 1);
    EXPECT_EQ(webState.webSessionId, QStringLiteral("S"));
}

// The question list is loaded twice: once by the normal start, before the roster, and again by the
// web request, after it. That is why the calls are compared from LoadRoster on.
TEST_F(WelcomeFixture, StartSessionWithWebVotingOpensTheWebSession)
{
    writeConfig("\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n");
    startWebService();
    service->scriptReply(QStringLiteral("StartSession"),
                         QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=S-1\r\nInstID=I-1\r\n"));
    // The settings file and the service are both ready before load, so the start finds web voting
    // switched on.
    welcome().load();
    welcome().startCourseSession();

    EXPECT_EQ(webState.webSessionId, QStringLiteral("S-1"));
    EXPECT_EQ(traceLines(), (QStringList{QStringLiteral(": Fetched session values"),
                                         QStringLiteral(": Quering server for starting session."),
                                         QStringLiteral(": Session started sucessfully..!"),
                                         QStringLiteral(": Session started for Nimbuvo")}));
    // The web session is opened before the window hides.
    EXPECT_EQ(log.calls.mid(log.calls.indexOf(QStringLiteral("LoadRoster"))),
              (QStringList{QStringLiteral("LoadRoster"), QStringLiteral("LoadQuestionList"), QStringLiteral("hide")}));
}

// The service's address is plain http:// on another computer: the account may not go there, so
// no web session can start. The instructor is told as of a service that cannot be reached, the
// class goes on without web voting, and the trace log records no start.
TEST_F(WelcomeFixture, StartSessionToAnAddressThatMayNotCarryTheAccountTellsTheInstructor)
{
    writeConfig("\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n");
    startWebService();
    // Overwrites the ini file in the resources folder with a remote plain address. The account is
    // still given, encoded in Base64, so the refusal is due to the address and not to missing
    // details.
    QFile file(QDir(resources()).filePath(QStringLiteral("web_voting_config.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[WebVoting]\r\nwsHost=http://192.0.2.7/nimbuvo/service.php\r\n\r\n[InstDetails]\r\nEmail=" +
               kEmail.toLatin1().toBase64() + "\r\nPwd=" + kPassword.toLatin1().toBase64() + "\r\n");
    file.close();
    welcome().load();

    welcome().startCourseSession();

    EXPECT_TRUE(webState.webSessionId.isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text,
              QStringLiteral("Unable to connect to Nimbuvo server Error:'") + foundation::accountRefusedText() + u'\'');
    // The message quotes an error text, so it is checked that the password does not end up on the
    // screen with it.
    EXPECT_FALSE(boxes.shown().at(0).text.contains(kPassword));
    EXPECT_EQ(traceLines(), (QStringList{QStringLiteral(": Fetched session values"),
                                         QStringLiteral(": Quering server for starting session.")}));
    EXPECT_EQ(log.calls.last(), QStringLiteral("hide"));
    // The refusal happens before anything is sent, although the trace has already noted the query.
    EXPECT_EQ(service->requestCount(), 0);
}

// Start Session with web voting on, whatever becomes of the web request: the class goes on in
// every case, and the trace log says the web session started only when the service said so.
struct StartOutcomeRow {
    const char* name;
    // Selects how the fake service is prepared in the test's switch.
    enum class Service { Starts, TurnsDown, AnswersEmpty, NotListening, TooSlow } service;
    bool started;
    bool userTold; // "Unable to connect..."
};
class StartSessionOutcomeTest : public WelcomeFixture, public ::testing::WithParamInterface<StartOutcomeRow> {};

// Tells two kinds of failure apart. A service that answers, even with a refusal or an empty body,
// gives no message box, while one that cannot be reached or takes too long does. In each case the
// window hides at the end, because the class goes on.
TEST_P(StartSessionOutcomeTest, TracesTheWebSessionAsStartedOnlyWhenTheServiceStartedIt)
{
    using Service = StartOutcomeRow::Service;
    writeConfig("\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n");
    startWebService();
    switch (GetParam().service) {
    case Service::Starts:
        service->scriptReply(QStringLiteral("StartSession"),
                             QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=S-1\r\nInstID=I-1\r\n"));
        break;
    case Service::TurnsDown:
        service->scriptReply(QStringLiteral("StartSession"), QStringLiteral("[Session]\r\nStatus=FALSE\r\n"));
        break;
    case Service::AnswersEmpty:
        service->queueFault(testsupport::FakeWebService::Fault::EmptyBody);
        break;
    case Service::NotListening:
        service->refuseConnections();
        break;
    // The fake answers after 1000 ms and the client gives up after 300, so the timeout is certain
    // and the test stays short.
    case Service::TooSlow: {
        platform::HttpOptions impatient;
        impatient.connectTimeoutMs = 300;
        impatient.totalTimeoutMs = 300;
        // The client refers to the HTTP object, so it is destroyed before that object is replaced.
        // The new client starts without logs or message boxes and needs both set again, or the
        // trace and the box could not be checked.
        web.reset();
        http = std::make_unique<platform::CurlHttp>(impatient);
        web = std::make_unique<foundation::WebServiceClient>(*http, clock, resources());
        web->setLogs(&logs);
        web->setMessageBoxes(&boxes);
        service->setSlowDelayMs(1000);
        service->queueFault(testsupport::FakeWebService::Fault::Slow);
        break;
    }
    }
    welcome().load();

    welcome().startCourseSession();

    EXPECT_EQ(traceLines().contains(QStringLiteral(": Session started for Nimbuvo")), GetParam().started)
        << traceLines().join(u'|').toStdString();
    // The session ID must agree with the trace: present when the service started the session,
    // empty in the other four cases.
    EXPECT_EQ(webState.webSessionId.isEmpty(), !GetParam().started);
    EXPECT_EQ(!boxes.shown().isEmpty() &&
                  boxes.shown().at(0).text.startsWith(QStringLiteral("Unable to connect to Nimbuvo server Error:'")),
              GetParam().userTold);
    EXPECT_EQ(log.calls.last(), QStringLiteral("hide"));
}

INSTANTIATE_TEST_SUITE_P(
    Services, StartSessionOutcomeTest,
    ::testing::Values(StartOutcomeRow{"Starts", StartOutcomeRow::Service::Starts, true, false},
                      StartOutcomeRow{"TurnsDown", StartOutcomeRow::Service::TurnsDown, false, false},
                      StartOutcomeRow{"AnswersEmpty", StartOutcomeRow::Service::AnswersEmpty, false, false},
                      StartOutcomeRow{"NotListening", StartOutcomeRow::Service::NotListening, false, true},
                      StartOutcomeRow{"TooSlow", StartOutcomeRow::Service::TooSlow, false, true}),
    [](const ::testing::TestParamInfo<StartOutcomeRow>& row) { return std::string(row.param.name); });

// --- Resume, Loan Clickers, the close box, help ---

using WelcomeButtonsTest = WelcomeFixture;

// One free byte would stop a new session, as the free space rows show, but resuming does not ask
// for space. The receiver is still required, with the same box as for a new session.
TEST_F(WelcomeButtonsTest, ResumeNeedsAReceiverButNoSpace)
{
    writeConfig();
    actions.latestSessionFile = QStringLiteral("L2609140930.csv");
    freeBytes = 1;
    welcome().load();
    welcome().resumeClicked();
    EXPECT_TRUE(log.calls.contains(QStringLiteral("ResumeLastSession")));
    EXPECT_EQ(boxes.shown().size(), 0);

    log.calls.clear();
    receiver.unplug();
    welcome().resumeClicked();
    EXPECT_EQ(log.calls, kNoCalls);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("No Zantavox receiver (base) found"));
}

// The roster is loaded, the welcome window is unloaded and pending events run before the dialog
// opens, so the old window is gone from the screen by then.
TEST_F(WelcomeButtonsTest, LoanClickersShowsTheRemoteIdDialogWithoutRollCall)
{
    writeConfig();
    welcome().load();
    log.calls.clear();
    welcome().loanClickersClicked();

    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("LoadRoster"), QStringLiteral("unload"), QStringLiteral("events"),
                                      QStringLiteral("RemoteIdDialog")}));
    EXPECT_TRUE(config.courseSettingsLoaded());
    // The fake dialog notes these two values at the moment it is shown. The preference flag is on
    // only while the dialog is open and must be off again afterwards.
    EXPECT_FALSE(dialog.rollCallButtonVisibleWhenShown);
    EXPECT_TRUE(dialog.settingPreferencesWhenShown);
    EXPECT_FALSE(pollState.settingPreferences);
}

// As when starting a session, opening the loan dialog must not reload the course settings over
// those meant for this session only.
TEST_F(WelcomeButtonsTest, LoanClickersKeepsSessionOnlySettings)
{
    writeConfig();
    flags.settingsForSessionOnly = true;
    config.settings().general.courseName = QStringLiteral("For this session");
    welcome().openLoanClickers();
    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("For this session"));
    EXPECT_EQ(log.calls.last(), QStringLiteral("RemoteIdDialog"));
}

// Without a dialog to open, the button reports itself as unavailable and a click is ignored, with
// no roster loaded and no window closed.
TEST_F(WelcomeButtonsTest, LoanClickersWaitsForTheRemoteIdDialog)
{
    neighbours.remoteIdDialog = false;
    EXPECT_FALSE(welcome().loanClickersAvailable());
    welcome().loanClickersClicked();
    EXPECT_EQ(log.calls, kNoCalls);
}

// The picture opens the settings with the welcome window still showing, while the label hides the
// window first.
TEST_F(WelcomeButtonsTest, SettingsOpenTheSettings)
{
    welcome().settingsClicked();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("ShowSettingsAndPreferences")});
    log.calls.clear();
    welcome().settingsLabelClicked();
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("ShowSettingsAndPreferences")}));
}

// Leaving start-up mode and setting the quit flag go together: the flag is what tells a quit apart
// from a session start, which also ends start-up mode.
TEST_F(WelcomeButtonsTest, TheCloseBoxQuits)
{
    welcome().closeBoxClicked();
    EXPECT_FALSE(pollState.startUpMode);
    EXPECT_TRUE(pollState.quitNow);
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("unload")});
}

TEST_F(WelcomeButtonsTest, HelpAsksForTheWindowsPage)
{
    welcome().helpKeyPressed();
    EXPECT_EQ(helpPages, QStringList{QStringLiteral("frmWelcome")});
}

// --- Mouse-over rules ---

struct MouseRow {
    const char* name;
    WelcomeArea area;
    bool ringBlack;
    bool settingsFrame;
    bool resumeFrame;
    bool loanFrame;
};
class MouseOverRowTest : public WelcomeFixture, public ::testing::WithParamInterface<MouseRow> {};

// Entering an area must also clear the mark of the one before, so each row is tried after all five
// areas, its own included.
TEST_P(MouseOverRowTest, ShowsOneFrame)
{
    // Without an earlier log Resume would be disabled and its frame would not show, so its row
    // could not pass.
    actions.latestSessionFile = QStringLiteral("L2609140930.csv");
    writeConfig();
    welcome().load();
    // From every other state.
    for (const WelcomeArea before : {WelcomeArea::StartSession, WelcomeArea::Settings, WelcomeArea::Resume,
                                     WelcomeArea::LoanClickers, WelcomeArea::Background}) {
        welcome().mouseOver(before);
        welcome().mouseOver(GetParam().area);
        const polling::WelcomeLook& look = welcome().look();
        EXPECT_EQ(look.startRingBlack, GetParam().ringBlack);
        EXPECT_EQ(look.settingsFrameVisible, GetParam().settingsFrame);
        EXPECT_EQ(look.resumeFrameVisible, GetParam().resumeFrame);
        EXPECT_EQ(look.loanFrameVisible, GetParam().loanFrame);
    }
}

// At most one mark is on in a row. The background row has none, which is how a mark goes away when
// the mouse leaves the buttons.
INSTANTIATE_TEST_SUITE_P(Rows, MouseOverRowTest,
                         ::testing::Values(MouseRow{"StartSession", WelcomeArea::StartSession, true, false, false, false},
                                           MouseRow{"Settings", WelcomeArea::Settings, false, true, false, false},
                                           MouseRow{"Resume", WelcomeArea::Resume, false, false, true, false},
                                           MouseRow{"LoanClickers", WelcomeArea::LoanClickers, false, false, false, true},
                                           MouseRow{"Background", WelcomeArea::Background, false, false, false, false}));

// --- Satellite mode ---

class SatelliteTest : public WelcomeFixture {
protected:
    // Web voting is off here, yet the host is still asked through the service. Satellite mode is
    // set before load, and no host session is known at first.
    void SetUp() override
    {
        writeConfig();
        startWebService(false);
        satellite.satelliteMode = true;
        satellite.hostCourseId = QStringLiteral("C-9");
        satellite.hostCourseName = QStringLiteral("Host course");
        welcome().load();
        log.calls.clear();
    }
};

// The first query already finds the host running, so no waiting window appears. Activation takes
// this path in place of the usual one: the caption keeps no version and the course name stays
// empty.
TEST_F(SatelliteTest, StartsAsSoonAsTheHostRuns)
{
    service->scriptReply(QStringLiteral("CheckStartSession"),
                         QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=H-1\r\n"));
    welcome().activate();

    EXPECT_FALSE(pollState.startUpMode);
    EXPECT_EQ(log.calls.last(), QStringLiteral("hide"));
    EXPECT_FALSE(log.calls.contains(QStringLiteral("ShowSatelliteWait")));
    EXPECT_EQ(welcome().look().caption, QStringLiteral("Zantavox"));
    EXPECT_TRUE(welcome().look().courseName.isEmpty());
}

TEST_F(SatelliteTest, WaitsForTheHost)
{
    service->scriptReply(QStringLiteral("CheckStartSession"), QStringLiteral("[Session]\r\nStatus=FALSE\r\n"));
    // Plays the host starting while the wait window is up. A session ID that is not blank ends the
    // wait with a start, even with spaces around it.
    webHooks.duringWait = [this] { satellite.hostSessionId = QStringLiteral(" H-2 "); };
    welcome().activate();
    EXPECT_EQ(log.calls.first(), QStringLiteral("ShowSatelliteWait"));
    EXPECT_FALSE(pollState.startUpMode);
}

// No hook supplies a session ID, as when the wait is given up. The program stays in start-up mode
// and the window is not hidden.
TEST_F(SatelliteTest, AWaitThatEndsWithoutTheHostStartsNothing)
{
    service->scriptReply(QStringLiteral("CheckStartSession"), QStringLiteral("[Session]\r\nStatus=FALSE\r\n"));
    welcome().activate();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("ShowSatelliteWait")});
    EXPECT_TRUE(pollState.startUpMode);
}

// A satellite follows its host, so the user's own buttons are dead. Six calls leave a single trace
// line and no request, and only the close box still works.
TEST_F(SatelliteTest, ThePicturesDoNothing)
{
    actions.latestSessionFile = QStringLiteral("L2609140930.csv");
    // Loads again now that an earlier log exists. Resume would otherwise be disabled anyway, and
    // its silence would prove nothing about satellite mode.
    welcome().load();
    log.calls.clear();
    welcome().startSessionClicked();
    welcome().resumeClicked();
    welcome().settingsClicked();
    welcome().settingsLabelClicked();
    welcome().loanClickersClicked();
    welcome().startSessionRequest();
    EXPECT_EQ(log.calls, kNoCalls);
    EXPECT_EQ(traceLines(), QStringList{QStringLiteral(": Running as Satellite")});
    EXPECT_EQ(service->requestCount(), 0);

    welcome().closeBoxClicked();
    EXPECT_TRUE(pollState.quitNow);
}

} // namespace
