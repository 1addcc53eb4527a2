// What a stop owes the service when its fetches were held back behind a request without an
// answer: the fetch of its question's votes, which waits in line before the question's totals
// and goes once the service answers, its votes merged into that question, the log written again
// and the totals sent with the merged counts.
#include "tests/polling/web_voting/HostLinkFixture.h"

#include <QCoreApplication>

#include <utility>

namespace hostlinktest {
namespace {

const QString kEarly = QStringLiteral("WVOTER000101");
const QString kLate = QStringLiteral("WVOTER000103");
const QString kNext = QStringLiteral("WVOTER000104");

// Back at the top of the event loop: the next road may spend its own time-out.
void backAtTheTop()
{
    QCoreApplication::processEvents();
}

class HostLinkOwedFetchTest : public HostLinkFixture {
protected:
    // The running question's stop while every request goes unanswered: EndPolling, the log
    // write's fetch and totals, back at the top during the final-vote wait, and its write.
    void stopWhileSilent()
    {
        http.silent << QStringLiteral("EndPolling") << QStringLiteral("Votes") << QStringLiteral("PostTotal")
                    << QStringLiteral("StartPolling");
        poll.phase = polling::PollPhase::Idle;
        link->startFinalVoteWait();
        link->stopWebPoll();
        link->getFromServer(false);
        link->postQuestionTotals();
        backAtTheTop();
        link->getFromServer(false);
        link->postQuestionTotals();
        link->endFinalVoteWait();
        backAtTheTop();
    }

    // The next question set up and its start sent.
    void startNext()
    {
        poll.phase = polling::PollPhase::Running;
        ++model.questionCounter;
        link->startWebPoll();
    }

    // A request's function, with its question for the poll messages.
    [[nodiscard]] QStringList seen(qsizetype from = 0) const
    {
        QStringList names;
        for (const FakeRequest& request : http.requests.mid(from))
            names << request.function
                    + (request.function == u"Votes" || request.function == u"EndSession"
                           ? QString()
                           : u' ' + request.fields.value(1));
        return names;
    }

    // Counts A to E of the last PostTotal for question n.
    [[nodiscard]] QStringList postedCounts(int n) const
    {
        for (qsizetype i = http.requests.size() - 1; i >= 0; --i) {
            const FakeRequest& request = http.requests.at(i);
            if (request.function == u"PostTotal" && request.fields.value(1) == QString::number(n))
                return request.fields.mid(3, 5);
        }
        return {};
    }
};

TEST_F(HostLinkOwedFetchTest, TheStoppedQuestionsVotesGoIntoItBeforeItsTotalsAndTheNextStart)
{
    // Question 3 runs: the early voter's C is fetched and merged.
    http.replies[QStringLiteral("Votes")] = voteReply(kEarly + QStringLiteral(",1,C,3"));
    link->getFromServer(true);
    ASSERT_EQ(model.voteTally[0], 1);

    stopWhileSilent();
    EXPECT_EQ(seen(1), QStringList{QStringLiteral("EndPolling 3")});
    EXPECT_EQ(link->owedFetches(), QList<int>{3});

    // Meanwhile the early voter changed to A and a late one answered D; question 4 starts once
    // the service answers again.
    http.silent.clear();
    http.replies[QStringLiteral("Votes")] =
        voteReply(kEarly + QStringLiteral(",2,A,3|") + kLate + QStringLiteral(",1,D,3|") + kNext
                  + QStringLiteral(",1,B,4"));
    const qsizetype from = http.requests.size();
    model.voteTally[0] = 0; // the start clears the tally
    startNext();

    // The unanswered EndPolling first, then the fetch it owes, its totals and the start.
    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"),
                                       QStringLiteral("PostTotal 3"), QStringLiteral("StartPolling 4")}));
    EXPECT_EQ(postedCounts(3), (QStringList{"1", "0", "0", "1", "0"}));
    // Into question 3 alone: a voter once, its changed answer in place of the old; question 4,
    // which runs, and its voter count untouched.
    EXPECT_EQ(model.voterCount, 2);
    EXPECT_EQ(model.sessionQuestions(3).counts[3], 0);
    EXPECT_EQ(model.sessionVoters(1).question(3).attempts, 2);
    EXPECT_EQ(model.sessionQuestions(4).counts[2], 0);
    EXPECT_EQ(model.voteTally[0], 0);
    // The log written again with the three questions polled, not the one starting.
    EXPECT_EQ(rewrites, QList<int>{3});
    EXPECT_TRUE(link->owedFetches().isEmpty());
    EXPECT_TRUE(link->unsentMessages().isEmpty());
}

TEST_F(HostLinkOwedFetchTest, AFetchWithoutAnAnswerStaysOwedAndASilenceAcrossTwoStopsPaysEachInOrder)
{
    stopWhileSilent();
    // Question 4 starts while the service is still silent: the unanswered EndPolling goes first
    // and gets no answer again; the owed fetch and the start wait behind it.
    startNext();
    EXPECT_EQ(seen(), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("EndPolling 3")}));
    EXPECT_EQ(link->owedFetches(), QList<int>{3});
    backAtTheTop();
    stopWhileSilent();
    EXPECT_EQ(seen().size(), 3); // question 3's EndPolling once more, before question 4's
    EXPECT_EQ(link->owedFetches(), (QList<int>{3, 4}));

    http.silent.clear();
    http.replies[QStringLiteral("Votes")] =
        voteReply(kLate + QStringLiteral(",1,D,3|") + kNext + QStringLiteral(",1,B,4"));
    const qsizetype from = http.requests.size();
    startNext();

    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"),
                                       QStringLiteral("PostTotal 3"),
                                       QStringLiteral("StartPolling 4"), QStringLiteral("EndPolling 4"),
                                       QStringLiteral("Votes"), QStringLiteral("PostTotal 4"),
                                       QStringLiteral("StartPolling 5")}));
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(postedCounts(4), (QStringList{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(model.voterCount, 2);
    EXPECT_EQ(rewrites, (QList<int>{4, 4}));
}

TEST_F(HostLinkOwedFetchTest, AnExitPaysWhatTheStopOwesAndSendsEndPollingOnce)
{
    // The stop's EndPolling waited behind a silent start; the stop owes its fetch and totals.
    http.silent << QStringLiteral("StartPolling");
    model.questionCounter = 3;
    startNext();
    poll.phase = polling::PollPhase::Idle;
    link->startFinalVoteWait();
    link->stopWebPoll();
    link->getFromServer(false);
    link->postQuestionTotals();
    link->endFinalVoteWait();
    backAtTheTop();
    ASSERT_EQ(seen(), QStringList{QStringLiteral("StartPolling 3")});

    http.silent.clear();
    http.replies[QStringLiteral("Votes")] = voteReply(kLate + QStringLiteral(",1,D,3"));
    link->endWebPollAndSession();

    // The start that got no answer goes again, then the stop's messages and fetch, each with the
    // time-out again (but EndSession's share), and EndSession with all of it.
    EXPECT_EQ(seen(1), (QStringList{QStringLiteral("StartPolling 3"), QStringLiteral("EndPolling 3"),
                                    QStringLiteral("Votes"), QStringLiteral("PostTotal 3"),
                                    QStringLiteral("EndSession")}));
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(http.timeOuts.mid(1), (QList<int>{27000, 27000, 27000, 27000, 30000}));
    EXPECT_EQ(rewrites, QList<int>{3});
    EXPECT_TRUE(webState.webSessionId.isEmpty());
}

// With the web link installed the poll's own fetches take its road, and their answers come as
// reply files. A service that answers again during the next poll is back for what waits too: the
// running question's StartPolling that the silence held, and the stopped question's owed fetch
// and totals before it, go out at once, in order, so that web students vote for the rest of it.
enum class BackBy {
    TheReplyFolder, // the reply's file shows in the program's temporary folder
    TheNextTick,    // the next tick of the vote timer claims it
};

struct BackRow {
    const char* name;
    BackBy by;
};

void PrintTo(const BackRow& row, std::ostream* out)
{
    *out << row.name;
}

class ServiceBackTest : public HostLinkOwedFetchTest, public ::testing::WithParamInterface<BackRow> {
protected:
    // The web link wrote the reply of its last run: the service answered it.
    void linkAnswered(const QString& data)
    {
        writeReplyFile(lastReplyFile(), voteReply(data));
        if (GetParam().by == BackBy::TheReplyFolder)
            link->replyFolderChanged();
        else
            link->getFromServer(true);
    }
};

TEST_P(ServiceBackTest, AReplyOfTheWebLinkSendsWhatWaitsInOrderDuringThePoll)
{
    installWexlink();
    stopWhileSilent();
    startNext();
    // The unanswered EndPolling went first at the start and got no answer again: the owed fetch
    // and the start wait behind it.
    ASSERT_EQ(seen(), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("EndPolling 3")}));
    backAtTheTop();
    // The poll's tick while the service is still silent: the web link's run gets no answer.
    link->getFromServer(true);
    ASSERT_EQ(processes.starts().size(), 1);
    EXPECT_EQ(http.requests.size(), 2) << "the tick itself asks nothing";

    // Back: the next run's reply arrives.
    http.silent.clear();
    http.replies[QStringLiteral("Votes")] = voteReply(kLate + QStringLiteral(",1,D,3"));
    link->getFromServer(true);
    const qsizetype from = http.requests.size();
    linkAnswered(kNext + QStringLiteral(",1,B,4"));

    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"),
                                       QStringLiteral("PostTotal 3"), QStringLiteral("StartPolling 4")}));
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_TRUE(link->unsentMessages().isEmpty());
    EXPECT_TRUE(link->owedFetches().isEmpty());
    // Nothing more goes for a later reply: nothing waits.
    link->getFromServer(true);
    linkAnswered(kNext + QStringLiteral(",1,B,4"));
    EXPECT_EQ(http.requests.size(), from + 4);
}

TEST_P(ServiceBackTest, AReplyOfARunStartedBeforeTheLastRequestWithoutAnAnswerIsNotTakenForTheServiceBack)
{
    installWexlink();
    // A run started while the service still answered; it writes its reply only after the stop's
    // EndPolling went unanswered, and the start's owed fetch.
    link->getFromServer(true);
    stopWhileSilent();
    startNext();
    backAtTheTop();
    const qsizetype from = http.requests.size();

    linkAnswered(kEarly + QStringLiteral(",1,C,3"));

    EXPECT_EQ(http.requests.size(), from) << seen(from).join(u' ').toStdString();
    EXPECT_EQ(link->owedFetches(), QList<int>{3});
}

TEST_P(ServiceBackTest, AReplyThatArrivesInsideAnotherRoadsWaitSendsWhatWaitsOnceThatRoadIsOver)
{
    installWexlink();
    stopWhileSilent();
    startNext();
    backAtTheTop();
    link->getFromServer(true);
    http.silent.clear();
    const qsizetype from = http.requests.size();

    // The reply arrives while a road (say the grid's update of a merge) lets events run.
    bool inside = false;
    clock.onProcessEvents([&] {
        if (std::exchange(inside, true))
            return;
        linkAnswered(kNext + QStringLiteral(",1,B,4"));
        EXPECT_EQ(http.requests.size(), from) << "nothing inside another road";
    });
    clock.processEvents();
    clock.onProcessEvents({});
    ASSERT_TRUE(inside);
    backAtTheTop();

    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"),
                                       QStringLiteral("PostTotal 3"), QStringLiteral("StartPolling 4")}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ServiceBackTest,
                         ::testing::Values(BackRow{"ByTheReplyFolder", BackBy::TheReplyFolder},
                                           BackRow{"ByTheNextTick", BackBy::TheNextTick}),
                         [](const ::testing::TestParamInfo<BackRow>& info) { return std::string(info.param.name); });

// A service slow but answering, with several questions owed: the exit sends everything that
// waits, each request with the time-out again after an answer, so that no answer it holds is lost
// to the exit's time; the first owed fetch answered pays every question owed, and EndSession has
// the whole time-out.
TEST_F(HostLinkOwedFetchTest, AnExitWithSeveralQuestionsOwedToASlowServiceSendsEverythingThatWaits)
{
    stopWhileSilent();
    startNext();
    backAtTheTop();
    stopWhileSilent();
    ASSERT_EQ(link->owedFetches(), (QList<int>{3, 4}));

    // Meanwhile a late voter answered question 3 and another question 4. Each answer takes 16 s
    // of the 30 s time-out: two in a row would spend more than all of it.
    http.silent.clear();
    http.replies[QStringLiteral("Votes")] =
        voteReply(kLate + QStringLiteral(",1,D,3|") + kNext + QStringLiteral(",1,B,4"));
    http.answerMs = 16000;
    const qsizetype from = http.requests.size();
    link->endWebPollAndSession();

    const QStringList sent = seen(from);
    // In order: question 3's EndPolling, the one fetch for both questions, question 3's totals,
    // question 4's start, end and totals, then the session's end.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"), QStringLiteral("PostTotal 3"),
                                 QStringLiteral("StartPolling 4"), QStringLiteral("EndPolling 4"),
                                 QStringLiteral("PostTotal 4"), QStringLiteral("EndSession")}))
        << sent.join(u' ').toStdString();
    // The one fetch brought both questions' late votes into the log and their totals.
    EXPECT_EQ(model.sessionQuestions(3).counts[4], 1);
    EXPECT_EQ(model.sessionQuestions(4).counts[2], 1);
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(postedCounts(4), (QStringList{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(rewrites.constLast(), 4);
    for (qsizetype i = from; i < http.timeOuts.size() - 1; ++i)
        EXPECT_EQ(http.timeOuts.at(i), ScriptedHttp::kTimeOutMs - ScriptedHttp::kTimeOutMs / 10) << i;
    EXPECT_EQ(http.timeOuts.constLast(), ScriptedHttp::kTimeOutMs) << "EndSession has the whole time-out";
    EXPECT_TRUE(webState.webSessionId.isEmpty());
}


// At the exit one request gets an answer that is not the service's own, at once; the service
// answers the rest. It goes again while the exit's time-out lasts: the late vote reaches the log
// and the totals, and EndSession comes last. A silent request still ends the line
// (AnExitWhoseEndPollingGetsNoAnswerStillEndsTheSessionWithinOneTimeOut).
using Otherwise = ScriptedHttp::Otherwise;

struct QuickExitError {
    const char* name;
    const char* function; // the request that meets it, once
    Otherwise otherwise;
    int times = 1;
};

void PrintTo(const QuickExitError& row, std::ostream* out)
{
    *out << row.name;
}

class QuickExitErrorTest : public HostLinkOwedFetchTest, public ::testing::WithParamInterface<QuickExitError> {};

TEST_P(QuickExitErrorTest, AQuickAnswerNotTheServicesOwnAtTheExitGoesAgainAndNothingIsLost)
{
    stopWhileSilent();
    ASSERT_EQ(link->owedFetches(), QList<int>{3});
    http.silent.clear();
    http.replies[QStringLiteral("Votes")] = voteReply(kLate + QStringLiteral(",1,D,3"));
    int left = GetParam().times;
    http.otherwise = [&](const FakeRequest& request) {
        return request.function == QLatin1String(GetParam().function) && left-- > 0 ? GetParam().otherwise
                                                                                    : Otherwise::None;
    };
    const qsizetype from = http.requests.size();
    const quint32 began = clock.tickCount();

    link->endWebPollAndSession();

    QStringList expected{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"), QStringLiteral("PostTotal 3"),
                         QStringLiteral("EndSession")};
    const qsizetype again = expected.indexOf(QLatin1String(GetParam().function) + (GetParam().function == std::string("EndPolling") ? QStringLiteral(" 3") : QString()));
    ASSERT_GE(again, 0);
    for (int time = 0; time < GetParam().times; ++time)
        expected.insert(again, expected.at(again));
    EXPECT_EQ(seen(from), expected);
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(rewrites, QList<int>{3});
    EXPECT_TRUE(webState.webSessionId.isEmpty());
    // Within the exit's one time-out.
    EXPECT_LE(clock.tickCount() - began, static_cast<quint32>(ScriptedHttp::kTimeOutMs));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuickExitErrorTest,
    ::testing::Values(QuickExitError{"OwedFetchServerError", "Votes", Otherwise::ServerError},
                      QuickExitError{"OwedFetchProxyPage", "Votes", Otherwise::ProxyPage},
                      QuickExitError{"OwedFetchHtmlPage", "Votes", Otherwise::HtmlPage},
                      QuickExitError{"OwedFetchBrokenBody", "Votes", Otherwise::BrokenBody},
                      QuickExitError{"OwedFetchStatusFalse", "Votes", Otherwise::StatusFalse},
                      QuickExitError{"OwedFetchThreeServerErrors", "Votes", Otherwise::ServerError, 3},
                      QuickExitError{"EndPollingServerError", "EndPolling", Otherwise::ServerError},
                      QuickExitError{"EndSessionProxyPage", "EndSession", Otherwise::ProxyPage}),
    [](const ::testing::TestParamInfo<QuickExitError>& info) { return std::string(info.param.name); });

// A service that answers every request of the exit with an error page at once: asked again with
// a growing wait, never in a loop, and the exit ends within its one time-out with EndSession.
TEST_F(HostLinkOwedFetchTest, AServiceThatOnlyFailsAtTheExitIsAskedAgainWithinOneTimeOut)
{
    stopWhileSilent();
    http.silent.clear();
    http.otherwise = [](const FakeRequest&) { return Otherwise::ServerError; };
    const qsizetype from = http.requests.size();
    const quint32 began = clock.tickCount();

    link->endWebPollAndSession();

    const QStringList all = seen(from);
    EXPECT_EQ(all.constFirst(), QStringLiteral("EndPolling 3"));
    EXPECT_EQ(all.constLast(), QStringLiteral("EndSession"));
    EXPECT_LE(all.size(), 30) << all.join(u' ').toStdString();
    EXPECT_LE(clock.tickCount() - began, static_cast<quint32>(ScriptedHttp::kTimeOutMs));
    EXPECT_TRUE(webState.webSessionId.isEmpty());
    EXPECT_TRUE(link->unsentMessages().isEmpty());
}

// The question an exit ends, or whose stop it cuts short, gets what the exit's log write would
// give it were the session not over by then: its votes fetched after its poll's end, its log
// written again and its totals posted, before EndSession. So does one whose stop's requests the
// exit was taken inside, whatever road they were on.
enum class ExitAt {
    ThePoll,              // the poll runs: no STOP
    TheStopsFetch,        // inside the stop's log write, as its fetch's merge lets events run
    TheFinalVoteWait,     // the stop's first write done, its final-vote wait's not
    TheLinesSending,      // inside the line's sending of what a silence left, as a paid fetch merges
};

struct ExitRow {
    const char* name;
    ExitAt at;
    QStringList sent; // from the poll's fetch on, with the question of each poll message
    // From the stop on the service answers three requests in five with an error page (the third,
    // fourth and fifth of each five), the rest with its own reply.
    bool failing = false;
};

void PrintTo(const ExitRow& row, std::ostream* out)
{
    *out << row.name;
}

class CutShortByTheExitTest : public HostLinkOwedFetchTest, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(CutShortByTheExitTest, TheExitFetchesTheQuestionsVotesAndPostsItsTotalsBeforeTheSessionEnds)
{
    // Question 3 starts; its early voter's C is fetched during the poll.
    model.questionCounter = 3;
    startNext();
    http.replies[QStringLiteral("Votes")] = voteReply(kEarly + QStringLiteral(",1,C,3"));
    link->getFromServer(true);
    ASSERT_EQ(model.voteTally[0], 1);
    const qsizetype from = http.requests.size();
    int request = 0;
    if (GetParam().failing)
        http.otherwise = [&request](const FakeRequest&) {
            return request++ % 5 >= 2 ? Otherwise::ServerError : Otherwise::None;
        };
    const quint32 began = clock.tickCount();
    // A late voter's D, which only a fetch after it brings.
    http.replies[QStringLiteral("Votes")] = voteReply(kEarly + QStringLiteral(",1,C,3|") + kLate + QStringLiteral(",1,D,3"));
    // The Quit, answered Yes, once, where the row takes it.
    bool exited = false;
    const auto exitOnce = [&] {
        if (!std::exchange(exited, true))
            link->endWebPollAndSession();
    };
    const auto stop = [&] {
        poll.phase = polling::PollPhase::Idle;
        link->startFinalVoteWait();
        link->stopWebPoll();
        link->getFromServer(false);
        link->postQuestionTotals();
    };
    switch (GetParam().at) {
    case ExitAt::ThePoll:
        exitOnce();
        break;
    case ExitAt::TheStopsFetch:
        captionEvent = exitOnce;
        stop();
        break;
    case ExitAt::TheFinalVoteWait:
        http.replies[QStringLiteral("Votes")] = voteReply(kEarly + QStringLiteral(",1,C,3"));
        stop();
        backAtTheTop();
        http.replies[QStringLiteral("Votes")] =
            voteReply(kEarly + QStringLiteral(",1,C,3|") + kLate + QStringLiteral(",1,D,3"));
        exitOnce();
        break;
    case ExitAt::TheLinesSending:
        // The stop's requests get no answer: its fetch and totals wait behind its EndPolling. The
        // service answers again and the retry sends what waits; the exit comes as the owed fetch's
        // late vote merges.
        http.silent << QStringLiteral("EndPolling");
        stop();
        link->endFinalVoteWait();
        backAtTheTop();
        ASSERT_EQ(link->owedFetches(), QList<int>{3});
        http.silent.clear();
        captionEvent = exitOnce;
        link->resendUnsent();
        break;
    }
    captionEvent = {};
    // After the exit the stop's write goes on: the session is over, nothing more goes.
    link->postQuestionTotals();
    ASSERT_TRUE(exited);

    EXPECT_EQ(seen(from), GetParam().sent) << seen(from).join(u' ').toStdString();
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "1", "1", "0"}));
    EXPECT_EQ(model.voteTally[0], 2);
    // The log written again with the question the exit ended.
    ASSERT_FALSE(rewrites.isEmpty());
    EXPECT_EQ(rewrites.constLast(), 3);
    EXPECT_TRUE(webState.webSessionId.isEmpty());
    EXPECT_EQ(notices, 1);
    // Within the exit's one time-out since the service's last own answer.
    EXPECT_LE(clock.tickCount() - began, static_cast<quint32>(2 * ScriptedHttp::kTimeOutMs));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, CutShortByTheExitTest,
    ::testing::Values(
        ExitRow{"DuringThePoll", ExitAt::ThePoll, {"EndPolling 3", "Votes", "PostTotal 3", "EndSession"}},
        ExitRow{"InsideTheStopsFetch",
                ExitAt::TheStopsFetch,
                {"EndPolling 3", "Votes", "EndPolling 3", "Votes", "PostTotal 3", "EndSession"}},
        ExitRow{"DuringTheFinalVoteWait",
                ExitAt::TheFinalVoteWait,
                {"EndPolling 3", "Votes", "PostTotal 3", "EndPolling 3", "Votes", "PostTotal 3", "EndSession"}},
        ExitRow{"InsideTheStopsFetchAgainstAServiceFailingThreeRequestsInFive",
                ExitAt::TheStopsFetch,
                {"EndPolling 3", "Votes", "EndPolling 3", "EndPolling 3", "EndPolling 3", "EndPolling 3", "Votes",
                 "PostTotal 3", "PostTotal 3", "PostTotal 3", "PostTotal 3", "EndSession"},
                true},
        ExitRow{"InsideTheLinesSending",
                ExitAt::TheLinesSending,
                {"EndPolling 3", "EndPolling 3", "Votes", "Votes", "PostTotal 3", "EndPolling 3", "EndSession"}}),
    [](const ::testing::TestParamInfo<ExitRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace hostlinktest
