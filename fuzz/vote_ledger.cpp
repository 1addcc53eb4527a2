// The web link's vote ledger, the file each run of a satellite's web link reads and writes back:
// the input is "<ledger text> FF <other ledger text> FF <votes>", where each two bytes of <votes>
// name a remote (often one the first ledger holds, in either case) and an answer code.
//
// - Any text reads or is refused without harm; one that reads writes back to a text that reads
//   to the same ledger and writes the same text again. Through the file, a text that does not
//   read as this poll's ledger gives a fresh, empty ledger of the poll.
// - Merging keeps, for each remote, the later taken mark (its own on a tie) and the later tried
//   time, and the later of the two runs' beginnings, drops no remote, leaves another poll's ledger out, and merging either ledger again
//   changes nothing.
// - The sending order is a permutation of the votes: the votes whose answer the service has not
//   taken before those it has, the oldest tried first within each, the list's order among equals.
// - The untaken votes, which alone go again once the host's poll has ended, are exactly the votes
//   whose answer the ledger does not show taken (a remote's other answer taken is not this one),
//   in the list's order, and exactly those the sending order puts first.

#include "fuzz/FuzzSupport.h"

#include "foundation/VoteLedger.h"

#include <QSet>

#include <optional>

namespace {

const QString kSession = QStringLiteral("SES1");
const QString kPoll = QStringLiteral("7");

void checkRoundTrip(const std::optional<foundation::VoteLedger>& read)
{
    if (!read)
        return;
    const QByteArray written = read->toText();
    const std::optional<foundation::VoteLedger> again = foundation::VoteLedger::fromText(written);
    if (!again)
        fuzz::fail("a ledger that was read writes a text that does not read", written);
    fuzz::check(*again == *read, "a ledger written and read again differs");
    fuzz::checkEqual(written, again->toText(), "a ledger read again writes another text");
}

void checkFile(const fuzz::Scratch& scratch, const QByteArray& text, const std::optional<foundation::VoteLedger>& read)
{
    const foundation::VoteLedgerFile file(scratch.path(), kSession, kPoll);
    fuzz::check(file.isKept(), "the scratch folder keeps no ledger");
    fuzz::Scratch::writeFile(file.path(), text);
    const foundation::VoteLedger loaded = file.load();
    const bool ours = read && read->sessionId == kSession && read->pollIndex == kPoll;
    const foundation::VoteLedger expected = ours ? *read : foundation::VoteLedger{kSession, kPoll, {}};
    fuzz::check(loaded == expected, ours ? "the file's ledger loads otherwise than its text reads"
                                         : "a text that is not this poll's ledger does not give a fresh one");
}

void checkMerge(const foundation::VoteLedger& own, const foundation::VoteLedger& other)
{
    foundation::VoteLedger merged = own;
    merged.merge(other);
    if (other.sessionId != own.sessionId || other.pollIndex != own.pollIndex) {
        fuzz::check(merged == own, "another poll's ledger was merged");
        return;
    }
    fuzz::check(merged.sessionId == own.sessionId && merged.pollIndex == own.pollIndex, "the merge changed the poll");
    fuzz::check(merged.newestRunAt == std::max(own.newestRunAt, other.newestRunAt),
                "the merge kept an earlier run as the newest");
    QSet<QString> remotes;
    for (auto it = own.marks.constBegin(); it != own.marks.constEnd(); ++it)
        remotes.insert(it.key());
    for (auto it = other.marks.constBegin(); it != other.marks.constEnd(); ++it)
        remotes.insert(it.key());
    fuzz::check(merged.marks.size() == remotes.size(), "the merge lost or made up a remote");
    for (const QString& remote : remotes) {
        fuzz::check(merged.marks.contains(remote), "the merge lost a remote");
        const foundation::VoteMark mine = own.marks.value(remote);
        const foundation::VoteMark theirs = other.marks.value(remote);
        const foundation::VoteMark got = merged.marks.value(remote);
        fuzz::check(got.triedAt == std::max(mine.triedAt, theirs.triedAt), "the merge kept an earlier tried time");
        const bool theirsLater = theirs.takenAt > mine.takenAt;
        if (!own.marks.contains(remote)) {
            // A remote only the other run marked: its marks come whole.
            fuzz::check(got.takenAt == theirs.takenAt && got.takenCode == theirs.takenCode,
                        "the merge lost the other run's taken mark of a remote new here");
            continue;
        }
        const foundation::VoteMark& later = theirsLater ? theirs : mine;
        fuzz::check(got.takenAt == later.takenAt && got.takenCode == later.takenCode,
                    "the merge kept an earlier taken mark");
    }
    foundation::VoteLedger again = merged;
    again.merge(other);
    fuzz::check(again == merged, "merging the other ledger twice changed it");
    again.merge(own);
    fuzz::check(again == merged, "merging one's own ledger back changed it");
}

void checkOrder(const foundation::VoteLedger& ledger, const QList<foundation::VoteEntry>& votes)
{
    const QList<qsizetype> order = ledger.sendingOrder(votes);
    fuzz::check(order.size() == votes.size(), "the sending order is not as long as the votes");
    QList<bool> seen(votes.size(), false);
    for (const qsizetype i : order) {
        fuzz::check(i >= 0 && i < votes.size() && !seen.at(i), "the sending order is no permutation of the votes");
        seen[i] = true;
    }
    const auto rank = [&](qsizetype i) {
        const foundation::VoteMark mark = ledger.marks.value(votes.at(i).remoteId.toUpper());
        return std::pair{mark.takenCode == votes.at(i).answerCode, mark.triedAt};
    };
    for (qsizetype k = 1; k < order.size(); ++k) {
        const auto before = rank(order.at(k - 1));
        const auto after = rank(order.at(k));
        if (before.first && !after.first)
            fuzz::fail("a taken vote is sent before one not taken");
        if (before.first == after.first && before.second > after.second)
            fuzz::fail("a vote tried later is sent before one tried earlier");
        if (before == after && order.at(k - 1) > order.at(k))
            fuzz::fail("equal votes are sent out of the list's order");
    }
}

void checkUntaken(const foundation::VoteLedger& ledger, const QList<foundation::VoteEntry>& votes)
{
    const QList<foundation::VoteEntry> untaken = ledger.untaken(votes);
    QList<foundation::VoteEntry> expected;
    for (const foundation::VoteEntry& vote : votes) {
        if (ledger.marks.value(vote.remoteId.toUpper()).takenCode != vote.answerCode)
            expected.append(vote);
    }
    fuzz::check(untaken == expected, "the untaken votes are not the votes the ledger does not show taken");
    const QList<qsizetype> order = ledger.sendingOrder(votes);
    QSet<qsizetype> first;
    for (qsizetype k = 0; k < untaken.size(); ++k)
        first.insert(order.at(k));
    for (qsizetype i = 0; i < votes.size(); ++i) {
        const bool isUntaken = ledger.marks.value(votes.at(i).remoteId.toUpper()).takenCode != votes.at(i).answerCode;
        fuzz::check(first.contains(i) == isUntaken, "the sending order does not put the untaken votes first");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static const fuzz::Scratch scratch;
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\xff');
    const QByteArray text = parts.value(0);
    const QByteArray otherText = parts.value(1);
    const QByteArray voteBytes = parts.value(2);

    const std::optional<foundation::VoteLedger> read = foundation::VoteLedger::fromText(text);
    checkRoundTrip(read);
    checkFile(scratch, text, read);
    const std::optional<foundation::VoteLedger> otherRead = foundation::VoteLedger::fromText(otherText);
    checkRoundTrip(otherRead);

    const foundation::VoteLedger own = read.value_or(foundation::VoteLedger{kSession, kPoll, {}});
    // Another text of no poll stands for another run of the same poll, so that merges are met.
    foundation::VoteLedger other = otherRead.value_or(foundation::VoteLedger{own.sessionId, own.pollIndex, {}});
    checkMerge(own, other);
    checkMerge(other, own);

    QList<foundation::VoteEntry> votes;
    const QStringList remotes = own.marks.keys();
    for (qsizetype i = 0; i + 1 < voteBytes.size(); i += 2) {
        const auto pick = static_cast<unsigned char>(voteBytes.at(i));
        const auto codeByte = static_cast<unsigned char>(voteBytes.at(i + 1));
        QString remote = (pick < 0x80 && !remotes.isEmpty()) ? remotes.at(pick % remotes.size())
                                                              : QString::number(pick, 16).toUpper();
        if (pick & 0x40)
            remote = remote.toLower();
        votes.append({remote, codeByte % 6});
    }
    checkOrder(own, votes);
    checkUntaken(own, votes);
    foundation::VoteLedger merged = own;
    merged.merge(other);
    checkOrder(merged, votes);
    checkUntaken(merged, votes);
    return 0;
}
