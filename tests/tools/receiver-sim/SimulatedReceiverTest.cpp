// The simulated receiver on its own, spoken to in raw bytes through the HID seam.
#include "tests/support/FakeClock.h"
#include "tools/receiver-sim/SimulatedReceiver.h"

#include <gtest/gtest.h>

namespace {

// Drives the simulated receiver through an opened device: a test writes 65-byte commands, plays
// the remotes with press(), and compares the reports that come back byte for byte. bytes() pads a
// short hex prefix with zeros to a whole report, and drain() empties the waiting reports as spaced
// hex. Votes do not arrive by themselves: request() must ask for a buffer by number, and asking
// for a later number gives up the one before. Except for the instructor remote, a press counts
// only after startVoting(), so the vote tests run in the order start, press, request, drain.
QByteArray bytes(const char* hex, int length = 65)
{
    QByteArray b = QByteArray::fromHex(hex);
    b.resize(length, '\0');
    return b;
}

class SimulatedReceiverTest : public ::testing::Test {
protected:
    SimulatedReceiverTest()
    {
        auto opened = receiver.open(receiver.info());
        device = std::move(opened.device);
    }

    // Every report waiting, in hex.
    QList<QByteArray> drain()
    {
        QList<QByteArray> reports;
        while (std::optional<QByteArray> r = device->read())
            reports.append(r->toHex(' '));
        return reports;
    }

    // The number fills a single byte, so it must stay within 0 to 255. A failed ASSERT here leaves
    // only this helper, and the calling test runs on.
    void request(int number)
    {
        QByteArray command = bytes("00 01 17 01");
        command[4] = static_cast<char>(number);
        command[5] = 4;
        ASSERT_TRUE(device->write(command));
    }

    // The start command and its acknowledgement: from now on presses are taken.
    void startVoting()
    {
        ASSERT_TRUE(device->write(bytes("00 01 11 00 05")));
        (void)drain();
        // Empties the command log only: the receiver's own count of acknowledgements still
        // includes the start's, as the statistics test shows.
        receiver.clearCommands();
    }

    // Order matters: the receiver is built on the clock, so the clock must be declared first, and
    // the device, declared last, is destroyed before both.
    testsupport::FakeClock clock;
    receiversim::SimulatedReceiver receiver{clock};
    std::unique_ptr<platform::HidDevice> device;
};

TEST_F(SimulatedReceiverTest, ListsItselfAsTheReceiver)
{
    const QList<platform::HidDeviceInfo> devices = receiver.enumerate();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].vendorId, 0x1881);
    EXPECT_EQ(devices[0].productId, 0x0150);
    EXPECT_EQ(devices[0].inputReportLength, 65);
    EXPECT_EQ(devices[0].outputReportLength, 65);
}

TEST_F(SimulatedReceiverTest, AcknowledgesWithTheCommandCode)
{
    ASSERT_TRUE(device->write(bytes("00 01 10 22 43")));
    ASSERT_TRUE(device->write(bytes("00 01 17 06 12 ab 34")));
    ASSERT_TRUE(device->write(bytes("00 01 13 41")));
    // Three commands, two acknowledgements: 0x13 sets the display without an answer. An
    // acknowledgement is the command's code in byte 2 with zeros after it.
    EXPECT_EQ(drain(), (QList<QByteArray>{bytes("00 01 10").toHex(' '), bytes("00 01 17").toHex(' ')}));
    EXPECT_EQ(receiver.frequencyByte(), 0x22);
    EXPECT_EQ(receiver.instructorRemote(), 0x12AB34);
    // The line is 16 characters long, and the zero padding of the command fills the 15 after the
    // A.
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("A") + QString(15, QChar(0)));
}

TEST_F(SimulatedReceiverTest, OneVoteBufferByteForByte)
{
    startVoting();
    // Pressed as a capital, sent as 61, the lower-case letter; the ID follows in three bytes, high
    // byte first.
    receiver.press(0x12AB34, 'A');
    receiver.press(0x000150, 'f');
    request(0);
    // more 0, buffer 0, next 1, two entries, check byte 61^12^ab^34^66^00^01^50 = db.
    QByteArray expected = bytes("00 02 18 00 00 00 01 02 61 12 ab 34 66 00 01 50");
    // The check byte sits last, at 64, and covers the entries only, not the eight header bytes.
    expected[64] = static_cast<char>(0xdb);
    EXPECT_EQ(drain(), QList<QByteArray>{expected.toHex(' ')});
}

TEST_F(SimulatedReceiverTest, FourteenVotesABufferAndTheMoreFlag)
{
    startVoting();
    // One more than fits: 8 header bytes and 14 entries of 4 fill bytes 0 to 63, leaving byte 64
    // for the check byte.
    for (int id = 1; id <= 15; ++id)
        receiver.press(id, 'b');
    request(0);
    const QList<QByteArray> reports = drain();
    ASSERT_EQ(reports.size(), 2);
    const QByteArray first = QByteArray::fromHex(reports[0]);
    const QByteArray second = QByteArray::fromHex(reports[1]);
    EXPECT_EQ(first.left(8).toHex(' '), QByteArray("00 02 18 01 00 00 01 0e"));
    // The 14th entry starts at 8 + 13 * 4 = 60.
    EXPECT_EQ(first.mid(60, 4).toHex(' '), QByteArray("62 00 00 0e"));
    EXPECT_EQ(second.left(12).toHex(' '), QByteArray("00 02 18 00 00 01 02 01 62 00 00 0f"));
    EXPECT_EQ(static_cast<quint8>(second[64]), 0x62 ^ 0x0f);
}

TEST_F(SimulatedReceiverTest, BufferAskedForAgainIsServedUnchangedUntilALaterOneIsAskedFor)
{
    startVoting();
    receiver.press(7, 'c');
    request(0);
    const QList<QByteArray> first = drain();
    ASSERT_EQ(first.size(), 1);
    request(0);
    EXPECT_EQ(drain(), first);
    receiver.press(8, 'd'); // a served buffer takes no more votes
    // Asking for 1 is what tells the receiver that 0 arrived, so the vote of 7 is gone and only
    // that of 8 comes.
    request(1);
    const QList<QByteArray> next = drain();
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(QByteArray::fromHex(next[0]).left(12).toHex(' '), QByteArray("00 02 18 00 00 01 02 01 64 00 00 08"));
    // The filled buffer 1 named 2 as the next; the empty buffer 2 names itself, so 2 can be asked
    // for again.
    request(2);
    // value(0) yields an empty array when no report came, so a missing answer fails the comparison
    // instead of indexing past the list.
    EXPECT_EQ(QByteArray::fromHex(drain().value(0)).left(8).toHex(' '), QByteArray("00 02 18 00 00 02 02 00"))
        << "nothing kept: an empty buffer that keeps its number";
    EXPECT_EQ(receiver.queuedVotes(), 0);
}

// The start of voting and the frequency set-up number the buffers afresh from 0, as the program
// then asks for 0: the buffer it was served before is taken and never handed over again, and a
// press not yet served is kept, in the new buffer 0.
struct RestartRow {
    const char* name;
    const char* command;
};

class NumberingRestartTest : public SimulatedReceiverTest, public ::testing::WithParamInterface<RestartRow> {};

TEST_P(NumberingRestartTest, ServedBuffersAreTakenAndTheRestIsNumberedFromZero)
{
    // Voting has not started in either row when the keys are pressed, so only presses from the
    // instructor remote would be taken.
    ASSERT_TRUE(device->write(bytes("00 01 17 06 12 ab 34"))); // the instructor remote
    (void)drain();
    ASSERT_TRUE(receiver.press(0x12AB34, 'a'));
    request(0);
    ASSERT_EQ(QByteArray::fromHex(drain().value(0)).left(12).toHex(' '), QByteArray("00 02 18 00 00 00 01 01 61 12 ab 34"));
    ASSERT_TRUE(receiver.press(0x12AB34, 'b')); // taken after the serve, before the command

    ASSERT_TRUE(device->write(bytes(GetParam().command)));
    (void)drain();
    request(0);
    EXPECT_EQ(QByteArray::fromHex(drain().value(0)).left(12).toHex(' '), QByteArray("00 02 18 00 00 00 01 01 62 12 ab 34"))
        << "buffer 0 of the new numbering carries the press not yet served, not the A again";
    // Asking for 1 takes the new buffer 0 with its B; nothing is left, so buffer 1 comes empty and
    // names itself as next.
    request(1);
    EXPECT_EQ(QByteArray::fromHex(drain().value(0)).left(8).toHex(' '), QByteArray("00 02 18 00 00 01 01 00"));
    EXPECT_EQ(receiver.queuedVotes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, NumberingRestartTest,
                         ::testing::Values(RestartRow{"StartOfVoting", "00 01 11 00 05"},
                                           RestartRow{"FrequencySetUp", "00 01 10 21 41"}),
                         [](const ::testing::TestParamInfo<RestartRow>& row) { return std::string(row.param.name); });

TEST_F(SimulatedReceiverTest, FaultsOnTheVoteReport)
{
    startVoting();
    receiver.press(1, 'a');
    // Both faults are armed before one request and spoil the same report. Each lasts for one
    // report and the buffer is not used up, so the repeat below comes out right.
    receiver.wrongBufferNumberOnce();
    receiver.badChecksumOnce();
    request(0);
    const QByteArray report = QByteArray::fromHex(drain().value(0));
    EXPECT_EQ(report[5], 1) << "buffer 0 sent as 1";
    EXPECT_NE(static_cast<quint8>(report[64]), 0x61 ^ 0x01);
    request(0);
    const QByteArray again = QByteArray::fromHex(drain().value(0));
    EXPECT_EQ(again[5], 0);
    EXPECT_EQ(static_cast<quint8>(again[64]), 0x61 ^ 0x01);
}

TEST_F(SimulatedReceiverTest, SilenceAndLateAcknowledgements)
{
    // Counts commands, not time: the stop and the request both go unanswered, though write() still
    // succeeds and the log still records them.
    receiver.silenceFor(2);
    ASSERT_TRUE(device->write(bytes("00 01 16")));
    request(0);
    EXPECT_TRUE(drain().isEmpty());
    receiver.delayAcknowledgements(100);
    ASSERT_TRUE(device->write(bytes("00 01 16")));
    EXPECT_TRUE(drain().isEmpty());
    // The acknowledgement is held against the fake clock, so it appears once that has moved on 100
    // ms, without real waiting.
    clock.advance(100);
    EXPECT_EQ(drain().size(), 1);
    EXPECT_EQ(receiver.commands().size(), 3);
    EXPECT_TRUE(receiver.commands()[0].ignored);
    EXPECT_FALSE(receiver.commands()[2].ignored);
}

TEST_F(SimulatedReceiverTest, CommandLogCarriesTheClocksTime)
{
    ASSERT_TRUE(device->write(bytes("00 01 17 05")));
    clock.advance(150);
    ASSERT_TRUE(device->write(bytes("00 01 11 00 05")));
    ASSERT_EQ(receiver.commands().size(), 2);
    EXPECT_EQ(receiver.commands()[1].atMs - receiver.commands()[0].atMs, 150u);
    // Names are decimal: 0x17 with sub-code 5 is 23/5, while 0x11 is 17, not to be confused with
    // the hex 17 in the bytes.
    EXPECT_EQ(receiver.commandNames(), (QStringList{"23/5", "17"}));
    EXPECT_TRUE(receiver.votingOn());
}

TEST_F(SimulatedReceiverTest, UnplugKillsTheHandleAndReplugNeedsANewOne)
{
    receiver.replugAfter(2000);
    EXPECT_FALSE(device->isPresent());
    EXPECT_FALSE(device->write(bytes("00 01 16")));
    EXPECT_TRUE(receiver.enumerate().isEmpty());
    EXPECT_EQ(receiver.open(receiver.info()).device, nullptr);
    clock.advance(2000);
    ASSERT_EQ(receiver.enumerate().size(), 1);
    EXPECT_FALSE(device->isPresent());
    auto fresh = receiver.open(receiver.info()).device;
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isPresent());
    EXPECT_EQ(receiver.frequencyByte(), -1) << "it forgot its frequency";
}

TEST_F(SimulatedReceiverTest, ResetRestartsTheReceiver)
{
    startVoting();
    receiver.press(1, 'a');
    // The write itself succeeds, and the handle is dead right after it. Unlike the unplugging
    // above, a new open() works without moving the clock.
    ASSERT_TRUE(device->write(bytes("00 01 18 01 00")));
    EXPECT_FALSE(device->isPresent());
    EXPECT_EQ(receiver.queuedVotes(), 0);
    EXPECT_NE(receiver.open(receiver.info()).device, nullptr);
}

TEST_F(SimulatedReceiverTest, RingHoldsTwoHundredFiftySixReports)
{
    for (int i = 0; i < 300; ++i)
        receiver.inject(bytes("00 01 16"));
    EXPECT_EQ(receiver.pendingReports(), 256);
    // Nothing is read meanwhile, so 300 - 256 = 44 reports find no room.
    EXPECT_EQ(device->droppedReports(), 44u);
}

TEST_F(SimulatedReceiverTest, StatisticsFollowTheirAcknowledgement)
{
    startVoting();
    receiver.press(1, 'a');
    receiver.press(2, 'b');
    // The buffer sent here is not an acknowledgement: it adds to the entries sent but not to the
    // acknowledgements counted below.
    request(0);
    (void)drain();
    ASSERT_TRUE(device->write(bytes("00 01 17 04")));
    const QList<QByteArray> reports = drain();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], bytes("00 01 17").toHex(' '));
    // 2 key presses, 2 acknowledgements (the start's and this one), 2 entries sent.
    EXPECT_EQ(QByteArray::fromHex(reports[1]).left(20).toHex(' '),
              QByteArray("00 02 18 16 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 02"));
}

// A receiver takes presses only while it votes: none before the start, none after the stop
// command or a reset, though the buffers of the votes it took are still served. The
// instructor remote's keys come at any time, since they start the next poll.
TEST_F(SimulatedReceiverTest, APressWhileVotingIsOffIsNeverTaken)
{
    ASSERT_TRUE(device->write(bytes("00 01 17 06 12 ab 34"))); // the instructor remote
    (void)drain();
    EXPECT_FALSE(receiver.press(0x21, 'a')) << "before the start";
    EXPECT_TRUE(receiver.press(0x12AB34, 'a')) << "the instructor's, between polls";
    // Starting renumbers the buffers but keeps the instructor's waiting press, so it leads buffer
    // 0 below, ahead of the vote from 0x22.
    startVoting();
    EXPECT_TRUE(receiver.press(0x22, 'b'));
    ASSERT_TRUE(device->write(bytes("00 01 16"))); // stop
    (void)drain();
    EXPECT_FALSE(receiver.press(0x23, 'c')) << "after the stop";
    request(0);
    const QByteArray report = QByteArray::fromHex(drain().value(0));
    EXPECT_EQ(report.left(16).toHex(' '), QByteArray("00 02 18 00 00 00 01 02 61 12 ab 34 62 00 00 22"));
    request(1);
    EXPECT_EQ(QByteArray::fromHex(drain().value(0)).left(8).toHex(' '), QByteArray("00 02 18 00 00 01 01 00"));

    startVoting();
    // The reset ends the device handle, so from here on the receiver itself is asked.
    ASSERT_TRUE(device->write(bytes("00 01 18 01 00"))); // reset
    EXPECT_FALSE(receiver.votingOn());
    EXPECT_FALSE(receiver.press(0x24, 'd')) << "after a reset";
    EXPECT_EQ(receiver.queuedVotes(), 0);
}

} // namespace
