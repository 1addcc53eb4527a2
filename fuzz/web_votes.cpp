// The vote replies of the web service and their merge into a running poll: a reply document as
// any server may send it, and a [Vote] reply whose Data is any text, read for the running
// question and merged into the session twice over (a later fetch brings the same votes again)
// on top of a few receiver votes. Any reply reads and merges without harm, and the session
// stays whole: one slot per voter, each voter holding the answer of its last vote taken, the
// counts of the running question equal to the answers the slots hold, and the voter count equal
// to the voters who voted (a letter other than A to E gives a slot and no answer). A web voter "0" is the one exception the merge allows: it is
// never found again, so each of its votes takes a new slot. The same votes merged late into that
// question once the next one runs (a stop's fetch the service answered only then) keep the same
// rules for it, and leave the running question's tally and counts as they were.
//
// No round trip: the polling program writes no vote reply (a satellite's votes go out in the
// shorter "<remote>,<code>" form of its own list), so each reading is checked against the
// records it read.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/web_voting/VoteMerge.h"

#include <QHash>

namespace {

const QString kSession = QStringLiteral("SES-1");
const QString kUnfoundWebVoter = QStringLiteral("web:0");

// A grid with no cells: the merge colours nothing.
class NoGrid final : public polling::VoteGrid {
public:
    [[nodiscard]] bool isLoaded() const override { return true; }
    [[nodiscard]] bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    void unload() override {}
    [[nodiscard]] int getCellId(qint32) override { return 0; }
    [[nodiscard]] QString cellCaption(int) const override { return {}; }
    [[nodiscard]] bool setCellCaption(int, const QString&) override { return false; }
    [[nodiscard]] polling::Rgb cellBackColor(int) const override { return polling::GridColors::White; }
    [[nodiscard]] bool setCellBackColor(int, polling::Rgb) override { return false; }
    void clearGrid() override {}
    void fireLoadAgain() override {}
    void updateValues() override {}
    [[nodiscard]] int getCellIdWeb(const QString&) override { return 0; }
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) override { return remoteText; }
};

// A voter's identity as the session tells voters apart.
QString voterKey(const polling::WebVote& vote)
{
    return vote.remoteId > 0 ? QStringLiteral("remote:%1").arg(vote.remoteId)
                             : QStringLiteral("web:") + foundation::compareKey(vote.voterId);
}

QString slotKey(const polling::SessionVoterRecord& voter)
{
    return voter.isWebVoter() ? QStringLiteral("web:") + foundation::compareKey(voter.webVoterId())
                              : QStringLiteral("remote:%1").arg(voter.remoteId());
}

void checkReading(const std::vector<polling::WebVote>& votes)
{
    for (const polling::WebVote& vote : votes) {
        fuzz::check(!vote.voterId.isEmpty() && vote.voterId == foundation::trimBlanks(vote.voterId),
                    "a vote's voter is blank or untrimmed");
        // A letter other than A to E is read as no answer (0): the voter still keeps a slot.
        fuzz::check(vote.answer >= 0 && vote.answer <= 5, "a vote's answer is neither A to E nor no answer");
        fuzz::check(vote.changes >= 0 && vote.changes <= 31999, "a vote's changes are out of range");
        if (vote.voterId.size() == 12 || vote.voterId.size() < 8)
            fuzz::check(vote.remoteId == 0, "a web voter's ID was read as a remote");
        else
            fuzz::check(vote.remoteId > 0 && foundation::isValidRemoteId(foundation::formatRemoteId(vote.remoteId)),
                        "a remote's vote without a valid remote");
    }
}

// `late`: question q has stopped and the next one runs while its votes are merged.
void mergeAndCheck(const std::vector<polling::WebVote>& votes, int q, bool late)
{
    fuzz::AnsweringMessageBoxes boxes;
    const foundation::OpenCourse course{QString()};
    polling::CourseConfig config(polling::CourseSettingsEnvironment{}, course);
    polling::Registrations registrations(boxes, course);
    polling::SessionModel model;
    NoGrid grid;
    model.questionCounter = static_cast<qint16>(q + 1);

    // Two receiver voters first, one of them a remote that may come again by the web.
    QHash<QString, qint16> lastAnswer;
    const qint32 receiverRemotes[] = {0xA1B2C3, 0x123456};
    for (int slot = 1; slot <= 2; ++slot) {
        model.voterCount = static_cast<qint16>(slot);
        model.setVoterIdentity(slot, receiverRemotes[slot - 1]);
        polling::VoterQuestionEntry& entry = model.voter(slot).editQuestion(q);
        entry.answer = static_cast<qint16>(slot);
        entry.firstResponse = entry.answer;
        entry.attempts = 1;
        ++model.question(q).counts[static_cast<std::size_t>(slot)];
        ++model.voteTally[0];
        lastAnswer.insert(QStringLiteral("remote:%1").arg(receiverRemotes[slot - 1]), entry.answer);
    }

    polling::VoteMerge merge({model, config, registrations, grid, nullptr});
    if (late)
        model.questionCounter = static_cast<qint16>(q + 2);
    const std::array<qint16, 7> tallyBefore = model.voteTally;
    for (int round = 0; round < 2; ++round) {
        const int merged = late ? merge.mergeIntoEarlierQuestion(votes, q) : merge.mergeReply(votes);
        fuzz::check(merged >= 0 && merged <= static_cast<int>(votes.size()), "more votes merged than read");
    }
    for (const polling::WebVote& vote : votes)
        lastAnswer.insert(voterKey(vote), vote.answer);

    fuzz::check(model.voterCount >= 0 && model.voterCount <= polling::SessionModel::kVoterSlots,
                "the voter count is out of range");
    std::array<int, 7> counts{};
    QHash<QString, int> slots;
    for (int slot = 1; slot <= model.voterCount; ++slot) {
        const polling::SessionVoterRecord& voter = model.sessionVoters(slot);
        const QString key = slotKey(voter);
        const qint16 answer = voter.question(q).answer;
        if (answer >= 1 && answer <= 5)
            ++counts[static_cast<std::size_t>(answer)];
        // A web voter "0" is never found again: each of its votes takes a slot of its own.
        if (key == kUnfoundWebVoter)
            continue;
        if (slots.contains(key))
            fuzz::fail("two slots hold one voter", key.toUtf8());
        slots.insert(key, slot);
        if (voter.isWebVoter())
            fuzz::check(model.findWebVoterSlot(voter.webVoterId()) == slot, "a web voter is not found in its slot");
        else
            fuzz::check(model.findVoterSlot(voter.remoteId()) == slot, "a remote is not found in its slot");
        if (!lastAnswer.contains(key))
            fuzz::fail("a slot holds a voter that no vote named", key.toUtf8());
        if (lastAnswer.value(key) != answer)
            fuzz::fail("a voter's answer is not its last vote's", QByteArray::number(lastAnswer.value(key)),
                       QByteArray::number(answer));
    }
    lastAnswer.remove(kUnfoundWebVoter);
    // Every voter fits: 4000 slots hold more voters than any reply here names.
    fuzz::check(slots.size() == lastAnswer.size(), "a voter got no slot");
    for (int letter = 1; letter <= 5; ++letter)
        fuzz::check(model.sessionQuestions(q).counts[static_cast<std::size_t>(letter)]
                        == counts[static_cast<std::size_t>(letter)],
                    "the question's counts differ from the answers its voters hold");
    if (late) {
        fuzz::check(model.voteTally == tallyBefore, "a late merge changed the running question's tally");
        for (int letter = 1; letter <= 5; ++letter)
            fuzz::check(model.sessionQuestions(q + 1).counts[static_cast<std::size_t>(letter)] == 0,
                        "a late merge counted a vote for the running question");
        return;
    }
    // Each slot holds a voter of the running question, by the receiver or the web, with or
    // without a valid letter, and each is counted once.
    fuzz::check(model.voteTally[0] == model.voterCount, "the voter count differs from the voters who voted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QByteArray bytes = fuzz::bytesOf(data, size);
    // The first byte chooses the running question; then "<Data> FF <whole reply document>".
    const int q = bytes.isEmpty() ? 3 : 1 + static_cast<unsigned char>(bytes.front()) % 5;
    bytes.remove(0, 1);
    QByteArray document;
    const qsizetype split = bytes.indexOf('\xff');
    if (split >= 0) {
        document = bytes.mid(split + 1);
        bytes.truncate(split);
    }

    // Any reply document, as any server may send it.
    const foundation::ServiceReply raw =
        foundation::ServiceReply::fromBody(foundation::encodeBase64(foundation::fromAnsi(document)));
    const std::vector<polling::WebVote> rawVotes = polling::readVoteReply(raw, kSession, q);
    checkReading(rawVotes);

    // Any Data in a reply for this session; the records read one by one give the same votes.
    const QString dataText = foundation::fromAnsi(bytes);
    if (dataText.contains(u'\r') || dataText.contains(u'\n'))
        return 0; // an INI value ends at its line
    const foundation::ServiceReply reply = foundation::ServiceReply::fromBody(foundation::encodeBase64(
        QStringLiteral("[Vote]\r\nStatus=TRUE\r\nID=") + kSession + QStringLiteral("\r\nData=") + dataText));
    const std::vector<polling::WebVote> votes = polling::readVoteReply(reply, kSession, q);
    checkReading(votes);
    std::vector<polling::WebVote> oneByOne;
    const QString value = reply.value(QStringLiteral("Vote"), QStringLiteral("Data"));
    for (const QStringView record : QStringView(foundation::trimBlanks(value)).split(u'|')) {
        const polling::RecordReading reading = polling::readVoteRecord(record, q);
        if (reading.verdict == polling::RecordVerdict::Taken)
            oneByOne.push_back(reading.vote);
    }
    fuzz::check(oneByOne == votes, "a reply's votes differ from its records read one by one");
    mergeAndCheck(votes, q, false);
    mergeAndCheck(votes, q, true);
    return 0;
}
