#pragma once

// What the web-voting poll scenarios of the whole program share: the host classroom with its
// account stored and its course open to web and satellite voting, a satellite classroom in the
// same process that joins the host course, and a meter of how long the event loop stalled.
#include "foundation/RemoteId.h"
#include "foundation/WebServiceClient.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/web_voting/FinalVoteWait.h"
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
#include <QMutex>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <optional>
#include <utility>

namespace webvotingtest {

using programtest::waitFor;
using programtest::WhenShown;
using namespace webscenario;

// Remote IDs of three bytes with a high first byte: their text forms have eight characters.
constexpr qint32 kFirst = 0x1A0001;
constexpr qint32 kSecond = 0x1A0002;
constexpr qint32 kThird = 0x1A0003;
constexpr qint32 kSatFirst = 0x2B0001;
constexpr qint32 kSatSecond = 0x2B0002;
const QString kWebVoter = QStringLiteral("abc12");

inline QString remote(qint32 id)
{
    return foundation::formatRemoteId(id);
}

// The web link copied beside a program, as installed: owner-only and executable.
inline bool installWexlink(const QString& programFolder)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("wexlink"));
    return QFile::copy(QStringLiteral(ZV_WEXLINK), path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// How often each ID stands in the session log (each voter is one row of it).
inline int timesInLog(const QByteArray& log, const QString& id)
{
    return static_cast<int>(log.count(id.toLatin1()));
}

// The fields of the last PostTotal the service saw for question n, from its question number
// on: n, the title, the counts of A to E and the correct answer.
inline QStringList lastTotalsOf(const testsupport::FakeWebService& service, int n)
{
    const QList<testsupport::FakeRequest> requests = service.requests();
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        if (requests.at(i).function == u"PostTotal" && requests.at(i).fields.value(1) == QString::number(n))
            return requests.at(i).fields.mid(1);
    }
    return {};
}

// A voter's answer to question q in the session log: the first of the question's six cells.
inline QString answerInLog(const QByteArray& log, const QString& id, int q)
{
    for (const QByteArray& line : log.split('\n')) {
        if (line.startsWith('#' + id.toLatin1() + ','))
            return QString::fromLatin1(line.split(',').value(3 + 6 * (q - 1))).trimmed();
    }
    return QStringLiteral("(not in the log)");
}

// The transport as the programs of a test use it, adding up the time-outs it gave the requests
// that ran out of them: what a silent service cost the class, on the programs' own clock.
class TimeOutCountingHttp final : public platform::Http {
public:
    explicit TimeOutCountingHttp(platform::Http& inner) : inner_(inner) {}

    [[nodiscard]] platform::HttpResult get(const platform::HttpRequest& request) override
    {
        return counted(request, inner_.get(request));
    }
    [[nodiscard]] int totalTimeoutMs() const override { return inner_.totalTimeoutMs(); }
    [[nodiscard]] platform::HttpResult getWaiting(const platform::HttpRequest& request,
                                                  const platform::HttpWaiting& waiting) override
    {
        return counted(request, inner_.getWaiting(request, waiting));
    }
    [[nodiscard]] qint64 timedOutMs() const { return timedOutMs_; }

private:
    platform::HttpResult counted(const platform::HttpRequest& request, platform::HttpResult result)
    {
        if (!result.abandoned && result.errorCode == platform::HttpError::kTimeout) {
            const int total = inner_.totalTimeoutMs();
            timedOutMs_ += request.timeOutMs > 0 ? std::min(request.timeOutMs, total) : total;
        }
        return result;
    }

    platform::Http& inner_;
    std::atomic<qint64> timedOutMs_ = 0;
};

// Each stretch in which the event loop could not run a 20 ms timer: one blocking step. A step
// costs the class what it waited on requests that ran out of time, at most one time-out by the
// rule; that is counted on the programs' own clock, the time-outs they gave those requests,
// while how long the longest stretch took on this computer is a figure to print.
class StallMeter {
public:
    explicit StallMeter(const TimeOutCountingHttp& http) : http_(http), seen_(http.timedOutMs())
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        clock_.start();
        timer_.start();
    }
    // The most time-out one step spent, the one under way included.
    [[nodiscard]] qint64 mostTimedOutInOneStepMs() const
    {
        return std::max(mostTimedOutMs_, http_.timedOutMs() - seen_);
    }
    [[nodiscard]] qint64 longestMs() const { return longestMs_; }

private:
    void look()
    {
        longestMs_ = std::max(longestMs_, clock_.restart());
        const qint64 now = http_.timedOutMs();
        mostTimedOutMs_ = std::max(mostTimedOutMs_, now - seen_);
        seen_ = now;
    }

    const TimeOutCountingHttp& http_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longestMs_ = 0;
    qint64 seen_ = 0;
    qint64 mostTimedOutMs_ = 0;
};

// What stood on disk when a request came to the service: the session log's bytes, or none.
class LogAtRequest {
public:
    // The log is read on the service's thread at the first request of the function.
    void readAtFirst(testsupport::FakeWebService& service, const QString& function, const QDir& sessionData)
    {
        service.onRequest([this, function, sessionData](const testsupport::FakeRequest& request) {
            if (request.function != function)
                return;
            const QMutexLocker lock(&mutex_);
            if (seen_)
                return;
            const QStringList logs = sessionData.entryList({QStringLiteral("L*.csv")}, QDir::Files);
            seen_ = logs.size() == 1 ? readFile(sessionData.filePath(logs.front())) : QByteArray();
        });
    }
    [[nodiscard]] bool seen() const
    {
        const QMutexLocker lock(&mutex_);
        return seen_.has_value();
    }
    [[nodiscard]] QByteArray log() const
    {
        const QMutexLocker lock(&mutex_);
        return seen_.value_or(QByteArray());
    }

private:
    mutable QMutex mutex_;
    std::optional<QByteArray> seen_;
};

class WebVotingTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service_.isListening());
        webHttp_ = &countingWeb_;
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
        store.setDataProtection(&dataProtection());
        ASSERT_TRUE(store.storeInstructorAccount(kEmail, kPassword));
    }

    [[nodiscard]] QByteArray settingsText() const
    {
        return "[WebVoting]\r\nwsHost=" + fakeWsHost_.toLatin1() + "\r\n[RemoteBase]\r\nShowRemoteOption=TRUE\r\n";
    }

    // The host's receiver-sim with its remotes in the test's hands: they press when the test has
    // seen the receiver put voting on, as students answer once the question is up, never at a
    // time a busy computer may not have reached yet.
    void startReceiver() { startSimulator({QStringLiteral("--presses-from-stdin")}); }

    // Where the simulator's output stands now: a later "voting on" is the next poll's.
    qsizetype simMark()
    {
        output_ += sim_.readAll();
        return output_.size();
    }

    // Waits until the receiver says "voting on" after `from`, then presses each remote's key.
    // True once the simulator has told the last press.
    bool pressOnceVotingOn(qsizetype from, const QList<std::pair<qint32, char>>& presses)
    {
        if (!simSays("voting on", from))
            return false;
        const qsizetype pressed = simMark();
        for (const auto& [id, key] : presses)
            sim_.write(remote(id).toLatin1() + ' ' + key + '\n');
        return sim_.waitForBytesWritten(programtest::kProgramPatienceMs)
            && simSays(QByteArray("press ") + remote(presses.back().first).toLatin1(), pressed);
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

    // Question 1 polled: the first two remotes answer A and B and a browser voter C, and the
    // program has fetched and merged all three.
    void pollTwoRemotesAndABrowserVoter(polling::PollingSession& session, const QString& webSession,
                                        const QString& browserVoter)
    {
        const qsizetype beforePoll = simMark();
        pressStart(session);
        ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}, {kSecond, 'B'}})) << output_.constData();
        ASSERT_TRUE(waitFor([&] { return votersOf(session) == 2; })) << output_.constData();
        service_.addWebVote(webSession, browserVoter, 1, QStringLiteral("C"), 1);
        ASSERT_TRUE(waitFor([&] { return votersOf(session) == 3; })) << functions(service_).join(u' ').toStdString();
    }

    static void pressStart(polling::PollingSession& session)
    {
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    }

    // The final-vote wait of a large class runs up to 30 s: the patience holds it whole.
    static bool stoppedAndWaited(polling::PollingSession& session)
    {
        return waitFor([&] { return !session.state.polling && !session.core.controller.finalVoteWait().isEnabled(); },
                       polling::FinalVoteWait::kLongestMs + programtest::kProgramPatienceMs);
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
    TimeOutCountingHttp countingWeb_{web_};
    QString fakeWsHost_;
    QString courseId_;
};


// A second classroom in the same process: its own data root, program folder, receiver-sim and
// platform doubles where they keep state; the transport and the service are the host's.
struct SatelliteClassroom {
    QTemporaryDir root;
    QTemporaryDir programFolder;
    QString socket = QDir(root.path()).filePath(QStringLiteral("receiver"));
    QProcess sim;
    QByteArray said; // what its simulator printed
    std::unique_ptr<platform::HidEnumerator> hid = std::make_unique<platform::SocketHidEnumerator>(socket);
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    // Put in before makeSatellite: the satellite starts its companions through this instead.
    platform::Processes* companionProcesses = nullptr;
    // Put in before makeSatellite: the satellite reaches the service through this instead of
    // the host's transport (another time-out, as an installed program has).
    platform::Http* http = nullptr;
    std::optional<int> exitCode;

    ~SatelliteClassroom()
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(programtest::kProgramPatienceMs);
        }
    }
};

// Both classrooms' programs, the satellite joined to the host course, and the host's web session.
// The sessions stay null when the joining failed.
struct JoinedClassrooms {
    std::unique_ptr<polling::ZantavoxProgram> host;
    std::unique_ptr<polling::ZantavoxProgram> satellite;
    polling::PollingSession* hostSession = nullptr;
    polling::PollingSession* satSession = nullptr;
    QString webSession;
};

class SatelliteTest : public WebVotingTest {
protected:
    void SetUp() override
    {
        WebVotingTest::SetUp();
        if (HasFatalFailure())
            return;
        // Strict, as many web servers are: a slow request whose caller has hung up is dropped.
        service_.setStrict(true);
        const QDir folder(sat_.programFolder.path());
        ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("Resources/web_voting_config.ini")), settingsText()));
        // The web link beside the program, as installed: the course list offers Join only then.
        ASSERT_TRUE(installWexlink(folder.path()));
        ASSERT_TRUE(QDir(sat_.root.path()).mkpath(QStringLiteral("Classes/Lab A/SessionData")));
    }

    // The satellite's receiver-sim, its remotes in the test's hands as the host's are (or, with
    // other arguments, a class of its own).
    void startSatelliteReceiver(const QStringList& arguments = {QStringLiteral("--presses-from-stdin")})
    {
        sat_.sim.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sat_.sim.setArguments(QStringList{sat_.socket} + arguments);
        sat_.sim.setProcessChannelMode(QProcess::MergedChannels);
        sat_.sim.start();
        ASSERT_TRUE(sat_.sim.waitForStarted(programtest::kProgramPatienceMs));
        ASSERT_TRUE(satSimSays("receiver-sim listening on")) << sat_.said.constData();
    }

    // Waits until the satellite's simulator has printed the text since the given place.
    bool satSimSays(const QByteArray& text, qsizetype from = 0)
    {
        return waitFor([&] {
            sat_.sim.waitForReadyRead(20);
            sat_.said += sat_.sim.readAll();
            return sat_.said.indexOf(text, from) >= 0;
        });
    }

    // As pressOnceVotingOn, on the satellite's receiver.
    bool satPressOnceVotingOn(qsizetype from, const QList<std::pair<qint32, char>>& presses)
    {
        if (!satSimSays("voting on", from))
            return false;
        sat_.said += sat_.sim.readAll();
        const qsizetype pressed = sat_.said.size();
        for (const auto& [id, key] : presses)
            sat_.sim.write(remote(id).toLatin1() + ' ' + key + '\n');
        return sat_.sim.waitForBytesWritten(programtest::kProgramPatienceMs)
            && satSimSays(QByteArray("press ") + remote(presses.back().first).toLatin1(), pressed);
    }

    std::unique_ptr<polling::ZantavoxProgram> makeSatellite()
    {
        return std::make_unique<polling::ZantavoxProgram>(
            polling::ProgramPlatform{.clock = clock_,
                                     .boxes = sat_.boxes,
                                     .screen = screen_,
                                     .desktop = sat_.desktop,
                                     .http = sat_.http != nullptr ? *sat_.http : countingWeb_,
                                     .hid = *sat_.hid,
                                     .keys = keys_,
                                     .slides = slides_,
                                     .images = images_,
                                     .processes = sat_.companionProcesses != nullptr ? *sat_.companionProcesses
                                                                                     : sat_.processes,
                                     .protection = dataProtection(),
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

    // The satellite joins the host course through its course list, and waits in frmSatChecker
    // until the host's instructor starts the session; then its bar shows, following the host.
    void joinHostCourse(polling::ZantavoxProgram& host, polling::ZantavoxProgram& satellite)
    {
        polling::CourseListWindow* list = satellite.courseList();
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
            chooseAndStart(host);
        });
        joinButton->click();
        ASSERT_TRUE(joinAnswer.done());
        ASSERT_TRUE(waited);
        polling::PollingSession* hostSession = host.session();
        polling::PollingSession* satSession = satellite.session();
        ASSERT_NE(hostSession, nullptr);
        ASSERT_NE(satSession, nullptr);
        ASSERT_TRUE(waitFor([&] { return satSession->commandBar.isVisible(); }));
        ASSERT_TRUE(satSession->satellite.satelliteMode);
        const QString webSession = service_.sessionOf(courseId_);
        ASSERT_FALSE(webSession.isEmpty());
        EXPECT_EQ(satSession->satellite.hostSessionId, webSession);
    }

    // Both receivers and both programs started, and the satellite joined to the host course
    // (joinHostCourse). The satellite's receiver-sim takes the arguments given, as
    // startSatelliteReceiver does. Check HasFatalFailure() before using the sessions.
    [[nodiscard]] JoinedClassrooms startAndJoin(
        const QStringList& satelliteReceiverArguments = {QStringLiteral("--presses-from-stdin")})
    {
        startReceiver();
        startSatelliteReceiver(satelliteReceiverArguments);
        JoinedClassrooms classrooms;
        classrooms.host = makeProgram();
        classrooms.host->start();
        classrooms.satellite = makeSatellite();
        classrooms.satellite->start();
        joinHostCourse(*classrooms.host, *classrooms.satellite);
        if (HasFatalFailure())
            return classrooms;
        classrooms.hostSession = classrooms.host->session();
        classrooms.satSession = classrooms.satellite->session();
        classrooms.webSession = service_.sessionOf(courseId_);
        return classrooms;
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

} // namespace webvotingtest
