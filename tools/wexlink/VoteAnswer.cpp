/*
 * Sorts the service's answer to one vote into a VoteAnswer and tallies those that were not taken.
 * voteAnswer() looks at the client's status first, then at the body, and reads the INI text only
 * when both pass. It relies on the client's last request, so it must be called before that client
 * sends another. VoteAnswers counts by kind, and why() tells the counts in one line.
 */
#include "tools/wexlink/VoteAnswer.h"

#include "foundation/ServiceRequests.h"
#include "foundation/WebServiceClient.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace wexlink {

namespace {

// Each line of the document, trimmed: a "[section]" line, and the Status keys of any section.
struct ReplyLines {
    bool section = false;
    bool refused = false;
};

// A refusal sticks: one Status other than TRUE refuses the vote, even when another says TRUE.
ReplyLines readLines(const QString& text)
{
    ReplyLines read;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        // The bracket must close after at least one character: "[a]" has it at index 2 and counts,
        // "[]" at index 1 does not.
        if (line.startsWith(u'[') && line.indexOf(u']') > 1) {
            read.section = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed().compare(QStringLiteral("Status"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // A lone quotation mark both starts and ends the value, so the length check keeps it from
        // passing as a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2).trimmed();
        if (value.toUpper() != QStringLiteral("TRUE"))
            read.refused = true;
    }
    return read;
}

} // namespace

VoteAnswer voteAnswer(const foundation::WebServiceClient& client, const foundation::ServiceReply& reply)
{
    const int status = client.lastStatus();
    // Tested before lastAnswered(), so that a request without any answer is not counted as an
    // error status.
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

void VoteAnswers::add(VoteAnswer answer, int status)
{
    switch (answer) {
    case VoteAnswer::Taken:
        break;
    case VoteAnswer::NoAnswer:
        ++noAnswer;
        break;
    case VoteAnswer::ErrorStatus:
        errorStatuses << status;
        break;
    case VoteAnswer::NotReply:
        ++notReply;
        break;
    case VoteAnswer::Refused:
        ++refused;
        break;
    }
}

QString VoteAnswers::why() const
{
    QStringList parts;
    if (refused > 0)
        parts << QStringLiteral("%1 refused by the reply's Status").arg(refused);
    if (!errorStatuses.isEmpty()) {
        // Sorted as a copy, because unique() drops only neighbouring repeats: 500, 404, 500 is
        // told as "3 answered with HTTP status 404, 500".
        QList<int> statuses = errorStatuses;
        std::sort(statuses.begin(), statuses.end());
        statuses.erase(std::unique(statuses.begin(), statuses.end()), statuses.end());
        QStringList codes;
        for (const int code : statuses)
            codes << QString::number(code);
        parts << QStringLiteral("%1 answered with HTTP status %2").arg(errorStatuses.size()).arg(codes.join(QStringLiteral(", ")));
    }
    if (notReply > 0)
        parts << QStringLiteral("%1 answered with a body that is not the service's reply").arg(notReply);
    if (noAnswer > 0)
        parts << QStringLiteral("%1 not answered whole within the run's time").arg(noAnswer);
    return parts.join(QStringLiteral("; "));
}

} // namespace wexlink
