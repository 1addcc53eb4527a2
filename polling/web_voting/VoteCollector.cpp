#include "polling/web_voting/VoteCollector.h"

#include "foundation/Ansi.h"
#include "foundation/VoteAnswer.h"
#include "foundation/WebServiceClient.h"
#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace polling {

namespace {

// The web link accepts only reply files named like this, inside a folder of the user's own.
const QString kReplyPrefix = QStringLiteral("WC");
const QString kReplySuffix = QStringLiteral(".INI");
constexpr int kReplyNameAttempts = 16;

std::optional<foundation::ServiceReply> readReplyFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    foundation::ServiceReply reply;
    QFile file(path);
    if (info.isFile() && !info.isSymLink() && file.open(QIODevice::ReadOnly))
        reply = foundation::ServiceReply::fromText(foundation::fromAnsi(file.readAll()));
    file.close();
    (void)QFile::remove(path);
    return reply;
}

} // namespace

VoteCollector::VoteCollector(Services services) : s_(std::move(services)) {}

QString VoteCollector::getVotesArgument(const QString& email, const QString& webSessionId, const QString& replyFile)
{
    return QStringLiteral("GetVotes_") + email + QStringLiteral("||") + webSessionId + u'_' + replyFile;
}

QString VoteCollector::newReplyPath() const
{
    // The web link writes only to "WC" and one to eight hexadecimal digits. A random number
    // keeps a run from taking a reply that an earlier run left under the same name; a name
    // that is pending or already there is passed over.
    const QStringList pending = pendingFiles();
    for (int attempt = 0; attempt < kReplyNameAttempts; ++attempt) {
        const QString name = kReplyPrefix
            + QString::number(QRandomGenerator::global()->generate(), 16).toUpper() + kReplySuffix;
        const QString path = QDir(s_.tempFolder).filePath(name);
        const QFileInfo info(path);
        if (!pending.contains(path) && !info.exists() && !info.isSymLink())
            return path;
    }
    return {};
}

VoteCollector::Fetched VoteCollector::fetch(Road road, const QString& email, const QString& password,
                                            const QString& webSessionId, const QString& wexlink, int mark,
                                            int timeOutMs)
{
    if (road == Road::Wexlink) {
        const QString path = newReplyPath();
        if (path.isEmpty() || !s_.processes.startDetached(wexlink, {getVotesArgument(email, webSessionId, path)}))
            return Fetched::NotStarted; // nothing will write it: the next fetch asks again
        pending_.push_back({path, std::nullopt, mark});
        return Fetched::Started;
    }
    foundation::ServiceReply reply = s_.client.send(foundation::votesRequest(email, password, webSessionId), timeOutMs);
    // Only the service's own reply with its votes is one: an error page, or a Status of FALSE,
    // is kept as no reply would be.
    if (!foundation::votesAnswered(s_.client, reply))
        return Fetched::NoAnswer;
    pending_.push_back({QString(), std::move(reply), mark});
    return Fetched::Answered;
}

std::optional<foundation::ServiceReply> VoteCollector::claimNext()
{
    for (auto entry = pending_.begin(); entry != pending_.end(); ++entry) {
        if (entry->reply) {
            foundation::ServiceReply reply = std::move(*entry->reply);
            pending_.erase(entry);
            return reply;
        }
        const QString path = entry->path;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        pending_.erase(entry); // claimed before it is read
        return readReplyFile(path);
    }
    return std::nullopt;
}

bool VoteCollector::answerArrived(int mark) const
{
    return std::any_of(pending_.begin(), pending_.end(), [mark](const PendingReply& entry) {
        if (entry.mark != mark || entry.path.isEmpty())
            return false;
        const QFileInfo info(entry.path);
        return info.isFile() && !info.isSymLink();
    });
}

QStringList VoteCollector::pendingFiles() const
{
    QStringList files;
    for (const PendingReply& entry : pending_) {
        if (!entry.path.isEmpty())
            files << entry.path;
    }
    return files;
}

} // namespace polling
