/*
 * Checks the receiver's byte formats without a link or a simulator: building commands, shifting in
 * the report id, decoding and encoding vote buffers, reading statistics, and the text lines made
 * for the display and the log. A command is built with its first byte at position 0 and moves up
 * by one when the report id is put in front, so positions before and after the shift differ by
 * one. Reports from the receiver already include the id. Expected bytes are written as hex
 * strings, with zeros filling the rest.
 */
#include "polling/receiver/BaseProtocol.h"
#include "polling/receiver/UsbDataLog.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace polling;

namespace {

// The hex reader skips blanks, so the strings can be grouped by field, as in "61 12ab34".
// Everything behind the given bytes becomes 0.
QByteArray padded(const char* hex, int length)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    bytes.resize(length, '\0');
    return bytes;
}

// A 66-byte report buffer read from the wire: the leading bytes given, zeros after them, and
// the check byte (when given) at position 64.
BaseReportBuffer received(const char* hex, int checkByte = -1)
{
    // Fills positions 0 to 64, the 65 bytes that travel; position 65 of the buffer stays 0.
    const QByteArray bytes = padded(hex, 65);
    BaseReportBuffer report{};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        report[static_cast<std::size_t>(i)] = static_cast<quint8>(bytes[i]);
    // A negative value means that no check byte was given. 0 is a real check byte and is written
    // like any other.
    if (checkByte >= 0)
        report[64] = static_cast<quint8>(checkByte);
    return report;
}

struct CommandRow {
    const char* name;
    // A function and not a ready buffer, so the command is built inside the running test.
    std::function<BaseReportBuffer()> build;
    const char* onTheWire; // leading bytes after the shift; the rest of the 65 are 0
};

class CommandBytes : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CommandBytes, ShiftedCommandIsTheReportOnTheWire)
{
    BaseReportBuffer buffer = GetParam().build();
    // Without the shift each byte would stand one position too early compared with the wire.
    shiftInReportId(buffer, 65);
    EXPECT_EQ(reportBytes(buffer, 65).toHex(' '), padded(GetParam().onTheWire, 65).toHex(' '));
}

// Letters count from 0, so A is 21 as a frequency and 41 as a room (hex), and E is 25 and 45. The
// display codes 19 and 20 are hex 13 and 14. A buffer number takes one byte, so 255 is the largest
// and goes out as ff.
INSTANTIATE_TEST_SUITE_P(
    Receiver, CommandBytes,
    ::testing::Values(
        CommandRow{"FrequencyAA", [] { return frequencyCommand(0, 0); }, "00 01 10 21 41"},
        CommandRow{"FrequencyBC", [] { return frequencyCommand(1, 2); }, "00 01 10 22 43"},
        CommandRow{"FrequencyEE", [] { return frequencyCommand(4, 4); }, "00 01 10 25 45"},
        CommandRow{"FrequencyLetterOutsideAtoE", [] { return frequencyCommand(-1, -1); }, "00 01 10 20 40"},
        CommandRow{"StopVoting", [] { return stopVotingCommand(); }, "00 01 16"},
        CommandRow{"DisplayLine1Padded", [] { return displayLineCommand(19, QStringLiteral("Go")); },
                   "00 01 13 47 6f 20 20 20 20 20 20 20 20 20 20 20 20 20 20"},
        CommandRow{"DisplayLine2SixteenCharacters",
                   [] { return displayLineCommand(20, QStringLiteral("100  0  0  0  0 ")); },
                   "00 01 14 31 30 30 20 20 30 20 20 30 20 20 30 20 20 30 20"},
        CommandRow{"RequestVoteBuffer", [] { return voteBufferRequestCommand(7); }, "00 01 17 01 07 04"},
        CommandRow{"RequestVoteBufferNumberIsOneByte", [] { return voteBufferRequestCommand(255); },
                   "00 01 17 01 ff 04"},
        CommandRow{"Clear", [] { return bufferSubCommand(BaseBufferCommand::Clear); }, "00 01 17 03"},
        CommandRow{"QuestionStatistics", [] { return bufferSubCommand(BaseBufferCommand::QuestionStatistics); },
                   "00 01 17 04"},
        CommandRow{"PrepareStart", [] { return bufferSubCommand(BaseBufferCommand::PrepareStart); }, "00 01 17 05"},
        CommandRow{"InstructorRemote", [] { return instructorRemoteCommand(0x12, 0xAB, 0x34); },
                   "00 01 17 06 12 ab 34"},
        CommandRow{"Reset", [] { return resetCommand(); }, "00 01 18 01 00"}),
    [](const auto& row) { return std::string(row.param.name); });

// Position i starts with i + 1, so after moving up by one each position holds its own number. A
// copy made from the front would overwrite bytes before reading them and spread the first value
// over the whole buffer.
TEST(BaseReportBuffer, ShiftMovesEveryPositionUpAndPutsTheReportIdFirst)
{
    BaseReportBuffer buffer{};
    for (int i = 0; i < 66; ++i)
        buffer[i] = static_cast<quint8>(i + 1);
    shiftInReportId(buffer, 65);
    EXPECT_EQ(buffer[0], 0);
    for (int i = 1; i <= 65; ++i)
        EXPECT_EQ(buffer[i], i) << "position " << i;
}

// All bytes are 9, so the shift brings in one visible change, the 0 at position 0. Positions 8 and
// 9, the end of the output and the byte after it, still read 9.
TEST(BaseReportBuffer, ShiftStopsAtTheOutputLength)
{
    BaseReportBuffer buffer{};
    buffer.fill(9);
    shiftInReportId(buffer, 8);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[8], 9);
    EXPECT_EQ(buffer[9], 9);
}

struct TextRow {
    const char* name;
    QString text;
    const char* bytes; // the sixteen characters at buffer positions 2..17
};

class DisplayText : public ::testing::TestWithParam<TextRow> {};

// The command is not shifted here, so the text starts at position 2, behind the report type and
// the command code, and ends at 17.
TEST_P(DisplayText, SixteenWindowsCharactersPaddedWithBlanks)
{
    const BaseReportBuffer buffer = displayLineCommand(BaseCommandCode::DisplayLine1, GetParam().text);
    EXPECT_EQ(reportBytes(buffer, 18).mid(2).toHex(' '), QByteArray::fromHex(GetParam().bytes).toHex(' '));
    // Text longer than sixteen characters must not run on into the bytes that stay 0.
    EXPECT_EQ(buffer[18], 0) << "nothing after the sixteenth character";
}

// Characters are single Windows code page bytes: é is e9 and the euro sign is 80. A character the
// page lacks becomes a question mark (3f) and still takes one place, so the padding stays right.
INSTANTIATE_TEST_SUITE_P(
    Receiver, DisplayText,
    ::testing::Values(
        TextRow{"Empty", QString(), "20202020202020202020202020202020"},
        TextRow{"ExactlySixteen", QStringLiteral("Zantavox System!"), "5a616e7461766f782053797374656d21"},
        TextRow{"LongerIsCut", QStringLiteral("ABCDEFGHIJKLMNOPQRST"), "4142434445464748494a4b4c4d4e4f50"},
        TextRow{"WindowsCodePage", QStringLiteral("caf\u00e9 \u20ac"), "636166e9208020202020202020202020"},
        TextRow{"OutsideTheCodePage", QStringLiteral("\u4e2d1"), "3f312020202020202020202020202020"}),
    [](const auto& row) { return std::string(row.param.name); });

// The code stands at position 2, and the byte before it must be 01. The last report has hex 10
// too, but at position 5 of a vote report, where it is a buffer number and no acknowledgement.
TEST(BaseReports, AcknowledgementCarriesTheCommandCode)
{
    const BaseReportBuffer ack = received("00 01 10");
    EXPECT_TRUE(isAcknowledgementOf(ack, 16));
    EXPECT_FALSE(isAcknowledgementOf(ack, 22));
    EXPECT_FALSE(decodeVoteBuffer(ack).has_value());
    EXPECT_FALSE(isAcknowledgementOf(received("00 02 18 00 00 10"), 16));
}

struct VoteRow {
    const char* name;
    BaseReportBuffer report;
    VoteBuffer expected;
};

// Each row is used in both directions, so a row must describe its report completely, down to the
// check byte.
class VoteReports : public ::testing::TestWithParam<VoteRow> {};

TEST_P(VoteReports, DecodeFromTheWire)
{
    const std::optional<VoteBuffer> decoded = decodeVoteBuffer(GetParam().report);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, GetParam().expected);
}

// Encoding writes the declared count and the check byte as they are held, not recomputed;
// otherwise the rows with a wrong check byte or a count of fifteen would not give back their own
// bytes.
TEST_P(VoteReports, EncodeBackToTheWire)
{
    EXPECT_EQ(reportBytes(encodeVoteBuffer(GetParam().expected), 66).toHex(' '),
              reportBytes(GetParam().report, 66).toHex(' '));
}

// The received and the computed check byte are separate arguments, so a row can describe a report
// in which they disagree. The declared count is separate from the entries for the same reason.
VoteBuffer voteBuffer(bool more, int number, int next, int declared, const QList<VoteEntry>& entries, quint8 check,
                      quint8 computed)
{
    VoteEntries held;
    for (const VoteEntry& entry : entries)
        held.append(entry);
    return VoteBuffer{more, number, next, declared, held, check, computed};
}

// Fourteen entries "a" from remotes 1 to 14 while the count byte claims fifteen: the check
// byte follows the fourteenth slot, so there is no fifteenth entry to read.
const char* const kFullBuffer = "00 02 18 01 00 03 04 0f"
                                " 61000001 61000002 61000003 61000004 61000005 61000006 61000007"
                                " 61000008 61000009 6100000a 6100000b 6100000c 6100000d 6100000e";

QList<VoteEntry> fourteenVotes()
{
    QList<VoteEntry> entries;
    for (int id = 1; id <= 14; ++id)
        entries.append({1, id});
    return entries;
}

// After the header come the more flag (position 3), the buffer number (5), the next number (6),
// the count (7) and entries of four bytes from 8: a key and a three-byte id, high byte first. A
// key is its character less hex 60, so 61 is 1, 67 is 7 and 41 is -31. The computed check values
// equal the exclusive or of the entry bytes: 63, 00, 00 and 01 give 62 in the bad checksum row. A
// mismatch is recorded, but the entries are still decoded.
INSTANTIATE_TEST_SUITE_P(
    Receiver, VoteReports,
    ::testing::Values(
        VoteRow{"TwoVotes", received("00 02 18 00 00 05 06 02 61 12ab34 62 000150", 0xdf),
                voteBuffer(false, 5, 6, 2, {{1, 0x12AB34}, {2, 0x150}}, 0xdf, 0xdf)},
        VoteRow{"EmptyBuffer", received("00 02 18 00 00 07 07 00", 0), voteBuffer(false, 7, 7, 0, {}, 0, 0)},
        VoteRow{"MoreWaitingAndSixthKey", received("00 02 18 01 00 fe ff 01 66 ffffff", 0x99),
                voteBuffer(true, 254, 255, 1, {{6, 0xFFFFFF}}, 0x99, 0x99)},
        VoteRow{"BadChecksumStillDecoded", received("00 02 18 00 00 01 02 01 63 000001", 0x00),
                voteBuffer(false, 1, 2, 1, {{3, 1}}, 0x00, 0x62)},
        VoteRow{"CountAboveFourteenReadsFourteen", received(kFullBuffer, 0x0f),
                voteBuffer(true, 3, 4, 15, fourteenVotes(), 0x0f, 0x0f)},
        VoteRow{"OutOfRangeKeysAndIdZero", received("00 02 18 00 00 00 01 03 67 000001 41 000002 61 000000", 0x44),
                voteBuffer(false, 0, 1, 3, {{7, 1}, {-31, 2}, {1, 0}}, 0x44, 0x44)},
        VoteRow{"ShortReportReadsAsZeros", received("00 02 18"), voteBuffer(false, 0, 0, 0, {}, 0, 0)}),
    [](const auto& row) { return std::string(row.param.name); });

// Decoding keeps every entry, and judging them is left to isValid: key 7 is too high, -31 is too
// low, id 0 is no remote, and key 6 from remote 3 passes.
TEST(BaseReports, OutOfRangeEntriesAreNotValidVotes)
{
    const std::optional<VoteBuffer> decoded =
        decodeVoteBuffer(received("00 02 18 00 00 00 01 04 67 000001 41 000002 61 000000 66 000003"));
    ASSERT_TRUE(decoded.has_value());
    QList<bool> valid;
    for (const VoteEntry& e : decoded->entries)
        valid.append(e.isValid());
    EXPECT_EQ(valid, (QList<bool>{false, false, false, true}));
}

TEST(BaseReports, AVoteBufferAsTheReceiverSendsItDecodesToItself)
{
    // The helper works out the count and the check byte itself. Number 255 with 0 as the next one
    // takes the one-byte buffer number across its wrap.
    const VoteBuffer sent = makeVoteBuffer(true, 255, 0, {{1, 0x12AB34}, {5, 0x150}, {6, 0xFFFFFF}});
    EXPECT_EQ(sent.declaredCount, 3);
    EXPECT_TRUE(sent.checksumMatches());
    EXPECT_EQ(decodeVoteBuffer(encodeVoteBuffer(sent)), sent);
    EXPECT_EQ(reportBytes(encodeVoteBuffer(makeVoteBuffer(false, 5, 6, {{1, 0x12AB34}, {2, 0x150}})), 65),
              reportBytes(received("00 02 18 00 00 05 06 02 61 12ab34 62 000150", 0xdf), 65));
}

// Both position 1 (02) and position 2 (18) must match; each string here has at least one of them
// wrong.
TEST(BaseReports, OtherReportsAreNoVoteBuffers)
{
    for (const char* hex : {"00 00", "00 02 17 00", "00 03 18 00", "00 01 18"})
        EXPECT_FALSE(decodeVoteBuffer(received(hex)).has_value()) << hex;
}

TEST(BaseReports, StatisticsCountersAreSixteenBitsHighByteFirst)
{
    // Counters at 4/5, 6/7, 8/9, 12/13, 18/19; the bytes between them are not counters.
    const BaseReportBuffer report = received("00 02 18 16 0102 0304 ffff aaaa 0506 bbbbbbbb 0708");
    // The filler bytes aa and bb would show up in a counter read from a wrong position, and the
    // differing halves of 0102 would show swapped bytes.
    EXPECT_EQ(decodeStatistics(report), (BaseStatistics{0x0102, 0x0304, 0xFFFF, 0x0506, 0x0708}));
    // Position 3 must be hex 16. With 0 there, the same header reads as a vote buffer.
    EXPECT_FALSE(decodeStatistics(received("00 02 18 00 0102")).has_value());
    EXPECT_FALSE(decodeStatistics(received("00 01 17")).has_value());
}

// The last argument is the link's own vote count, printed behind the receiver's five counters. The
// uneven blanks around the colons are part of the expected text.
TEST(BaseReports, StatisticsLineKeepsItsLabels)
{
    EXPECT_EQ(statisticsLine({65535, 2, 0, 41, 17}, 12),
              QStringLiteral("Question Statistics: Messages=65535: Xsum Err=2 : FullBuff Err=0: Ack=41 : ToCPU=17 "
                             "Recorded= 12"));
}

struct PercentRow {
    const char* name;
    std::array<int, 5> counts;
    int voters;
    const char* line;
};

class Percentages : public ::testing::TestWithParam<PercentRow> {};

TEST_P(Percentages, DisplayLineTwo)
{
    EXPECT_EQ(percentageLine(GetParam().counts, GetParam().voters), QString::fromLatin1(GetParam().line));
}

// Each percentage is right-aligned in two places and followed by a blank, which makes fifteen
// characters; 100 needs a third place and makes sixteen. Halves go to the even neighbour: 1 of 8
// is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 7 of 40 is 17.5 and gives 18, and 33 of 40 is
// 82.5 and gives 82. With no voters all five are 0.
INSTANTIATE_TEST_SUITE_P(Receiver, Percentages,
                         ::testing::Values(PercentRow{"NoVoters", {0, 0, 0, 0, 0}, 0, " 0  0  0  0  0 "},
                                           PercentRow{"ThirdsRound", {1, 2, 0, 0, 0}, 3, "33 67  0  0  0 "},
                                           PercentRow{"HundredIsSixteenLong", {0, 0, 0, 0, 1}, 1, " 0  0  0  0 100 "},
                                           PercentRow{"HalfDownToEven", {1, 3, 0, 0, 4}, 8, "12 38  0  0 50 "},
                                           PercentRow{"HalfUpToEven", {0, 0, 7, 0, 33}, 40, " 0  0 18  0 82 "}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(UsbDataLogLines, NumbersCarryBlanksAroundThem)
{
    // The line prints positions 1 to 5 in decimal: 02 18 00 11 04 becomes 2, 24, 0, 17, 4. The
    // report id at position 0 is left out.
    const BaseReportBuffer report = received("00 02 18 00 11 04");
    EXPECT_EQ(usbReadLine(1, 36125.5, report), QStringLiteral("read,  1 , 36125.5 , 2 , 24 , 0 , 17 , 4 \r\n"));
    BaseReportBuffer command = frequencyCommand(1, 2);
    // The written line also starts at position 1, so the command has to be shifted first;
    // unshifted, its leading 1 would be lost.
    shiftInReportId(command, 65);
    // The time has no leading zero (.25), a whole number has no decimal point (34200), and
    // 1234.5678 is shortened to 1234.568.
    EXPECT_EQ(usbWroteLine(0, 0.25, command), QStringLiteral("wrote,  0 , .25 , 1 , 16 , 34 , 67 , 0 \r\n"));
    EXPECT_EQ(usbReadingItem(34200.0), QStringLiteral("readingUSB, 34200 "));
    EXPECT_EQ(usbReadUsbLine(86399.99, 0, 0), QStringLiteral("read USB, 86399.99  ,  0  ,  0 \r\n"));
    EXPECT_EQ(usbResetLine(1234.5678), QStringLiteral("Reset Base  1234.568 \r\n"));
}

} // namespace
