/*
 * Tallies the votes a run did not get taken: add() notes one answer under its kind, and why()
 * joins the kinds that occurred into one line, which is empty when there were none.
 */
#include "tools/wexlink/VoteAnswers.h"

#include <QStringList>

#include <algorithm>

namespace wexlink {

void VoteAnswers::add(VoteAnswer answer, int status)
{
    switch (answer) {
    case VoteAnswer::Taken:
        break;
    case VoteAnswer::NoAnswer:
        ++noAnswer;
        break;
    case VoteAnswer::ErrorStatus:
        // The status is kept only here; for the other kinds the argument is ignored.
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
        // The copy leaves the tally in order of arrival. Repeats are merged in the list but not in
        // the count: 503, 500, 503 gives 3 answers with status 500, 503.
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
