#include "foundation/WexlinkCommand.h"

#include "foundation/ServiceIds.h"

#include <QRegularExpression>
#include <QStringList>

namespace foundation {

namespace {

const QString kGetVotesPrefix = QStringLiteral("GetVotes_");
const QString kPutVotesPrefix = QStringLiteral("PutVotes_");

// A remote's text form is at most eight hexadecimal digits and two check digits.
bool isVoteEntry(const QString& entry)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9A-Fa-f]{1,10},[0-5]\\z"));
    return pattern.match(entry).hasMatch();
}

// <e-mail>|<empty>|<session>_<path>. The e-mail ends at the first "|"; the session, an ID
// without "_", ends at the first "_" after it, so that the path may hold any character.
std::optional<WexlinkCommand> parseGetVotes(const QString& rest)
{
    const qsizetype emailEnd = rest.indexOf(u'|');
    if (emailEnd <= 0)
        return std::nullopt;
    const QString email = rest.left(emailEnd);
    const QString afterEmail = rest.mid(emailEnd + 1);
    if (!afterEmail.startsWith(u'|'))
        return std::nullopt; // a password on the command line, or no session at all
    const QString sessionAndPath = afterEmail.mid(1);
    const qsizetype sessionEnd = sessionAndPath.indexOf(u'_');
    if (sessionEnd < 0)
        return std::nullopt;
    WexlinkCommand command;
    command.kind = WexlinkCommand::Kind::GetVotes;
    command.email = email.trimmed();
    command.sessionId = sessionAndPath.left(sessionEnd);
    command.replyPath = sessionAndPath.mid(sessionEnd + 1);
    if (command.email.isEmpty() || !foundation::isServiceId(command.sessionId) || command.replyPath.isEmpty())
        return std::nullopt;
    return command;
}

// <session>_<poll>_<list>: IDs and entries hold no "_", so there are exactly three pieces.
std::optional<WexlinkCommand> parsePutVotes(const QString& rest)
{
    const QStringList pieces = rest.split(u'_');
    if (pieces.size() != 3)
        return std::nullopt;
    WexlinkCommand command;
    command.kind = WexlinkCommand::Kind::PutVotes;
    command.sessionId = pieces[0];
    command.pollIndex = pieces[1];
    if (!foundation::isServiceId(command.sessionId) || !foundation::isServiceId(command.pollIndex))
        return std::nullopt;
    const QString list = pieces[2].trimmed();
    if (list.isEmpty())
        return std::nullopt;
    const QStringList entries = list.split(u'|');
    command.votes.reserve(entries.size());
    for (const QString& piece : entries) {
        const QString entry = piece.trimmed();
        if (!isVoteEntry(entry))
            return std::nullopt;
        const qsizetype comma = entry.indexOf(u',');
        command.votes.append({entry.left(comma), entry.mid(comma + 1).toInt()});
    }
    return command;
}

} // namespace

std::optional<WexlinkCommand> WexlinkCommand::parse(const QString& argument)
{
    if (argument.startsWith(kGetVotesPrefix))
        return parseGetVotes(argument.mid(kGetVotesPrefix.size()));
    if (argument.startsWith(kPutVotesPrefix))
        return parsePutVotes(argument.mid(kPutVotesPrefix.size()));
    return std::nullopt;
}

} // namespace foundation
