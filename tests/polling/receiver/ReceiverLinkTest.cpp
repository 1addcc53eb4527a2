/*
 * Checks how ReceiverLink finds the receiver, writes commands, waits for acknowledgements, copes
 * with a receiver that is unplugged, and writes usbdat.log. The tests run on ReceiverFixture: they
 * set up a fault or a delay on the simulated receiver, call the link, then compare the commands
 * that arrived, the boxes shown, the debug log and the shared PollState. Time moves when the link
 * waits or a test advances the clock, so delays and retries are exact. Most tests begin with
 * openReceiver(), which finds the receiver and sets foundBase to 1; those that need another start
 * set foundBase themselves. Parameterised suites take their cases from row structs.
 */
#include "ReceiverFixture.h"
#include "tests/support/NamedRows.h"

#include <functional>
#include <ostream>

using namespace polling;
using receivertest::ReceiverFixture;
using receivertest::wire;

namespace {

platform::HidDeviceInfo device(const char* path, quint16 vendor, quint16 product)
{
    // Both report lengths are the receiver's own 65, so a device made here can be turned down for
    // its ids but not for its lengths.
    return {QByteArray(path), vendor, product, 65, 65};
}

// --- Finding the receiver ---

struct OtherDeviceRow {
    // Ends the test's name, so it holds letters and digits without spaces and differs from row to
    // row.
    const char* name;
    quint16 vendor;
    quint16 product;
};

class FindBaseSkips : public ReceiverFixture, public ::testing::WithParamInterface<OtherDeviceRow> {};

TEST_P(FindBaseSkips, DevicesThatAreNotTheReceiver)
{
    // The device is listed ahead of the receiver and would open if tried, so a search that matched
    // it wrongly would show up in openAttempts().
    receiver.addForeignDevice(device("/dev/hidraw0", GetParam().vendor, GetParam().product), true, true);
    EXPECT_TRUE(link.findBase());
    // The other device must not even be opened: the ids alone rule it out.
    EXPECT_EQ(receiver.openAttempts(), QList<QByteArray>{receiver.info().path});
}

// One row changes the product, one the vendor and one both, so a check that compared just one of
// the ids would fail a row.
INSTANTIATE_TEST_SUITE_P(Receiver, FindBaseSkips,
                         ::testing::Values(OtherDeviceRow{"SameVendorOtherProduct", 0x1881, 0x0151},
                                           OtherDeviceRow{"OtherVendorSameProduct", 0x1882, 0x0150},
                                           OtherDeviceRow{"Keyboard", 0x046d, 0xc31c}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiverFixture, FindBaseTakesTheFirstReceiverThatOpens)
{
    receiver.addForeignDevice(device("/dev/hidraw0", 0x1881, 0x0150), true, false); // no access
    receiver.addForeignDevice(device("/dev/hidraw9", 0x1881, 0x0150), false, true);  // a second receiver
    ASSERT_TRUE(link.findBase());
    // The device that refuses to open does not end the search, and the one listed after the
    // receiver is not tried, since the search stops at the first success.
    EXPECT_EQ(receiver.openAttempts(), (QList<QByteArray>{"/dev/hidraw0", receiver.info().path}));
    // findBase() does not set this, and the send below needs it to treat the receiver as present.
    pollState.foundBase = 1;
    BaseReportBuffer stop = stopVotingCommand();
    // An acknowledged command proves that the opened device is the working receiver, not just that
    // some open succeeded.
    link.sendToBaseConfirmed(stop);
    EXPECT_EQ(receiver.commandNames(), QStringList{"22"});
    EXPECT_EQ(link.lastConfirmation(), Confirmation::Acknowledged);
}

TEST_F(ReceiverFixture, FindBaseFailsWithoutReceiverOrWhenItsReportsDoNotFit)
{
    receiver.unplug();
    EXPECT_FALSE(link.findBase());
    receiver.replug();
    // One length is wrong at a time, 100 in the first place and then 66 in the second, so both
    // have to be compared. 66 is one byte off, which rules out a check for "at least 65".
    receiver.setReportLengths(100, 65);
    EXPECT_FALSE(link.findBase());
    receiver.setReportLengths(65, 66);
    EXPECT_FALSE(link.findBase());
    // The lengths are checked before opening: no device was opened along the way.
    EXPECT_EQ(receiver.opens(), 0);
    EXPECT_EQ(pollState.foundBase, 0) << "FindBase leaves FoundBase to its callers";
}

// --- Writing and reading ---

TEST_F(ReceiverFixture, SendShiftsTheCallersBuffer)
{
    openReceiver();
    BaseReportBuffer buffer{};
    // Gives each position its own value, so a shift by the wrong amount or a lost byte shows in
    // the comparison.
    for (int i = 0; i < 66; ++i)
        buffer[i] = static_cast<quint8>(i + 1);
    buffer[1] = 19; // a display line: no acknowledgement
    BaseReportBuffer expected = buffer;
    shiftInReportId(expected, 65);
    // The link shifts the caller's array in place to make room for the report id: 1, 19, 3 becomes
    // 0, 1, 19, 3. A buffer that has been written is therefore no longer in the form the command
    // functions return, and sending it again would shift it a second time.
    link.sendToBase(buffer);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(buffer[2], 19);
    ASSERT_EQ(receiver.commands().size(), 1);
    EXPECT_EQ(receiver.commands()[0].report, reportBytes(expected, 65));
}

TEST_F(ReceiverFixture, ReadReturnsWholeReportsOnly)
{
    openReceiver();
    // Hex 10 is 16, so this is the acknowledgement of command 16 that is checked below.
    receiver.inject(wire("00 01 10"));
    receiver.inject(QByteArray::fromHex("00 01 16")); // short
    BaseReportBuffer buffer{};
    // 64, not 65: the leading report id is not counted.
    EXPECT_EQ(link.readBaseReport(buffer), 64);
    EXPECT_TRUE(isAcknowledgementOf(buffer, 16));

    // A filler that is neither zero nor part of the reports, to show which positions the next read
    // touches.
    buffer.fill(0xEE);
    // The short report is used up by this read, not kept for completion, which is why the read
    // after it finds nothing waiting.
    EXPECT_EQ(link.readBaseReport(buffer), 0);
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(buffer[i], 0) << "position " << i;

    buffer.fill(0xEE);
    EXPECT_EQ(link.readBaseReport(buffer), 0) << "nothing waiting";
    EXPECT_EQ(buffer[8], 0);
    // A read without a report clears positions 0 to 8 and no more, so what lies beyond them may be
    // left from an earlier report. Callers have to go by the return value.
    EXPECT_EQ(buffer[9], 0xEE);
}

TEST_F(ReceiverFixture, FailedWriteIsLoggedAndTheWaitStillRuns)
{
    openReceiver();
    receiver.failWrites(1);
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    EXPECT_TRUE(receiver.commands().isEmpty());
    // The two lines show the order: the write fails first, then the wait runs its course and finds
    // no acknowledgement.
    EXPECT_EQ(debugLines(), (QStringList{"Error sending message to base: 0", "Missed Confirm for command 22"}));
    // True although nothing was acknowledged: the flag says that the wait is over. The outcome is
    // in lastConfirmation().
    EXPECT_TRUE(pollState.commandConfirmed);

    logs.setDiagnosticLevel(0);
    receiver.failWrites(1);
    link.sendToBase(stop);
    // Still the two lines from before, as level 0 keeps the write error out of the log.
    EXPECT_EQ(debugLines().size(), 2);
}

// --- The acknowledgement wait ---

struct ConfirmRow {
    const char* name;
    // Called once the receiver is open and before the command is sent, so it affects that
    // command's acknowledgement.
    std::function<void(receiversim::SimulatedReceiver&)> fault;
    int diagnosticLevel;
    bool slowEvents; // every pass of the event loop takes 150 ms
    Confirmation outcome;
    QStringList debug;
};

class AcknowledgementWait : public ReceiverFixture, public ::testing::WithParamInterface<ConfirmRow> {};

TEST_P(AcknowledgementWait, EndsAsTheReceiverAnswers)
{
    openReceiver();
    logs.setDiagnosticLevel(GetParam().diagnosticLevel);
    GetParam().fault(receiver);
    // Moves the clock while the link lets events run, so its timer can expire before its reads are
    // used up.
    if (GetParam().slowEvents)
        clock.onProcessEvents([this] { clock.advance(150); });
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    EXPECT_EQ(link.lastConfirmation(), GetParam().outcome);
    EXPECT_TRUE(pollState.commandConfirmed);
    EXPECT_FALSE(link.confirmWaitRunning());
    EXPECT_EQ(debugLines(), GetParam().debug);
}

// The test calls fault without checking it, and an empty std::function would throw, so rows
// without a fault need one that does nothing.
const auto kNoFault = [](receiversim::SimulatedReceiver&) {};

// The rows mark the borders between outcomes. An answer after 40 ms falls within the link's 50 ms
// pause and counts. One after 5000 ms is missed when the reads run out first, and timed out when
// slow events let the timer win. A missed acknowledgement is logged at level 3 but not at 2, and a
// timeout is not logged even at 5. A different report that arrives first ends the wait as
// OtherReport, including an acknowledgement of another command.
INSTANTIATE_TEST_SUITE_P(
    Receiver, AcknowledgementWait,
    ::testing::Values(
        ConfirmRow{"Found", kNoFault, 5, false, Confirmation::Acknowledged, {}},
        ConfirmRow{"LateButWithinThePause", [](auto& r) { r.delayAcknowledgements(40); }, 5, false,
                   Confirmation::Acknowledged, {}},
        ConfirmRow{"MissedLogsAtThree", [](auto& r) { r.dropAcknowledgements(1); }, 3, false,
                   Confirmation::Missed, {"Missed Confirm for command 22"}},
        ConfirmRow{"MissedSilentAtTwo", [](auto& r) { r.dropAcknowledgements(1); }, 2, false,
                   Confirmation::Missed, {}},
        ConfirmRow{"TooLateForTheReads", [](auto& r) { r.delayAcknowledgements(5000); }, 5, false,
                   Confirmation::Missed, {"Missed Confirm for command 22"}},
        ConfirmRow{"TimerExpiresFirst", [](auto& r) { r.delayAcknowledgements(5000); }, 5, true,
                   Confirmation::TimedOut, {}},
        ConfirmRow{"PreEmptedByVoteReport", [](auto& r) { r.voteReportBeforeNextAcknowledgement(); }, 5,
                   false, Confirmation::OtherReport, {}},
        ConfirmRow{"PreEmptedByOtherAcknowledgement", [](auto& r) { r.inject(wire("00 01 10")); }, 5, false,
                   Confirmation::OtherReport, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiverFixture, MissedAcknowledgementTakesTenPassesOfThreeReads)
{
    openReceiver();
    link.usbLog().setEnabled(true);
    link.usbLog().setLevel(21);
    ASSERT_TRUE(link.usbLog().open(course.folder()));
    receiver.dropAcknowledgements(1);
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    const QString log = QString::fromLatin1(course.read(QStringLiteral("SessionData/usbdat.log")));
    // At level 21 one read writes "readingUSB," twice, so ten passes of three reads give 60.
    EXPECT_EQ(log.count(QStringLiteral("readingUSB,")), 2 * 30);
    // One pause for the whole wait, not one per pass.
    EXPECT_EQ(clock.waits(), QList<int>{50});
}

TEST_F(ReceiverFixture, VoteReportConsumedByAnAcknowledgementWaitIsServedAgain)
{
    openReceiver();
    startVoting();
    instructorRemote = QStringLiteral("12AB348D");
    receiver.press(0x000150, 'A');
    receiver.press(0x0A0B0C, 'c');
    link.requestVoteBuffer(); // the receiver answers with buffer 0 at once
    link.setInstructorRemote(); // its wait takes the vote report and drops it
    EXPECT_EQ(link.lastConfirmation(), Confirmation::OtherReport);
    // Still 0, because the dropped report did not go through readVotes(). This is what makes the
    // next request ask for the same buffer, so no vote is lost.
    EXPECT_EQ(link.state().expectedBufferSeq, 0);

    link.requestVoteBuffer(); // asks for buffer 0 again
    // The letters arrive as numbers, A as 1 and c as 3, with no difference between small and
    // capital letters.
    EXPECT_EQ(readVotes(), (QList<VoteEntry>{{1, 0x150}, {3, 0x0A0B0C}}));
    EXPECT_EQ(link.state().expectedBufferSeq, 1);
    EXPECT_EQ(receiver.commandNames(), (QStringList{"23/1", "23/6", "23/1"}));
    // Byte for byte the first request, since the expected number has not moved.
    EXPECT_EQ(receiver.commands()[2].report, receiver.commands()[0].report);

    link.requestVoteBuffer(); // buffer 0 taken: nothing more
    EXPECT_TRUE(readVotes().isEmpty());
    // Asking for buffer 1 tells the receiver that buffer 0 has arrived, and it lets go of the
    // votes it had kept for a repeat.
    EXPECT_EQ(receiver.queuedVotes(), 0);
}

TEST_F(ReceiverFixture, ManyBuffersInOneRequestAndADroppedOneIsAskedForAgain)
{
    openReceiver();
    startVoting();
    for (int id = 1; id <= 30; ++id)
        receiver.press(id, 'B');
    // With 0 expected, the first report is refused for its number. The ones after it are refused
    // too, since accepting them would skip the votes in the first.
    receiver.wrongBufferNumberOnce(); // the first report carries the wrong number
    link.requestVoteBuffer();
    EXPECT_TRUE(readVotes().isEmpty()) << "the later buffers do not follow the expected number either";
    link.requestVoteBuffer();
    const QList<VoteEntry> votes = readVotes();
    ASSERT_EQ(votes.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(votes[i], (VoteEntry{2, i + 1}));
    // From 0 to 3: the 30 votes came in three buffers, numbered 0, 1 and 2.
    EXPECT_EQ(link.state().expectedBufferSeq, 3);
}

// --- Unplugged receivers ---

struct WaitRow {
    const char* name;
    // 1 for a receiver that was open and then went away, -1 for one that was not found at
    // start-up.
    int foundBase;
    std::function<void(ReceiverLink&)> action;
    platform::MessageRequest box;
    platform::MsgAnswer answer; // given to every box
    QStringList commands;       // written once the receiver was back
    bool resent;                // frequency, start and instructor remote sent again
    // Opens during the action itself; the test adds the one made by openReceiver().
    int opens;                  // the sends look once more before writing; the read returns at once
};

class ReceiverGone : public ReceiverFixture, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(ReceiverGone, WaitsWithItsBoxAndCarriesOnWhenBack)
{
    if (GetParam().foundBase == 1)
        openReceiver();
    pollState.foundBase = GetParam().foundBase;
    // With a poll running, the reconnect has to ask for a new start, which baseStartRequested
    // shows further down.
    pollState.polling = true;
    pollState.baseFrequency = 1;
    pollState.baseRoom = 2;
    instructorRemote = QStringLiteral("12AB348D");
    // A pass waits 2000 ms: after the first the receiver is still away, after the second, at 4000
    // ms, it is back. That makes two boxes, hence two answers.
    receiver.replugAfter(3000); // two passes of the wait
    boxes.answerNext(GetParam().answer);
    boxes.answerNext(GetParam().answer);

    GetParam().action(link);

    // ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0], GetParam().box);
    EXPECT_EQ(receiver.commandNames(), GetParam().commands);
    EXPECT_EQ(pollState.foundBase, 1);
    EXPECT_TRUE(link.state().baseStartRequested);
    EXPECT_EQ(receiver.opens(), GetParam().opens + (GetParam().foundBase == 1 ? 1 : 0));
    if (GetParam().resent) {
        EXPECT_EQ(receiver.frequencyByte(), 34);
        EXPECT_EQ(receiver.roomByte(), 67);
        // The first six hex digits of "12AB348D"; the last two are not part of the number that the
        // receiver gets.
        EXPECT_EQ(receiver.instructorRemote(), 0x12AB34);
    }
}

// What the link sends by itself after a reconnect during a poll. The 23/6 carries the instructor's
// remote and appears twice; it drops out when no remote is set.
const QStringList kResent{"16", "23/6", "22", "23/5", "17", "23/6"};

// The three ways to notice the loss differ in box and in recovery. A confirmed send restores the
// receiver and then sends its own 22. A plain send writes just its display line, yet still asks
// for a start. A read restores the receiver and returns 0.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverGone,
    ::testing::Values(
        WaitRow{"ConfirmedSendShowsBoxA", 1,
                [](ReceiverLink& l) {
                    BaseReportBuffer b = stopVotingCommand();
                    l.sendToBaseConfirmed(b);
                },
                {"An Zantavox receiver (base) must be connected to your computer through a USB port before "
                 "continuing. \r\nSee the Getting Started Guide or User Guide for further instructions.",
                 "No Zantavox receiver (base) found", platform::MsgButtons::Ok, platform::MsgIcon::Information},
                platform::MsgAnswer::Ok, kResent + QStringList{"22"}, true, 2},
        WaitRow{"PlainSendShowsBoxB", 1, [](ReceiverLink& l) { l.showLcdLine1(QStringLiteral("Go")); },
                {"Could not find Zantavox please check USB connection", "Zantavox", platform::MsgButtons::Ok,
                 platform::MsgIcon::None},
                platform::MsgAnswer::Ok, {"19"}, false, 2},
        WaitRow{"FirstReadWithoutReceiverShowsBoxC", -1,
                [](ReceiverLink& l) {
                    BaseReportBuffer b{};
                    EXPECT_EQ(l.readBaseReport(b), 0);
                },
                {"Your Zantavox receiver has been disconnected from your computer USB port. \r\n\r\nTo continue "
                 "using Zantavox, reconnect your base and click Cancel. Click OK to exit Zantavox.",
                 "Zantavox receiver (base) not found", platform::MsgButtons::OkCancel, platform::MsgIcon::Critical},
                platform::MsgAnswer::Cancel, kResent, true, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiverFixture, ReconnectOutsideAPollDoesNotAskForAStart)
{
    openReceiver();
    receiver.replugAfter(1000);
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    EXPECT_EQ(boxes.shown().size(), 1);
    // No 23/6 here, as instructorRemote is empty. The last 22 is the test's own command, written
    // after the four that restore the receiver.
    EXPECT_EQ(receiver.commandNames(), (QStringList{"16", "22", "23/5", "17", "22"}));
    EXPECT_FALSE(link.state().baseStartRequested);
}

TEST_F(ReceiverFixture, UnpluggedReceiverReadsNothingWithoutABox)
{
    openReceiver();
    receiver.unplug();
    BaseReportBuffer buffer{};
    // foundBase is 1 here, and then a read just returns 0; the box in a read belongs to foundBase
    // -1.
    EXPECT_EQ(link.readBaseReport(buffer), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ReceiverFixture, WithoutReceiverAtStartUpSendsAreLostSilently)
{
    receiver.unplug();
    pollState.foundBase = -1;
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    BaseReportBuffer line = displayLineCommand(19, QStringLiteral("Go"));
    link.sendToBase(line);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Not even the acknowledgement pause runs, so a program without a receiver is not slowed down
    // by its commands.
    EXPECT_TRUE(clock.waits().isEmpty());
    EXPECT_EQ(pollState.foundBase, -1);

    receiver.replug();
    // The same buffer as before goes out now, and it is the one command that arrives: the earlier
    // ones were not kept for later.
    link.sendToBase(line);
    EXPECT_EQ(pollState.foundBase, 1) << "the first send that finds it opens it";
    EXPECT_EQ(receiver.commandNames(), QStringList{"19"});
}

TEST_F(ReceiverFixture, DisconnectBoxAnsweredOkStartsTheExitOnce)
{
    receiver.unplug();
    pollState.foundBase = -1;
    boxes.answerNext(platform::MsgAnswer::Ok);
    // The exit ends the program through its own timer while the link waits.
    clock.onProcessEvents([this] {
        // Closing the link is what ends its wait. At 2000 ms a pass, 10000 ms is reached after
        // five, matching the waits checked below.
        if (clock.elapsedMs() >= 10000)
            link.closeBase();
    });
    BaseReportBuffer buffer{};
    EXPECT_EQ(link.readBaseReport(buffer), 0);
    // The OK is passed on once, though the link goes on waiting for four more passes.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(boxes.shown().size(), 1) << "box C is not shown again while the exit completes";
    EXPECT_EQ(clock.waits(), (QList<int>{2000, 2000, 2000, 2000, 2000}));
    EXPECT_FALSE(link.isOpen());
}

TEST_F(ReceiverFixture, DisconnectBoxAnsweredCancelKeepsAsking)
{
    receiver.unplug();
    pollState.foundBase = -1;
    for (int i = 0; i < 3; ++i)
        boxes.answerNext(platform::MsgAnswer::Cancel);
    // Passes end at 2000, 4000 and 6000 ms, so the third is the first to find the receiver back,
    // after three boxes.
    receiver.replugAfter(5000);
    BaseReportBuffer buffer{};
    EXPECT_EQ(link.readBaseReport(buffer), 0);
    EXPECT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(pollState.foundBase, 1);
    EXPECT_EQ(boxes.unanswered(), 0);
}

TEST_F(ReceiverFixture, ClosedLinkDoesNothing)
{
    openReceiver();
    link.closeBase();
    BaseReportBuffer stop = stopVotingCommand();
    link.sendToBaseConfirmed(stop);
    BaseReportBuffer buffer{};
    EXPECT_EQ(link.readBaseReport(buffer), 0);
    // Closing is final: the receiver is still plugged in, yet the link does not look for it again.
    EXPECT_FALSE(link.findBase());
    EXPECT_TRUE(receiver.commands().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// --- usbdat.log ---

struct UsbLogRow {
    const char* name;
    int level;
    const char* content;
};

class UsbDataLogLevels : public ReceiverFixture, public ::testing::WithParamInterface<UsbLogRow> {};

TEST_P(UsbDataLogLevels, WritesWhatItsLevelAsks)
{
    // Old content that none of the rows expect, so the comparison also shows that open() starts
    // the file afresh.
    course.write(QStringLiteral("SessionData/usbdat.log"), "an earlier session\r\n");
    openReceiver();
    link.usbLog().setEnabled(true);
    link.usbLog().setLevel(GetParam().level);
    ASSERT_TRUE(link.usbLog().open(course.folder()));
    // Half a second past the start, so the log's time, in seconds since midnight, has a fraction:
    // 9 * 3600 + 30 * 60 + 0.5 = 34200.5.
    clock.advance(500); // 09:30:00.5

    BaseReportBuffer request = voteBufferRequestCommand(0);
    link.sendToBase(request);
    BaseReportBuffer report{};
    EXPECT_EQ(link.readBaseReport(report), 64);
    // A read with nothing waiting, to show that it leaves timing lines at level 21 and no line at
    // level 3.
    EXPECT_EQ(link.readBaseReport(report), 0);

    EXPECT_EQ(course.read(QStringLiteral("SessionData/usbdat.log")), QByteArray(GetParam().content));
}

// The timing lines give 65 for a whole report, counting the report id, where readBaseReport()
// returns 64. At level 1 the log stays empty even though it is enabled and open.
INSTANTIATE_TEST_SUITE_P(
    Receiver, UsbDataLogLevels,
    ::testing::Values(UsbLogRow{"DefaultLevelOne", 1, ""},
                      UsbLogRow{"ReportsAtThree", 3,
                                "wrote,  1 , 34200.5 , 1 , 23 , 1 , 0 , 4 \r\n"
                                "read,  1 , 34200.5 , 2 , 24 , 0 , 0 , 0 \r\n"},
                      UsbLogRow{"TimingsAtTwentyOne", 21,
                                "wrote,  1 , 34200.5 , 1 , 23 , 1 , 0 , 4 \r\n"
                                "readingUSB, 34200.5 readingUSB, 34200.5 read USB, 34200.5  ,  1  ,  65 \r\n"
                                "read USB, 34200.5  ,  1  ,  65 \r\n"
                                "read,  1 , 34200.5 , 2 , 24 , 0 , 0 , 0 \r\n"
                                "readingUSB, 34200.5 readingUSB, 34200.5 read USB, 34200.5  ,  0  ,  0 \r\n"
                                "read USB, 34200.5  ,  0  ,  0 \r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiverFixture, UsbDataLogStaysQuietWhenDisabled)
{
    openReceiver();
    // The highest level used in these tests, so it is the missing setEnabled() that keeps the file
    // empty; opening succeeds regardless.
    link.usbLog().setLevel(21);
    ASSERT_TRUE(link.usbLog().open(course.folder()));
    link.showLcdLine1(QStringLiteral("Go"));
    EXPECT_TRUE(course.read(QStringLiteral("SessionData/usbdat.log")).isEmpty());
}

} // namespace
