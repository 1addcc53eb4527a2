#include "tools/wexlink/Wexlink.h"

#include "foundation/Ansi.h"
#include "foundation/ServiceRequests.h"
#include "foundation/WebVotingConfig.h"
#include "tools/wexlink/ReplyFile.h"
#include "tools/wexlink/VoteAnswers.h"
#include "foundation/VoteLedger.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace wexlink {

using foundation::VoteLedger;
using foundation::VoteLedgerFile;

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A satellite's votes on their way: the senders take the next vote of the ledger's order while
// the run's budget still holds the slowest answer seen so far and no later run of the poll has
// begun, and note what went out and what the service took.
class VotesSending {
public:
    using Request = std::function<foundation::ServiceRequest(const VoteEntry&)>;

    VotesSending(const QList<VoteEntry>& votes, VoteLedger ledger, std::function<qint64()> budgetLeftMs,
                 qsizetype senders, qint64 runBegan)
        : votes_(votes), ledger_(std::move(ledger)), order_(ledger_.sendingOrder(votes)),
          budgetLeftMs_(std::move(budgetLeftMs)), runBegan_(runBegan), senders_(senders)
    {
        // This run's list is the newest the ledger knows: the runs before it send no more once
        // they read it, which the first write below lets them do at once.
        ledger_.newestRunAt = std::max(ledger_.newestRunAt, runBegan_);
        superseded_ = ledger_.newestRunAt > runBegan_;
    }

    // One sender: votes one after the other on its own client until none is left or none fits.
    void sendOn(foundation::WebServiceClient& client, const Request& request)
    {
        for (;;) {
            qsizetype index = 0;
            {
                const std::lock_guard lock(mutex_);
                if (next_ == order_.size() || !fits())
                    break;
                index = order_.at(next_++);
                ledger_.markTried(votes_.at(index), nowMs());
                changed_ = true;
            }
            // Timed on the budget's own clock, which the start of the next request is held to.
            const qint64 leftBefore = budgetLeftMs();
            const foundation::ServiceReply reply = client.send(request(votes_.at(index)));
            const VoteAnswer answer = foundation::voteAnswer(client, reply);
            const int status = client.lastStatus();
            const qint64 took = leftBefore - budgetLeftMs();
            {
                const std::lock_guard lock(mutex_);
                // Any whole answer tells how long the service takes, a refusal as well.
                if (status != 0) {
                    slowestAnswerMs_ = std::max(slowestAnswerMs_, took);
                    anyAnswer_ = true;
                }
                if (answer == VoteAnswer::Taken) {
                    ++taken_;
                    ledger_.markTaken(votes_.at(index), nowMs());
                    changed_ = true;
                } else {
                    answers_.add(answer, status);
                }
            }
        }
        {
            const std::lock_guard lock(mutex_);
            --senders_;
        }
        done_.notify_all();
    }

    // Until every sender has ended, and then once more: writes the ledger into its file at once
    // and then whenever it changed, at most every kKeepEveryMs, so that the next step's run,
    // which may start before this one ends, already finds the votes this one has sent; and reads
    // as often what the other runs wrote, so that this one stops sending once a later run, with
    // the students' newer answers, has begun.
    void keepLedger(const VoteLedgerFile& file)
    {
        const bool kept = file.isKept();
        bool first = true;
        auto lastKept = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        for (;;) {
            const bool ended = senders_ == 0;
            const auto now = std::chrono::steady_clock::now();
            if (kept && (first || ended || now - lastKept >= std::chrono::milliseconds(kKeepEveryMs))) {
                const bool write = first || changed_;
                first = false;
                changed_ = false;
                lastKept = now;
                VoteLedger copy = ledger_;
                lock.unlock();
                if (write) {
                    (void)file.save(copy);
                } else if (const std::optional<VoteLedger> read = file.read()) {
                    copy.merge(*read);
                }
                lock.lock();
                ledger_.merge(copy);
                superseded_ = ledger_.newestRunAt > runBegan_;
            }
            if (ended)
                return;
            done_.wait_for(lock, std::chrono::milliseconds(kKeepEveryMs));
        }
    }

    [[nodiscard]] qsizetype taken() const
    {
        const std::lock_guard lock(mutex_);
        return taken_;
    }
    // How the service answered the votes it did not take.
    [[nodiscard]] VoteAnswers answers() const
    {
        const std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    static constexpr int kKeepEveryMs = 200;

    // A request starts only when what is left of the budget holds the slowest answer of this
    // run and a quarter more: one that could not be answered in time would be given up, and a
    // strict server drops a request whose caller has gone. Before the first answer each goes
    // out with whatever is left.
    [[nodiscard]] qint64 budgetLeftMs() const { return budgetLeftMs_ ? budgetLeftMs_() : 0; }

    [[nodiscard]] bool fits() const
    {
        if (superseded_)
            return false;
        if (!budgetLeftMs_)
            return true;
        const qint64 left = budgetLeftMs_();
        if (left <= 0)
            return false;
        return !anyAnswer_ || left >= slowestAnswerMs_ + slowestAnswerMs_ / 4;
    }

    const QList<VoteEntry>& votes_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    VoteLedger ledger_;
    QList<qsizetype> order_;
    std::function<qint64()> budgetLeftMs_;
    qint64 runBegan_;
    bool superseded_ = false;
    qsizetype next_ = 0;
    qsizetype taken_ = 0;
    VoteAnswers answers_;
    qint64 slowestAnswerMs_ = 0;
    bool anyAnswer_ = false;
    bool changed_ = false;
    qsizetype senders_;
};

} // namespace

QString settingsFolder(const QString& programFolder, const QString& configHome)
{
    return QFileInfo(foundation::webVotingConfigPath(programFolder, configHome)).absolutePath();
}

Wexlink::Wexlink(foundation::WebServiceClient& client, Services services)
    : client_(client), services_(std::move(services))
{
}

ExitCode Wexlink::run(const QString& argument)
{
    // The argument holds the instructor's e-mail address: no message repeats it.
    const std::optional<WexlinkCommand> command = WexlinkCommand::parse(argument);
    if (!command)
        return fail(ExitCode::Usage, QStringLiteral("the argument is neither a GetVotes_ nor a PutVotes_ command"));
    if (!client_.webVotingConfigExists())
        return fail(ExitCode::Refused, QStringLiteral("there is no web-voting settings file"));
    return command->kind == WexlinkCommand::Kind::GetVotes ? getVotes(*command) : putVotes(*command);
}

ExitCode Wexlink::getVotes(const WexlinkCommand& command)
{
    if (!isPendingReplyPath(command.replyPath))
        return fail(ExitCode::Refused, QStringLiteral("the reply path is not a pending reply file in a private folder"));

    const foundation::InstructorAccount account =
        services_.account ? services_.account() : client_.instructorAccount();
    if (account.email.isEmpty() || account.password.isEmpty())
        return fail(ExitCode::Refused, QStringLiteral("no instructor account is stored"));
    if (command.email != account.email)
        return fail(ExitCode::Refused, QStringLiteral("the e-mail address is not the stored account's"));

    const foundation::ServiceReply reply =
        client_.send(foundation::votesRequest(account.email, account.password, command.sessionId));
    // Only the service's own answer is written: a reply file tells the polling program that the
    // service answers again, and an error page read so would send it what waits into a failing
    // service. The next fetch asks again.
    switch (foundation::serviceAnswer(client_, reply)) {
    case VoteAnswer::NoAnswer:
        return fail(ExitCode::NoAnswer, QStringLiteral("the web service did not answer"));
    case VoteAnswer::ErrorStatus:
        return fail(ExitCode::NotTaken,
                    QStringLiteral("the web service answered with HTTP status %1").arg(client_.lastStatus()));
    case VoteAnswer::NotReply:
    case VoteAnswer::Refused:
        return fail(ExitCode::NotTaken, QStringLiteral("the web service answered with a body that is not its reply"));
    case VoteAnswer::Taken:
        break;
    }
    if (!foundation::votesAnswered(client_, reply))
        return fail(ExitCode::NotTaken, QStringLiteral("the web service's reply holds no votes (its Status is FALSE)"));

    // As the polling program writes a reply it fetches itself.
    const foundation::FileResult written =
        writeReplyFile(command.replyPath, foundation::toAnsi(reply.text()) + QByteArrayLiteral("\r\n"));
    if (!written.ok)
        return fail(ExitCode::WriteFailed, QStringLiteral("the reply could not be written: ") + written.error);
    return ExitCode::Done;
}

ExitCode Wexlink::putVotes(const WexlinkCommand& command)
{
    const auto request = [&command](const VoteEntry& vote) {
        return foundation::acceptVotesRequest(command.sessionId, command.pollIndex, vote.remoteId, vote.answerCode);
    };
    const qsizetype count = command.votes.size();
    if (!services_.voteClient) {
        // One after the other: going on after no answer would only cost a time-out per vote.
        qsizetype taken = 0;
        VoteAnswers answers;
        for (const VoteEntry& vote : command.votes) {
            const foundation::ServiceReply reply = client_.send(request(vote));
            const VoteAnswer answer = foundation::voteAnswer(client_, reply);
            if (answer == VoteAnswer::Taken) {
                ++taken;
                continue;
            }
            answers.add(answer, client_.lastStatus());
            if (answer == VoteAnswer::NoAnswer)
                break;
        }
        return votesOutcome(taken, count, answers);
    }

    // The runs of a poll are ordered by when the program started them, not by when each got
    // round to its work: the program hands every run the list of that moment, and a run that
    // began its work after a later one would send answers older than that run's.
    const qint64 runBegan = services_.startedAtMs ? services_.startedAtMs() : nowMs();
    const VoteLedgerFile ledgerFile(services_.ledgerFolder, command.sessionId, command.pollIndex);
    const qsizetype atOnce = std::min<qsizetype>(kVotesAtOnce, count);
    VotesSending sending(command.votes, ledgerFile.load(), services_.budgetLeftMs, atOnce, runBegan);
    std::vector<std::thread> senders;
    senders.reserve(static_cast<std::size_t>(atOnce));
    for (qsizetype i = 0; i < atOnce; ++i) {
        senders.emplace_back([&sending, &request, client = services_.voteClient()] {
            sending.sendOn(*client, request);
        });
    }
    sending.keepLedger(ledgerFile);
    for (std::thread& sender : senders)
        sender.join();
    return votesOutcome(sending.taken(), count, sending.answers());
}

ExitCode Wexlink::votesOutcome(qsizetype taken, qsizetype count, VoteAnswers answers) const
{
    if (taken >= count)
        return ExitCode::Done;
    if (!answers.anyWrongAnswer()) {
        return fail(ExitCode::NoAnswer,
                    QStringLiteral("the web service did not answer %1 of %2 votes whole within the run's time")
                        .arg(count - taken)
                        .arg(count));
    }
    // What was neither taken nor answered otherwise got no answer, or did not go out in time.
    answers.noAnswer = static_cast<int>(count - taken - answers.refused - answers.notReply -
                                        answers.errorStatuses.size());
    return fail(ExitCode::NotTaken,
                QStringLiteral("the web service did not take %1 of %2 votes: ").arg(count - taken).arg(count) +
                    answers.why());
}

ExitCode Wexlink::fail(ExitCode code, const QString& why) const
{
    if (services_.report)
        services_.report(QStringLiteral("wexlink: ") + why);
    return code;
}

} // namespace wexlink
