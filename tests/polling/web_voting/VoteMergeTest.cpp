/*
 * Checks how a reply with web votes is read and merged into the session. Records are separated by
 * bars and their fields by commas. readVoteRecord is tested by itself first; then whole replies go
 * through getFromServer, and the tests look for the effect in the model, the count caption, the
 * grid's captions and colours and the debug log. The last test works on the model's lookup of web
 * voters directly.
 */
#include "tests/polling/web_voting/HostLinkFixture.h"

#include "foundation/RemoteId.h"
#include "polling/web_voting/VoteMerge.h"
#include "tests/support/DebugLogTexts.h"

namespace hostlinktest {
namespace {

using polling::RecordVerdict;

// --- One record of a reply ---

struct RecordRow {
    const char* name;
    // Voter, changes, answer and question, in this order. Blanks around a field are dropped and a
    // fifth field is ignored, as the WebVoter row shows.
    const char* record;
    RecordVerdict verdict;
    // This and changes are compared just for records that are taken; in the refused rows the zeros
    // are fillers.
    qint32 remoteId;
    // Kept within 0 to 31999: -4 and the word many both become 0, and 99999999 becomes 31999. A
    // bad number here does not refuse the record.
    int changes;
};

class VoteRecordTest : public ::testing::TestWithParam<RecordRow> {};

TEST_P(VoteRecordTest, ARecordIsTakenOnlyWhenEveryFieldIsSound)
{
    const RecordRow& row = GetParam();
    // Question 3 is the one being polled, so a sound record for question 2 ends as OtherQuestion.
    const polling::RecordReading reading = polling::readVoteRecord(QString::fromLatin1(row.record), 3);
    EXPECT_EQ(reading.verdict, row.verdict);
    if (row.verdict == RecordVerdict::Taken) {
        EXPECT_EQ(reading.vote.remoteId, row.remoteId);
        EXPECT_EQ(reading.vote.changes, row.changes);
    }
}

// The length of the trimmed ID decides the kind of voter. IDs of 5, 7 and 12 characters are web
// voters here and get remote ID 0; those of 8, 10, 11 and 13 are read as remotes and need right
// check digits. D0 is the exclusive or of A1, B2 and C3. 000012AB348D would pass that check too,
// since 12, AB and 34 give 8D, but its twelve characters make it a web voter. Eight zeros also fit
// the check and are refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, VoteRecordTest,
    ::testing::Values(RecordRow{"Remote", "A1B2C3D0,2,B,3", RecordVerdict::Taken, 0xA1B2C3, 2},
                      RecordRow{"RemotePaddedWithZeros", "00A1B2C3D0,2,b,3", RecordVerdict::Taken, 0xA1B2C3, 2},
                      RecordRow{"WebVoter", " abc12 , 1 , B , 3 ,extra", RecordVerdict::Taken, 0, 1},
                      RecordRow{"SevenCharacterRemoteIsAWebVoter", "A1B2C70,1,A,3", RecordVerdict::Taken, 0, 1},
                      RecordRow{"TwelveCharacterWebVoter", " WEBVOTER0001 ,2,B,3", RecordVerdict::Taken, 0, 2},
                      RecordRow{"TwelveHexDigitsAreAWebVoter", "000012AB348D,1,C,3", RecordVerdict::Taken, 0, 1},
                      RecordRow{"ElevenCharactersAreARemote", "WEBVOTER001,1,B,3", RecordVerdict::BadRemoteId, 0, 0},
                      RecordRow{"ThirteenCharactersAreARemote", "WEBVOTER00001,1,B,3", RecordVerdict::BadRemoteId, 0,
                                0},
                      RecordRow{"WrongCheckDigits", "A1B2C3D1,2,B,3", RecordVerdict::BadRemoteId, 0, 0},
                      RecordRow{"AllZeros", "00000000,2,B,3", RecordVerdict::BadRemoteId, 0, 0},
                      RecordRow{"ChangesNotANumber", "abc12,many,B,3", RecordVerdict::Taken, 0, 0},
                      RecordRow{"ChangesNegative", "abc12,-4,B,3", RecordVerdict::Taken, 0, 0},
                      RecordRow{"ChangesHuge", "abc12,99999999,B,3", RecordVerdict::Taken, 0, 31999},
                      RecordRow{"Blank", "   ", RecordVerdict::Blank, 0, 0},
                      RecordRow{"ThreeFields", "abc12,1,B", RecordVerdict::TooFewFields, 0, 0},
                      RecordRow{"NoVoter", " ,1,B,3", RecordVerdict::NoVoter, 0, 0},
                      RecordRow{"NoAnswer", "abc12,1, ,3", RecordVerdict::NoAnswer, 0, 0},
                      RecordRow{"LetterOutsideAToE", "abc12,1,F,3", RecordVerdict::Taken, 0, 1},
                      RecordRow{"TwoLetters", "abc12,1,AB,3", RecordVerdict::Taken, 0, 1},
                      RecordRow{"QuestionNotWhole", "abc12,1,B,3.0", RecordVerdict::NotAQuestion, 0, 0},
                      RecordRow{"QuestionText", "abc12,1,B,three", RecordVerdict::NotAQuestion, 0, 0},
                      RecordRow{"OtherQuestion", "abc12,1,B,2", RecordVerdict::OtherQuestion, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// --- The merge into the session ---

struct MergeRow {
    const char* name;
    const char* data;
    bool receiverVoteFirst; // remote A1B2C3 voted C by the receiver first
    int voterCount;
    // Counts voters with a vote on the question, not votes: abc12 sending X and then Z gives 1,
    // although neither is a letter from A to E and the counts stay 0.
    int tally;
    std::array<int, 5> counts; // A..E of question 3
    int slot;                  // the slot looked at
    // 1 marks a web voter and 0 a slot that nobody has taken.
    qint32 remoteId;
    // Spelled as in the latest vote: abc12 followed by ABC12 leaves ABC12 in the same slot.
    // Remotes have none.
    const char* webVoterId;
    // 1 to 5 for A to E, 0 when the latest letter lies outside that range.
    int answer;
    // Taken from the changes field of the latest record, not from the number of records merged: a
    // single record with changes 4 gives 4.
    int attempts;
};

class VoteMergeTableTest : public HostLinkFixture, public ::testing::WithParamInterface<MergeRow> {};

TEST_P(VoteMergeTableTest, EachVoteLandsInItsVotersSlotCountedOncePerQuestion)
{
    const MergeRow& row = GetParam();
    if (row.receiverVoteFirst) {
        // Puts the model in the state a receiver vote leaves: slot 1 belongs to the remote, its
        // answer to question 3 is C, voteTally[0] counts the voter and voteTally[3] the answer C.
        model.voterCount = 1;
        model.setVoterIdentity(1, 0xA1B2C3);
        polling::VoterQuestionEntry& entry = model.voter(1).editQuestion(3);
        entry.answer = 3;
        entry.firstResponse = 3;
        entry.attempts = 1;
        model.question(3).counts[3] = 1;
        model.voteTally[0] = 1;
        model.voteTally[3] = 1;
    }
    http.replies[QStringLiteral("Votes")] = voteReply(QString::fromLatin1(row.data));
    link->getFromServer(false);

    EXPECT_EQ(model.voterCount, row.voterCount);
    EXPECT_EQ(model.voteTally[0], row.tally);
    // With no vote merged the caption stays empty; it does not show 0.
    EXPECT_EQ(countCaption, row.voterCount == 0 ? QString() : QString::number(row.tally));
    const polling::SessionQuestionRecord& question = model.sessionQuestions(3);
    // The record's counts are indexed from 1 and the row's from 0, so letter 2, a B, is compared
    // with row.counts[1].
    for (int letter = 1; letter <= 5; ++letter)
        EXPECT_EQ(question.counts[static_cast<std::size_t>(letter)], row.counts[static_cast<std::size_t>(letter - 1)])
            << "letter " << letter;
    // Merges leave the receiver's answer tally alone.
    EXPECT_EQ(model.voteTally[3], row.receiverVoteFirst ? 1 : 0);
    const polling::SessionVoterRecord& voter = model.sessionVoters(row.slot);
    EXPECT_EQ(voter.remoteId(), row.remoteId);
    EXPECT_EQ(voter.webVoterId(), QString::fromLatin1(row.webVoterId));
    EXPECT_EQ(voter.question(3).answer, row.answer);
    // A web vote replaces the first response as well: after the receiver's C, a web vote for E
    // leaves 5 in both fields.
    EXPECT_EQ(voter.question(3).firstResponse, row.answer);
    EXPECT_EQ(voter.question(3).attempts, row.attempts);
    // The flag is required once a voter is in the session; without one it is not checked.
    EXPECT_TRUE(row.voterCount == 0 || model.votesChanged);
}

// A changed answer moves its count: B then D takes 1 from B and adds 1 to D, and the tally stays
// 1. An F after a B takes B's count back and leaves answer 0, while the voter remains counted. In
// the receiver row C falls back to 0 and E rises to 1 in slot 1, so the remote gets no second
// slot. In the last row the web voter holds slot 1 and the remote takes slot 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, VoteMergeTableTest,
    ::testing::Values(
        MergeRow{"Remote", "A1B2C3D0,2,B,3", false, 1, 1, {0, 1, 0, 0, 0}, 1, 0xA1B2C3, "", 2, 2},
        MergeRow{"WebVoter", "abc12,1,B,3", false, 1, 1, {0, 1, 0, 0, 0}, 1, 1, "abc12", 2, 1},
        MergeRow{"WebVoterAgainInOtherCase", "abc12,1,B,3|ABC12,2,D,3", false, 1, 1, {0, 0, 0, 1, 0}, 1, 1, "ABC12",
                 4, 2},
        MergeRow{"SevenCharacterRemoteIsAWebVoter", "A1B2C70,1,A,3", false, 1, 1, {1, 0, 0, 0, 0}, 1, 1, "A1B2C70",
                 1, 1},
        MergeRow{"TwelveCharacterWebVoterAgainInOtherCase", "WEBVOTER0001,1,B,3|webvoter0001,2,C,3", false, 1, 1,
                 {0, 0, 1, 0, 0}, 1, 1, "webvoter0001", 3, 2},
        MergeRow{"OtherQuestion", "abc12,1,B,2", false, 0, 0, {0, 0, 0, 0, 0}, 1, 0, "", 0, 0},
        MergeRow{"LetterOutsideAToETakesBackTheAnswer", "A1B2C3D0,2,B,3|A1B2C3D0,3,F,3", false, 1, 1,
                 {0, 0, 0, 0, 0}, 1, 0xA1B2C3, "", 0, 3},
        MergeRow{"LetterOutsideAToEGivesASlotAndNoCount", "abc12,4,F,3", false, 1, 1, {0, 0, 0, 0, 0}, 1, 1, "abc12",
                 0, 4},
        MergeRow{"NoValidLetterTwiceCountsTheVoterOnce", "abc12,0,X,3|abc12,0,Z,3", false, 1, 1, {0, 0, 0, 0, 0}, 1,
                 1, "abc12", 0, 0},
        MergeRow{"NoValidLetterThenAnAnswer", "abc12,0,X,3|abc12,1,C,3", false, 1, 1, {0, 0, 1, 0, 0}, 1, 1,
                 "abc12", 3, 1},
        MergeRow{"ReceiverVoterArrivingByTheWeb", "A1B2C3D0,2,E,3", true, 1, 1, {0, 0, 0, 0, 1}, 1, 0xA1B2C3, "", 5,
                 2},
        MergeRow{"ChangedAnswer", "A1B2C3D0,1,B,3|A1B2C3D0,2,D,3", false, 1, 1, {0, 0, 0, 1, 0}, 1, 0xA1B2C3, "", 4,
                 2},
        MergeRow{"WebVoterNeverMatchesARemote", "abc12,1,B,3|A1B2C3D0,1,C,3", false, 2, 2, {0, 1, 1, 0, 0}, 2,
                 0xA1B2C3, "", 3, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostLinkFixture, MergedCellsAreColouredByAnswerAfterOneCaptionRun)
{
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3|A1B2C3D0,2,D,3"));
    link->getFromServer(false);
    // Two votes in one reply cause a single caption update, not one for each vote.
    EXPECT_EQ(grid.calls.count(QStringLiteral("UpdateValues")), 1);
    EXPECT_EQ(grid.captions[1], QStringLiteral("abc12"));
    // A remote is shown with its check digits, so ID A1B2C3 reads A1B2C3D0.
    EXPECT_EQ(grid.captions[2], QStringLiteral("A1B2C3D0"));
    EXPECT_EQ(grid.colors[1], polling::GridColors::LightCyan);
    EXPECT_EQ(grid.colors[2], polling::GridColors::LightRed);
}

TEST_F(HostLinkFixture, WithoutAnswerColoursEachMergedVoteFlipsItsCell)
{
    config.settings().pollingSession.showGridVotesText = QStringLiteral("FALSE");
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3"));
    link->getFromServer(false);
    EXPECT_EQ(grid.colors[1], polling::GridColors::LightGreen);
    // The scripted reply is still in place, so the same vote is merged a second time and turns the
    // cell from green to violet.
    link->getFromServer(false);
    EXPECT_EQ(grid.colors[1], polling::GridColors::LightViolet);
    // With this setting off as well, a third merge must leave the cell alone; another flip would
    // have changed the violet.
    config.settings().pollingSession.showGridText = QStringLiteral("FALSE");
    link->getFromServer(false);
    EXPECT_EQ(grid.colors[1], polling::GridColors::LightViolet);
}

TEST_F(HostLinkFixture, ANewVoterWithEverySlotTakenIsDroppedWithADebugLine)
{
    logs.setDebugLogPath(QStringLiteral("SessionData\\L2609140930.log"));
    logs.setDiagnosticLevel(1);
    // The count alone makes the session full; the slots need no identities for this.
    model.voterCount = polling::SessionModel::kVoterSlots;
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3"));
    link->getFromServer(false);
    EXPECT_EQ(model.voterCount, polling::SessionModel::kVoterSlots);
    EXPECT_EQ(model.voteTally[0], 0);
    EXPECT_TRUE(course.read(QStringLiteral("SessionData/L2609140930.log"))
                    .contains("Too many students, web vote ignored ID = abc12"));
}

TEST_F(HostLinkFixture, EachDroppedRecordGetsADebugLineAndTheOthersAreMerged)
{
    logs.setDebugLogPath(QStringLiteral("SessionData\\L2609140930.log"));
    logs.setDiagnosticLevel(1);
    // The sound record stands fourth, behind three that are not merged and ahead of one that is
    // too short, so a dropped record must not end the merge.
    http.replies[QStringLiteral("Votes")] =
        voteReply(QStringLiteral("A1B2C3D1,2,B,3| |abc12,1,B,2|WEBVOTER0001,1,A,3|abc12,1,B"));
    link->getFromServer(false);
    EXPECT_EQ(model.voterCount, 1);
    EXPECT_EQ(model.sessionVoters(1).webVoterId(), QStringLiteral("WEBVOTER0001"));
    // The blank record is no record; the three others name their reason.
    EXPECT_EQ(testsupport::debugLogTexts(course),
              (QStringList{QStringLiteral("Web vote record dropped (remote ID with wrong check digits): A1B2C3D1,2,B,3"),
                           QStringLiteral("Web vote record dropped (another question): abc12,1,B,2"),
                           QStringLiteral("Web vote record dropped (too few fields): abc12,1,B")}));
}

TEST_F(HostLinkFixture, TheWebVoterIndexFollowsIdentityChanges)
{
    model.voterCount = 3;
    // Blanks and letter case do not count, so slots 2 and 3 now hold the same ID and the lookup
    // gives the lower slot.
    model.setVoterIdentity(2, 1, QStringLiteral(" Kim "));
    model.setVoterIdentity(3, 1, QStringLiteral("kim"));
    // An ID of 0 is not entered in the index; the lookup below answers 0, which means no slot.
    model.setVoterIdentity(1, 1, QStringLiteral("0"));
    EXPECT_EQ(model.findWebVoterSlot(QStringLiteral("KIM")), 2);
    EXPECT_EQ(model.findWebVoterSlot(QStringLiteral("0")), 0);
    // Slot 2 becomes a remote and leaves the index. Slot 3 must then be found under the same ID,
    // so a duplicate may not be forgotten when it is set.
    model.setVoterIdentity(2, 0x123456);
    EXPECT_EQ(model.findWebVoterSlot(QStringLiteral("kim")), 3);
    EXPECT_EQ(model.findVoterSlot(1), 0); // web voters are never remotes
    // Slot 3 keeps its identity but now lies above voterCount, and such slots are not found.
    model.voterCount = 2;
    EXPECT_EQ(model.findWebVoterSlot(QStringLiteral("kim")), 0);
}

} // namespace
} // namespace hostlinktest
