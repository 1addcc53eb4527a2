// Web voting in the whole program: the web service is the fake on loopback, reached through the
// real transport with short time-outs, and each classroom's receiver is receiver-sim. A host poll
// merges web votes with the receiver's; a satellite classroom joins the host course through the
// course list, waits for the host's session and follows its poll; a service that stops answering
// mid-poll costs the class nothing. No file and no started command line holds the instructor's
// password in any readable form.
#include "foundation/RemoteId.h"
#include "foundation/WebServiceClient.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/web_voting/widgets/OrbelaLinkWindow.h"
#include "polling/web_voting/widgets/SatCheckerWindow.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/polling/program/WebSetupScenario.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using programtest::waitFor;
using programtest::WhenShown;
using namespace webscenario;

// What a step may cost beyond its one time-out on a loaded machine under the sanitizers.
constexpr int kStepMarginMs = 1200;

// Remote IDs of three bytes with a high first byte: their text forms have eight characters.
constexpr qint32 kFirst = 0x1A0001;
constexpr qint32 kSecond = 0x1A0002;
constexpr qint32 kThird = 0x1A0003;
constexpr qint32 kSatFirst = 0x2B0001;
constexpr qint32 kSatSecond = 0x2B0002;
const QString kWebVoter = QStringLiteral("abc12");

QString remote(qint32 id)
{
    return foundation::formatRemoteId(id);
}

// How often each ID stands in the session log (each voter is one row of it).
int timesInLog(const QByteArray& log, const QString& id)
{
    return static_cast<int>(log.count(id.toLatin1()));
}

// The longest time the event loop went without running a 20 ms timer while it was armed: what
// one blocking step cost the class.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, clock_.restart());
        });
        clock_.start();
        timer_.start();
    }
    [[nodiscard]] qint64 longestMs() const { return longestMs_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longestMs_ = 0;
};

class WebVotingTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service_.isListening());
        webHttp_ = &web_;
        fakeWsHost_ = service_.wsHost();
        ASSERT_TRUE(writeFile(QDir(programFolder_.path()).filePath(QStringLiteral("Resources/web_voting_config.ini")),
                              settingsText()));
        service_.addInstructor(kEmail, kPassword, QStringLiteral("Ada"), QStringLiteral("Byron"));
        courseId_ = service_.addCourse(kEmail, kHostCourse, kUniversity, kZip);
        // The host course, with both web voting and satellite classrooms on.
        ASSERT_TRUE(writeFile(QDir(root_.path()).filePath(QStringLiteral("Classes/Bio 101/SessionData/Config.csv")),
                              "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n\"ENABLEREMOTEVOTING\",\"TRUE\",\"\"\r\n"));
        // The instructor's account as the set-up window stores it.
        foundation::WebServiceClient store(web_, clock_, QDir(programFolder_.path()).filePath(QStringLiteral("Resources")));
        store.setDataProtection(&protection_);
        ASSERT_TRUE(store.storeInstructorAccount(kEmail, kPassword));
    }

    [[nodiscard]] QByteArray settingsText() const
    {
        return "[WebVoting]\r\nwsHost=" + fakeWsHost_.toLatin1() + "\r\n[RemoteBase]\r\nShowRemoteOption=TRUE\r\n";
    }

    // The receiver-sim presses, in seconds from the first time voting goes on.
    void startReceiver(const QByteArray& presses)
    {
        const QString replay = QDir(temp_.path()).filePath(QStringLiteral("host-presses.txt"));
        ASSERT_TRUE(writeFile(replay, presses));
        startSimulator({QStringLiteral("--replay"), replay});
    }

    // Chooses the only course and presses Start Session in the welcome window that the bar's
    // start-up holds modally.
    static void chooseAndStart(polling::ZantavoxProgram& program)
    {
        polling::CourseListWindow* list = program.courseList();
        ASSERT_NE(list, nullptr);
        list->findChild<QListWidget*>(QStringLiteral("lstCourses"))->setCurrentRow(0);
        QTimer startSession;
        startSession.setInterval(50);
        QObject::connect(&startSession, &QTimer::timeout, [&] {
            polling::PollingSession* session = program.session();
            if (session != nullptr && session->welcome.isVisible()) {
                startSession.stop();
                session->welcome.logic().startCourseSession();
            }
        });
        startSession.start();
        list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"))->click();
        ASSERT_NE(program.session(), nullptr);
        ASSERT_TRUE(waitFor([&] { return program.session()->commandBar.isVisible(); }));
    }

    static void pressStart(polling::PollingSession& session)
    {
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    }

    static bool stoppedAndWaited(polling::PollingSession& session)
    {
        return waitFor([&] { return !session.state.polling && !session.core.controller.finalVoteWait().isEnabled(); });
    }

    void quit(polling::PollingSession& session)
    {
        boxes_.answerNext(platform::MsgAnswer::Yes);
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
        ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
        EXPECT_EQ(*exitCode_, 0);
    }

    [[nodiscard]] QByteArray hostLog() const
    {
        const QDir data(QDir(root_.path()).filePath(QStringLiteral("Classes/Bio 101/SessionData")));
        return readFile(onlyFile(data, QStringLiteral("L*.csv")));
    }

    [[nodiscard]] static int votersOf(const polling::PollingSession& session) { return session.model.voterCount; }

    testsupport::FakeWebService service_;
    platform::CurlHttp web_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = kTotalTimeoutMs}};
    QString fakeWsHost_;
    QString courseId_;
};

TEST_F(WebVotingTest, AHostPollMergesWebVotesWithTheReceiversAndReportsToTheService)
{
    startReceiver(QStringLiteral("0.5 %1 A\n0.7 %2 B\n0.9 %3 C\n").arg(remote(kFirst), remote(kSecond), remote(kThird)).toLatin1());
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    EXPECT_EQ(session.webState.webSessionId, webSession);

    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 3; })) << output_.constData();
    // A browser voter, and the first remote again by the web with a changed answer.
    service_.addWebVote(webSession, kWebVoter, 1, QStringLiteral("B"), 1);
    service_.addWebVote(webSession, remote(kFirst), 2, QStringLiteral("D"), 1);
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 4; })) << functions(service_).join(u' ').toStdString();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);

    const QByteArray log = hostLog();
    ASSERT_FALSE(log.isEmpty());
    for (const QString& id : {remote(kFirst), remote(kSecond), remote(kThird), kWebVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();

    const QStringList seen = functions(service_);
    for (const char* function : {"StartSession", "StartPolling", "EndPolling", "PostTotal", "EndSession"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(function))) << function << ": " << seen.join(u' ').toStdString();
    EXPECT_LT(seen.indexOf(QStringLiteral("StartPolling")), seen.lastIndexOf(QStringLiteral("EndPolling")));
    EXPECT_LT(seen.lastIndexOf(QStringLiteral("EndPolling")), seen.lastIndexOf(QStringLiteral("EndSession")));
    for (const testsupport::FakeRequest& request : service_.requests()) {
        if (request.function == u"StartPolling") {
            EXPECT_EQ(request.fields.size(), 14) << request.parameterText.toStdString();
        }
    }
    // The totals posted are the merged ones: A none, B the second remote and the browser voter,
    // C the third remote, D the first remote's answer by the web.
    ASSERT_FALSE(service_.postedTotals().isEmpty());
    EXPECT_TRUE(service_.postedTotals().last().contains(QStringLiteral("|0|2|1|1|0|")))
        << service_.postedTotals().join(u'\n').toStdString();

    EXPECT_TRUE(filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).isEmpty())
        << filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty());
}

TEST_F(WebVotingTest, AServiceThatStopsAnsweringMidPollCostsTheClassNoVoteAndOneTimeOutPerStep)
{
    // The three remotes keep voting through the poll.
    QByteArray presses;
    for (int tenth = 5; tenth <= 140; tenth += 5) {
        const QString at = QString::number(tenth / 10.0, 'f', 1);
        presses += QStringLiteral("%1 %2 A\n%1 %3 B\n%1 %4 C\n").arg(at, remote(kFirst), remote(kSecond), remote(kThird)).toLatin1();
    }
    startReceiver(presses);
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    ASSERT_FALSE(session.webState.webSessionId.isEmpty());

    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) >= 1; })) << output_.constData();

    // Slow first: each answer comes after the time-out. Then the service is gone.
    const StallMeter meter;
    service_.setSlowDelayMs(3 * kTotalTimeoutMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 3);
    const int before = service_.requestCount();
    ASSERT_TRUE(waitFor([&] { return service_.requestCount() >= before + 2; }, 4 * polling::HostLink::kVoteTimerMs))
        << functions(service_).join(u' ').toStdString();
    service_.refuseConnections();
    const qint32 pollStart = session.model.pollStartTime;
    // The class goes on: the receiver's votes keep coming in, and the clock runs.
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 3; })) << output_.constData();
    programtest::waitFor([] { return false; }, polling::HostLink::kVoteTimerMs + 500);
    EXPECT_TRUE(session.state.polling);
    EXPECT_EQ(session.model.pollStartTime, pollStart);

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    EXPECT_LE(meter.longestMs(), kTotalTimeoutMs + kStepMarginMs);

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSecond), remote(kThird)})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    EXPECT_TRUE(filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).isEmpty())
        << filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).join(u'\n').toStdString();
}


// A second classroom in the same process: its own data root, program folder, receiver-sim and
// platform doubles where they keep state; the transport and the service are the host's.
struct SatelliteClassroom {
    QTemporaryDir root;
    QTemporaryDir programFolder;
    QString socket = QDir(root.path()).filePath(QStringLiteral("receiver"));
    QProcess sim;
    std::unique_ptr<platform::HidEnumerator> hid = std::make_unique<platform::SocketHidEnumerator>(socket);
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    std::optional<int> exitCode;

    ~SatelliteClassroom()
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(programtest::kProgramPatienceMs);
        }
    }
};

class SatelliteTest : public WebVotingTest {
protected:
    void SetUp() override
    {
        WebVotingTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDir folder(sat_.programFolder.path());
        ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("Resources/web_voting_config.ini")), settingsText()));
        // The web link beside the program, as installed: the course list offers Join only then.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_WEXLINK), folder.filePath(QStringLiteral("wexlink"))));
        ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("wexlink")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir(sat_.root.path()).mkpath(QStringLiteral("Classes/Lab A/SessionData")));
    }

    void startSatelliteReceiver(const QByteArray& presses)
    {
        const QString replay = QDir(temp_.path()).filePath(QStringLiteral("satellite-presses.txt"));
        ASSERT_TRUE(writeFile(replay, presses));
        sat_.sim.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sat_.sim.setArguments({sat_.socket, QStringLiteral("--replay"), replay});
        sat_.sim.setProcessChannelMode(QProcess::MergedChannels);
        sat_.sim.start();
        ASSERT_TRUE(sat_.sim.waitForStarted(programtest::kProgramPatienceMs));
        QByteArray said;
        ASSERT_TRUE(waitFor([&] {
            sat_.sim.waitForReadyRead(20);
            said += sat_.sim.readAll();
            return said.contains("receiver-sim listening on");
        })) << said.constData();
    }

    std::unique_ptr<polling::ZantavoxProgram> makeSatellite()
    {
        return std::make_unique<polling::ZantavoxProgram>(
            polling::ProgramPlatform{.clock = clock_,
                                     .boxes = sat_.boxes,
                                     .screen = screen_,
                                     .desktop = sat_.desktop,
                                     .http = web_,
                                     .hid = *sat_.hid,
                                     .keys = keys_,
                                     .slides = slides_,
                                     .images = images_,
                                     .processes = sat_.processes,
                                     .protection = protection_,
                                     .tempFolder = temp_.path(),
                                     .exitProcess = [this](int code) { sat_.exitCode = code; }},
            polling::ProgramSetup{.arguments = {QStringLiteral("/opt/zantavox/zantavox")},
                                  .programFolder = sat_.programFolder.path(),
                                  .environmentValue =
                                      [this](const QString& name) {
                                          return name == QLatin1String("ZANTAVOX_DATA_ROOT") ? sat_.root.path() : QString();
                                      },
                                  .version = {1, 2, 3}});
    }

    // Runs a web-link start the satellite made, as the system would have: the copy beside the
    // satellite program with its one argument. Bounded.
    bool runStart(const testsupport::RecordingProcesses::Start& start)
    {
        QProcess link;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(temp_.path()).filePath(QStringLiteral("config")));
        link.setProcessEnvironment(environment);
        link.start(start.program, start.arguments);
        if (!link.waitForFinished(programtest::kProgramPatienceMs)) {
            link.kill();
            link.waitForFinished();
            return false;
        }
        return link.exitStatus() == QProcess::NormalExit && link.exitCode() == 0;
    }

    SatelliteClassroom sat_;
};

TEST_F(SatelliteTest, ASatelliteJoinsWaitsForTheHostFollowsItsPollAndItsVotesReachTheHostsLog)
{
    // The host's class votes at once; the satellite's first remote early, its second late.
    startReceiver(QStringLiteral("0.5 %1 A\n").arg(remote(kFirst)).toLatin1());
    startSatelliteReceiver(QStringLiteral("0.3 %1 C\n6.0 %2 E\n").arg(remote(kSatFirst), remote(kSatSecond)).toLatin1());
    const std::unique_ptr<polling::ZantavoxProgram> host = makeProgram();
    host->start();
    const std::unique_ptr<polling::ZantavoxProgram> satellite = makeSatellite();
    satellite->start();

    polling::CourseListWindow* list = satellite->courseList();
    ASSERT_NE(list, nullptr);
    list->findChild<QListWidget*>(QStringLiteral("lstCourses"))->setCurrentRow(0);
    auto* joinButton = list->findChild<QPushButton*>(QStringLiteral("cmdLink"));
    ASSERT_NE(joinButton, nullptr);
    ASSERT_FALSE(joinButton->isHidden());
    ASSERT_TRUE(joinButton->isEnabled());

    // frmOrbelaLink: the zip code, Lookup, the host's university, Course List, the course, Join.
    const WhenShown<polling::OrbelaLinkWindow> joinAnswer(QStringLiteral("frmOrbelaLink"), [](polling::OrbelaLinkWindow& window) {
        polling::HostCourseJoin& join = window.hostCourseJoin();
        join.setZipCode(kZip);
        join.lookup();
        join.setUniversityIndex(static_cast<int>(join.universities().indexOf(kUniversity)));
        join.fetchCourseList();
        join.setCourseIndex(0);
        window.findChild<QPushButton*>(QStringLiteral("cmdLink"))->click();
    });
    // frmSatChecker waits for the host's session: the host's instructor starts it meanwhile.
    bool waited = false;
    const WhenShown<polling::SatCheckerWindow> hostStarts(QStringLiteral("frmSatChecker"), [&](polling::SatCheckerWindow&) {
        waited = true;
        chooseAndStart(*host);
    });
    joinButton->click();
    ASSERT_TRUE(joinAnswer.done());
    ASSERT_TRUE(waited);
    polling::PollingSession* hostSession = host->session();
    polling::PollingSession* satSession = satellite->session();
    ASSERT_NE(hostSession, nullptr);
    ASSERT_NE(satSession, nullptr);
    ASSERT_TRUE(waitFor([&] { return satSession->commandBar.isVisible(); }));
    ASSERT_TRUE(satSession->satellite.satelliteMode);
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    EXPECT_EQ(satSession->satellite.hostSessionId, webSession);

    // The host starts its poll; the satellite follows within its check interval.
    pressStart(*hostSession);
    ASSERT_TRUE(waitFor([&] { return hostSession->state.polling; }));
    ASSERT_TRUE(waitFor([&] { return satSession->state.polling; })) << functions(service_).join(u' ').toStdString();

    // First road, the web link: the satellite starts it with its votes; it is run here.
    const auto linkStartWith = [&](const QString& id) -> std::optional<testsupport::RecordingProcesses::Start> {
        for (const testsupport::RecordingProcesses::Start& start : sat_.processes.starts()) {
            if (start.arguments.join(u' ').contains(id))
                return start;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return linkStartWith(remote(kSatFirst)).has_value(); }))
        << satSession->model.voterCount;
    ASSERT_TRUE(runStart(*linkStartWith(remote(kSatFirst))));
    EXPECT_TRUE(service_.votes(webSession).join(u' ').contains(remote(kSatFirst)));

    // Second road: without the web link the satellite sends its votes itself.
    ASSERT_TRUE(QFile::rename(QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink")),
                              QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink.away"))));
    ASSERT_TRUE(waitFor([&] { return service_.votes(webSession).join(u' ').contains(remote(kSatSecond)); }))
        << service_.votes(webSession).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return hostSession->model.voterCount == 3; })) << hostSession->model.voterCount;

    // The host stops; the satellite stops with it.
    pressStart(*hostSession);
    ASSERT_TRUE(stoppedAndWaited(*hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession->state.polling; }));
    // The satellite keeps its class while the host's session runs, and closes once the service
    // answers that the session is gone.
    EXPECT_FALSE(sat_.exitCode.has_value());
    quit(*hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }, 10000));

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSatFirst), remote(kSatSecond)})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    const QStringList folders{root_.path(), programFolder_.path(), temp_.path(), sat_.root.path(),
                              sat_.programFolder.path()};
    EXPECT_TRUE(filesHoldingPassword(folders).isEmpty()) << filesHoldingPassword(folders).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(sat_.processes).isEmpty());
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty());
}

} // namespace
