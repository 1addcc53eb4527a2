#include "tools/wexlink/Wexlink.h"

#include "foundation/Ansi.h"
#include "foundation/ServiceRequests.h"
#include "foundation/WebVotingConfig.h"
#include "tools/wexlink/ReplyFile.h"

#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace wexlink {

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
    if (!reply.arrived())
        return fail(ExitCode::NoAnswer, QStringLiteral("the web service did not answer"));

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
    if (!services_.voteClient) {
        // One after the other: going on after a failure would only cost a time-out per vote.
        for (const VoteEntry& vote : command.votes) {
            if (!client_.send(request(vote)).arrived())
                return fail(ExitCode::NoAnswer, QStringLiteral("the web service did not answer"));
        }
        return ExitCode::Done;
    }

    const qsizetype count = command.votes.size();
    // A long list goes out in groups, each with its share of the run's time: a service slower
    // than the budget keeps no group from being sent.
    const int groups = static_cast<int>((count + kVotesAtOnce - 1) / kVotesAtOnce);
    std::vector<char> answered(static_cast<std::size_t>(count), 0);
    for (qsizetype first = 0; first < count; first += kVotesAtOnce) {
        const qsizetype end = std::min<qsizetype>(first + kVotesAtOnce, count);
        std::vector<std::thread> senders;
        senders.reserve(static_cast<std::size_t>(end - first));
        for (qsizetype i = first; i < end; ++i) {
            std::unique_ptr<foundation::WebServiceClient> client = services_.voteClient();
            senders.emplace_back([&answered, &request, &command, i, groups, client = std::move(client)] {
                answered[static_cast<std::size_t>(i)] =
                    client->send(request(command.votes.at(i)), groups).arrived() ? 1 : 0;
            });
        }
        for (std::thread& sender : senders)
            sender.join();
    }
    if (std::count(answered.begin(), answered.end(), 0) > 0)
        return fail(ExitCode::NoAnswer, QStringLiteral("the web service did not answer"));
    return ExitCode::Done;
}

ExitCode Wexlink::fail(ExitCode code, const QString& why) const
{
    if (services_.report)
        services_.report(QStringLiteral("wexlink: ") + why);
    return code;
}

} // namespace wexlink
