// Both commands end to end against the fake web service, from a program folder's settings
// file, with the stored account given through the link's own seam.
#include "tests/tools/wexlink/WexlinkFixture.h"

#include "foundation/Ansi.h"
#include "foundation/RemoteId.h"
#include "foundation/VoteLedger.h"
#include "tests/support/NamedRows.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace wexlinktest;
using foundation::InstructorAccount;
using wexlink::ExitCode;

QString getVotesArgument(const QString& email, const QString& session, const QString& path)
{
    return QStringLiteral("GetVotes_") + email + QStringLiteral("||") + session + u'_' + path;
}

// The texts by which an account could be recognised in a line.
QStringList accountForms(const InstructorAccount& account)
{
    QStringList forms;
    for (const QString& secret : {account.email, account.password}) {
        if (secret.isEmpty())
            continue;
        forms << secret << QString::fromLatin1(secret.toLatin1().toBase64())
              << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    }
    return forms;
}

void expectNoAccountIn(const QStringList& lines)
{
    for (const QString& line : lines) {
        for (const QString& form : accountForms({kEmail, kPassword}))
            EXPECT_FALSE(line.contains(form, Qt::CaseInsensitive)) << line.toStdString();
    }
}

mode_t wexlinkModeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

foundation::ServiceReply readReply(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return foundation::ServiceReply::fromText(foundation::fromAnsi(file.readAll()));
}

using WexlinkGetVotes = WexlinkFixture;

TEST_F(WexlinkGetVotes, WritesTheServicesReplyForThePollingProgram)
{
    const QString session = startHostPoll();
    service.addWebVote(session, QStringLiteral("abc12"), 1, QStringLiteral("B"), 1);
    service.addWebVote(session, QStringLiteral("186A15F"), 2, QStringLiteral("D"), 1);

    EXPECT_EQ(run(getVotesArgument(kEmail, session, replyPath())), ExitCode::Done);

    const testsupport::FakeRequest votes = service.requests().last();
    EXPECT_EQ(votes.function, QStringLiteral("Votes"));
    EXPECT_EQ(votes.fields, (QStringList{kEmail, kPassword, session}));
    const foundation::ServiceReply reply = readReply(replyPath());
    EXPECT_TRUE(reply.succeeded(QStringLiteral("Vote")));
    EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("ID")), session);
    EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("Data")),
              QStringLiteral("abc12,1,B,1|186A15F,2,D,1"));
    EXPECT_EQ(wexlinkModeOf(replyPath()), 0600u);
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
}

// The reply file tells the polling program that the service answers again: it is written only
// for the service's own reply with its votes, and an error page, a proxy's page, a Status of FALSE
// or a body that breaks off ends the run non-zero, nothing written.
struct GetVotesReplyRow {
    const char* name;
    std::optional<FakeWebService::Fault> fault;
    bool ownSession; // false: the service answers for a session it does not know, Status=FALSE
    ExitCode expected;
};

class WexlinkGetVotesReply : public WexlinkFixture, public ::testing::WithParamInterface<GetVotesReplyRow> {};

TEST_P(WexlinkGetVotesReply, WritesTheReplyOnlyForTheServicesAnswerWithItsVotes)
{
    const QString session = startHostPoll();
    service.addWebVote(session, QStringLiteral("abc12"), 1, QStringLiteral("B"), 1);
    if (GetParam().fault)
        service.queueFault(*GetParam().fault, 1, QStringLiteral("Votes"));

    EXPECT_EQ(run(getVotesArgument(kEmail, GetParam().ownSession ? session : QStringLiteral("WS999"), replyPath())),
              GetParam().expected);

    EXPECT_EQ(QFileInfo::exists(replyPath()), GetParam().expected == ExitCode::Done);
    if (GetParam().expected == ExitCode::Done) {
        const foundation::ServiceReply reply = readReply(replyPath());
        EXPECT_TRUE(reply.succeeded(QStringLiteral("Vote")));
        EXPECT_EQ(reply.value(QStringLiteral("Vote"), QStringLiteral("Data")), QStringLiteral("abc12,1,B,1"));
        EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(reported.size(), 1);
        EXPECT_FALSE(reported.front().contains(kPassword));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WexlinkGetVotesReply,
    ::testing::Values(GetVotesReplyRow{"ServerError", FakeWebService::Fault::ServerError, true, ExitCode::NotTaken},
                      GetVotesReplyRow{"HtmlPage", FakeWebService::Fault::NotBase64, true, ExitCode::NotTaken},
                      GetVotesReplyRow{"StatusFalse", FakeWebService::Fault::StatusFalse, true, ExitCode::NotTaken},
                      GetVotesReplyRow{"AnotherSession", std::nullopt, false, ExitCode::NotTaken},
                      GetVotesReplyRow{"ProxyUnavailable", FakeWebService::Fault::ProxyUnavailable, true,
                                       ExitCode::NotTaken},
                      GetVotesReplyRow{"BrokenBody", FakeWebService::Fault::CutShort, true, ExitCode::NoAnswer},
                      GetVotesReplyRow{"TrailingLineEnd", FakeWebService::Fault::TrailingLineEnd, true, ExitCode::Done},
                      GetVotesReplyRow{"Normal", std::nullopt, true, ExitCode::Done}),
    [](const ::testing::TestParamInfo<GetVotesReplyRow>& info) { return std::string(info.param.name); });

TEST_F(WexlinkGetVotes, WritesNothingWithoutAnAnswer)
{
    const QString session = startHostPoll();
    service.refuseConnections();

    EXPECT_EQ(run(getVotesArgument(kEmail, session, replyPath())), ExitCode::NoAnswer);

    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: the web service did not answer")});
}

struct RefusalRow {
    const char* name;
    QString email;              // in the argument
    QString replyPath;          // a name in the pending folder, or an absolute path
    InstructorAccount account;  // as stored
    bool settingsFile;
    ExitCode expected;
    QString report;
};

class WexlinkGetVotesRefusal : public WexlinkFixture, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(WexlinkGetVotesRefusal, SendsAndWritesNothing)
{
    const RefusalRow& row = GetParam();
    const QString session = startHostPoll();
    const int before = service.requestCount();
    account = row.account;
    if (!row.settingsFile) {
        ASSERT_TRUE(QFile::remove(settingsFile()));
    }
    const QString path = QDir::isAbsolutePath(row.replyPath) ? row.replyPath : pending.filePath(row.replyPath);

    EXPECT_EQ(run(getVotesArgument(row.email, session, path)), row.expected);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: ") + row.report});
    expectNoAccountIn(reported);
}

const QString kPending = QStringLiteral("WC1F3A.INI");

INSTANTIATE_TEST_SUITE_P(
    Rows, WexlinkGetVotesRefusal,
    ::testing::Values(
        RefusalRow{"AnotherEmail", QStringLiteral("someone@else.edu"), kPending, {kEmail, kPassword}, true,
                   ExitCode::Refused, QStringLiteral("the e-mail address is not the stored account's")},
        RefusalRow{"EmailInOtherCase", kEmail.toUpper(), kPending, {kEmail, kPassword}, true, ExitCode::Refused,
                   QStringLiteral("the e-mail address is not the stored account's")},
        RefusalRow{"NoStoredAccount", kEmail, kPending, {}, true, ExitCode::Refused,
                   QStringLiteral("no instructor account is stored")},
        RefusalRow{"StoredAccountWithoutPassword", kEmail, kPending, {kEmail, {}}, true, ExitCode::Refused,
                   QStringLiteral("no instructor account is stored")},
        RefusalRow{"ReplyPathNotPending", kEmail, QStringLiteral("notes.txt"), {kEmail, kPassword}, true,
                   ExitCode::Refused,
                   QStringLiteral("the reply path is not a pending reply file in a private folder")},
        RefusalRow{"ReplyPathInSharedFolder", kEmail, QStringLiteral("/tmp/WC1F3A.INI"), {kEmail, kPassword}, true,
                   ExitCode::Refused,
                   QStringLiteral("the reply path is not a pending reply file in a private folder")},
        RefusalRow{"NoSettingsFile", kEmail, kPending, {kEmail, kPassword}, false, ExitCode::Refused,
                   QStringLiteral("there is no web-voting settings file")}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST_F(WexlinkGetVotes, RefusesAPasswordOnTheCommandLineWithoutRepeatingIt)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("GetVotes_") + kEmail + u'|' + kPassword + u'|' + session + u'_' + replyPath()),
              ExitCode::Usage);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_FALSE(QFileInfo::exists(replyPath()));
    ASSERT_EQ(reported.size(), 1);
    expectNoAccountIn(reported);
}

using WexlinkPutVotes = WexlinkFixture;

TEST_F(WexlinkPutVotes, SendsOneAcceptVotesPerEntryInOrder)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,0|ABCDEF12,5")),
              ExitCode::Done);

    const QList<testsupport::FakeRequest> requests = service.requests().mid(before);
    QStringList sent;
    for (const testsupport::FakeRequest& request : requests) {
        EXPECT_EQ(request.function, QStringLiteral("AcceptVotes"));
        sent << request.parameterText;
    }
    EXPECT_EQ(sent, (QStringList{session + QStringLiteral("|1|1A2B3C4D,2"), session + QStringLiteral("|1|186A15F,0"),
                                 session + QStringLiteral("|1|ABCDEF12,5")}));
    EXPECT_EQ(service.votes(session).size(), 3);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(WexlinkPutVotes, StopsAtTheFirstUnansweredVote)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();
    connect(1);

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,3|ABCDEF12,5")),
              ExitCode::NoAnswer);

    // The first went through, the second got no answer, the third was not tried: the
    // satellite's next step sends them all again.
    EXPECT_EQ(service.requestCount(), before + 1);
    EXPECT_EQ(service.votes(session), QStringList{QStringLiteral("1A2B3C4D,1,B,1")});
    EXPECT_EQ(reported,
              QStringList{QStringLiteral("wexlink: the web service did not answer 2 of 3 votes whole within the run's time")});
}

// An answer that takes no vote costs no time-out: the votes after it still go, and the run
// ends saying why.
TEST_F(WexlinkPutVotes, GoesOnPastARefusedVoteAndEndsSayingWhy)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();
    service.queueFault(FakeWebService::Fault::ServerError, 1, QStringLiteral("AcceptVotes"));

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,3|ABCDEF12,5")),
              ExitCode::NotTaken);

    EXPECT_EQ(service.requestCount(), before + 3);
    QStringList taken = service.votes(session);
    taken.sort();
    EXPECT_EQ(taken, (QStringList{QStringLiteral("186A15F,1,C,1"), QStringLiteral("ABCDEF12,1,E,1")}));
    EXPECT_EQ(reported, QStringList{QStringLiteral(
                            "wexlink: the web service did not take 1 of 3 votes: 1 answered with HTTP status 500")});
}

TEST_F(WexlinkPutVotes, SendsNothingForABadEntry)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,9")), ExitCode::Usage);

    EXPECT_EQ(service.requestCount(), before);
    EXPECT_EQ(reported,
              QStringList{QStringLiteral("wexlink: the argument is neither a GetVotes_ nor a PutVotes_ command")});
}

TEST_F(WexlinkPutVotes, SendsNothingWithoutTheSettingsFile)
{
    const QString session = startHostPoll();
    const int before = service.requestCount();
    ASSERT_TRUE(QFile::remove(settingsFile()));

    EXPECT_EQ(run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2")), ExitCode::Refused);

    EXPECT_EQ(service.requestCount(), before);
}

// Runs of one poll overlap: the satellite hands its list to a new run at every step, with its
// students' answers as they are then. A run that finds in the poll's ledger that a later run
// has begun starts no request, so that no answer a student has changed since goes after the
// newer one; a run that began later than the ledger's newest sends its whole list, and leaves
// its own beginning in the ledger for the runs before it. A run begins when the program started
// it, however late it got round to its work.
struct LaterRunRow {
    const char* name;
    qint64 newestRunFromNowMs;  // the ledger's newest run, from this run's beginning; 0: none
    qint64 startedFromNowMs;    // when the program started this run, from now; 0: not told
    bool sends;
};

class WexlinkPutVotesLaterRun : public WexlinkFixture, public ::testing::WithParamInterface<LaterRunRow> {};

TEST_P(WexlinkPutVotesLaterRun, SendsNothingOnceALaterRunHasBegun)
{
    const LaterRunRow& row = GetParam();
    const QString session = startHostPoll();
    const foundation::VoteLedgerFile file(pending.path(), session, QStringLiteral("1"));
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    if (row.newestRunFromNowMs != 0) {
        foundation::VoteLedger ledger{session, QStringLiteral("1"), {}, began + row.newestRunFromNowMs};
        ASSERT_TRUE(file.save(ledger));
    }
    const int before = service.requestCount();
    platform::SystemClock systemClock;
    const QString settings = wexlink::settingsFolder(programFolder(), configHome());
    // A transport of its own for each vote's client, as each sender runs on a thread of its own.
    std::mutex made;
    std::vector<std::unique_ptr<platform::CurlHttp>> transports;
    wexlink::Wexlink link(*client, {.account = [this] { return account; },
                                    .report = [this](const QString& line) { reported << line; },
                                    .voteClient =
                                        [&] {
                                            const std::lock_guard lock(made);
                                            transports.push_back(std::make_unique<platform::CurlHttp>(options()));
                                            return std::make_unique<foundation::WebServiceClient>(
                                                *transports.back(), systemClock, settings);
                                        },
                                    .budgetLeftMs = {},
                                    .ledgerFolder = pending.path(),
                                    .startedAtMs = row.startedFromNowMs == 0
                                                       ? std::function<qint64()>{}
                                                       : [&] { return began + row.startedFromNowMs; }});

    const wexlink::ExitCode code =
        link.run(QStringLiteral("PutVotes_") + session + QStringLiteral("_1_1A2B3C4D,2|186A15F,3|ABCDEF12,5"));

    EXPECT_EQ(service.requestCount() - before, row.sends ? 3 : 0);
    EXPECT_EQ(code, row.sends ? ExitCode::Done : ExitCode::NoAnswer);
    const std::optional<foundation::VoteLedger> left = file.read();
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(left->newestRunAt, row.sends ? began + row.startedFromNowMs : began + row.newestRunFromNowMs);
}

INSTANTIATE_TEST_SUITE_P(Runs, WexlinkPutVotesLaterRun,
                         ::testing::Values(LaterRunRow{"NoneBefore", 0, 0, true},
                                           LaterRunRow{"AnEarlierRun", -2000, 0, true},
                                           LaterRunRow{"ALaterRun", 60000, 0, false},
                                           // Started 2 s ago, busy till now: a run started 0.5 s
                                           // ago has already sent the newer list.
                                           LaterRunRow{"StartedBeforeALaterRunThatBeganFirst", -500, -2000, false},
                                           LaterRunRow{"StartedAfterTheLedgersNewest", -2000, -500, true}),
                         rowName<LaterRunRow>);

// A transport that holds every request until the test lets it through, and answers it then as
// the service does an AcceptVotes.
class GatedHttp final : public platform::Http {
public:
    [[nodiscard]] platform::HttpResult get(const platform::HttpRequest& request) override
    {
        std::unique_lock lock(mutex_);
        targets_ << request.target;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_ > 0; });
        --open_;
        platform::HttpResult result;
        result.status = 200;
        result.delivered = true;
        result.body = FakeWebService::encodeReply(QStringLiteral("[Vote]\r\nStatus=TRUE\r\n"));
        return result;
    }

    // Lets `requests` more through, now or as they come.
    void letThrough(int requests)
    {
        const std::lock_guard lock(mutex_);
        open_ += requests;
        changed_.notify_all();
    }

    // True once `count` requests have come (bounded: a link that sends fewer fails the test).
    bool waitForRequests(qsizetype count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return targets_.size() >= count; });
    }

    [[nodiscard]] QList<QByteArray> targets() const
    {
        const std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QList<QByteArray> targets_;
    int open_ = 0;
};

// When the first answer comes, what is left of the run's budget decides whether the next vote
// goes out: it must hold the time that answer took, and a quarter more.
struct LeftBudgetRow {
    const char* name;
    qint64 leftAtTheAnswerMs; // of 2500 at the start; the answer took the difference
    bool nextGoesOut;
};

class WexlinkPutVotesBudget : public WexlinkFixture, public ::testing::WithParamInterface<LeftBudgetRow> {};

TEST_P(WexlinkPutVotesBudget, StartsAVoteOnlyWhenTheBudgetHoldsTheTimeAnAnswerTakes)
{
    GatedHttp gated;
    platform::SystemClock systemClock;
    std::atomic<qint64> left{2500};
    const int count = wexlink::Wexlink::kVotesAtOnce + 1;
    QStringList entries;
    for (int n = 1; n <= count; ++n)
        entries << foundation::formatRemoteId(0x300000 + n) + QStringLiteral(",1");
    const QString settings = wexlink::settingsFolder(programFolder(), configHome());
    wexlink::Wexlink link(*client, {.account = [this] { return account; },
                                    .report = [this](const QString& line) { reported << line; },
                                    .voteClient =
                                        [&] {
                                            return std::make_unique<foundation::WebServiceClient>(gated, systemClock,
                                                                                                  settings);
                                        },
                                    .budgetLeftMs = [&left] { return left.load(); },
                                    .ledgerFolder = {}});
    std::atomic<int> exitCode{-1};
    std::thread run([&] {
        exitCode = static_cast<int>(link.run(QStringLiteral("PutVotes_S-1_1_") + entries.join(u'|')));
    });

    // The first 64 go out at once, each with the whole budget.
    ASSERT_TRUE(gated.waitForRequests(wexlink::Wexlink::kVotesAtOnce));
    left = GetParam().leftAtTheAnswerMs;
    gated.letThrough(1);
    if (GetParam().nextGoesOut)
        EXPECT_TRUE(gated.waitForRequests(count));
    gated.letThrough(count);
    run.join();

    const QList<QByteArray> targets = gated.targets();
    EXPECT_EQ(targets.size(), GetParam().nextGoesOut ? count : wexlink::Wexlink::kVotesAtOnce);
    EXPECT_EQ(exitCode, static_cast<int>(GetParam().nextGoesOut ? ExitCode::Done : ExitCode::NoAnswer));
    if (!GetParam().nextGoesOut) {
        EXPECT_EQ(reported, QStringList{QStringLiteral("wexlink: the web service did not answer 1 of %1 votes whole within "
                                                       "the run's time")
                                            .arg(count)});
    }
}

INSTANTIATE_TEST_SUITE_P(Budgets, WexlinkPutVotesBudget,
                         ::testing::Values(LeftBudgetRow{"HoldsTheAnswersTimeAndAQuarter", 1400, true},
                                           LeftBudgetRow{"HoldsTheAnswersTimeButNotAQuarterMore", 1350, false},
                                           LeftBudgetRow{"Spent", 0, false}),
                         rowName<LeftBudgetRow>);

} // namespace
