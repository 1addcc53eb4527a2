/*
 * Drives a VoteRecorder with simulated votes and checks what they leave in the session model, the
 * voter grid, the debug log and the USB trace. The fixture wires the recorder to a fake clock, a
 * temporary course folder and recording views, and opens question 1 in its constructor. From there
 * a test calls vote(), which advances the clock and hands a code to processVote, and reads the
 * shared model back. startQuestion() must come before votes for a further question, because it
 * moves the running question on, clears votes and takes the start time.
 */
#include "polling/receiver/VoteRecorder.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/UsbDataLog.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingResultsViews.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

using polling::AnswerCode::A;
using polling::GridColors::LightGreen;
using polling::GridColors::LightViolet;
using polling::GridColors::White;
using polling::SessionModel;

namespace {

// The last text byte, 0D, equals 1A xor 2B xor 3C.
constexpr qint32 kRemote = 0x1A2B3C; // text 1A2B3C0D
// These values index the tally and count arrays directly. Index 0 of voteTally is not a letter but
// the number of voters.
constexpr qint16 B = 2, C = 3, D = 4, E = 5;

class VoteRecorderTest : public ::testing::Test {
protected:
    explicit VoteRecorderTest(bool k12 = false) : config(polling::CourseSettingsEnvironment{k12, 1, 0, 0, {}}, openCourse)
    {
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
        logs.setDiagnosticLevel(5);
        // The lambda reads the count when it is called, so the grid sees the slots that later
        // votes add.
        grid.voterCount = [this] { return model.voterCount; };
        recorder.setHooks({[this](const QString& text) { countShown << text; }});
        // Blanks and letter case do not matter in this setting: with this text the votes still
        // reach the grid's cells and captions.
        config.settings().pollingSession.showGridText = QStringLiteral(" true ");
        config.settings().pollingSession.showGridVotesText = QStringLiteral("FALSE");
        // Comes last, after hooks and settings, because the clearVotes() inside it already works
        // on the recorder and the grid.
        startQuestion();
    }

    // What poll control does at a start: the question set up, votes cleared, the clock taken.
    void startQuestion()
    {
        // The running question is the one just below the counter. With the counter at 1 this opens
        // "Question 1" and leaves the counter at 2.
        const int n = model.questionCounter;
        model.question(n).title = QStringLiteral("Question ") + QString::number(n);
        model.questionCounter = static_cast<qint16>(n + 1);
        // Clearing follows the move of the counter, so it empties the new question and leaves the
        // previous one's answers in the model.
        recorder.clearVotes();
        // The start is kept as a whole second while votes are timed with fractions, so a response
        // time can be off by up to half a second.
        model.pollStartTime = static_cast<qint32>(foundation::roundHalfEven(recorder.timeOfDay()));
    }
    void vote(qint16 code, qint32 remote = kRemote, qint64 afterMs = 0)
    {
        // The clock moves first, so afterMs is the gap since the previous vote, not since the
        // start of the question.
        clock.advance(afterMs);
        recorder.processVote(code, remote);
    }
    const polling::VoterQuestionEntry& entry(int slot = 1) const
    {
        return model.sessionVoters(slot).question(model.runningQuestion());
    }
    // The question's letter counts are kept apart from voteTally, and a change of answer has to
    // move both.
    qint16 count(int letter) const
    {
        return model.sessionQuestions(model.runningQuestion()).counts[static_cast<std::size_t>(letter)];
    }
    QByteArray debugLog() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }

    // Declaration order matters: openCourse takes its folder from course, logs take clock and
    // openCourse, and the recorder is handed the members above it. Destruction runs the other way,
    // so the recorder goes before what it refers to.
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::Logs logs{clock, openCourse};
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, openCourse, &logs};
    testsupport::RecordingVoteGrid grid;
    polling::UsbDataLog usbLog;
    SessionModel model;
    polling::VoteRecorder recorder{{.clock = clock,
                                    .model = model,
                                    .course = config,
                                    .registrations = registrations,
                                    .grid = grid,
                                    .logs = &logs,
                                    .usbLog = &usbLog}};
    // Built after the recorder, yet ready in time, since the hook that fills it is set in the
    // constructor body.
    QStringList countShown;
};

// A change from B to D must move one letter from entry 2 to entry 4 of the tally and leave the
// number of voters at 1.
TEST_F(VoteRecorderTest, FirstVoteAndAChangeOfAnswerKeepTallyAndCountsInStep)
{
    vote(B, kRemote, 1500);
    EXPECT_EQ(model.voterCount, 1);
    EXPECT_EQ(model.sessionVoters(1).remoteId(), kRemote);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(count(B), 1);
    EXPECT_EQ(entry().attempts, 1);
    EXPECT_DOUBLE_EQ(entry().firstResponseTime, 1.5);
    EXPECT_TRUE(model.votesChanged);
    EXPECT_EQ(model.revoteCount, 0);

    model.votesChanged = false;
    // This vote comes 1.5 + 2.0 = 3.5 s after the start. finalAnswerTime takes that value, while
    // the first response keeps its letter and its 1.5 s.
    vote(D, kRemote, 2000);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(model.voteTally[B], 0);
    EXPECT_EQ(model.voteTally[D], 1);
    EXPECT_EQ(count(B), 0);
    EXPECT_EQ(count(D), 1);
    EXPECT_EQ(entry().answer, D);
    EXPECT_EQ(entry().attempts, 2);
    EXPECT_EQ(entry().firstResponse, B);
    EXPECT_DOUBLE_EQ(entry().firstResponseTime, 1.5);
    EXPECT_DOUBLE_EQ(entry().finalAnswerTime, 3.5);
    EXPECT_TRUE(model.votesChanged);
    EXPECT_EQ(model.revoteCount, 1);
    // The hook ran for both votes, and its text is "1" twice because the change of answer added no
    // voter.
    EXPECT_EQ(countShown, (QStringList{"1", "1"}));
}

TEST_F(VoteRecorderTest, AReceiverVoteAfterAMergedWebVoteNeverTakesTheTallyBelowZero)
{
    // The web merge gave the remote answer C and counted it, without tallying the letter.
    model.voterCount = 1;
    model.setVoterIdentity(1, kRemote);
    polling::VoterQuestionEntry& merged = model.voter(1).editQuestion(model.runningQuestion());
    merged.answer = C;
    merged.firstResponse = C;
    merged.attempts = 1;
    model.question(model.runningQuestion()).counts[C] = 1;
    model.voteTally[0] = 1;

    // C has a count of 1 but a tally of 0, so simply taking one off the old letter would give -1.
    // The tally has to stop at 0 while the count goes from 1 to 0.
    vote(B);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(model.voteTally[C], 0);
    EXPECT_EQ(model.voteTally[B], 1);
    EXPECT_EQ(count(C), 0);
    EXPECT_EQ(count(B), 1);
}

TEST_F(VoteRecorderTest, AReceiverVoteAfterAWebVoteWithoutAValidLetterCountsTheVoterOnce)
{
    // The web merge gave the remote a slot with no answer, its attempts, and counted it.
    model.voterCount = 1;
    model.setVoterIdentity(1, kRemote);
    model.voter(1).editQuestion(model.runningQuestion()).attempts = 2;
    // The mark records that this voter is already in voteTally[0]. The entry's answer is still 0,
    // so without the mark the vote below would pass for a first one and raise the tally to 2.
    model.markCountedVoter(1);
    model.voteTally[0] = 1;

    vote(B);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(model.voteTally[B], 1);
    EXPECT_EQ(count(B), 1);
    EXPECT_EQ(entry().answer, B);

    // The next poll counts the remote anew.
    startQuestion();
    vote(C);
    // startQuestion() zeroed the tally, so a 1 here shows that the counted mark went with it. A
    // mark left over would keep the tally at 0.
    EXPECT_EQ(model.voteTally[0], 1);
}

TEST_F(VoteRecorderTest, TheSameAnswerAgainChangesNoCountAttemptOrTimeButFlipsTheCell)
{
    vote(D, kRemote, 1000);
    // A copy on purpose: entry() returns a reference, and comparing the live entry with itself
    // would prove nothing.
    const polling::VoterQuestionEntry before = entry();
    EXPECT_EQ(grid.colors[1], LightGreen);
    EXPECT_EQ(grid.captions[1], QStringLiteral("1A2B3C0D"));

    // The second D arrives 5 s after the start, but times and attempts must stay as copied. Only
    // the cell's colour swaps, and a third D swaps it back.
    vote(D, kRemote, 4000);
    EXPECT_EQ(entry(), before);
    EXPECT_EQ(count(D), 1);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(grid.colors[1], LightViolet);
    vote(D);
    EXPECT_EQ(grid.colors[1], LightGreen);
}

TEST_F(VoteRecorderTest, AVoteInTheFirstHalfSecondCanHaveANegativeTime)
{
    clock.advance(600); // 09:30:00.6 rounds to the next whole second
    startQuestion();
    EXPECT_EQ(model.pollStartTime, 9 * 3600 + 30 * 60 + 1);
    // The vote is stamped 34200.7 against a start of 34201, which leaves -0.3. Code that reads
    // response times has to accept negative values.
    vote(A, kRemote, 100);
    EXPECT_NEAR(entry().finalAnswerTime, -0.3, 1e-9);
}

TEST_F(VoteRecorderTest, CodesOfTheSixthKeyAndAboveChangeNothing)
{
    // voteTally has seven entries, so 6 would still be a legal index; it is the check of the code
    // that must turn it away, not the array's size.
    for (const qint16 code : {qint16(6), qint16(7), qint16(-1)})
        vote(code);
    EXPECT_EQ(model.voterCount, 0);
    EXPECT_EQ(model.voteTally, (std::array<qint16, 7>{}));
    EXPECT_FALSE(model.votesChanged);
    // The rejection comes before the grid is asked for a cell.
    EXPECT_EQ(grid.cellLookups, 0);
}

TEST_F(VoteRecorderTest, AFullTableDropsANewRemoteAndLetsAKnownOneVote)
{
    // Fills the slots with distinct remotes, 0x100000 plus the slot number, none of which equals
    // kRemote.
    for (int slot = 1; slot <= SessionModel::kReceiverSlotLimit; ++slot)
        model.setVoterIdentity(slot, 0x100000 + slot);
    model.voterCount = SessionModel::kReceiverSlotLimit;

    vote(A, kRemote);
    EXPECT_EQ(model.voterCount, SessionModel::kReceiverSlotLimit);
    EXPECT_EQ(model.voteTally[0], 0);
    EXPECT_TRUE(debugLog().contains("Too many students, vote ignored from in ProcessVote ID = 1A2B3C0D"));

    // A full table refuses new remotes only: the one in slot 3999 is found and its vote counts,
    // while slot 4000 stays without a remote.
    vote(C, 0x100000 + 3999);
    EXPECT_EQ(model.voteTally[C], 1);
    EXPECT_EQ(model.sessionVoters(3999).question(1).answer, C);
    EXPECT_EQ(model.sessionVoters(4000).remoteId(), 0);
}

TEST_F(VoteRecorderTest, ARemoteNumberedOneNeverMergesIntoAWebVoter)
{
    model.setVoterIdentity(1, 1, QStringLiteral("WEB123456789"));
    model.voterCount = 1;

    // The web voter in slot 1 carries the same number as this remote. The lookup has to pass over
    // a slot with a web id, or B would be written into the web voter's answers.
    vote(B, 1);
    EXPECT_EQ(model.voterCount, 2);
    EXPECT_EQ(model.sessionVoters(2).remoteId(), 1);
    EXPECT_TRUE(model.sessionVoters(2).webVoterId().isEmpty());
    EXPECT_EQ(model.sessionVoters(1).question(1).answer, 0);
    EXPECT_EQ(model.findVoterSlot(1), 2);
}

TEST_F(VoteRecorderTest, TheSlotIndexFollowsIdentityChanges)
{
    model.setVoterIdentity(1, 0x111);
    model.setVoterIdentity(2, 0x222);
    model.setVoterIdentity(3, 0x111); // a log may hold a remote twice: the first slot wins
    model.voterCount = 3;
    EXPECT_EQ(model.findVoterSlot(0x111), 1);
    // Once slot 1 gives up 0x111, the search must fall through to slot 3. An index that kept one
    // slot per remote and dropped it here would lose the second holder.
    model.setVoterIdentity(1, 0x333);
    EXPECT_EQ(model.findVoterSlot(0x111), 3);
    EXPECT_EQ(model.findVoterSlot(0x333), 1);
    model.voterCount = 2; // slots past the count are not in use
    // Slot 3 still holds 0x111, but a count of 2 puts it out of use; 0 means not found.
    EXPECT_EQ(model.findVoterSlot(0x111), 0);
}

TEST_F(VoteRecorderTest, AnswerColoursFollowTheAnswerWhenTheGridShowsVotes)
{
    config.settings().pollingSession.showGridVotesText = QStringLiteral("true");
    const polling::Rgb expected[] = {{255, 255, 192}, {192, 255, 255}, {192, 192, 255}, {255, 192, 192}, {192, 255, 192}};
    for (qint16 code = 1; code <= 5; ++code) {
        // A new remote for each code puts code n into slot n, which colours cell n.
        vote(code, 0x500 + code);
        EXPECT_EQ(grid.colors[static_cast<std::size_t>(code)], expected[code - 1]) << code;
    }
}

TEST_F(VoteRecorderTest, GridProblemsNeverCostTheVote)
{
    // With the grid text off no cell is looked up, yet the vote counts: it is one of the two in
    // the tally at the end.
    config.settings().pollingSession.showGridText = QStringLiteral("FALSE");
    vote(A);
    EXPECT_TRUE(grid.captions[1].isEmpty());
    EXPECT_EQ(grid.cellLookups, 0);

    config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
    // The caption write now fails, which leaves cell 2 White; the vote must be counted all the
    // same.
    grid.failCaptions = true;
    vote(B, 0x222);
    EXPECT_EQ(grid.colors[2], White);
    EXPECT_EQ(model.voteTally[0], 2);
}

TEST_F(VoteRecorderTest, ClearVotesEmptiesOnlyTheRunningQuestion)
{
    // The constructor opened question 1, so three more starts make question 4 the running one.
    for (int n = 0; n < 3; ++n)
        startQuestion();
    vote(B, kRemote, 2000);
    vote(C, kRemote, 1000); // question 4: C after B
    startQuestion();        // question 5
    vote(A, kRemote, 500);
    // clearVotes() leaves firstResponseTime alone while it resets the other fields checked below;
    // the odd value 9.0 makes that visible.
    model.voter(1).editQuestion(5).firstResponseTime = 9.0;
    // Drops the calls recorded by earlier starts and votes, so the list checked at the end belongs
    // to one clearVotes().
    grid.calls.clear();

    recorder.clearVotes();
    const polling::VoterQuestionEntry q5 = model.sessionVoters(1).question(5);
    EXPECT_EQ(q5.answer, 0);
    EXPECT_EQ(q5.attempts, 0);
    EXPECT_EQ(q5.firstResponse, 0);
    EXPECT_EQ(q5.finalAnswerTime, 0);
    EXPECT_EQ(q5.firstResponseTime, 9.0);
    const polling::VoterQuestionEntry q4 = model.sessionVoters(1).question(4);
    EXPECT_EQ(q4.answer, C);
    EXPECT_EQ(q4.attempts, 2);
    // 2000 ms and then 1000 ms after the start of question 4.
    EXPECT_DOUBLE_EQ(q4.finalAnswerTime, 3.0);
    EXPECT_EQ(model.voteTally, (std::array<qint16, 7>{}));
    EXPECT_EQ(grid.calls, (QStringList{"ClearGrid", "FireLoadAgain"}));
}

TEST_F(VoteRecorderTest, StorageGrowsOnlyWithTheQuestionsAVoterAnswered)
{
    vote(A);
    // Storage is indexed by question number, so an answer to question 1 takes entries 0 and 1.
    EXPECT_EQ(model.sessionVoters(1).storedQuestions(), 2);
    EXPECT_EQ(model.sessionVoters(1).question(500), polling::VoterQuestionEntry{});
    EXPECT_EQ(model.sessionVoters(2).storedQuestions(), 0);
    // Indices past the tables' ends read as empty and are never stored.
    model.voter(4001).name = QStringLiteral("nobody");
    EXPECT_TRUE(model.sessionVoters(4001).name.isEmpty());
    model.voter(1).editQuestion(1001).answer = 3;
    EXPECT_EQ(model.sessionVoters(1).storedQuestions(), 2);
    model.question(1001).title = QStringLiteral("x");
    EXPECT_TRUE(model.sessionQuestions(1001).title.isEmpty());
}

TEST_F(VoteRecorderTest, TheThousandthQuestionIsTheLast)
{
    // A counter of 1000 still allows a start, which moves it to 1001; from there
    // canStartQuestion() refuses.
    model.questionCounter = 1000;
    EXPECT_TRUE(model.canStartQuestion());
    startQuestion(); // question 1000
    EXPECT_FALSE(model.canStartQuestion());
    vote(E);
    EXPECT_EQ(model.sessionQuestions(1000).counts[E], 1);
}

// The answer-sequence trace: the test remotes step A, B, C, D, E, A ...; other steps are written.
struct TraceRow {
    const char* name;
    // Codes in the order pressed, 1 for A to 5 for E.
    std::vector<qint16> answers;
    // A block is due for a step that neither repeats the letter nor goes on to the next one, with
    // A following E. The first answer has no step before it.
    int blocks;
};

// GoogleTest finds this function by its name and argument types and prints the row's name instead
// of its raw bytes.
void PrintTo(const TraceRow& row, std::ostream* out)
{
    *out << row.name;
}

class AnswerTraceTest : public VoteRecorderTest, public ::testing::WithParamInterface<TraceRow> {};

TEST_P(AnswerTraceTest, WritesABlockForEveryStepOutOfTheCycle)
{
    ASSERT_TRUE(usbLog.open(course.folder()));
    for (const qint16 code : GetParam().answers)
        vote(code, kRemote, 250);
    // Closed before the read, so that no written text can still wait in a buffer.
    usbLog.close();
    const QByteArray log = course.read(QStringLiteral("SessionData/usbdat.log"));
    EXPECT_EQ(log.count("Fatal ? "), GetParam().blocks);
    // A block has 12 lines: a header and eleven rows of history.
    EXPECT_EQ(log.count("\r\n"), 12 * GetParam().blocks);
}

// "ACB" gives 2 blocks because A to C and C to B both leave the cycle, while the step from E back
// to A in "Cycle" is a regular one.
INSTANTIATE_TEST_SUITE_P(Sequences, AnswerTraceTest,
                         ::testing::Values(TraceRow{"ACB", {1, 3, 2}, 2}, TraceRow{"Cycle", {1, 2, 3, 4, 5, 1}, 0},
                                           TraceRow{"Repeats", {2, 2, 2}, 0}, TraceRow{"EToB", {5, 2}, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(VoteRecorderTest, TheTraceBlockHoldsTheHistoryOldestFirst)
{
    ASSERT_TRUE(usbLog.open(course.folder()));
    vote(A, kRemote, 250);  // 34200.25
    vote(C, kRemote, 1000); // 34201.25
    usbLog.close();
    // The header gives the remote as a decimal number, 0x1A2B3C = 1715004, and then the new
    // answer.
    QByteArray expected = "Fatal ?  1715004  3 \r\n";
    // Two votes in eleven rows leave nine empty ones, which stand first because the newest vote is
    // last.
    for (int i = 0; i < 9; ++i)
        expected += " 0  0 \r\n";
    expected += " 1  34200.25 \r\n 3  34201.25 \r\n";
    EXPECT_EQ(course.read(QStringLiteral("SessionData/usbdat.log")), expected);
}

TEST_F(VoteRecorderTest, WithoutAnOpenUsbLogNothingIsTraced)
{
    // A to C is a step that writes a block when the log is open.
    vote(A);
    vote(C);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/usbdat.log")));
}

// K-12 edition with unregistered votes refused.
class K12VoteRecorderTest : public VoteRecorderTest {
protected:
    K12VoteRecorderTest() : VoteRecorderTest(true)
    {
        config.settings().registrationAndExport.acceptUnregisteredVotes = false;
        // EXPECT rather than ASSERT, because the fatal ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(registrations.assignRemoteForSession(QStringLiteral("1A2B3C0D"), QStringLiteral("Alexandra Bell")));
    }
};

TEST_F(K12VoteRecorderTest, ARemoteOfNobodyLeavesNoTrace)
{
    // No student holds 0x222, so the vote is dropped before it takes a slot or looks up a cell.
    vote(A, 0x222);
    EXPECT_EQ(model.voterCount, 0);
    EXPECT_EQ(model.voteTally[0], 0);
    EXPECT_EQ(grid.cellLookups, 0);
    EXPECT_FALSE(model.votesChanged);

    vote(B);
    EXPECT_EQ(model.voterCount, 1);
    // The remote is registered, but displayStudentId is not switched on here, so the slot gets no
    // name and the caption is the remote's text.
    EXPECT_EQ(model.sessionVoters(1).name, QString());
    EXPECT_EQ(grid.captions[1], QStringLiteral("1A2B3C0D"));
}

TEST_F(K12VoteRecorderTest, StudentNamesGoToTheSlotsCell)
{
    config.settings().registrationAndExport.displayStudentId = true;
    grid.captions[1] = QStringLiteral("someone"); // getCellId finds no cell for the remote
    vote(B);
    // The name is cut to eight characters.
    EXPECT_EQ(model.sessionVoters(1).name, QStringLiteral("Alexandr"));
    // With no cell found for the remote, caption and colour go to the cell with the slot's number,
    // 1, and "someone" is replaced.
    EXPECT_EQ(grid.captions[1], QStringLiteral("Alexandr"));
    EXPECT_EQ(grid.colors[1], LightGreen);
}

} // namespace
