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
        if (value.toUpper() != QStringLiteral("TRUE"))
            read.refused = true;
    }
    return read;
}

} // namespace

VoteAnswer voteAnswer(const WebServiceClient& client, const ServiceReply& reply)
{
    const int status = client.lastStatus();
    if (status == 0)
        return VoteAnswer::NoAnswer;
    if (!client.lastAnswered())
        return VoteAnswer::ErrorStatus;
    if (!reply.base64Body() || !reply.arrived())
        return VoteAnswer::NotReply;
    const ReplyLines lines = readLines(reply.text());
    if (!lines.section)
        return VoteAnswer::NotReply;
    return lines.refused ? VoteAnswer::Refused : VoteAnswer::Taken;
}

} // namespace foundation
