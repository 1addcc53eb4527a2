/*
 * Keeps, per remote, which answer was last taken and when a request was last tried, and carries
 * this between runs in a small text file. VoteLedger orders, marks and merges in memory and turns
 * itself into text and back; VoteLedgerFile does the file work under one lock per folder. A run
 * loads the ledger, sends in sendingOrder, marks what it tried and what was taken, and saves,
 * which first merges in what another run wrote meanwhile. Where the folder or the lock is not to
 * be had, load gives an empty ledger and save returns false.
 */
#include "foundation/VoteLedger.h"

#include "foundation/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

namespace foundation {

namespace {

// The first line of the file; fromText refuses a text that starts with any other, so a change of
// the line layout needs a new header here.
const QByteArray kHeader = QByteArrayLiteral("wexlink votes 2");
const QString kPrefix = QStringLiteral("wexlink-votes-");
const QString kSuffix = QStringLiteral(".txt");
const QString kLockName = QStringLiteral("wexlink-votes.lock");
// Runs hold the lock for a read or a write of a few kilobytes; one that waits longer than this
// sends without the ledger rather than pile up behind another run.
constexpr int kLockWaitMs = 200;
// The most remotes a ledger holds: a satellite's voter slots.
constexpr qsizetype kMostMarks = 4001;

// The map key must be the form isRemoteText accepts, upper-case hex of 1 to 10 digits: a single
// key outside it makes fromText refuse the whole saved ledger.
QString key(const VoteEntry& vote)
{
    return vote.remoteId.toUpper();
}

bool isRemoteText(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Accepts only the spelling toText writes, by turning the number back into text: "7" passes, while
// "07" and "+7" are refused, as is a value below `least`.
std::optional<qint64> wholeNumber(const QByteArray& text, qint64 least)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < least || QByteArray::number(value) != text)
        return std::nullopt;
    return value;
}

} // namespace

QList<qsizetype> VoteLedger::sendingOrder(const QList<VoteEntry>& votes) const
{
    QList<qsizetype> order(votes.size());
    for (qsizetype i = 0; i < votes.size(); ++i)
        order[i] = i;
    // Pairs compare by their first part, and false sorts before true, so untaken votes lead. With
    // A taken and tried at 100, B untaken and tried at 300, and C never tried, the ranks are
    // (true, 100), (false, 300) and (false, 0), and the order is C, B, A. An unknown remote gets a
    // default mark, whose code -1 matches no real answer.
    const auto rank = [this, &votes](qsizetype i) {
        const VoteMark mark = marks.value(key(votes.at(i)));
        const bool taken = mark.takenCode == votes.at(i).answerCode;
        return std::pair{taken, mark.triedAt};
    };
    // The sort must be stable, since votes never tried all share the rank (false, 0) and are to
    // keep the list's order.
    std::stable_sort(order.begin(), order.end(), [&rank](qsizetype a, qsizetype b) { return rank(a) < rank(b); });
    return order;
}

QList<VoteEntry> VoteLedger::untaken(const QList<VoteEntry>& votes) const
{
    QList<VoteEntry> left;
    for (const VoteEntry& vote : votes) {
        if (marks.value(key(vote)).takenCode != vote.answerCode)
            left.append(vote);
    }
    return left;
}

void VoteLedger::markTried(const VoteEntry& vote, qint64 at)
{
    // Creates the mark if the remote is new; its code stays -1, so a vote that was only tried
    // still counts as untaken.
    VoteMark& mark = marks[key(vote)];
    mark.triedAt = std::max(mark.triedAt, at);
}

void VoteLedger::markTaken(const VoteEntry& vote, qint64 at)
{
    VoteMark& mark = marks[key(vote)];
    // An older time never replaces a newer answer: after one taken at 500, a call with 400 changes
    // nothing. At equal times the later call wins, which also lets a time of 0 fill a fresh mark.
    if (at >= mark.takenAt) {
        mark.takenCode = vote.answerCode;
        mark.takenAt = at;
    }
}

void VoteLedger::merge(const VoteLedger& other)
{
    if (other.sessionId != sessionId || other.pollIndex != pollIndex)
        return;
    newestRunAt = std::max(newestRunAt, other.newestRunAt);
    for (auto it = other.marks.constBegin(); it != other.marks.constEnd(); ++it) {
        // A remote new here takes the other run's marks whole: a fresh mark would tie with one
        // taken at the clock's start and hide it.
        if (!marks.contains(it.key())) {
            marks.insert(it.key(), *it);
            continue;
        }
        // The two times are merged apart, since a run may have tried a vote last without having it
        // taken. Code and taken time move together, and on a tie this ledger's own answer stays.
        VoteMark& mark = marks[it.key()];
        mark.triedAt = std::max(mark.triedAt, it->triedAt);
        if (it->takenAt > mark.takenAt) {
            mark.takenCode = it->takenCode;
            mark.takenAt = it->takenAt;
        }
    }
}

QByteArray VoteLedger::toText() const
{
    // Line two holds session, poll and newest run; then comes one line per remote with code, taken
    // time and tried time, such as "1A2B 2 900 850". Blanks separate the fields, so an ID
    // containing one would not read back.
    QByteArray text = kHeader + '\n' + sessionId.toLatin1() + ' ' + pollIndex.toLatin1() + ' ' +
                      QByteArray::number(newestRunAt) + '\n';
    for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) {
        text += it.key().toLatin1() + ' ' + QByteArray::number(it->takenCode) + ' ' + QByteArray::number(it->takenAt) +
                ' ' + QByteArray::number(it->triedAt) + '\n';
    }
    return text;
}

std::optional<VoteLedger> VoteLedger::fromText(const QByteArray& text)
{
    // Each line is written with its line feed, so a text without one at the end was cut short.
    if (!text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() < 2 || lines.size() - 2 > kMostMarks || lines.at(0) != kHeader)
        return std::nullopt;
    const QList<QByteArray> poll = lines.at(1).split(' ');
    if (poll.size() != 3 || poll.at(0).isEmpty() || poll.at(1).isEmpty())
        return std::nullopt;
    const std::optional<qint64> newestRunAt = wholeNumber(poll.at(2), 0);
    if (!newestRunAt)
        return std::nullopt;
    VoteLedger ledger{QString::fromLatin1(poll.at(0)), QString::fromLatin1(poll.at(1)), {}, *newestRunAt};
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 4 || !isRemoteText(fields.at(0)))
            return std::nullopt;
        // -1 is valid here: it stands for a remote that was tried but has no answer taken.
        const std::optional<qint64> code = wholeNumber(fields.at(1), -1);
        const std::optional<qint64> takenAt = wholeNumber(fields.at(2), 0);
        const std::optional<qint64> triedAt = wholeNumber(fields.at(3), 0);
        if (!code || *code > 5 || !takenAt || !triedAt)
            return std::nullopt;
        const QString remote = QString::fromLatin1(fields.at(0));
        // toText writes from a map and cannot repeat a remote, so a duplicate marks the text as
        // damaged.
        if (ledger.marks.contains(remote))
            return std::nullopt;
        ledger.marks.insert(remote, {static_cast<int>(*code), *takenAt, *triedAt});
    }
    return ledger;
}

VoteLedgerFile::VoteLedgerFile(QString folder, QString sessionId, QString pollIndex)
    : folder_(std::move(folder)), sessionId_(std::move(sessionId)), pollIndex_(std::move(pollIndex))
{
}

bool VoteLedgerFile::isKept() const
{
    return !folder_.isEmpty() && QDir::isAbsolutePath(folder_) && isPrivateFolder(QDir::cleanPath(folder_));
}

namespace {

// The ledger the file holds, read whole; the caller holds the folder's lock. A ledger is a few
// kilobytes: anything much larger is not one.
std::optional<VoteLedger> ledgerIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() >= 256 * 1024)
        return std::nullopt;
    return VoteLedger::fromText(file.readAll());
}

} // namespace

QString VoteLedgerFile::path() const
{
    return QDir(folder_).filePath(kPrefix + sessionId_ + u'-' + pollIndex_ + kSuffix);
}

VoteLedger VoteLedgerFile::load() const
{
    VoteLedger ledger{sessionId_, pollIndex_, {}};
    if (!isKept())
        return ledger;
    QLockFile lock(QDir(folder_).filePath(kLockName));
    if (!lock.tryLock(kLockWaitMs))
        return ledger;
    const QString own = QFileInfo(path()).fileName();
    const QDir folder(folder_);
    // The pattern needs a "-" after "votes" and the ending ".txt", so the lock file held at this
    // moment is not among the names removed.
    for (const QString& name : folder.entryList({kPrefix + u'*' + kSuffix}, QDir::Files | QDir::Hidden)) {
        if (name != own)
            QFile::remove(folder.filePath(name));
    }
    // The IDs inside the file are checked as well as its name, because joining with "-" can give
    // two polls one name: "a-b" with "c" and "a" with "b-c".
    if (const std::optional<VoteLedger> read = ledgerIn(path());
        read && read->sessionId == sessionId_ && read->pollIndex == pollIndex_)
        ledger = *read;
    return ledger;
}

std::optional<VoteLedger> VoteLedgerFile::read() const
{
    if (!isKept())
        return std::nullopt;
    QLockFile lock(QDir(folder_).filePath(kLockName));
    if (!lock.tryLock(kLockWaitMs))
        return std::nullopt;
    VoteLedger ledger{sessionId_, pollIndex_, {}};
    if (const std::optional<VoteLedger> read = ledgerIn(path());
        read && read->sessionId == sessionId_ && read->pollIndex == pollIndex_)
        ledger = *read;
    return ledger;
}

bool VoteLedgerFile::save(VoteLedger& ledger) const
{
    if (!isKept() || ledger.sessionId != sessionId_ || ledger.pollIndex != pollIndex_)
        return false;
    QLockFile lock(QDir(folder_).filePath(kLockName));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    // Reading, merging and writing happen under the same lock, so a run that saves in between
    // cannot have its marks overwritten. The caller's ledger keeps the merged marks even when the
    // write fails.
    if (const std::optional<VoteLedger> read = ledgerIn(path()))
        ledger.merge(*read);
    return writePrivateFile(path(), ledger.toText()).ok;
}

} // namespace foundation
