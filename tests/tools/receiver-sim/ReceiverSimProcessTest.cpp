// Starts receiver-sim as its own process and talks to it through the program's HID seam.
#include "foundation/Logs.h"
#include "platform/Clock.h"
#include "platform/hid/HidBackend.h"
#include "platform/sockethid/SocketHidClient.h"
#include "polling/receiver/BaseProtocol.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/PollState.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

// Bounds every wait for the other process; never reached when all is well.
constexpr int kPatienceMs = 10000;

QByteArray command(std::initializer_list<int> bytes)
{
    QByteArray report(65, '\0'); // report ID 0, then 1, the code and the parameters
    int i = 0;
    for (const int b : bytes)
        report[i++] = static_cast<char>(b);
    return report;
}

class ReceiverSimProcess : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(kPatienceMs);
        }
        if (envWasSet_)
            qputenv(platform::kReceiverSocketVariable, savedEnv_);
        else
            qunsetenv(platform::kReceiverSocketVariable);
    }

    // Starts the simulator with a replay file and waits until it listens.
    void start(const QByteArray& replay, QStringList extraArguments = {})
    {
        ASSERT_TRUE(dir_.isValid());
        socket_ = dir_.filePath(QStringLiteral("receiver"));
        const QString replayPath = dir_.filePath(QStringLiteral("presses.txt"));
        QFile file(replayPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(replay);
        file.close();
        sim_.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sim_.setArguments(QStringList{socket_, QStringLiteral("--replay"), replayPath} + extraArguments);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(kPatienceMs)) << sim_.errorString().toStdString();
        ASSERT_TRUE(waitForOutput("receiver-sim listening on")) << output_.constData();
    }

    bool waitForOutput(const QByteArray& text)
    {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!output_.contains(text)) {
            if (deadline.hasExpired() || sim_.state() == QProcess::NotRunning)
                return false;
            sim_.waitForReadyRead(50);
            output_ += sim_.readAllStandardOutput();
        }
        return true;
    }

    // The seam as the program builds it, pointed at the simulator.
    std::unique_ptr<platform::HidEnumerator> seam()
    {
        envWasSet_ = qEnvironmentVariableIsSet(platform::kReceiverSocketVariable);
        savedEnv_ = qgetenv(platform::kReceiverSocketVariable);
        qputenv(platform::kReceiverSocketVariable, socket_.toLocal8Bit());
        return platform::makeHidEnumerator();
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess sim_;
    QByteArray output_;
    bool envWasSet_ = false;
    QByteArray savedEnv_;
};

std::unique_ptr<platform::HidDevice> openReceiver(platform::HidEnumerator& hid)
{
    for (const platform::HidDeviceInfo& info : hid.enumerate()) {
        if (info.vendorId == 0x1881 && info.productId == 0x0150 && info.inputReportLength == 65
            && info.outputReportLength == 65)
            return hid.open(info).device;
    }
    return nullptr;
}

// Frequency A/A, then prepare and start voting: each acknowledged before its write returns.
void startVoting(platform::HidDevice& receiver)
{
    for (const QByteArray& report : {command({0, 1, 16, 33, 65}), command({0, 1, 23, 5}), command({0, 1, 17, 0, 5})}) {
        ASSERT_TRUE(receiver.write(report));
        const std::optional<QByteArray> ack = receiver.read();
        ASSERT_TRUE(ack.has_value());
        EXPECT_EQ(ack->left(3), QByteArray::fromHex("00 01") + report.mid(2, 1));
    }
}

bool checkByteHolds(const QByteArray& report)
{
    quint8 check = 0;
    for (int i = 8; i <= 63; ++i)
        check ^= static_cast<quint8>(report.at(i));
    return static_cast<quint8>(report.at(64)) == check;
}

// Asks for vote buffers in turn, as the receiver tick does, until the wanted number of vote
// entries (key letter and 3-byte ID each) has come or the patience runs out.
QList<QByteArray> collectVotes(platform::HidDevice& receiver, int wanted)
{
    QList<QByteArray> entries;
    int expected = 0;
    const QDeadlineTimer deadline(kPatienceMs);
    while (entries.size() < wanted && !deadline.hasExpired()) {
        if (!receiver.write(command({0, 1, 23, 1, expected, 4})))
            break;
        while (const std::optional<QByteArray> report = receiver.read()) {
            const QByteArray& r = *report;
            if (r.size() < 65 || r.at(1) != 2 || r.at(2) != 24 || r.at(3) > 1 || r.at(5) != expected)
                continue;
            EXPECT_TRUE(checkByteHolds(r));
            for (int k = 1; k <= r.at(7); ++k)
                entries.append(r.mid(4 * k + 4, 4));
            if (r.at(7) > 0)
                expected = static_cast<quint8>(r.at(6));
        }
        if (entries.size() < wanted)
            QThread::msleep(20);
    }
    return entries;
}

TEST_F(ReceiverSimProcess, AReplayedVoteIsReadThroughTheSeam)
{
    start("0 12AB348D B\n");
    const std::unique_ptr<platform::HidEnumerator> hid = seam();
    const std::unique_ptr<platform::HidDevice> receiver = openReceiver(*hid);
    ASSERT_TRUE(receiver);
    startVoting(*receiver);
    ASSERT_TRUE(waitForOutput("voting on")) << output_.constData();

    const QList<QByteArray> votes = collectVotes(*receiver, 1);
    ASSERT_EQ(votes.size(), 1) << output_.constData();
    EXPECT_EQ(votes.front(), QByteArray::fromHex("62 12 ab 34")); // "b", then the ID
    EXPECT_TRUE(receiver->isPresent());
}

// A test presses the remotes when the program is ready for them: each line on the simulator's
// input is a press at once, and a bad line is told and skipped. Once voting is stopped, a press
// is told as not taken and never comes; a press held over from before the stop still comes.
TEST_F(ReceiverSimProcess, APressOnItsInputIsReadThroughTheSeam)
{
    start({}, {QStringLiteral("--presses-from-stdin")});
    const std::unique_ptr<platform::HidEnumerator> hid = seam();
    const std::unique_ptr<platform::HidDevice> receiver = openReceiver(*hid);
    ASSERT_TRUE(receiver);
    startVoting(*receiver);
    ASSERT_TRUE(waitForOutput("voting on")) << output_.constData();

    sim_.write("12AB348D Q\n12AB348D c\n");
    ASSERT_TRUE(waitForOutput("press 12AB348D C")) << output_.constData();
    const QList<QByteArray> votes = collectVotes(*receiver, 1);
    ASSERT_EQ(votes.size(), 1) << output_.constData();
    EXPECT_EQ(votes.front(), QByteArray::fromHex("63 12 ab 34")); // "c", then the ID
    EXPECT_TRUE(sim_.readAllStandardError().contains("not a press \"12AB348D Q\""));

    ASSERT_TRUE(receiver->write(command({0, 1, 22})));
    ASSERT_TRUE(waitForOutput("voting off")) << output_.constData();
    sim_.write("12AB348D d\n");
    ASSERT_TRUE(waitForOutput("press 12AB348D D not taken: voting is off\n")) << output_.constData();
    // Buffer 1 comes empty: the press after the stop is in no buffer.
    ASSERT_TRUE(receiver->write(command({0, 1, 23, 1, 1, 4})));
    bool emptyBufferOne = false;
    while (const std::optional<QByteArray> report = receiver->read())
        emptyBufferOne = emptyBufferOne || (report->left(8) == QByteArray::fromHex("00 02 18 00 00 01 01 00"));
    EXPECT_TRUE(emptyBufferOne);

    // A press the receiver took before its stop and still holds is handed over all the same,
    // and the simulator tells once the program has asked past it.
    sim_.write("late 12AB348D e\n");
    ASSERT_TRUE(waitForOutput("press 12AB348D E held over\n")) << output_.constData();
    ASSERT_TRUE(receiver->write(command({0, 1, 23, 1, 1, 4})));
    bool heldOverInBufferOne = false;
    while (const std::optional<QByteArray> report = receiver->read()) {
        heldOverInBufferOne = heldOverInBufferOne
            || (report->left(12) == QByteArray::fromHex("00 02 18 00 00 01 02 01 65 12 ab 34"));
    }
    EXPECT_TRUE(heldOverInBufferOne);
    EXPECT_FALSE(output_.contains("held-over votes read")) << output_.constData();
    ASSERT_TRUE(receiver->write(command({0, 1, 23, 1, 2, 4})));
    EXPECT_TRUE(waitForOutput("held-over votes read\n")) << output_.constData();
}

TEST_F(ReceiverSimProcess, AClassOfRemotesAnswersOnceEachWhileVotingIsOn)
{
    start("", {QStringLiteral("--class"), QStringLiteral("20"), QStringLiteral("--answer-within"), QStringLiteral("0.2"),
               QStringLiteral("--seed"), QStringLiteral("3")});
    const std::unique_ptr<platform::HidEnumerator> hid = seam();
    const std::unique_ptr<platform::HidDevice> receiver = openReceiver(*hid);
    ASSERT_TRUE(receiver);
    startVoting(*receiver);

    const QList<QByteArray> votes = collectVotes(*receiver, 20);
    ASSERT_EQ(votes.size(), 20) << output_.constData();
    QSet<QByteArray> remotes;
    for (const QByteArray& entry : votes) {
        EXPECT_GE(entry.at(0), 'a');
        EXPECT_LE(entry.at(0), 'e');
        remotes.insert(entry.mid(1));
    }
    EXPECT_EQ(remotes.size(), 20); // every remote once, across more than one 14-vote buffer
}

TEST_F(ReceiverSimProcess, TheProgramsReceiverLinkSetsItUpAndReadsAVote)
{
    start("0.1 12AB348D C\n");
    const std::unique_ptr<platform::HidEnumerator> hid = seam();
    platform::SystemClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    const foundation::OpenCourse noCourse;
    foundation::Logs logs(clock, noCourse, false);
    polling::PollState bar;
    polling::ReceiverLink link(clock, boxes, logs, bar, *hid);
    link.setHooks({[] { return QStringLiteral("12AB348D"); }, [] {}, [] {}});

    ASSERT_TRUE(link.findBase());
    bar.foundBase = 1;
    link.setBaseFrequency();
    EXPECT_EQ(link.lastConfirmation(), polling::Confirmation::Acknowledged);
    link.startBaseVoting();
    EXPECT_EQ(link.lastConfirmation(), polling::Confirmation::Acknowledged);
    ASSERT_TRUE(waitForOutput("voting on")) << output_.constData();

    QList<polling::VoteEntry> votes;
    const QDeadlineTimer deadline(kPatienceMs);
    while (votes.isEmpty() && !deadline.hasExpired()) {
        link.requestVoteBuffer();
        clock.waitUpTo(20);
        for (int reads = 0; reads < 10; ++reads) {
            polling::BaseReportBuffer report{};
            if (link.readBaseReport(report) <= 0)
                continue;
            const std::optional<polling::VoteBuffer> buffer = polling::decodeVoteBuffer(report);
            if (buffer && buffer->bufferNumber == link.state().expectedBufferSeq) {
                link.state().expectedBufferSeq = buffer->nextBufferNumber;
                votes += buffer->entries;
            }
        }
    }
    EXPECT_EQ(votes, (QList<polling::VoteEntry>{{3, 0x12AB34}})) << output_.constData();
    EXPECT_TRUE(boxes.shown().isEmpty());
    link.closeBase();
}

TEST_F(ReceiverSimProcess, DisplayLinesArePrintedAndAResetUnplugs)
{
    start("");
    const std::unique_ptr<platform::HidEnumerator> hid = seam();
    std::unique_ptr<platform::HidDevice> receiver = openReceiver(*hid);
    ASSERT_TRUE(receiver);

    QByteArray line = command({0, 1, 19});
    line.replace(3, 16, "Zantavox System ");
    ASSERT_TRUE(receiver->write(line));
    EXPECT_TRUE(waitForOutput("display line 1: Zantavox System \n")) << output_.constData();

    // A reset restarts the receiver: this handle dies and a fresh search finds it again.
    ASSERT_TRUE(receiver->write(command({0, 1, 24, 1, 0})));
    const QDeadlineTimer deadline(kPatienceMs);
    while (receiver->isPresent() && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_FALSE(receiver->isPresent());
    receiver = openReceiver(*hid);
    ASSERT_TRUE(receiver);
    EXPECT_TRUE(receiver->write(command({0, 1, 22})));
    EXPECT_EQ(receiver->read().value_or(QByteArray()).left(3), QByteArray::fromHex("00 01 16"));
}

TEST_F(ReceiverSimProcess, ABadReplayFileStopsItWithTheLine)
{
    ASSERT_TRUE(dir_.isValid());
    const QString replayPath = dir_.filePath(QStringLiteral("bad.txt"));
    QFile file(replayPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 12AB348D B\nlater 12AB348D C\n");
    file.close();
    sim_.start(QStringLiteral(ZV_RECEIVER_SIM), {dir_.filePath(QStringLiteral("receiver")), QStringLiteral("--replay"), replayPath});
    ASSERT_TRUE(sim_.waitForFinished(kPatienceMs));
    EXPECT_EQ(sim_.exitCode(), 2);
    EXPECT_TRUE(sim_.readAllStandardError().contains("line 2:"));
}

} // namespace
