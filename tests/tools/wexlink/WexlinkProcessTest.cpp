// wexlink as the polling program starts it: copied into a program folder, so that it finds the
// settings file from its own place, and run with one argument.
#include "tests/tools/wexlink/WexlinkFixture.h"

#include "foundation/RemoteId.h"
#include "platform/Http.h"
#include "platform/OpenSslDataProtection.h"
#include "tools/wexlink/RunBudget.h"
#include "foundation/VoteLedger.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <iostream>

namespace {

using namespace wexlinktest;

constexpr int kPatienceMs = 20000;

class WexlinkProcess : public WexlinkFixture {
protected:
    void SetUp() override
    {
        WexlinkFixture::SetUp();
        program_ = QDir(programFolder()).filePath(QStringLiteral("wexlink"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_WEXLINK), program_));
        ASSERT_TRUE(QFile::setPermissions(program_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner));
    }

    // The exit code; what it printed is in output_.
    int start(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        // As the polling program starts it: its private temporary folder is the link's.
        environment.insert(QStringLiteral("TMPDIR"), pending.path());
        process.setProcessEnvironment(environment);
        process.start(program_, arguments);
        EXPECT_TRUE(process.waitForFinished(kPatienceMs)) << process.errorString().toStdString();
        output_ = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void expectNoAccountPrinted() const
    {
        for (const QString& secret : {kEmail, kPassword}) {
            EXPECT_FALSE(output_.contains(secret, Qt::CaseInsensitive)) << output_.toStdString();
            EXPECT_FALSE(output_.contains(QString::fromLatin1(secret.toLatin1().toBase64()))) << output_.toStdString();
        }
    }

    // `count` remotes, each answering A: the list as the satellite sends it, and the records
    // the service keeps of it (sorted).
    static QString voteList(int count)
    {
        QStringList entries;
        for (int n = 1; n <= count; ++n)
            entries << foundation::formatRemoteId(0x300000 + n) + QStringLiteral(",1");
        return entries.join(u'|');
    }
    // The ledger's name of the list's n-th remote.
    static QString remoteText(int n) { return foundation::formatRemoteId(0x300000 + n).toUpper(); }
    static QStringList expectedVotes(int count)
    {
        QStringList votes;
        for (int n = 1; n <= count; ++n)
            votes << foundation::formatRemoteId(0x300000 + n) + QStringLiteral(",1,A,1");
        votes.sort();
        return votes;
    }

    QString program_;
    QString output_;
};

TEST_F(WexlinkProcess, PutVotesReachesTheServiceFromTheSettingsBesideIt)
{
    const QString session = startHostPoll();

    EXPECT_EQ(start({QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,4")}), 0)
        << output_.toStdString();

    // The votes go out side by side: the service may take them in either order.
    QStringList received = service.votes(session);
    received.sort();
    EXPECT_EQ(received, (QStringList{QStringLiteral("186A15F,1,D,1"), QStringLiteral("1A2B3C4D,1,B,1")}));
    EXPECT_TRUE(output_.isEmpty()) << output_.toStdString();
}

// A service that takes a satellite's votes but answers each only after the run's budget: every
// vote of the list reaches it in one run, not only the first.
TEST_F(WexlinkProcess, PutVotesHandsEveryVoteToAServiceSlowerThanTheRunsBudget)
{
    const QString session = startHostPoll();
    service.setSlowDelayMs(wexlink::kRunBudgetMs + 1000);
    service.queueFault(FakeWebService::Fault::Slow, 4, QStringLiteral("AcceptVotes"));

    EXPECT_EQ(start({QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,4|1A2B3C5E,1|2B000129,3")}),
              1)
        << output_.toStdString();

    QStringList received = service.votes(session);
    received.sort();
    EXPECT_EQ(received, (QStringList{QStringLiteral("186A15F,1,D,1"), QStringLiteral("1A2B3C4D,1,B,1"),
                                     QStringLiteral("1A2B3C5E,1,A,1"), QStringLiteral("2B000129,1,C,1")}));
    EXPECT_TRUE(output_.contains(QStringLiteral("wexlink: the web service did not answer"))) << output_.toStdString();
}

// A list longer than one run can hand to a service that answers only after the run's budget
// goes out over the satellite's next steps: each run starts with the votes the runs before it
// left, the longest waiting first, so that every vote reaches the service, however slowly the
// computer starts each run and however few votes a run gets out.
TEST_F(WexlinkProcess, PutVotesHandsEveryVoteOfALongListOverTheStepsToAServiceSlowerThanTheRunsBudget)
{
    constexpr int kMostRuns = 20;
    const QString session = startHostPoll();
    const int count = 2 * wexlink::Wexlink::kVotesAtOnce + 2;
    service.setSlowDelayMs(wexlink::kRunBudgetMs + 1000);
    service.queueFault(FakeWebService::Fault::Slow, kMostRuns * wexlink::Wexlink::kVotesAtOnce,
                       QStringLiteral("AcceptVotes"));
    const QString argument = QStringLiteral("PutVotes_") + session + QStringLiteral("_1_") + voteList(count);
    // What the runs leave each other, as the next run finds it.
    const foundation::VoteLedgerFile ledger(pending.path(), session, QStringLiteral("1"));
    const auto received = [&] {
        QStringList votes = service.votes(session);
        votes.removeDuplicates();
        votes.sort();
        return votes;
    };

    int runs = 0;
    while (received() != expectedVotes(count) && runs < kMostRuns) {
        const foundation::VoteLedger before = ledger.load();
        ++runs;
        // No vote is ever answered within a run.
        EXPECT_EQ(start({argument}), 1) << runs << ": " << output_.toStdString();
        const foundation::VoteLedger after = ledger.load();

        // A vote that waited longer than one this run sent went out in this run as well.
        QString skipped;
        for (int waited = 1; waited <= count && skipped.isEmpty(); ++waited) {
            const QString longer = remoteText(waited);
            const qint64 longerTried = before.marks.value(longer).triedAt;
            if (after.marks.value(longer).triedAt != longerTried)
                continue;
            for (int sent = 1; sent <= count && skipped.isEmpty(); ++sent) {
                const QString other = remoteText(sent);
                const qint64 otherTried = before.marks.value(other).triedAt;
                if (after.marks.value(other).triedAt != otherTried && longerTried < otherTried)
                    skipped = other + QStringLiteral(" again before ") + longer;
            }
        }
        if (!skipped.isEmpty()) {
            ADD_FAILURE() << "run " << runs << " sent " << skipped.toStdString() << ", which the runs before it left";
            break;
        }
    }
    EXPECT_TRUE(received() == expectedVotes(count)) << received().size() << " of " << count << " received in "
                                                     << runs << " runs";
}

// A strict service that takes a second to answer each vote, and drops a request whose caller has
// gone: a run sends what fits in its budget, each request with the time it needs, and the next
// run starts with what was left.
TEST_F(WexlinkProcess, PutVotesLeavesWhatDoesNotFitInTheRunToTheNextWhichSendsItFirst)
{
    const QString session = startHostPoll();
    const int count = 3 * wexlink::Wexlink::kVotesAtOnce + 2;
    service.setStrict(true);
    service.setSlowDelayMs(1000);
    service.queueFault(FakeWebService::Fault::Slow, 10 * count, QStringLiteral("AcceptVotes"));
    const QString argument = QStringLiteral("PutVotes_") + session + QStringLiteral("_1_") + voteList(count);

    EXPECT_EQ(start({argument}), 1) << output_.toStdString();
    // The run's first votes had the time they needed (a share of the budget would have left
    // each less than the service's second).
    const QStringList firstTaken = service.votes(session);
    EXPECT_FALSE(firstTaken.isEmpty()) << output_.toStdString();

    // The next run's first votes out are those the first did not get taken.
    QStringList left = expectedVotes(count);
    for (const QString& vote : firstTaken)
        left.removeAll(vote);
    const int before = service.requestCount();
    int step = 2;
    EXPECT_EQ(start({argument}), left.isEmpty() ? 0 : 1) << output_.toStdString();
    // Its first 64 go out together, the next only once one of them is answered, a second later.
    QStringList nextFirst;
    for (const testsupport::FakeRequest& request : service.requests().mid(before)) {
        if (nextFirst.size() < wexlink::Wexlink::kVotesAtOnce)
            nextFirst << request.fields.value(2).section(u',', 0, 0) + QStringLiteral(",1,A,1");
    }
    if (left.size() >= wexlink::Wexlink::kVotesAtOnce) {
        // Half of them, should a busy computer let a request of the first 64 go out late.
        for (const QString& vote : nextFirst.mid(0, wexlink::Wexlink::kVotesAtOnce / 2))
            EXPECT_TRUE(left.contains(vote)) << vote.toStdString();
    } else {
        for (const QString& vote : left)
            EXPECT_TRUE(nextFirst.contains(vote)) << vote.toStdString();
    }

    // Step by step, every vote is taken.
    const auto taken = [&] {
        QStringList votes = service.votes(session);
        votes.removeDuplicates();
        votes.sort();
        return votes;
    };
    while (taken() != expectedVotes(count) && step < 8) {
        ++step;
        (void)start({argument});
    }
    EXPECT_TRUE(taken() == expectedVotes(count)) << taken().size() << " of " << count << " taken in " << step << " runs";
}

// Only the service's own answer takes a vote: against a reply that is anything else the link
// ends with a non-zero status and one line saying why, its ledger marks no vote taken, and the
// next step's run sends those votes before the one the service took earlier.
struct BrokenReplyRow {
    const char* name;
    std::optional<FakeWebService::Fault> fault; // else the reply below
    const char* reply;
    int exitCode;
    const char* why;
};

class WexlinkAgainstABrokenReply : public WexlinkProcess, public ::testing::WithParamInterface<BrokenReplyRow> {};

TEST_P(WexlinkAgainstABrokenReply, EndsNonZeroAndTakesNoVote)
{
    const BrokenReplyRow& row = GetParam();
    const QString session = startHostPoll();
    const QString before = QStringLiteral("PutVotes_") + session + QStringLiteral("_1_2B000129,3");
    ASSERT_EQ(start({before}), 0) << output_.toStdString();
    if (row.fault)
        service.queueFault(*row.fault, 3, QStringLiteral("AcceptVotes"));
    else
        service.scriptReply(QStringLiteral("AcceptVotes"), QString::fromLatin1(row.reply));

    const QString argument = QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,4|2B000129,3");
    EXPECT_EQ(start({argument}), row.exitCode) << output_.toStdString();

    const QStringList lines = output_.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << output_.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("wexlink: the web service did "))) << output_.toStdString();
    EXPECT_TRUE(lines.at(0).contains(QString::fromLatin1(row.why))) << output_.toStdString();
    expectNoAccountPrinted();
    const foundation::VoteLedgerFile file(pending.path(), session, QStringLiteral("1"));
    const foundation::VoteLedger ledger = file.load();
    for (const char* remote : {"1A2B3C4D", "186A15F"}) {
        const foundation::VoteMark mark = ledger.marks.value(QString::fromLatin1(remote));
        EXPECT_EQ(mark.takenCode, -1) << remote;
        EXPECT_GT(mark.triedAt, 0) << remote;
    }
    // The vote taken before keeps its mark; the two untaken go first at the next step.
    EXPECT_EQ(ledger.marks.value(QStringLiteral("2B000129")).takenCode, 3);
    const QList<foundation::VoteEntry> votes{{QStringLiteral("1A2B3C4D"), 2}, {QStringLiteral("186A15F"), 4},
                                          {QStringLiteral("2B000129"), 3}};
    EXPECT_EQ(ledger.sendingOrder(votes).mid(0, 2), (QList<qsizetype>{0, 1}));

    // The next step, the service answering again: both are taken.
    service.clearFaults();
    service.clearScriptedReplies();
    EXPECT_EQ(start({argument}), 0) << output_.toStdString();
    const foundation::VoteLedger next = file.load();
    EXPECT_EQ(next.marks.value(QStringLiteral("1A2B3C4D")).takenCode, 2);
    EXPECT_EQ(next.marks.value(QStringLiteral("186A15F")).takenCode, 4);
    QStringList received = service.votes(session);
    received.removeDuplicates();
    received.sort();
    EXPECT_EQ(received, (QStringList{QStringLiteral("186A15F,1,D,1"), QStringLiteral("1A2B3C4D,1,B,1"),
                                     QStringLiteral("2B000129,1,C,1")}));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WexlinkAgainstABrokenReply,
    ::testing::Values(
        BrokenReplyRow{"ServerError", FakeWebService::Fault::ServerError, "", 5, "answered with HTTP status 500"},
        BrokenReplyRow{"HtmlPage", FakeWebService::Fault::NotBase64, "", 5,
                       "answered with a body that is not the service's reply"},
        BrokenReplyRow{"StatusFalse", std::nullopt, "[Vote]\r\nStatus=FALSE\r\n", 5, "refused by the reply's Status"},
        BrokenReplyRow{"NotBase64", FakeWebService::Fault::NotEncoded, "", 5,
                       "answered with a body that is not the service's reply"},
        BrokenReplyRow{"BreaksOff", FakeWebService::Fault::CutShort, "", 1, "not answer 3 of 3 votes whole"}),
    [](const ::testing::TestParamInfo<BrokenReplyRow>& row) { return std::string(row.param.name); });

TEST_F(WexlinkProcess, GetVotesWithoutAStoredAccountIsRefused)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(start({QStringLiteral("GetVotes_") + kEmail + QStringLiteral("||") + session + u'_' + replyPath()}), 3);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    expectNoAccountPrinted();
}

// A service that takes the connection and never answers: the link gives up before the polling
// program's next fetch is due, so that links started every 4 s never pile up.
struct SilentRow {
    const char* name;
    bool getVotes; // else PutVotes
};

class WexlinkUnderASilentService : public WexlinkProcess, public ::testing::WithParamInterface<SilentRow> {};

TEST_P(WexlinkUnderASilentService, GivesUpBeforeTheNextFetchIsDue)
{
    QTcpServer silent; // listens, and the connections wait in its queue unanswered
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[WebVoting]\r\nwsHost=http://127.0.0.1:" + QByteArray::number(silent.serverPort()) +
                   "/nimbuvo/service.php\r\nAuthFlag=FALSE\r\n");
    settings.close();
    connect(0);
    platform::OpenSslDataProtection protection(platform::OpenSslDataProtection::keyFolderIn(configHome()));
    client->setDataProtection(&protection);
    ASSERT_TRUE(client->storeInstructorAccount(kEmail, kPassword));
    QFile pendingFile(replyPath());
    ASSERT_TRUE(pendingFile.open(QIODevice::WriteOnly));
    pendingFile.close();

    const QString argument = GetParam().getVotes
                                 ? QStringLiteral("GetVotes_") + kEmail + QStringLiteral("||S1_") + replyPath()
                                 : QStringLiteral("PutVotes_S1_1_1A2B3C4D,2|186A15F,4|1A2B3C5E,1");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(start({argument}), 1) << output_.toStdString();

    // Its own budget ended it (held to the next fetch's 4 s by the budget's own tests, on its own
    // clock), not the transport's time-out: how long this computer took is a figure, printed.
    std::cout << "the web link gave up after " << clock.elapsed() << " ms, starts included" << std::endl;
    EXPECT_LT(clock.elapsed(), platform::HttpOptions{}.totalTimeoutMs) << "ended by the transport's time-out";
    EXPECT_TRUE(output_.contains(QStringLiteral("wexlink: the web service did not answer"))) << output_.toStdString();
    if (GetParam().getVotes)
        EXPECT_EQ(QFileInfo(replyPath()).size(), 0) << "the pending reply stays unwritten";
}

INSTANTIATE_TEST_SUITE_P(Commands, WexlinkUnderASilentService,
                         ::testing::Values(SilentRow{"GetVotes", true}, SilentRow{"PutVotes", false}),
                         [](const ::testing::TestParamInfo<SilentRow>& row) { return std::string(row.param.name); });

struct UsageRow {
    const char* name;
    QStringList arguments;
};

class WexlinkProcessUsage : public WexlinkProcess, public ::testing::WithParamInterface<UsageRow> {};

TEST_P(WexlinkProcessUsage, ExitsWithTheUsageCodeSendingNothing)
{
    EXPECT_EQ(start(GetParam().arguments), 2);

    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_TRUE(output_.startsWith(QStringLiteral("wexlink: "))) << output_.toStdString();
    expectNoAccountPrinted();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WexlinkProcessUsage,
    ::testing::Values(UsageRow{"NoArgument", {}},
                      UsageRow{"TwoArguments", {QStringLiteral("PutVotes_S1_1_1A2B,1"), QStringLiteral("x")}},
                      UsageRow{"PasswordGiven", {QStringLiteral("GetVotes_") + kEmail + u'|' + kPassword +
                                                 QStringLiteral("|S1_/tmp/x/WC1.INI")}},
                      UsageRow{"Unknown", {QStringLiteral("--help")}}),
    [](const ::testing::TestParamInfo<UsageRow>& row) { return std::string(row.param.name); });

} // namespace
