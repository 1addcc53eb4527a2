/*
 * Drives the receiver link against a simulated receiver and checks what arrives there: the exact
 * report bytes, the pauses between commands, and the state the link leaves behind. The fixture
 * holds the link, the simulator, the poll state and a clock that the tests share, so each test
 * opens the receiver first, sets the state the command reads, calls the link, and then looks at
 * what the simulator recorded. Table rows cover the commands that differ only in data. Single
 * tests cover sequences where an earlier report, a clear or a reset changes what a later call may
 * read.
 */
#include "ReceiverFixture.h"
#include "tests/support/NamedRows.h"

#include <functional>
#include <ostream>

using namespace polling;
using receivertest::ReceiverFixture;
using receivertest::wire;

namespace {

// Gives text as blank-separated hex, so it can be joined to the leading bytes of a display
// command: "Go" becomes "47 6f".
QByteArray ascii(const char* text)
{
    return QByteArray(text).toHex(' ');
}

// --- Every command on the wire ---

struct WireRow {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within the table.
    const char* name;
    // Takes the link as an argument because the rows are built before a fixture, and with it a
    // link, exists.
    std::function<void(ReceiverLink&)> action;
    QList<QByteArray> reports; // leading bytes in hex; the rest of the 65 are 0
};

// A fresh fixture is built for each row, so the commands recorded for one row never show up in the
// next.
class CommandsOnTheWire : public ReceiverFixture, public ::testing::WithParamInterface<WireRow> {};

TEST_P(CommandsOnTheWire, GoldenBytes)
{
    openReceiver();
    // These settings come back in the expected bytes: frequency 1 is sent as 22 and room 2 as 43
    // (hex), the remote as 12 ab 34, and the buffer number 7 as the 07 of RequestVoteBuffer.
    pollState.baseFrequency = 1;
    pollState.baseRoom = 2;
    instructorRemote = QStringLiteral("12AB348D");
    link.state().expectedBufferSeq = 7;
    GetParam().action(link);
    QList<QByteArray> written;
    // Both lists are turned into hex text, so a failure prints readable bytes instead of raw ones.
    for (const receiversim::SimCommand& c : receiver.commands())
        written.append(c.report.toHex(' '));
    QList<QByteArray> expected;
    for (const QByteArray& hex : GetParam().reports)
        expected.append(wire(hex.constData()).toHex(' '));
    // Comparing whole lists pins the number and order of the commands as well as the zeros that
    // fill each report.
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(pollState.commandConfirmed);
}

// Order matters in the rows with several commands: a frequency change is followed by the
// instructor remote and then by stop voting (16). In StartBaseVoting the 05 of the first command
// stands at position 3, and the start command (11) carries it at position 4 behind a 00; a start
// command without that 05 fails the row. The display rows give fifteen characters and expect a
// sixteenth, a blank.
INSTANTIATE_TEST_SUITE_P(
    Receiver, CommandsOnTheWire,
    ::testing::Values(
        WireRow{"SetBaseFrequency", [](ReceiverLink& l) { l.setBaseFrequency(); },
                {"00 01 10 22 43", "00 01 17 06 12 ab 34", "00 01 16"}},
        WireRow{"SetInstructorRemote", [](ReceiverLink& l) { l.setInstructorRemote(); }, {"00 01 17 06 12 ab 34"}},
        WireRow{"StartBaseVotingKeepsTheFive", [](ReceiverLink& l) { l.startBaseVoting(); },
                {"00 01 17 05", "00 01 11 00 05"}},
        WireRow{"ShowLcdLine1", [](ReceiverLink& l) { l.showLcdLine1(QStringLiteral("Zantavox System")); },
                {"00 01 13 " + ascii("Zantavox System ")}},
        WireRow{"ShowLcdLine2", [](ReceiverLink& l) { l.showLcdLine2(QStringLiteral("    USB Base   ")); },
                {"00 01 14 " + ascii("    USB Base    ")}},
        WireRow{"ShowLcdPercentages", [](ReceiverLink& l) { l.showLcdPercentages({1, 2, 0, 0, 0}, 3); },
                {"00 01 14 " + ascii("33 67  0  0  0  ")}},
        WireRow{"RequestVoteBuffer", [](ReceiverLink& l) { l.requestVoteBuffer(); }, {"00 01 17 01 07 04"}},
        WireRow{"ClearBaseBuffer", [](ReceiverLink& l) { l.clearBaseBuffer(); }, {"00 01 17 03"}},
        WireRow{"RequestQuestionStatistics", [](ReceiverLink& l) { l.requestQuestionStatistics(); },
                {"00 01 17 04"}},
        WireRow{"StopVoting",
                [](ReceiverLink& l) {
                    // Builds the command itself and passes it to the confirmed send; the result is
                    // the same 16 that ends a frequency change.
                    BaseReportBuffer b = stopVotingCommand();
                    l.sendToBaseConfirmed(b);
                },
                {"00 01 16"}},
        WireRow{"ResetBase", [](ReceiverLink& l) { l.resetBase(); }, {"00 01 18 01 00"}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Frequency ---

struct FrequencyRow {
    const char* name;
    int frequency;
    int room;
    // Expected values are decimal: index 0 gives 33 (hex 21) for the frequency and 65 (hex 41) for
    // the room, and each further letter adds one.
    int frequencyByte;
    int roomByte;
    bool warn;
};

class Frequency : public ReceiverFixture, public ::testing::WithParamInterface<FrequencyRow> {};

TEST_P(Frequency, SetsTheReceiverAndTheWarning)
{
    openReceiver();
    pollState.baseFrequency = GetParam().frequency;
    pollState.baseRoom = GetParam().room;
    // Starts from the opposite of the expected value, so the test passes only if the call really
    // writes the flag, whether to true or to false.
    pollState.warnBaseCode = !GetParam().warn;
    // Any number but 0 will do; it makes the return to 0 visible.
    link.state().expectedBufferSeq = 9;
    link.setBaseFrequency();
    EXPECT_EQ(receiver.frequencyByte(), GetParam().frequencyByte);
    EXPECT_EQ(receiver.roomByte(), GetParam().roomByte);
    EXPECT_EQ(pollState.warnBaseCode, GetParam().warn);
    EXPECT_EQ(link.state().expectedBufferSeq, 0);
    // The names are decimal command codes: 16 is hex 10, the frequency, and 22 is hex 16, stop
    // voting. With a remote set, 23 (hex 17) would stand between them.
    EXPECT_EQ(receiver.commandNames(), (QStringList{"16", "22"})) << "no instructor remote set";
    EXPECT_FALSE(receiver.votingOn());
}

// Only the pair AA leaves the warning off. An index of -1 stands for a letter outside A to E and
// still goes out, as the byte just below the first letter's: 32 or 64.
INSTANTIATE_TEST_SUITE_P(Receiver, Frequency,
                         ::testing::Values(FrequencyRow{"AA", 0, 0, 33, 65, false},
                                           FrequencyRow{"BC", 1, 2, 34, 67, true},
                                           FrequencyRow{"AE", 0, 4, 33, 69, true},
                                           FrequencyRow{"LetterOutsideAtoE", -1, 0, 32, 65, true},
                                           FrequencyRow{"SecondLetterOutsideAtoE", 0, -1, 33, 64, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Instructor remote ---

struct InstructorRow {
    const char* name;
    QString setting;
    qint32 sent; // 0: nothing sent
};

class InstructorRemote : public ReceiverFixture, public ::testing::WithParamInterface<InstructorRow> {};

TEST_P(InstructorRemote, SentWhenTheSettingNamesARemote)
{
    openReceiver();
    instructorRemote = GetParam().setting;
    link.setInstructorRemote();
    // A remote of 0 means that no command may go out at all, not that a command carrying zeros is
    // sent.
    EXPECT_EQ(receiver.commandNames().size(), GetParam().sent ? 1 : 0);
    EXPECT_EQ(receiver.instructorRemote(), GetParam().sent);
    EXPECT_EQ(clock.waits().last(), 100) << "the pause comes whether or not it sent";
}

// In the first two rows the last two digits of the setting are not part of the number: 12AB348D
// gives 12AB34 and 15051 gives 150. A setting that yields 0 counts as no remote.
INSTANTIATE_TEST_SUITE_P(Receiver, InstructorRemote,
                         ::testing::Values(InstructorRow{"Full", QStringLiteral("12AB348D"), 0x12AB34},
                                           InstructorRow{"Short", QStringLiteral("15051"), 0x150},
                                           InstructorRow{"Empty", QString(), 0},
                                           InstructorRow{"Zero", QStringLiteral("0000"), 0},
                                           InstructorRow{"NoHexDigits", QStringLiteral("xyzw"), 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Pauses between commands ---

struct PauseRow {
    const char* name;
    std::function<void(ReceiverLink&)> action;
    QList<quint32> gaps; // between consecutive commands, in ms
};

class Pauses : public ReceiverFixture, public ::testing::WithParamInterface<PauseRow> {};

TEST_P(Pauses, BetweenCommands)
{
    openReceiver();
    // With a remote set, the frequency change sends three commands and so has two gaps to measure.
    instructorRemote = QStringLiteral("12AB348D");
    GetParam().action(link);
    QList<quint32> gaps;
    const auto& sent = receiver.commands();
    // Starts at the second command, since a gap needs a predecessor; n commands give n - 1 gaps,
    // and a single command would give an empty list.
    for (qsizetype i = 1; i < sent.size(); ++i)
        gaps.append(sent[i].atMs - sent[i - 1].atMs);
    EXPECT_EQ(gaps, GetParam().gaps);
}

INSTANTIATE_TEST_SUITE_P(
    Receiver, Pauses,
    ::testing::Values(
        // 50 ms acknowledgement pause, then 50 ms; 50 ms pause, 100 ms after the remote, 50 ms.
        PauseRow{"SetBaseFrequency", [](ReceiverLink& l) { l.setBaseFrequency(); }, {100, 200}},
        // 50 ms acknowledgement pause, then 100 ms.
        PauseRow{"StartBaseVoting", [](ReceiverLink& l) { l.startBaseVoting(); }, {150}},
        PauseRow{"DisplayLines",
                 [](ReceiverLink& l) {
                     l.showLcdLine1(QStringLiteral("Zantavox System"));
                     l.showLcdLine2(QStringLiteral("    USB Base   "));
                 },
                 {30}},
        // The reset pause comes before the receiver is looked for again.
        PauseRow{"ResetBase",
                 [](ReceiverLink& l) {
                     // The reset is one command, so a second one must follow before there is a gap
                     // to measure.
                     l.resetBase();
                     l.showLcdLine1(QStringLiteral("Go"));
                 },
                 {1500}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Start, clear, drain ---

TEST_F(ReceiverFixture, StartBaseVotingStartsTheReceiverAndShowsGo)
{
    openReceiver();
    // A number left over from earlier reading; starting must take it back to 0, because the
    // receiver's buffers are counted from 0 again.
    link.state().expectedBufferSeq = 4;
    link.startBaseVoting();
    EXPECT_TRUE(receiver.votingOn());
    EXPECT_EQ(link.state().expectedBufferSeq, 0);
    EXPECT_EQ(goShown, 1);
}

TEST_F(ReceiverFixture, DisplayLinesReachTheReceiver)
{
    openReceiver();
    link.showLcdLine1(QStringLiteral("Zantavox System"));
    // No voters: the line must show zeros, with no division by the voter count.
    link.showLcdPercentages({0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("Zantavox System "));
    EXPECT_EQ(receiver.displayLine2(), QStringLiteral(" 0  0  0  0  0  "));
}

TEST_F(ReceiverFixture, ClearAndRequestDropWhatWasWaiting)
{
    openReceiver();
    startVoting();
    // A vote report nobody asked for: buffer 0, next 1, one entry, key "a" from remote 1. With the
    // acknowledgement below it stands for what an earlier exchange left unread.
    receiver.inject(wire("00 02 18 00 00 00 01 01 61 000001"));
    // Acknowledges command 10 (hex), while the clear is command 17. Were it still queued, the
    // clear would meet it before its own acknowledgement.
    receiver.inject(wire("00 01 10"));
    link.state().expectedBufferSeq = 3;
    link.clearBaseBuffer();
    EXPECT_EQ(link.lastConfirmation(), Confirmation::Acknowledged) << "the waiting reports were gone before";
    EXPECT_EQ(link.state().expectedBufferSeq, 0);
    EXPECT_EQ(receiver.pendingReports(), 0);

    // The same stale report again, this time ahead of a request. Only the press below may be read
    // afterwards; a remote 1 in the result would mean that the request had kept the old report.
    receiver.inject(wire("00 02 18 00 00 00 01 01 61 000001"));
    receiver.press(0x77, 'e');
    link.requestVoteBuffer();
    EXPECT_EQ(readVotes(), QList<VoteEntry>{(VoteEntry{5, 0x77})});
}

TEST_F(ReceiverFixture, ClearEmptiesTheReceiversBuffers)
{
    openReceiver();
    startVoting();
    receiver.press(0x10, 'a');
    // Moves the vote of remote 10 (hex) into a report that is left unread, so the clear has to get
    // rid of it there too.
    link.requestVoteBuffer();
    link.clearBaseBuffer();
    receiver.press(0x20, 'b');
    link.requestVoteBuffer();
    // Key "b" is entry value 2. The first vote must not come back after the clear.
    EXPECT_EQ(readVotes(), QList<VoteEntry>{(VoteEntry{2, 0x20})});
}

// --- Statistics ---

struct StatisticsRow {
    const char* name;
    int diagnosticLevel;
    bool voteFirst; // a vote report comes before the acknowledgement
    QStringList debug;
    // Reports still queued after the call: 1 when the statistics report was left alone, 0 when it
    // was read.
    int leftWaiting;
};

class QuestionStatistics : public ReceiverFixture, public ::testing::WithParamInterface<StatisticsRow> {};

TEST_P(QuestionStatistics, ReadAndLoggedOnlyWithDiagnostics)
{
    openReceiver();
    logs.setDiagnosticLevel(GetParam().diagnosticLevel);
    receiver.setStatistics(65535, 2, 0, 41, 17);
    // This count comes from the link and not from the receiver; it is the number after "Recorded="
    // in the log line.
    link.state().receivedVoteCount = 12;
    if (GetParam().voteFirst)
        receiver.voteReportBeforeNextAcknowledgement();
    link.requestQuestionStatistics();
    EXPECT_EQ(debugLines(), GetParam().debug);
    EXPECT_EQ(receiver.pendingReports(), GetParam().leftWaiting);
}

const QString kStatisticsLine =
    QStringLiteral("Question Statistics: Messages=65535: Xsum Err=2 : FullBuff Err=0: Ack=41 : ToCPU=17 Recorded= 12");

// At level 0 the report stays in the queue, where a later request drops it. In the last row a vote
// report arrives before the acknowledgement and has to be skipped for the statistics to be found.
INSTANTIATE_TEST_SUITE_P(Receiver, QuestionStatistics,
                         ::testing::Values(StatisticsRow{"NotReadAtZero", 0, false, {}, 1},
                                           StatisticsRow{"LoggedAtOne", 1, false, {kStatisticsLine}, 0},
                                           StatisticsRow{"OtherReportsDropped", 5, true, {kStatisticsLine}, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiverFixture, NoStatisticsReportLogsNothing)
{
    openReceiver();
    receiver.silenceFor(1);
    link.requestQuestionStatistics();
    // 23 is hex 17, the command that asked for the statistics. The missed confirmation is the only
    // line; no statistics with made-up or zero counters may follow it.
    EXPECT_EQ(debugLines(), QStringList{"Missed Confirm for command 23"});
}

// --- Reset ---

TEST_F(ReceiverFixture, ResetOpensTheReceiverAgainAndAsksForAStartInAPoll)
{
    openReceiver();
    link.usbLog().setEnabled(true);
    link.usbLog().setLevel(3);
    ASSERT_TRUE(link.usbLog().open(course.folder()));
    // The reset asks for a new start only while a poll runs, so this must be set before the call.
    pollState.polling = true;
    link.resetBase();
    EXPECT_EQ(receiver.opens(), 2);
    EXPECT_TRUE(link.state().baseStartRequested);
    EXPECT_EQ(pollState.foundBase, 1);
    // The logged numbers 1, 24, 1, 0, 0 are the reset report 01 18 01 00 00 without its leading
    // report id. The second line is stamped 1.5 seconds later, which is the 1500 ms reset pause.
    EXPECT_EQ(course.read(QStringLiteral("SessionData/usbdat.log")),
              QByteArray("wrote,  1 , 34200 , 1 , 24 , 1 , 0 , 0 \r\nReset Base  34201.5 \r\n"));

    // The reset stopped the receiver's voting; the next tick starts it again, as asked.
    EXPECT_FALSE(receiver.votingOn());
    // Done by hand here, since no poll tick runs in this test.
    link.startBaseVoting();
    receiver.press(0x31, 'd');
    link.requestVoteBuffer();
    EXPECT_EQ(readVotes(), QList<VoteEntry>{(VoteEntry{4, 0x31})}) << "the new handle reads";
}

TEST_F(ReceiverFixture, ResetOutsideAPollAsksForNoStart)
{
    openReceiver();
    // The poll state is not set to polling here, so the receiver may stay stopped after the reset.
    link.resetBase();
    EXPECT_FALSE(link.state().baseStartRequested);
}

} // namespace
