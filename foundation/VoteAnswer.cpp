/*
 * Sorts the outcome of a web request into a VoteAnswer, from the client's status and the decoded
 * reply. The shared tests are in serviceAnswer: voteAnswer adds the Status check, serviceAnswered
 * reduces the result to yes or no, and votesAnswered goes on to the [Vote] section. The client
 * must still hold the state of the request that brought the reply.
 */
#include "foundation/VoteAnswer.h"

#include "foundation/ServiceRequests.h"
#include "foundation/WebServiceClient.h"

#include <QRegularExpression>

namespace foundation {

namespace {

// Each line of the document, trimmed: a "[section]" line, and the Status keys of any section.
struct ReplyLines {
    bool section = false;
    bool refused = false;
};

ReplyLines readLines(const QString& text)
{
    ReplyLines read;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        // The closing bracket must stand past index 1: "[]" opens no section, while "[Vote]", with
        // it at index 5, does.
        if (line.startsWith(u'[') && line.indexOf(u']') > 1) {
            read.section = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed().compare(QStringLiteral("Status"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2).trimmed();
        // One such Status is enough, and a later TRUE does not clear it; an empty value refuses
        // too.
        if (value.toUpper() != QStringLiteral("TRUE"))
            read.refused = true;
    }
    return read;
}

} // namespace

VoteAnswer serviceAnswer(const WebServiceClient& client, const ServiceReply& reply)
{
    const int status = client.lastStatus();
    if (status == 0)
        return VoteAnswer::NoAnswer;
    if (!client.lastAnswered())
        return VoteAnswer::ErrorStatus;
    if (!reply.base64Body() || !reply.arrived() || !readLines(reply.text()).section)
        return VoteAnswer::NotReply;
    return VoteAnswer::Taken;
}

VoteAnswer voteAnswer(const WebServiceClient& client, const ServiceReply& reply)
{
    const VoteAnswer answer = serviceAnswer(client, reply);
    if (answer != VoteAnswer::Taken)
        return answer;
    return readLines(reply.text()).refused ? VoteAnswer::Refused : VoteAnswer::Taken;
}

bool serviceAnswered(const WebServiceClient& client, const ServiceReply& reply)
{
    return serviceAnswer(client, reply) == VoteAnswer::Taken;
}

bool votesAnswered(const WebServiceClient& client, const ServiceReply& reply)
{
    if (!serviceAnswered(client, reply) || !reply.hasSection(QStringLiteral("Vote")))
        return false;
    // A missing Status reads "NULL" and passes: only FALSE fails here, while readLines refuses
    // anything but TRUE.
    return reply.value(QStringLiteral("Vote"), QStringLiteral("Status")).trimmed().toUpper() != QStringLiteral("FALSE");
}

} // namespace foundation
