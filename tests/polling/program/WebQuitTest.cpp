// A Quit against a slow web service, on both roads of the poll's vote fetch, in the whole program:
// a question ended by the Quit has its web answers fetched into its log and its totals at the
// service, and a Quit clicked while a stop's requests wait on the service drops none of them.
// Each within the exit's one time-out for a silent service.
#include "tests/polling/program/ErrorReplyScenario.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace quittest {
namespace {

using namespace errorrepliestest;

// A road and how long the service takes to answer each request from a point of the row on.
struct SlowQuitRow {
    const char* name;
    Road road;
    int answerMs;
};

void PrintTo(const SlowQuitRow& row, std::ostream* out)
{
    *out << row.name;
}

std::string rowName(const ::testing::TestParamInfo<SlowQuitRow>& info)
{
    return info.param.name;
}

class SlowQuitTest : public ErrorReplyTest, public ::testing::WithParamInterface<SlowQuitRow> {
protected:
    void SetUp() override
    {
        setUpRoad(GetParam().road);
        // A transport that waits for the slow service, as one with the installed time-out does.
        webHttp_ = &patientWeb_;
    }

    // From now on every request, the program's and the web link's, is answered after the row's time.
    void slowFromHere()
    {
        service_.setSlowDelayMs(GetParam().answerMs);
        service_.queueFault(Fault::Slow, 100000);
    }

    // Each of the exit's requests waits on the slow service; the exit's end comes with the receiver's
    // next tick, or with the fallback timer.
    [[nodiscard]] int exitPatienceMs() const { return 8 * GetParam().answerMs + programtest::kProgramPatienceMs; }

    // Yes to the Quit box; the bar's exit clicked now, or by `clickLater` while a request waits.
    bool quitAndWaitForTheEnd(polling::PollingSession& session, bool clickNow = true)
    {
        boxes_.answerNext(platform::MsgAnswer::Yes);
        if (clickNow)
            testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
        return waitFor([&] { return exitCode_.has_value(); }, exitPatienceMs()) && *exitCode_ == 0;
    }

    // The functions the service saw from `from`, its PostTotal for question 1 before its EndSession.
    [[nodiscard]] bool totalsBeforeTheEnd(qsizetype from) const
    {
        const QStringList seen = functionsFrom(service_, from);
        const qsizetype totals = seen.lastIndexOf(QStringLiteral("PostTotal"));
        return totals >= 0 && totals < seen.lastIndexOf(QStringLiteral("EndSession"));
    }

    platform::CurlHttp patientWeb_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = 3 * GetParam().answerMs}};
};

// Question 1 runs with two remotes' answers; the service turns slow, three web students answer,
// and the teacher quits without a STOP. The exit fetches the question's votes (the web link's runs
// give up within their short budget against such a service), writes them to the log and posts the
// question's totals before the session ends.
using QuitEndsThePollTest = SlowQuitTest;

TEST_P(QuitEndsThePollTest, TheQuestionEndedByTheQuitHasEveryWebAnswerInItsLogAndItsTotalsAtTheService)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}, {kSecond, 'B'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 2; })) << output_.constData();
    slowFromHere();
    const QList<std::pair<QString, QString>> webAnswers = {{QStringLiteral("WVOTER000201"), QStringLiteral("C")},
                                                          {QStringLiteral("WVOTER000202"), QStringLiteral("D")},
                                                          {QStringLiteral("WVOTER000203"), QStringLiteral("E")}};
    for (const auto& [voter, answer] : webAnswers)
        service_.addWebVote(webSession_, voter, 1, answer, 1);
    ASSERT_TRUE(session.state.polling);
    // The fetched answers are on disk before the totals wait on the service.
    LogAtRequest atTotals;
    atTotals.readAtFirst(service_, QStringLiteral("PostTotal"),
                         QDir(QDir(root_.path()).filePath(QStringLiteral("Classes/Bio 101/SessionData"))));
    const qsizetype from = functions(service_).size();
    ASSERT_TRUE(quitAndWaitForTheEnd(session)) << functionsFrom(service_, from).join(u' ').toStdString();
    service_.onRequest({});

    const QByteArray log = hostLog();
    int inLog = 0;
    for (const auto& [voter, answer] : webAnswers) {
        inLog += answerInLog(log, voter, 1) == answer ? 1 : 0;
        EXPECT_EQ(answerInLog(log, voter, 1), answer) << voter.toStdString() << "\n" << log.constData();
    }
    for (const auto& [voter, answer] : webAnswers)
        EXPECT_EQ(answerInLog(atTotals.log(), voter, 1), answer) << "at PostTotal: " << atTotals.log().constData();
    const QStringList totals = lastTotalsOf(service_, 1);
    std::cout << GetParam().name << ": web answers in the log " << inLog << " of " << webAnswers.size()
              << ", totals at the service " << (totals.isEmpty() ? "no" : "yes") << std::endl;
    report("from the Quit", functionsFrom(service_, from));
    EXPECT_EQ(totals, (QStringList{"1", "Question 1", "1", "1", "1", "1", "1", "0"}))
        << service_.postedTotals().join(u'\n').toStdString();
    EXPECT_TRUE(totalsBeforeTheEnd(from)) << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_EQ(functionsFrom(service_, from).count(QStringLiteral("EndSession")), 1);
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
    // From the exit's EndPolling on, one fetch: the poll's own fetches ask the slow service no more.
    // (On the web link's road a run started before the Quit may still ask.)
    if (GetParam().road == Road::Direct) {
        const QStringList seen = functionsFrom(service_, from);
        EXPECT_EQ(seen.mid(seen.indexOf(QStringLiteral("EndPolling"))),
                  (QStringList{"EndPolling", "Votes", "PostTotal", "EndSession"}))
            << seen.join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Services, QuitEndsThePollTest,
                         ::testing::Values(SlowQuitRow{"DirectFiveSeconds", Road::Direct, 5000},
                                           SlowQuitRow{"WebLinkFiveSeconds", Road::WebLink, 5000}),
                         rowName);

// As above, the service silent from the Quit on: the exit's fetch waits behind EndPolling, which
// gets no answer, and the whole exit costs the class one time-out.
class SilentQuitTest : public ErrorReplyTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override { setUpRoad(GetParam()); }
};

TEST_P(SilentQuitTest, AQuitDuringAPollAgainstASilentServiceCostsOneTimeOut)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    pollTwoRemotesAndABrowserVoter(session, webSession_, kEarlyVoter);
    if (HasFatalFailure())
        return;
    service_.queueFault(Fault::Silent, 1000);
    const qsizetype from = functions(service_).size();
    const StallMeter meter(countingWeb_);
    quit(session);
    const QStringList seen = functionsFrom(service_, from);
    report("from the Quit", seen);
    std::cout << "the most time-out one step waited out: " << meter.mostTimedOutInOneStepMs() << " ms" << std::endl;
    EXPECT_LE(meter.mostTimedOutInOneStepMs(), kTotalTimeoutMs) << "one time-out at most per step";
    EXPECT_EQ(seen.count(QStringLiteral("EndSession")), 1) << seen.join(u' ').toStdString();
    EXPECT_EQ(answerInLog(hostLog(), kEarlyVoter, 1), QStringLiteral("C")) << hostLog().constData();
}

INSTANTIATE_TEST_SUITE_P(Roads, SilentQuitTest, ::testing::Values(Road::Direct, Road::WebLink),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return std::string(info.param == Road::WebLink ? "WebLink" : "Direct");
                         });

// Question 1 polled with a late web vote that no fetch has brought yet; the service turns slow and
// the teacher presses STOP, then clicks the bar's exit while the stop's EndPolling waits on the
// service. The click is taken once the program lets events run, inside the stop's requests (its
// fetch's merge of the late vote), and the Quit box opens there. After Yes the question's totals,
// with the late vote, reach the service before the session ends.
using QuitDuringStopTest = SlowQuitTest;

TEST_P(QuitDuringStopTest, AQuitDuringAStopsRequestsLeavesThatQuestionsTotalsAtTheService)
{
    pollWithALateWebVote();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    QWidget* exitButton = session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit"));
    ASSERT_NE(exitButton, nullptr);
    service_.onRequest([exitButton, clicked = std::make_shared<std::atomic<bool>>(false)](
                           const testsupport::FakeRequest& request) {
        if (request.function == u"EndPolling" && !clicked->exchange(true))
            QMetaObject::invokeMethod(exitButton, [exitButton] { testsupport::click(exitButton); }, Qt::QueuedConnection);
    });
    const qsizetype from = functions(service_).size();
    QStringList atQuitBox;
    boxes_.onShow([&](const platform::MessageRequest&) { atQuitBox = functionsFrom(service_, from); });
    slowFromHere();
    pressStart(session);
    ASSERT_TRUE(quitAndWaitForTheEnd(session, false)) << functionsFrom(service_, from).join(u' ').toStdString();
    service_.onRequest({});

    const QStringList seen = functionsFrom(service_, from);
    report("the Quit box opened after", atQuitBox);
    report("from STOP to the exit's end", seen);
    const bool totals = lastTotalsOf(service_, 1) == allOfQuestionOne();
    std::cout << GetParam().name << ": late web answer in the log "
              << (answerInLog(hostLog(), kLateVoter, 1) == QStringLiteral("D") ? 1 : 0)
              << " of 1, totals at the service " << (totals ? "yes" : "no") << std::endl;
    // The box opened inside the stop's requests: its EndPolling went, its totals had not.
    EXPECT_TRUE(atQuitBox.contains(QStringLiteral("EndPolling"))) << atQuitBox.join(u' ').toStdString();
    EXPECT_FALSE(atQuitBox.contains(QStringLiteral("PostTotal"))) << atQuitBox.join(u' ').toStdString();
    expectTheLateVoteInQuestionOne();
    EXPECT_TRUE(totalsBeforeTheEnd(from)) << seen.join(u' ').toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("EndSession")), 1) << seen.join(u' ').toStdString();
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FiveSeconds, QuitDuringStopTest,
                         ::testing::Values(SlowQuitRow{"Direct", Road::Direct, 5000},
                                           SlowQuitRow{"WebLink", Road::WebLink, 5000}),
                         rowName);
INSTANTIATE_TEST_SUITE_P(TwelveSeconds, QuitDuringStopTest,
                         ::testing::Values(SlowQuitRow{"Direct", Road::Direct, 12000},
                                           SlowQuitRow{"WebLink", Road::WebLink, 12000}),
                         rowName);

} // namespace
} // namespace quittest
