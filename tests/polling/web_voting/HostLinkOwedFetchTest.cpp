// What a stop owes the service when its fetches were held back behind a request without an
// answer: the fetch of its question's votes, which waits in line before the question's totals
// and goes once the service answers, its votes merged into that question, the log written again
// and the totals sent with the merged counts.
#include "tests/polling/web_voting/HostLinkFixture.h"

#include <QCoreApplication>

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

    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("Votes"), QStringLiteral("PostTotal 3"),
                                       QStringLiteral("StartPolling 4")}));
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
    // Question 4 starts while the service is still silent: the owed fetch goes first and gets
    // no answer; it stays owed and the start waits behind it.
    startNext();
    EXPECT_EQ(seen(), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes")}));
    EXPECT_EQ(link->owedFetches(), QList<int>{3});
    backAtTheTop();
    stopWhileSilent();
    EXPECT_EQ(seen().size(), 3); // question 3's fetch once more, before question 4's EndPolling
    EXPECT_EQ(link->owedFetches(), (QList<int>{3, 4}));

    http.silent.clear();
    http.replies[QStringLiteral("Votes")] =
        voteReply(kLate + QStringLiteral(",1,D,3|") + kNext + QStringLiteral(",1,B,4"));
    const qsizetype from = http.requests.size();
    startNext();

    EXPECT_EQ(seen(from), (QStringList{QStringLiteral("Votes"), QStringLiteral("PostTotal 3"),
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

    EXPECT_EQ(seen(1), (QStringList{QStringLiteral("EndPolling 3"), QStringLiteral("Votes"),
                                    QStringLiteral("PostTotal 3"), QStringLiteral("EndSession")}));
    EXPECT_EQ(postedCounts(3), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(http.shares.mid(1), (QList<int>{2, 2, 2, 2}));
    EXPECT_EQ(rewrites, QList<int>{3});
    EXPECT_TRUE(webState.webSessionId.isEmpty());
}

} // namespace
} // namespace hostlinktest
