/*
 * Checks what one tick of the program does with a simulated receiver: reading vote reports,
 * counting votes, updating clock and display, and serving start, stop, exit and silence. Votes
 * enter either as a press, which the simulated receiver packs and hands over when asked, or as a
 * finished report put straight into its queue. An injected report brings its own buffer number,
 * which has to match the expected one, so polls that use one first drain the start's answer and
 * then number from 0. Clicks and exit flags leave a request in shared state, and the next tick
 * carries it out.
 */
#include "PollFixture.h"
#include "polling/model/TimeOfDay.h"

#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"

#include <QEventLoop>
#include <QTimer>

using polling::BaseReportBuffer;
using polltest::PollFixture;

namespace {

constexpr qint32 kAlice = 0x1A2B3C;
constexpr qint32 kBob = 0x0000F1;
// The text's last two digits are the XOR of the three ID bytes: 12 ^ AB = B9, and B9 ^ 34 = 8D.
constexpr qint32 kInstructor = 0x12AB34; // text 12AB348D

// A vote report as it travels, with the given votes (key letter, ID) and its check byte.
QByteArray voteReport(int number, int next, bool more, const QList<QPair<char, qint32>>& votes,
                      bool goodChecksum = true)
{
    QList<polling::VoteEntry> entries;
    // The letter's character code gives the key number: 'a' is 97, so 97 - 96 = 1, and 'f' gives
    // 6. A 'g' gives 7, which the invalid-entry test relies on.
    for (const auto& [key, id] : votes)
        entries.append({key - 96, id});
    polling::VoteBuffer buffer = polling::makeVoteBuffer(more, number, next, entries);
    // Flipping all eight bits gives a different check byte whatever the votes are, while entries
    // and buffer numbers stay intact.
    if (!goodChecksum)
        buffer.checkByte ^= 0xFF;
    return polling::reportBytes(polling::encodeVoteBuffer(buffer), 65);
}

class ReceiverTickTest : public PollFixture {
protected:
    // A failed ASSERT leaves this helper only, not the calling test, which would then go on with
    // the log still disabled.
    void openUsbLog(int level)
    {
        ASSERT_TRUE(link.usbLog().open(course.folder()));
        link.usbLog().setEnabled(true);
        link.usbLog().setLevel(level);
    }
    QString usbLogText() const { return QString::fromLatin1(course.read(QStringLiteral("SessionData/usbdat.log"))); }
    // Counts from the last clearCommands(), so a test that needs a fresh count has to clear first.
    int countOf(int code) const
    {
        int n = 0;
        for (const receiversim::SimCommand& command : receiver.commands())
            n += command.code() == code ? 1 : 0;
        return n;
    }
};

TEST_F(ReceiverTickTest, AFinalReportIsReadOnceItsVotesRecordedAndTheClockUpdated)
{
    startPoll();
    link.drainBaseReports();
    receiver.clearCommands();
    openUsbLog(3);
    receiver.inject(voteReport(0, 1, false, {{'b', kAlice}, {'e', kBob}}));
    // The report before this one has its more flag off, so reading ends there although this one is
    // queued with the right number. It is the one report left pending, and its vote is missing
    // from the tally of 2.
    receiver.inject(voteReport(1, 2, false, {{'a', kAlice}}));
    clock.advance(3000);

    receiverTick.readVotePackets();

    EXPECT_EQ(usbLogText().count(QStringLiteral("read, ")), 1);
    EXPECT_EQ(receiver.pendingReports(), 1);
    // Taken from the next field of the report just read, not from the one still queued.
    EXPECT_EQ(link.state().expectedBufferSeq, 1);
    EXPECT_EQ(model.voteTally[0], 2);
    EXPECT_EQ(model.sessionQuestions(1).counts[2], 1);
    EXPECT_EQ(model.sessionQuestions(1).counts[5], 1);
    ASSERT_EQ(stats.count, 1);
    // The statistics are filled from index 1: after the first counted tick, count is 1 and entry 1
    // holds its figures.
    EXPECT_EQ(stats.tickVotes[1], 2);
    EXPECT_EQ(stats.tickNewVotes[1], 2);
    // The clock ran: the new second is on the display with the count.
    EXPECT_EQ(controls.timer, QStringLiteral("0:03"));
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("0:03         2  "));
}

TEST_F(ReceiverTickTest, ABurstOfBuffersChainedByTheMoreFlagIsReadInOneTick)
{
    startPoll();
    tick(); // reads the empty buffer of the start and asks for the next
    // Thirty votes cannot fit one report: 65 bytes less the eight before the votes leave room for
    // fourteen entries of four bytes. The tick under test therefore has to follow the more flag
    // across several reports.
    for (int remote = 1; remote <= 30; ++remote)
        receiver.press(0x100000 + remote, 'C');
    // A request and its answer lie one tick apart: this tick sends the request, and the presses
    // are counted by the next one.
    tick(); // asks for the buffers holding the presses
    const int before = stats.count;

    tick();

    EXPECT_EQ(model.voteTally[0], 30);
    EXPECT_EQ(model.sessionQuestions(1).counts[3], 30);
    ASSERT_EQ(stats.count, before + 1);
    EXPECT_EQ(stats.tickVotes[static_cast<std::size_t>(stats.count)], 30);
    EXPECT_EQ(link.state().receivedVoteCount, 30);
}

TEST_F(ReceiverTickTest, AReportWithTheWrongBufferNumberIsDumpedAndAskedForAgain)
{
    startPoll();
    tick();
    // Opened after the first tick, so that the log can be required to start with the wrong-buffer
    // line.
    openUsbLog(1);
    receiver.press(kAlice, 'A');
    receiver.wrongBufferNumberOnce();
    tick(); // the receiver answers the request with the wrong number
    // Noted while the misnumbered report is still unread; dropping it must leave this number as it
    // is, or the lost votes would not be requested again.
    const int expected = link.state().expectedBufferSeq;
    receiver.clearCommands();

    tick();

    EXPECT_EQ(model.voteTally[0], 0);
    EXPECT_EQ(link.state().expectedBufferSeq, expected);
    EXPECT_TRUE(usbLogText().startsWith(QStringLiteral("Wrong Buffer, expected ") + foundation::fileNumber(expected)
                                        + QStringLiteral(" Got ") + foundation::fileNumber(expected + 1) + QStringLiteral("\r\n")));
    EXPECT_TRUE(usbLogText().contains(QStringLiteral("Failed...New Buffer\r\n")));
    // The same buffer is asked for again and comes this time.
    ASSERT_FALSE(receiver.commands().isEmpty());
    // Byte 4 of the request holds the number of the buffer asked for.
    const QByteArray request = receiver.commands().last().report;
    EXPECT_EQ(receiver.commands().last().name(), QStringLiteral("23/1"));
    EXPECT_EQ(static_cast<quint8>(request[4]), expected);
    tick();
    EXPECT_EQ(model.voteTally[0], 1);
}

TEST(WrongBufferDumpTest, WritesBothReportsByteForByte)
{
    BaseReportBuffer last{};
    // Byte 0 does not appear in the dump. Bytes 1 to 7 make its first line, and byte 8 onward
    // follows in rows of four: key 97, then the ID bytes 0x12, 0x34, 0x56 as 18, 52, 86.
    const quint8 lastHead[] = {0, 2, 24, 0, 0, 3, 4, 1, 97, 0x12, 0x34, 0x56};
    std::copy(std::begin(lastHead), std::end(lastHead), last.begin());
    BaseReportBuffer dropped{};
    const quint8 droppedHead[] = {0, 2, 24, 0, 0, 4, 5, 0};
    std::copy(std::begin(droppedHead), std::end(droppedHead), dropped.begin());

    QString expected = QStringLiteral("Wrong Buffer, expected  3  Got  4 \r\n"
                                      " 2 , 24 , 0 , 0 , 3 , 4 , 1 , \r\n"
                                      " 97 , 18 , 52 , 86 , \r\n");
    // Starts at 2 because the vote above filled the first of the fourteen rows; the dropped report
    // has no vote, so its loop starts at 1.
    for (int i = 2; i <= 14; ++i)
        expected += QStringLiteral(" 0 , 0 , 0 , 0 , \r\n");
    expected += QStringLiteral("Failed...New Buffer\r\n"
                               " 2 , 24 , 0 , 0 , 4 , 5 , 0 , \r\n");
    for (int i = 1; i <= 14; ++i)
        expected += QStringLiteral(" 0 , 0 , 0 , 0 , \r\n");

    EXPECT_EQ(polling::wrongBufferDump(3, last, dropped), expected);
}

// One diagnostic level on each side of the limit; name becomes the test's suffix.
struct ChecksumRow {
    const char* name;
    int diagnosticLevel;
    bool logged;
};

class BadChecksumTest : public ReceiverTickTest, public ::testing::WithParamInterface<ChecksumRow> {};

TEST_P(BadChecksumTest, IsLoggedAboveLevelFourAndTheVotesCountAllTheSame)
{
    logs.setDiagnosticLevel(GetParam().diagnosticLevel);
    startPoll();
    link.drainBaseReports();
    receiver.inject(voteReport(0, 1, false, {{'d', kAlice}}, false));

    receiverTick.readVotePackets();

    EXPECT_EQ(debugLines().contains(QStringLiteral("Failed Checksum!")), GetParam().logged);
    EXPECT_EQ(model.sessionQuestions(1).counts[4], 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, BadChecksumTest,
                         ::testing::Values(ChecksumRow{"Level4", 4, false}, ChecksumRow{"Level5", 5, true}),
                         polltest::RowName<ChecksumRow>);

TEST_F(ReceiverTickTest, FiveSilentTicksChangeNothingTheSixthAndEveryLaterOneResets)
{
    tick();
    tick(); // the receiver's answers are read: the count is back at 0
    ASSERT_EQ(receiverTick.silentTickCount(), 0);
    // Left in the queue, this answer would be read by the first silent tick and put the count back
    // to 0, so the reset would come a tick late.
    link.drainBaseReports(); // the answer to the last request is lost too
    receiver.silenceFor(1000);

    for (int i = 1; i <= 5; ++i)
        tick();
    EXPECT_EQ(countOf(24), 0);
    tick();
    EXPECT_EQ(countOf(24), 1);
    tick();
    EXPECT_EQ(countOf(24), 2);
    // A reset does not clear the count, which is why the seventh tick sends another one.
    EXPECT_EQ(receiverTick.silentTickCount(), 7);
}

TEST_F(ReceiverTickTest, AVoteReportEndsTheSilence)
{
    for (int i = 1; i <= 5; ++i)
        receiverTick.readVotePackets();
    // A report without votes is enough: any vote report read sets the count back, so serviceBase()
    // finds no silence to act on.
    receiver.inject(voteReport(0, 0, false, {}));
    receiverTick.readVotePackets();
    EXPECT_EQ(receiverTick.silentTickCount(), 0);
    receiverTick.serviceBase();
    EXPECT_EQ(countOf(24), 0);
}

TEST_F(ReceiverTickTest, AStopRequestStopsTheReceiverCollectsTheLastVotesAndWritesTheLog)
{
    startPoll();
    tick();
    // Pressed before the stop and still held by the receiver, so it counts only if the stop reads
    // the remaining buffers before closing the poll.
    receiver.press(kAlice, 'B');
    controller.togglePolling(); // stop
    ASSERT_TRUE(link.state().baseStopRequested);
    records.calls.clear();
    receiver.clearCommands();

    tick();

    EXPECT_FALSE(link.state().baseStopRequested);
    EXPECT_FALSE(pollState.polling);
    EXPECT_FALSE(receiver.votingOn());
    EXPECT_EQ(model.sessionQuestions(1).counts[2], 1); // the vote read after the stop
    const QStringList names = receiver.commandNames();
    ASSERT_GE(names.size(), 4);
    // Only the first four commands are fixed, in this order; more may follow in the same tick.
    EXPECT_EQ(names.mid(0, 4), (QStringList{"22", "23/1", "23/1", "23/4"}));
    EXPECT_EQ(records.calls, (QStringList{"WriteSessionLog SessionData/L2609140930.csv", "SaveChartImage"}));
    EXPECT_TRUE(controls.startEnabled);
}

TEST_F(ReceiverTickTest, AnExitRequestEndsWithTheRawCopyAndTheProgramsEnd)
{
    link.state().baseExitRequested = true;

    tick();

    EXPECT_EQ(records.calls, (QStringList{"WriteSessionLog SessionData/L2609140930.csv",
                                          "SaveChartImage",
                                          "WriteSessionLog SessionData/L2609140930.raw",
                                          "TerminateProgram"}));
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("Zantavox System "));
    EXPECT_EQ(receiver.displayLine2(), QStringLiteral("    USB Base    "));
    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData/L2609140930.raw"));
}

TEST_F(ReceiverTickTest, APollRunningAtTheExitGetsItsStopTimeBeforeTheLogIsWritten)
{
    startPoll();
    clock.advance(90 * 1000);
    QString stopTimeAtWrite;
    // Runs at both the .csv and the .raw write. The isEmpty() test keeps the first time found, so
    // the later write cannot replace it.
    records.onWriteSessionLog = [this, &stopTimeAtWrite] {
        if (stopTimeAtWrite.isEmpty())
            stopTimeAtWrite = model.sessionQuestions(1).stopTime;
    };
    link.state().baseExitRequested = true;
    // Taken before the tick, since waits inside it may move the clock on.
    const QString atExit = polling::timeOfDayText(polling::timeOfDaySeconds(clock));

    tick();

    EXPECT_EQ(stopTimeAtWrite, atExit) << "stamped before the exit step's waits and its first write";
}

TEST_F(ReceiverTickTest, AnExitWithoutARunningPollKeepsTheLastStopTime)
{
    startPoll();
    controller.togglePolling();
    tick();
    const QString stopped = model.sessionQuestions(1).stopTime;
    ASSERT_FALSE(stopped.isEmpty());
    // Moves the clock well past the stop, so a second stamp at the exit would show as a different
    // time.
    clock.advance(90 * 1000);
    link.state().baseExitRequested = true;

    tick();

    EXPECT_EQ(model.sessionQuestions(1).stopTime, stopped);
}

TEST_F(ReceiverTickTest, AStopAndAnExitSetTogetherAreServedInTwoTicks)
{
    startPoll();
    controller.togglePolling();
    // The stop goes first and writes the .csv once; the exit flag has to survive that tick for the
    // next one to end the program.
    link.state().baseExitRequested = true;
    records.calls.clear();

    tick();
    EXPECT_FALSE(records.calls.contains(QStringLiteral("TerminateProgram")));
    EXPECT_EQ(records.calls.count(QStringLiteral("WriteSessionLog SessionData/L2609140930.csv")), 1);

    tick();
    EXPECT_EQ(records.calls.last(), QStringLiteral("TerminateProgram"));
}

TEST_F(ReceiverTickTest, AStartRequestStartsTheReceiverAndSetsPolling)
{
    controller.togglePolling();
    // The caption changes with the click, but polling stays false until the tick has started the
    // receiver.
    EXPECT_FALSE(pollState.polling);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));

    tick();

    EXPECT_TRUE(pollState.polling);
    EXPECT_TRUE(receiver.votingOn());
    EXPECT_EQ(controls.timer, QStringLiteral("Go"));
    EXPECT_EQ(controls.timerColor, polling::ClockColors::Green);
}

TEST_F(ReceiverTickTest, WhileTheStartButtonReadsWaitVotesAndInstructorKeysAreDroppedButRollCallGoesOn)
{
    pollState.phase = polling::PollPhase::Waiting;
    receiver.inject(voteReport(0, 1, false, {{'a', kAlice}, {'a', kInstructor}}));
    receiverTick.readVotePackets();
    EXPECT_EQ(model.voterCount, 0);
    EXPECT_TRUE(windows.calls.isEmpty()); // the instructor's A did nothing

    pollState.registering = true;
    // Carries number 1 because the dropped votes of the first report still used up number 0.
    receiver.inject(voteReport(1, 2, false, {{'c', kBob}, {'f', kAlice}, {'a', kInstructor}}));
    receiverTick.readVotePackets();
    // Roll call takes the sixth key as well, though it is never a vote in these tests, and it does
    // not get the instructor's press.
    EXPECT_EQ(rollCall.registered, (QList<std::pair<qint16, qint32>>{{3, kBob}, {6, kAlice}}));
    EXPECT_EQ(model.voterCount, 0);
}

TEST_F(ReceiverTickTest, InstructorKeysNeverCountAsVotesNorReachRollCall)
{
    startPoll();
    link.drainBaseReports();
    // Roll call is open during a running poll, so the instructor's key could go wrong both ways:
    // as a vote and as a registration.
    pollState.registering = true;
    receiver.inject(voteReport(0, 1, false, {{'b', kInstructor}}));

    receiverTick.readVotePackets();

    EXPECT_EQ(model.voterCount, 0);
    EXPECT_TRUE(rollCall.registered.isEmpty());
    EXPECT_TRUE(histogram.visible); // B showed the chart
}

TEST_F(ReceiverTickTest, TheSixthKeyFillsTheEmptyBoxOfTheOpenRemoteIdDialogAndRecordsNothing)
{
    startPoll();
    link.drainBaseReports();
    idDialog.visible = true;
    // Both presses come in one report: the first fills the box, and the second finds it no longer
    // empty and leaves it alone.
    receiver.inject(voteReport(0, 1, false, {{'f', kAlice}, {'f', kBob}}));
    receiverTick.readVotePackets();
    EXPECT_EQ(idDialog.text, foundation::formatRemoteId(kAlice)); // the first press only
    EXPECT_EQ(model.voteTally[0], 0);

    idDialog.visible = false;
    idDialog.text.clear();
    // With the dialog closed the sixth key has no use at all: no text, no vote, no voter.
    receiver.inject(voteReport(1, 2, false, {{'f', kBob}}));
    receiverTick.readVotePackets();
    EXPECT_TRUE(idDialog.text.isEmpty());
    EXPECT_EQ(model.voterCount, 0);
}

TEST_F(ReceiverTickTest, InvalidEntriesAreLoggedAboveLevelTwo)
{
    startPoll();
    link.drainBaseReports();
    // One entry fails by its key, 7 being past the sixth, the other by its ID of 0. The log prints
    // IDs in decimal: 0x1A2B3C is 1715004.
    receiver.inject(voteReport(0, 1, false, {{'g', kAlice}, {'a', 0}}));

    receiverTick.readVotePackets();

    EXPECT_TRUE(debugLines().contains(QStringLiteral("Invalid vote. Vote = 7 ID= 1715004")));
    EXPECT_TRUE(debugLines().contains(QStringLiteral("Invalid vote. Vote = 1 ID= 0")));
    EXPECT_EQ(model.voterCount, 0);
}

TEST_F(ReceiverTickTest, WithoutDebugTheTestRemoteVotesAsItself)
{
    startPoll();
    link.drainBaseReports();
    receiver.inject(voteReport(0, 1, false, {{'a', 336}, {'b', 336}, {'c', 336}}));

    receiverTick.readVotePackets();

    EXPECT_EQ(model.voterCount, 1);
    EXPECT_EQ(model.sessionVoters(1).remoteId(), 336);
    // Three votes from one ID are three attempts by a single voter, in contrast to the debug case
    // below.
    EXPECT_EQ(model.sessionVoters(1).question(1).attempts, 3);
}

// The same fixture with debug mode switched on, which changes how ID 336 is treated.
class DebugTickTest : public PollFixture {
protected:
    DebugTickTest() : PollFixture(true) {}
};

TEST_F(DebugTickTest, UnderDebugTheTestRemoteStandsForANewVoterAtEveryVote)
{
    startPoll();
    link.drainBaseReports();
    receiver.inject(voteReport(0, 1, false, {{'a', 336}, {'b', 336}, {'c', 336}}));

    receiverTick.readVotePackets();

    ASSERT_EQ(model.voterCount, 3);
    EXPECT_EQ(model.sessionVoters(1).remoteId(), 100337);
    EXPECT_EQ(model.sessionVoters(2).remoteId(), 100338);
    EXPECT_EQ(model.sessionVoters(3).remoteId(), 100339);
}

TEST_F(DebugTickTest, TheTestRemotesCycleStartsAgainAfterItsLastId)
{
    startPoll();
    link.drainBaseReports();
    // With the cycle set to 1852, the next vote wraps round to 100337, the ID that a fresh run
    // gives first.
    receiverTick.setTestRemoteCycle(1852);
    receiver.inject(voteReport(0, 1, false, {{'a', 336}}));

    receiverTick.readVotePackets();

    EXPECT_EQ(model.sessionVoters(1).remoteId(), 100337);
}

TEST_F(ReceiverTickTest, TheTickTimerIsOffWhileTheTickRunsAndOnAfterIt)
{
    receiverTick.setEnabled(true);
    QList<bool> seen;
    // Called whenever the tick lets events run during its waits. A timer still on at that point
    // could start a second tick inside the first.
    clock.onProcessEvents([&] { seen << receiverTick.tickTimer().isEnabled(); });

    tick();

    // Without at least one sample, the check for true would pass on an empty list.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_FALSE(seen.contains(true));
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
    EXPECT_EQ(receiverTick.tickTimer().interval(), 80);
}

TEST_F(ReceiverTickTest, ALiveTickTimerRunsTheTickFromTheEventLoop)
{
    // A separate tick object on the same services, with real timers, so the event loop drives it
    // instead of the test calling tick().
    polling::ReceiverTick live(tickServices(), {.debugMode = false, .liveTimers = true});
    receiver.clearCommands();
    live.setEnabled(true);

    QEventLoop loop;
    QTimer check;
    // Looks every 5 ms for the buffer request and leaves the loop once it is there; the commands
    // were cleared above, so an older request cannot end it early.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (receiver.commandNames().contains(QStringLiteral("23/1")))
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a bound, not a measurement
    loop.exec();
    live.setEnabled(false);

    EXPECT_TRUE(receiver.commandNames().contains(QStringLiteral("23/1")));
}

} // namespace
