// A web service that falls silent at a stop, in the whole program against the fake service, whose
// silent mode holds each request open, never answered nor acted on: a web vote the service took
// just before it fell silent still reaches its question's log and totals once the service answers
// again, before the next poll's StartPolling or at a Quit, whenever the Quit was clicked, and
// every poll message goes to the service once.
#include "tests/polling/program/WebVotingScenario.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace silentstoptest {
namespace {

using namespace webvotingtest;
using Fault = testsupport::FakeWebService::Fault;

// Browser voters: their IDs have twelve characters, as the service gives them.
const QString kEarlyVoter = QStringLiteral("WVOTER000101");
const QString kLateVoter = QStringLiteral("WVOTER000103");
const QString kSecondPollVoter = QStringLiteral("WVOTER000104");

class SilentStopTest : public WebVotingTest {
protected:
    void TearDown() override
    {
        // The program goes before its receiver, as it went at each test's end.
        program_.reset();
        WebVotingTest::TearDown();
    }

    // The receiver and the program started, and the course's session open.
    void startTheSession()
    {
        startReceiver();
        program_ = makeProgram();
        program_->start();
        chooseAndStart(*program_);
    }

    // The session started, then question 1: two remotes answer A and B and a browser voter C, all
    // fetched and merged; then a second browser voter answers D, which the service takes, and it
    // falls silent. silentFrom_ is where the service's requests stood then.
    void pollUntilTheServiceFallsSilent()
    {
        startTheSession();
        if (HasFatalFailure())
            return;
        webSession_ = service_.sessionOf(courseId_);
        ASSERT_FALSE(webSession_.isEmpty());
        pollTwoRemotesAndABrowserVoter(*program_->session(), webSession_, kEarlyVoter);
        if (HasFatalFailure())
            return;
        // The program runs no event between these: no fetch of its own comes in between.
        service_.addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
        service_.queueFault(Fault::Silent, 1000);
        silentFrom_ = functions(service_).size();
    }

    // As pollUntilTheServiceFallsSilent, then STOP, which the silent service holds.
    void stopOnceTheServiceFellSilent()
    {
        pollUntilTheServiceFallsSilent();
        if (HasFatalFailure())
            return;
        pressStart(*program_->session());
        ASSERT_TRUE(stoppedAndWaited(*program_->session()));
    }

    // The button is clicked once, from the event loop, when the service first sees a request of
    // the function (the service's thread sees the requests).
    void clickOnceAtTheFirst(const QString& function, QWidget* button)
    {
        service_.onRequest([function, button, clicked = std::make_shared<std::atomic<bool>>(false)](
                               const testsupport::FakeRequest& request) {
            if (request.function == function && !clicked->exchange(true))
                QMetaObject::invokeMethod(button, [button] { testsupport::click(button); }, Qt::QueuedConnection);
        });
    }

    // Question 1's totals with every answer in: A, B, C and D once each; no correct answer.
    static QStringList allOfQuestionOne()
    {
        return {"1", "Question 1", "1", "1", "1", "1", "0", "0"};
    }

    void expectEveryVoterOnceWithTheLateOneInQuestionOne()
    {
        const QByteArray log = hostLog();
        for (const QString& id : {remote(kFirst), remote(kSecond), kEarlyVoter, kLateVoter})
            EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
        EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("D")) << log.constData();
        EXPECT_EQ(answerInLog(log, kEarlyVoter, 1), QStringLiteral("C")) << log.constData();
    }

    std::unique_ptr<polling::ZantavoxProgram> program_;
    QString webSession_;
    qsizetype silentFrom_ = 0;
};

TEST_F(SilentStopTest, AWebVoteTakenJustBeforeTheServiceFellSilentAtTheStopReachesTheLogAndTotalsBeforeTheNextStart)
{
    stopOnceTheServiceFellSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    const qsizetype from = silentFrom_;
    // One request went unanswered; the stop's and its wait's fetches and totals were held back.
    EXPECT_EQ(functionsFrom(service_, from), QStringList{QStringLiteral("EndPolling")})
        << functionsFrom(service_, from).join(u' ').toStdString();

    // The service answers again. The next START first sends the EndPolling it did not answer,
    // fetches what question 1 is owed, writes its log again and posts its totals with the late
    // vote, then starts question 2.
    service_.clearFaults();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, from).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_EQ(functionsFrom(service_, from).mid(0, 5),
              (QStringList{"EndPolling", "EndPolling", "Votes", "PostTotal", "StartPolling"}))
        << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne()) << service_.postedTotals().join(u'\n').toStdString();
    // The log holds it before question 2 is polled, and question 2 not yet.
    EXPECT_EQ(answerInLog(hostLog(), kLateVoter, 1), QStringLiteral("D")) << hostLog().constData();
    EXPECT_FALSE(hostLog().contains("Question 2")) << hostLog().constData();
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    // Question 2 takes none of question 1's votes.
    EXPECT_EQ(session.model.voteTally[0], 0);

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    expectEveryVoterOnceWithTheLateOneInQuestionOne();
    EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne());
    EXPECT_EQ(answerInLog(hostLog(), kLateVoter, 2), QString()) << hostLog().constData();
}

// A stop's vote fetch whose reply breaks off is no answer, though a part of it came: the fetch
// stays owed with the question's totals behind it, and the next answered fetch pays it, the late
// vote going into question 1's log and totals before question 2 starts.
TEST_F(SilentStopTest, AStopsVoteFetchWhoseReplyBreaksOffStaysOwedAndTheNextAnsweredFetchPaysIt)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    webSession_ = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession_.isEmpty());
    pollTwoRemotesAndABrowserVoter(session, webSession_, kEarlyVoter);
    if (HasFatalFailure())
        return;
    // Every vote reply breaks off halfway from now on; the late vote stands last in it.
    service_.addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
    service_.queueFault(Fault::CutShort, 1000, foundation::ServiceFunction::kVotes);
    const qsizetype from = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));

    // The stop's fetch went out and got half a reply: nothing of it was merged, and the totals
    // wait behind the fetch it still owes.
    const QStringList afterStop = functionsFrom(service_, from);
    EXPECT_TRUE(afterStop.contains(QStringLiteral("Votes"))) << afterStop.join(u' ').toStdString();
    EXPECT_FALSE(afterStop.contains(QStringLiteral("PostTotal"))) << afterStop.join(u' ').toStdString();
    EXPECT_EQ(answerInLog(hostLog(), kLateVoter, 1), QStringLiteral("(not in the log)")) << hostLog().constData();

    // The service answers whole again: the next START first pays what question 1 is owed.
    service_.clearFaults();
    const qsizetype answered = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, answered).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, answered).join(u' ').toStdString();
    EXPECT_EQ(functionsFrom(service_, answered).mid(0, 3), (QStringList{"Votes", "PostTotal", "StartPolling"}))
        << functionsFrom(service_, answered).join(u' ').toStdString();
    EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne()) << service_.postedTotals().join(u'\n').toStdString();
    EXPECT_EQ(answerInLog(hostLog(), kLateVoter, 1), QStringLiteral("D")) << hostLog().constData();
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    expectEveryVoterOnceWithTheLateOneInQuestionOne();
}

// When the teacher clicks the bar's exit after a stop the service was silent at.
struct QuitRow {
    const char* name;
    // The exit is clicked while the stop waits on EndPolling, and the Quit box opens once that
    // wait is over; otherwise it is clicked once the final-vote wait has ended.
    bool duringTheStopsWait;
};

class SilentStopQuitTest : public SilentStopTest, public ::testing::WithParamInterface<QuitRow> {};

TEST_P(SilentStopQuitTest, AQuitSendsWhatTheStopOwesBeforeEndSessionOnceTheServiceAnswers)
{
    pollUntilTheServiceFallsSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    const qsizetype from = silentFrom_;
    qsizetype seenAtQuitBox = -1;
    // The service answers again by the time the teacher answers the Quit box: Yes.
    boxes_.onShow([&](const platform::MessageRequest&) {
        seenAtQuitBox = functionsFrom(service_, from).size();
        service_.clearFaults();
    });
    boxes_.answerNext(platform::MsgAnswer::Yes);
    if (GetParam().duringTheStopsWait) {
        QWidget* exitButton = session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit"));
        ASSERT_NE(exitButton, nullptr);
        // Clicked once, at the stop's EndPolling.
        clickOnceAtTheFirst(QStringLiteral("EndPolling"), exitButton);
        pressStart(session);
    } else {
        pressStart(session);
        ASSERT_TRUE(stoppedAndWaited(session));
        EXPECT_EQ(functionsFrom(service_, from), QStringList{QStringLiteral("EndPolling")});
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    }
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); })) << functionsFrom(service_, from).join(u' ').toStdString();
    service_.onRequest({});
    EXPECT_EQ(*exitCode_, 0);
    EXPECT_EQ(seenAtQuitBox, 1);

    // The unanswered EndPolling again, which stands for the exit's own, the fetch and its merge,
    // the totals, then the session's end.
    EXPECT_EQ(functionsFrom(service_, from), (QStringList{"EndPolling", "EndPolling", "Votes", "PostTotal", "EndSession"}))
        << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne()) << service_.postedTotals().join(u'\n').toStdString();
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
    expectEveryVoterOnceWithTheLateOneInQuestionOne();
}

INSTANTIATE_TEST_SUITE_P(Exits, SilentStopQuitTest,
                         ::testing::Values(QuitRow{"ClickedDuringTheStopsWait", true},
                                           QuitRow{"ClickedAfterTheFinalVoteWait", false}),
                         [](const ::testing::TestParamInfo<QuitRow>& info) { return std::string(info.param.name); });

// A teacher whose program seems slow clicks the exit again while the stop waits on the silent
// service: one Quit box, and the session ends once.
TEST_F(SilentStopTest, TheExitClickedTwiceDuringASilentWaitAsksOnceAndEndsTheSessionOnce)
{
    pollUntilTheServiceFallsSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    const qsizetype from = silentFrom_;
    QWidget* exitButton = session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit"));
    ASSERT_NE(exitButton, nullptr);
    // Both clicks are made while the stop's EndPolling waits; Yes for any box that asks.
    service_.onRequest([exitButton, clicked = std::make_shared<std::atomic<bool>>(false)](
                           const testsupport::FakeRequest& request) {
        if (request.function != u"EndPolling" || clicked->exchange(true))
            return;
        for (int click = 0; click < 2; ++click)
            QMetaObject::invokeMethod(exitButton, [exitButton] { testsupport::click(exitButton); }, Qt::QueuedConnection);
    });
    boxes_.answerNext(platform::MsgAnswer::Yes);
    boxes_.answerNext(platform::MsgAnswer::Yes);

    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); })) << functionsFrom(service_, from).join(u' ').toStdString();
    // Clicks still queued when the program ended would come after it: none must ask again.
    QCoreApplication::processEvents();
    service_.onRequest({});

    EXPECT_EQ(*exitCode_, 0);
    EXPECT_EQ(boxes_.texts().count(QStringLiteral("Quit Zantavox?")), 1) << boxes_.texts().join(u'|').toStdString();
    const QStringList seen = functionsFrom(service_, from);
    EXPECT_EQ(seen.count(QStringLiteral("EndSession")), 1) << seen.join(u' ').toStdString();
    EXPECT_EQ(seen.constLast(), QStringLiteral("EndSession")) << seen.join(u' ').toStdString();
    // Silent throughout: the stop's EndPolling, then at the exit that EndPolling again, which gets
    // no answer either and ends the line, and EndSession.
    EXPECT_EQ(seen, (QStringList{"EndPolling", "EndPolling", "EndSession"})) << seen.join(u' ').toStdString();
}

TEST_F(SilentStopTest, AnEndPollingHeldBehindASilentStartPollingGoesOnceAtTheQuit)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    ASSERT_FALSE(service_.sessionOf(courseId_).isEmpty());

    // The service is silent from the START on; STOP is clicked while the start waits on it.
    service_.queueFault(Fault::Silent, 1000);
    QWidget* startButton = session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart"));
    ASSERT_NE(startButton, nullptr);
    clickOnceAtTheFirst(QStringLiteral("StartPolling"), startButton);
    const qsizetype from = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, from).contains(QStringLiteral("StartPolling")); }));
    ASSERT_TRUE(stoppedAndWaited(session));
    service_.onRequest({});
    EXPECT_EQ(functionsFrom(service_, from), QStringList{QStringLiteral("StartPolling")})
        << functionsFrom(service_, from).join(u' ').toStdString();

    service_.clearFaults();
    quit(session);
    const QStringList seen = functionsFrom(service_, from);
    // The start the service did not answer goes again first, then the stop's messages.
    EXPECT_EQ(seen, (QStringList{"StartPolling", "StartPolling", "EndPolling", "Votes", "PostTotal", "EndSession"}))
        << seen.join(u' ').toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("EndPolling")), 1);
}

TEST_F(SilentStopTest, ASilenceAcrossTwoStopsPaysEachQuestionInOrderWithItsOwnVotes)
{
    stopOnceTheServiceFellSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    const qsizetype from = silentFrom_;

    // Question 2 while the service stays silent: a remote answers E, and a browser voter B,
    // which the service takes.
    const qsizetype beforeSecond = simMark();
    pressStart(session);
    ASSERT_TRUE(pressOnceVotingOn(beforeSecond, {{kThird, 'E'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return session.model.voteTally[0] == 1; })) << output_.constData();
    service_.addWebVote(webSession_, kSecondPollVoter, 1, QStringLiteral("B"), 2);
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    const QStringList silent = functionsFrom(service_, from);
    EXPECT_FALSE(silent.contains(QStringLiteral("PostTotal"))) << silent.join(u' ').toStdString();
    EXPECT_EQ(service_.postedTotals().size(), 0);

    // The service answers again: the third START pays question 1, then question 2, each with
    // its own votes, in the order they were owed, then starts question 3.
    service_.clearFaults();
    const qsizetype back = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, back).count(QStringLiteral("StartPolling")) == 2; }))
        << functionsFrom(service_, back).join(u' ').toStdString();
    const QList<testsupport::FakeRequest> requests = service_.requests().mid(back);
    QStringList paid;
    for (const testsupport::FakeRequest& request : requests)
        paid << request.function + (request.function == u"Votes" ? QString() : u' ' + request.fields.value(1));
    EXPECT_EQ(paid.mid(0, 8), (QStringList{"EndPolling 1", "Votes", "PostTotal 1", "StartPolling 2", "EndPolling 2",
                                           "Votes", "PostTotal 2", "StartPolling 3"}))
        << paid.join(u", ").toStdString();
    EXPECT_EQ(lastTotalsOf(service_, 1), allOfQuestionOne());
    EXPECT_EQ(lastTotalsOf(service_, 2), (QStringList{"2", "Question 2", "0", "1", "0", "0", "1", "0"}));
    ASSERT_TRUE(waitFor([&] { return session.state.polling; }));
    EXPECT_EQ(session.model.voteTally[0], 0);

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    expectEveryVoterOnceWithTheLateOneInQuestionOne();
    const QByteArray log = hostLog();
    EXPECT_EQ(timesInLog(log, kSecondPollVoter), 1) << log.constData();
    EXPECT_EQ(answerInLog(log, kSecondPollVoter, 2), QStringLiteral("B")) << log.constData();
    EXPECT_EQ(answerInLog(log, kSecondPollVoter, 1), QString()) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kThird), 2), QStringLiteral("E")) << log.constData();
}

} // namespace
} // namespace silentstoptest
