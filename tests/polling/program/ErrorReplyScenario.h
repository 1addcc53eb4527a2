#pragma once

// What the tests of a web service that answers, but not with its own reply, share: an error page,
// an HTML page, a proxy's 503, a Status of FALSE, a body that breaks off. In the whole program
// against the fake service, on both roads of the poll's vote fetch (the web link beside the
// program, and the program's own request), each such reply leaves what it answered where a
// silence would: a stop's fetch is owed, an owed fetch stays owed, a poll message stays in line,
// and each goes first once the service answers properly, so that a web vote the service took
// reaches its question's log and totals. A reply ending in a line end, and the normal reply, are
// answers. The exit sends what waits while the service answers, each request with the time-out
// again, however slow the service, and shows that it is sending the class's last answers.
#include "foundation/WebVotingConfig.h"
#include "platform/OpenSslDataProtection.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tests/polling/program/WexlinkRoadSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <tuple>

namespace errorrepliestest {

using namespace webvotingtest;
using Fault = testsupport::FakeWebService::Fault;

inline const QString kEarlyVoter = QStringLiteral("WVOTER000101");
inline const QString kLateVoter = QStringLiteral("WVOTER000103");
inline const QString kVotes = foundation::ServiceFunction::kVotes;

// One way the service answers a request, and whether that is its answer.
struct Reply {
    const char* name;
    std::optional<Fault> fault;
    bool answersFetch;   // the service's own reply with its votes
    bool answersMessage; // the service's own reply, whatever its Status
};

inline const Reply kReplies[] = {
    {"ServerError", Fault::ServerError, false, false},
    {"HtmlPage", Fault::NotBase64, false, false},
    {"StatusFalse", Fault::StatusFalse, false, true},
    {"ProxyUnavailable", Fault::ProxyUnavailable, false, false},
    {"BrokenBody", Fault::CutShort, false, false},
    {"TrailingLineEnd", Fault::TrailingLineEnd, true, true},
    {"Normal", std::nullopt, true, true},
};

// The web link's road: the issue of a reply file only for an answer (its own tests hold its
// table), shown with the replies a failing service gives most.
inline const Reply kWebLinkReplies[] = {
    {"ServerError", Fault::ServerError, false, false},
    {"HtmlPage", Fault::NotBase64, false, false},
    {"StatusFalse", Fault::StatusFalse, false, true},
    {"Normal", std::nullopt, true, true},
};

enum class Road { WebLink, Direct };

// Question 1's totals with every answer in: A, B, C and D once each; no correct answer.
inline QStringList allOfQuestionOne()
{
    return {"1", "Question 1", "1", "1", "1", "1", "0", "0"};
}

class ErrorReplyTest : public WebVotingTest {
protected:
    void setUpRoad(Road road)
    {
        if (road == Road::WebLink) {
            ASSERT_EQ(foundation::userConfigHome(), configHome_.path());
            companionProcesses_ = &starting_;
            sealing_ = &sealingForReal_;
        }
        WebVotingTest::SetUp();
        if (HasFatalFailure())
            return;
        if (road == Road::WebLink)
            ASSERT_TRUE(installWexlink(programFolder_.path()));
    }

    void TearDown() override
    {
        program_.reset();
        WebVotingTest::TearDown();
    }

    // The receiver and the program started, the course's session open and the web session known.
    void startTheSession()
    {
        startReceiver();
        program_ = makeProgram();
        program_->start();
        chooseAndStart(*program_);
        ASSERT_NE(program_->session(), nullptr);
        webSession_ = service_.sessionOf(courseId_);
        ASSERT_FALSE(webSession_.isEmpty());
    }

    // Question 1: two remotes answer A and B and a browser voter C, all merged; then a second
    // browser voter answers D, which the service takes, with no fetch of the program after it.
    void pollWithALateWebVote()
    {
        startTheSession();
        if (HasFatalFailure())
            return;
        pollTwoRemotesAndABrowserVoter(*program_->session(), webSession_, kEarlyVoter);
        if (HasFatalFailure())
            return;
        service_.addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
    }

    // As pollWithALateWebVote, then STOP with the service silent: its EndPolling unanswered, the
    // stop's fetches owed.
    void stopWhileTheServiceIsSilent()
    {
        pollWithALateWebVote();
        if (HasFatalFailure())
            return;
        service_.queueFault(Fault::Silent, 1000);
        from_ = functions(service_).size();
        pressStart(*program_->session());
        ASSERT_TRUE(stoppedAndWaited(*program_->session()));
    }

    void expectTheLateVoteInQuestionOne()
    {
        const QByteArray log = hostLog();
        EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("D")) << log.constData();
        EXPECT_EQ(timesInLog(log, kLateVoter), 1) << log.constData();
        EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne()) << service_.postedTotals().join(u'\n').toStdString();
    }

    // Question 2 stopped, then Quit.
    void stopAndQuit()
    {
        polling::PollingSession& session = *program_->session();
        ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
        pressStart(session);
        ASSERT_TRUE(stoppedAndWaited(session));
        quit(session);
    }

    void report(const char* what, const QStringList& seen) const
    {
        std::cout << what << ": " << seen.join(u' ').toStdString() << std::endl;
    }

    OwnConfigHome configHome_;
    platform::OpenSslDataProtection sealingForReal_{platform::OpenSslDataProtection::keyFolderIn(configHome_.path())};
    StartingProcesses starting_;
    std::unique_ptr<polling::ZantavoxProgram> program_;
    QString webSession_;
    qsizetype from_ = 0;
};

class RoadReplyTest : public ErrorReplyTest, public ::testing::WithParamInterface<std::tuple<Road, Reply>> {
protected:
    void SetUp() override { setUpRoad(std::get<0>(GetParam())); }
    [[nodiscard]] static const Reply& reply() { return std::get<1>(GetParam()); }
};

inline std::string roadReplyName(const ::testing::TestParamInfo<std::tuple<Road, Reply>>& info)
{
    return std::string(std::get<0>(info.param) == Road::WebLink ? "WebLink" : "Direct") + std::get<1>(info.param).name;
}

} // namespace errorrepliestest
