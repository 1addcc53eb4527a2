#pragma once

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/web_voting/HostLink.h"
#include "polling/web_voting/WebVotingHooks.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/RecordingResultsViews.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace hostlinktest {

using testsupport::FakeRequest;
using testsupport::FakeWebService;

inline const QString kSession = QStringLiteral("SES-42");

// The web service as the client reaches it: every request is recorded, decoded as the service
// would decode it, and answered with a scripted reply, or not answered at all.
class ScriptedHttp final : public platform::Http {
public:
    platform::HttpResult get(const platform::HttpRequest& request) override
    {
        const FakeRequest seen = FakeWebService::parseTarget(request.target);
        platform::HttpResult result;
        // Out of reach: nothing arrives, and the request is not seen.
        if (down) {
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kCannotConnect;
            refusedFunctions << seen.function;
            return result;
        }
        requests.append(seen);
        const int timeOut = request.timeOutMs > 0 ? std::min(request.timeOutMs, kTimeOutMs) : kTimeOutMs;
        timeOuts.append(timeOut);
        if (onRequest)
            onRequest(seen);
        result.delivered = true;
        if (silent.contains(seen.function)) {
            // A silent service holds the request until its time-out.
            if (clock != nullptr)
                clock->advance(timeOut);
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kTimeout;
            return result;
        }
        if (clock != nullptr)
            clock->advance(std::min(answerMs, timeOut));
        if (answerMs >= timeOut) {
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kTimeout;
            return result;
        }
        const Otherwise given = otherwise ? otherwise(seen) : Otherwise::None;
        given == Otherwise::None ? ++ownReplies[seen.function] : ++otherReplies[seen.function];
        const QByteArray page = "<html><body>Service unavailable</body></html>";
        switch (given) {
        case Otherwise::None:
            break;
        case Otherwise::ServerError:
        case Otherwise::ProxyPage:
            result.status = given == Otherwise::ServerError ? 500 : 503;
            result.body = page;
            return result;
        case Otherwise::HtmlPage:
            result.status = 200;
            result.body = page;
            return result;
        case Otherwise::BrokenBody:
            result.status = 200;
            result.failedStep = platform::HttpStep::Send;
            result.errorCode = platform::HttpError::kConnectionReset;
            return result;
        case Otherwise::StatusFalse:
            result.status = 200;
            result.body = FakeWebService::encodeReply(seen.function == u"Votes" ? QStringLiteral("[Vote]\r\nStatus=FALSE\r\n")
                                                                                 : QStringLiteral("[Reply]\r\nStatus=FALSE\r\n"));
            return result;
        }
        result.status = 200;
        // A fetch of votes is answered with the session's votes, none by default.
        const QString standard = seen.function == u"Votes"
            ? QStringLiteral("[Vote]\r\nStatus=TRUE\r\nID=") + kSession + QStringLiteral("\r\nData=\r\n")
            : QStringLiteral("[Reply]\r\nStatus=TRUE\r\n");
        result.body = FakeWebService::encodeReply(replies.value(seen.function, standard));
        return result;
    }

    [[nodiscard]] QStringList functions() const
    {
        QStringList names;
        for (const FakeRequest& request : requests)
            names << request.function;
        return names;
    }

    [[nodiscard]] int totalTimeoutMs() const override { return kTimeOutMs; }

    static constexpr int kTimeOutMs = 30000;
    // Answers that come back at once but are not the service's own reply, or its reply saying FALSE.
    enum class Otherwise { None, ServerError, ProxyPage, HtmlPage, BrokenBody, StatusFalse };
    // How the service answers a request that it answers at all: its own reply when unset.
    std::function<Otherwise(const FakeRequest&)> otherwise;
    // Of each function, the requests answered with the service's own reply, and otherwise.
    QMap<QString, int> ownReplies;
    QMap<QString, int> otherReplies;
    QList<FakeRequest> requests;
    QMap<QString, QString> replies;
    QSet<QString> silent;
    // Each request's time-out, as sent: the transport's own, or a shorter one the request asked for.
    QList<int> timeOuts;
    // The clock that each request moves on by the time it takes: its answer's, or its time-out.
    testsupport::FakeClock* clock = nullptr;
    int answerMs = 0;
    // The service cannot be reached: connections fail before any request goes out.
    bool down = false;
    QStringList refusedFunctions;
    std::function<void(const FakeRequest&)> onRequest;
};

// A vote reply of the service for kSession.
inline QString voteReply(const QString& data, const QString& session = kSession)
{
    return QStringLiteral("[Vote]\r\nStatus=TRUE\r\nID=") + session + QStringLiteral("\r\nData=") + data
        + QStringLiteral("\r\n");
}

// A host course with web voting, its session model and grid, a program folder and a private
// temporary folder, and the host link over them with its vote timer ticked by hand.
struct HostLinkFixture : ::testing::Test {
    HostLinkFixture()
        : config(polling::CourseSettingsEnvironment{}, openCourse)
    {
        QDir().mkpath(resources());
        QDir().mkpath(programFolder());
        QDir().mkpath(tempFolder());
        writeConfig();
        config.settings().general.enableWebVoting = true;
        config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
        config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
        http.clock = &clock;
        client = std::make_unique<foundation::WebServiceClient>(http, clock, resources());
        webState.webSessionId = kSession;
        poll.phase = polling::PollPhase::Running;
        model.questionCounter = 4; // question 3 runs
        grid.voterCount = [this] { return model.voterCount; };
        grid.captionOfSlot = [this](int slot) {
            if (captionEvent)
                captionEvent();
            const polling::SessionVoterRecord& voter = model.sessionVoters(slot);
            return voter.isWebVoter() ? voter.webVoterId().trimmed()
                                      : grid.cellCaptionForId(foundation::formatRemoteId(voter.remoteId()));
        };
        makeLink();
    }

    void makeLink()
    {
        link = std::make_unique<polling::HostLink>(
            polling::HostLink::Services{.client = *client,
                                        .clock = clock,
                                        .processes = processes,
                                        .satellite = satellite,
                                        .state = webState,
                                        .model = model,
                                        .course = config,
                                        .registrations = registrations,
                                        .grid = grid,
                                        .poll = poll,
                                        .logs = &logs,
                                        .programFolder = programFolder(),
                                        .tempFolder = tempFolder(),
                                        .debugCommandLine = debugCommandLine},
            // The guard's reset looks again at the next pass of events, which a test runs itself.
            polling::HostLink::Options{.liveTimers = false, .roadRecheckMs = 0});
        link->setHooks({.questionText = questionSources,
                        .showVoteCount = [this](const QString& text) { countCaption = text; },
                        .voteCountText = [this] { return countCaption; },
                        .setFinalVoteWaitInterval = [this](int ms) { waitIntervals << ms; },
                        .noticeVisible = [this] { return noticeShown; },
                        .showNotice = [this] { noticeShown = true; ++notices; },
                        .satelliteStep = [this] { ++satelliteSteps; },
                        .rewriteSessionLog = [this](int questions) { rewrites << questions; }});
    }

    [[nodiscard]] QString resources() const { return QDir(course.root()).filePath(QStringLiteral("Resources")); }
    [[nodiscard]] QString programFolder() const { return QDir(course.root()).filePath(QStringLiteral("program")); }
    [[nodiscard]] QString tempFolder() const { return QDir(course.root()).filePath(QStringLiteral("private-tmp")); }
    [[nodiscard]] QString configFile() const
    {
        return QDir(resources()).filePath(QStringLiteral("web_voting_config.ini"));
    }

    void writeConfig()
    {
        QFile file(configFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[WebVoting]\r\nwsHost=http://127.0.0.1:9/nimbuvo/service.php\r\nAuthFlag=FALSE\r\n");
    }

    void installWexlink()
    {
        QFile file(QDir(programFolder()).filePath(QStringLiteral("wexlink")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The reply file named by the last start of the web link.
    [[nodiscard]] QString lastReplyFile() const
    {
        const QString argument = processes.starts().constLast().arguments.value(0);
        const QString marker = QStringLiteral("||") + kSession + u'_';
        return argument.mid(argument.indexOf(marker) + marker.size());
    }

    // Writes a reply file whole, as the web link does.
    static void writeReplyFile(const QString& path, const QString& text)
    {
        QFile file(path + QStringLiteral(".part"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        file.close();
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".part"), path));
    }

    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::Logs logs{clock, openCourse};
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, openCourse, &logs};
    polling::SessionModel model;
    testsupport::RecordingVoteGrid grid;
    polling::PollState poll;
    foundation::SatelliteState satellite;
    polling::WebVotingState webState;
    ScriptedHttp http;
    std::unique_ptr<foundation::WebServiceClient> client;
    testsupport::RecordingProcesses processes;
    bool debugCommandLine = false;
    polling::QuestionTextSources questionSources;
    std::function<void()> captionEvent;
    QString countCaption;
    QList<int> waitIntervals;
    bool noticeShown = false;
    int notices = 0;
    int satelliteSteps = 0;
    // The session log written again, with the number of questions it held.
    QList<int> rewrites;
    std::unique_ptr<polling::HostLink> link;
};

} // namespace hostlinktest
