/*
 * Plays a USB receiver in memory: commands written to an open handle change the state in Core, and
 * the answers wait in a ring until a handle reads them. Presses gather in numbered buffers, which
 * go out when the program asks for a number and are let go when it asks for a later one. Handles
 * share Core with the receiver object, so faults and presses set there show up at the handle. No
 * thread or timer runs: delayed answers and a timed replug happen when some call runs tick() after
 * they are due.
 */
#include "tools/receiver-sim/SimulatedReceiver.h"

#include "foundation/Ansi.h"
#include "platform/Clock.h"
#include "platform/ReportRing.h"
#include "polling/receiver/BaseProtocol.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace receiversim {

namespace {

const QByteArray kReceiverPath("/dev/hidraw-simulated-receiver");

// Numbers run from 0 to 255 and wrap. Once served is set the votes must stay as they are, because
// the program may ask for the same number again.
struct KeptBuffer {
    int number = 0;
    QList<QPair<quint8, quint32>> votes; // key byte, remote ID
    bool served = false;
};

struct ForeignDevice {
    platform::HidDeviceInfo info;
    bool openable = false;
};

} // namespace

struct SimulatedReceiver::Core {
    explicit Core(const platform::Clock& c) : clock(c) {}

    // Held by reference, so the clock must outlive both the receiver object and the handles it
    // gave out.
    const platform::Clock& clock;
    int inputLength = 65;
    int outputLength = 65;
    std::unique_ptr<platform::ReportRing> ring = std::make_unique<platform::ReportRing>();
    quint64 droppedBeforeResize = 0; // by rings that a new capacity replaced

    struct Delayed {
        quint32 sentAt;
        int delay;
        QByteArray report;
    };
    std::vector<Delayed> delayed;

    QList<ForeignDevice> before;
    QList<ForeignDevice> after;
    bool isPlugged = true;
    bool replugPending = false;
    quint32 unpluggedAt = 0;
    int replugDelay = 0;
    int epoch = 0; // a handle of an older epoch is dead
    int opens = 0;
    QList<QByteArray> openAttempts;

    std::deque<KeptBuffer> buffers;
    int nextNumber = 0;
    int lastRequested = 0;

    int dropAcks = 0;
    int ackDelay = 0;
    bool voteBeforeAck = false;
    bool wrongNumberOnce = false;
    bool badChecksumOnce = false;
    int silence = 0;
    int failWrites = 0;

    QList<SimCommand> commands;
    QString line1;
    QString line2;
    bool voting = false;
    int frequency = -1;
    int room = -1;
    qint32 instructor = 0;

    quint16 presses = 0;
    quint16 acksSent = 0;
    quint16 entriesSent = 0;
    bool statisticsSet = false;
    quint16 statistics[5] = {0, 0, 0, 0, 0};

    quint32 now() const { return clock.tickCount(); }

    // Moves time-driven events along: a pending replug, acknowledgements that are due.
    void tick()
    {
        // Unsigned subtraction keeps this right when the tick count wraps: unplugged at 0xFFFFFFF0
        // and now at 0x10 gives 32.
        if (!isPlugged && replugPending && now() - unpluggedAt >= quint32(replugDelay)) {
            isPlugged = true;
            replugPending = false;
        }
        for (auto it = delayed.begin(); it != delayed.end();) {
            if (now() - it->sentAt >= quint32(it->delay)) {
                push(it->report);
                it = delayed.erase(it);
            } else {
                ++it;
            }
        }
    }

    // A report as the receiver sends it: padded to the input report length.
    void push(QByteArray report)
    {
        report.resize(inputLength, '\0');
        enqueue(std::move(report));
    }

    // Into the ring as it stands; a full ring drops it and counts it.
    void enqueue(QByteArray report) { ring->push(std::move(report)); }

    [[nodiscard]] quint64 dropped() const { return droppedBeforeResize + ring->dropped(); }

    // A new ring of this capacity that keeps the reports waiting and the count of drops.
    void resizeRing(int capacity)
    {
        auto resized = std::make_unique<platform::ReportRing>(capacity);
        while (std::optional<QByteArray> report = ring->take())
            resized->push(std::move(*report));
        // Adds the old ring's count alone. Reports that do not fit during the move are counted by
        // the new ring, and dropped() adds the two.
        droppedBeforeResize += ring->dropped();
        ring = std::move(resized);
    }

    // Sent after the acknowledgement, with its delay, so the order holds.
    void pushAfterAck(const QByteArray& report)
    {
        // With no acknowledgement queued, say because it was dropped, there is nothing to wait
        // behind and the report goes out at once.
        if (ackDelay > 0 && !delayed.empty())
            delayed.push_back({now(), ackDelay, report});
        else
            push(report);
    }

    // Sends report 1 with the command's code, subject to the faults set. The early vote report
    // comes before the drop check, so it goes out even when the acknowledgement itself is dropped.
    // A dropped acknowledgement is not counted in acksSent; a delayed one counts as soon as it is
    // queued.
    void acknowledge(quint8 code)
    {
        if (voteBeforeAck) {
            voteBeforeAck = false;
            serve(lastRequested);
        }
        if (dropAcks > 0) {
            --dropAcks;
            return;
        }
        ++acksSent;
        QByteArray report(3, '\0');
        report[1] = 1;
        report[2] = static_cast<char>(code);
        if (ackDelay > 0)
            delayed.push_back({now(), ackDelay, report});
        else
            push(report);
    }

    void sendVoteReport(int number, int next, bool more, const QList<QPair<quint8, quint32>>& votes)
    {
        QList<polling::VoteEntry> entries;
        // Turns the key letter into a number from 1: 'a' is 97 and gives 1, 'f' gives 6. Other
        // characters fall outside that range, '0' giving -48.
        for (const auto& [key, id] : votes)
            entries.append({key - 96, static_cast<qint32>(id & 0xFFFFFF)});
        polling::VoteBuffer buffer = polling::makeVoteBuffer(more, number, next, entries);
        if (wrongNumberOnce) {
            wrongNumberOnce = false;
            buffer.bufferNumber = (number + 1) & 0xFF;
        }
        if (badChecksumOnce) {
            badChecksumOnce = false;
            buffer.checkByte ^= 0x5A;
        }
        entriesSent = static_cast<quint16>(entriesSent + votes.size());
        push(polling::reportBytes(polling::encodeVoteBuffer(buffer), 65));
    }

    // A request for buffer n: the buffers before n were taken, n and every later one are sent
    // in turn. A number the receiver does not keep means the program took everything served
    // (or restarted its numbering): what has not been served yet is renumbered from n.
    void serve(int n)
    {
        n &= 0xFF;
        auto found = std::find_if(buffers.begin(), buffers.end(), [n](const KeptBuffer& b) { return b.number == n; });
        // With buffers 3, 4 and 5 kept, a request for 4 lets 3 go and sends 4 and 5, the first of
        // them with the more flag set.
        if (found != buffers.end()) {
            buffers.erase(buffers.begin(), found);
        } else {
            // Served buffers are all at the front, since presses are added at the back and serving
            // marks the whole queue. With 3 and 4 served and 5 not, a request for 9 drops 3 and 4,
            // and 5 becomes 9.
            while (!buffers.empty() && buffers.front().served)
                buffers.pop_front();
            int number = n;
            for (KeptBuffer& b : buffers) {
                b.number = number;
                number = (number + 1) & 0xFF;
            }
        }
        if (buffers.empty()) {
            // An empty report answers for n and names n as the next number too. The next press
            // then opens buffer n, the one the program was told to ask for.
            nextNumber = n;
            sendVoteReport(n, n, false, {});
            return;
        }
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            KeptBuffer& b = buffers[i];
            b.served = true;
            sendVoteReport(b.number, (b.number + 1) & 0xFF, i + 1 < buffers.size(), b.votes);
        }
        nextNumber = (buffers.back().number + 1) & 0xFF;
    }

    // Counters go out high byte first, so 300 becomes 1 and 44. Unless setStatistics() was called,
    // the two error counters are 0 and the rest are the simulator's own counts.
    QByteArray statisticsReport() const
    {
        quint16 values[5] = {presses, 0, 0, acksSent, entriesSent};
        if (statisticsSet)
            std::copy(std::begin(statistics), std::end(statistics), std::begin(values));
        QByteArray r(65, '\0');
        r[1] = 2;
        r[2] = 24;
        r[3] = 22;
        const int at[5] = {4, 6, 8, 12, 18};
        for (int i = 0; i < 5; ++i) {
            r[at[i]] = static_cast<char>(values[i] >> 8);
            r[at[i] + 1] = static_cast<char>(values[i] & 0xFF);
        }
        return r;
    }

    // The numbering starts again at 0, as the program expects after a start of voting or a
    // frequency set-up: the buffers it was served are taken, and the presses not yet served
    // are kept, numbered from 0. A request for 0 after this is the first of the new numbering,
    // never a buffer of the old one asked for again.
    void restartNumbering()
    {
        // With 7 served and 8 not, 7 goes, 8 becomes 0 and nextNumber is 1.
        while (!buffers.empty() && buffers.front().served)
            buffers.pop_front();
        int number = 0;
        for (KeptBuffer& b : buffers) {
            b.number = number;
            number = (number + 1) & 0xFF;
        }
        nextNumber = number;
    }

    // What a reset clears; the frequency and instructor remote stay set.
    void clearVotes()
    {
        buffers.clear();
        nextNumber = 0;
        lastRequested = 0;
        // Answers still waiting go too, in the ring or delayed, so a handle opened after the reset
        // does not read reports from before it.
        ring->clear();
        delayed.clear();
        voting = false;
    }

    void powerLoss()
    {
        clearVotes();
        frequency = -1;
        room = -1;
        instructor = 0;
        line1.clear();
        line2.clear();
    }

    // A missing byte reads as 0, so a command that is too short needs no check of its own.
    static quint8 at(const QByteArray& report, int i)
    {
        return i < report.size() ? static_cast<quint8>(report[i]) : 0;
    }

    void handle(const QByteArray& report)
    {
        // Runs first so that reports already due enter the ring ahead of the answer to this
        // command.
        tick();
        SimCommand command{now(), report, false};
        if (silence > 0) {
            --silence;
            command.ignored = true;
            commands.append(command);
            return;
        }
        commands.append(command);
        if (at(report, 0) != 0 || at(report, 1) != 1)
            return;
        switch (at(report, 2)) {
        case 16:
            frequency = at(report, 3);
            room = at(report, 4);
            // The numbering restarts before the acknowledgement because acknowledge() may serve
            // votes first, and the buffers already served should be gone by then.
            restartNumbering();
            acknowledge(16);
            break;
        case 17:
            voting = true;
            restartNumbering();
            acknowledge(17);
            break;
        case 19:
            line1 = foundation::fromAnsi(report.mid(3, 16));
            break;
        case 20:
            line2 = foundation::fromAnsi(report.mid(3, 16));
            break;
        case 22:
            // The buffers stay, so presses taken before the stop can still be fetched.
            voting = false;
            acknowledge(22);
            break;
        case 23:
            switch (at(report, 3)) {
            case 1:
                // The vote report is the answer here; no acknowledgement is sent. The number is
                // remembered for a vote report that goes out ahead of a later acknowledgement.
                lastRequested = at(report, 4);
                serve(lastRequested);
                break;
            case 3:
                buffers.clear();
                nextNumber = 0;
                acknowledge(23);
                break;
            case 4:
                acknowledge(23);
                // Built after the acknowledgement was counted, so the report includes that one
                // even if it is still delayed.
                pushAfterAck(statisticsReport());
                break;
            case 5:
                acknowledge(23);
                break;
            case 6:
                // High byte first: 0x12, 0xAB, 0x34 gives 0x12AB34. Three zero bytes switch the
                // instructor remote off, since press() takes 0 as none.
                instructor = at(report, 4) << 16 | at(report, 5) << 8 | at(report, 6);
                acknowledge(23);
                break;
            default:
                break;
            }
            break;
        case 24:
            // The receiver restarts: its handles die and it is found anew.
            clearVotes();
            // The write that carried the reset still returns true, as the handle was checked
            // before. The receiver stays plugged in, so it can be opened again at once, and no
            // acknowledgement is sent.
            ++epoch;
            break;
        default:
            break;
        }
    }
};

namespace {

// One open handle. It shares Core, so it can outlive the receiver object, and it remembers the
// epoch it was opened in: after a reset or an unplug the numbers differ and it stays dead, even
// when the receiver is back.
class SimulatedDevice final : public platform::HidDevice {
public:
    SimulatedDevice(std::shared_ptr<SimulatedReceiver::Core> core, int epoch) : core_(std::move(core)), epoch_(epoch) {}

    bool write(const QByteArray& report) override
    {
        if (!alive())
            return false;
        // A write failed here never reaches handle(), so it is missing from the command log and
        // uses up none of the silence.
        if (core_->failWrites > 0) {
            --core_->failWrites;
            return false;
        }
        core_->handle(report);
        return true;
    }

    std::optional<QByteArray> read() override
    {
        if (!alive())
            return std::nullopt;
        return core_->ring->take();
    }

    bool isPresent() override { return alive(); }
    quint64 droppedReports() const override { return core_->dropped(); }
    void close() override { closed_ = true; }

private:
    bool alive()
    {
        core_->tick();
        return !closed_ && core_->isPlugged && epoch_ == core_->epoch;
    }

    std::shared_ptr<SimulatedReceiver::Core> core_;
    int epoch_;
    bool closed_ = false;
};

// Some other HID device: takes writes, never reports.
class OtherDevice final : public platform::HidDevice {
public:
    bool write(const QByteArray&) override { return !closed_; }
    std::optional<QByteArray> read() override { return std::nullopt; }
    bool isPresent() override { return !closed_; }
    void close() override { closed_ = true; }

private:
    bool closed_ = false;
};

} // namespace

int SimCommand::code() const
{
    return report.size() > 2 ? static_cast<quint8>(report[2]) : -1;
}

int SimCommand::subCode() const
{
    return code() == 23 && report.size() > 3 ? static_cast<quint8>(report[3]) : -1;
}

QString SimCommand::name() const
{
    const int sub = subCode();
    return sub >= 0 ? QStringLiteral("%1/%2").arg(code()).arg(sub) : QString::number(code());
}

SimulatedReceiver::SimulatedReceiver(const platform::Clock& clock) : core_(std::make_shared<Core>(clock)) {}

SimulatedReceiver::~SimulatedReceiver() = default;

platform::HidDeviceInfo SimulatedReceiver::info() const
{
    return {kReceiverPath, polling::kReceiverVendorId, polling::kReceiverProductId, core_->inputLength, core_->outputLength};
}

QList<platform::HidDeviceInfo> SimulatedReceiver::enumerate()
{
    core_->tick();
    QList<platform::HidDeviceInfo> list;
    for (const ForeignDevice& d : core_->before)
        list.append(d.info);
    if (core_->isPlugged)
        list.append(info());
    for (const ForeignDevice& d : core_->after)
        list.append(d.info);
    return list;
}

platform::HidOpenResult SimulatedReceiver::open(const platform::HidDeviceInfo& device)
{
    core_->tick();
    core_->openAttempts.append(device.path);
    if (device.path == kReceiverPath && core_->isPlugged) {
        ++core_->opens;
        // Several handles of one epoch can live side by side. They share the ring, so a report
        // read by one is gone for the others.
        return {std::make_unique<SimulatedDevice>(core_, core_->epoch), {}};
    }
    for (const QList<ForeignDevice>* list : {&core_->before, &core_->after}) {
        for (const ForeignDevice& d : *list) {
            if (d.info.path == device.path && d.openable)
                return {std::make_unique<OtherDevice>(), {}};
        }
    }
    return {nullptr, QStringLiteral("Permission denied: ") + QString::fromUtf8(device.path)};
}

void SimulatedReceiver::setReportLengths(int input, int output)
{
    core_->inputLength = input;
    core_->outputLength = output;
}

void SimulatedReceiver::setRingCapacity(int reports)
{
    core_->resizeRing(reports);
}

void SimulatedReceiver::addForeignDevice(const platform::HidDeviceInfo& device, bool beforeReceiver, bool openable)
{
    (beforeReceiver ? core_->before : core_->after).append({device, openable});
}

bool SimulatedReceiver::press(qint32 remoteId, char key)
{
    core_->tick();
    if (!core_->isPlugged)
        return false;
    // A receiver that is not voting takes no press, save the instructor remote's: its keys
    // start the next poll.
    const quint32 id = static_cast<quint32>(remoteId) & 0xFFFFFF;
    // Without the test for 0, a remote with ID 0 would count as the instructor while none is set.
    const bool instructor = core_->instructor != 0 && id == static_cast<quint32>(core_->instructor);
    if (!core_->voting && !instructor)
        return false;
    holdOverPress(remoteId, key);
    return true;
}

void SimulatedReceiver::holdOverPress(qint32 remoteId, char key)
{
    core_->tick();
    if (!core_->isPlugged)
        return;
    const quint32 id = static_cast<quint32>(remoteId) & 0xFFFFFF;
    // The report carries lower-case letters, so 'B' is kept as 'b'; lower case and other
    // characters pass unchanged.
    const quint8 byte = (key >= 'A' && key <= 'Z') ? static_cast<quint8>(key - 'A' + 'a') : static_cast<quint8>(key);
    ++core_->presses;
    auto& buffers = core_->buffers;
    // A served buffer is closed even when it has room, as it may be asked for again and must come
    // out the same. With buffer 255 last and full, the press opens buffer 0.
    if (buffers.empty() || buffers.back().served || buffers.back().votes.size() >= polling::kVotesPerBuffer) {
        const int number = buffers.empty() ? core_->nextNumber : (buffers.back().number + 1) & 0xFF;
        buffers.push_back({number, {}, false});
        core_->nextNumber = (number + 1) & 0xFF;
    }
    buffers.back().votes.append({byte, id});
}

void SimulatedReceiver::inject(const QByteArray& report)
{
    core_->enqueue(report);
}

void SimulatedReceiver::dropAcknowledgements(int count)
{
    // Replaces what is left of an earlier count rather than adding to it.
    core_->dropAcks = count;
}

void SimulatedReceiver::delayAcknowledgements(int milliseconds)
{
    core_->ackDelay = milliseconds;
}

void SimulatedReceiver::voteReportBeforeNextAcknowledgement()
{
    core_->voteBeforeAck = true;
}

void SimulatedReceiver::wrongBufferNumberOnce()
{
    core_->wrongNumberOnce = true;
}

void SimulatedReceiver::badChecksumOnce()
{
    core_->badChecksumOnce = true;
}

void SimulatedReceiver::silenceFor(int commands)
{
    core_->silence = commands;
}

void SimulatedReceiver::failWrites(int count)
{
    core_->failWrites = count;
}

void SimulatedReceiver::unplug()
{
    core_->isPlugged = false;
    core_->replugPending = false;
    ++core_->epoch;
    core_->powerLoss();
}

void SimulatedReceiver::replug()
{
    core_->isPlugged = true;
    core_->replugPending = false;
}

void SimulatedReceiver::replugAfter(int milliseconds)
{
    if (core_->isPlugged)
        unplug();
    // Set after unplug(), which clears replugPending. When the receiver is already unplugged, the
    // wait is counted from this call.
    core_->replugPending = true;
    core_->unpluggedAt = core_->now();
    core_->replugDelay = milliseconds;
}

const QList<SimCommand>& SimulatedReceiver::commands() const
{
    return core_->commands;
}

QStringList SimulatedReceiver::commandNames() const
{
    QStringList names;
    for (const SimCommand& c : core_->commands)
        names.append(c.name());
    return names;
}

void SimulatedReceiver::clearCommands()
{
    core_->commands.clear();
}

QString SimulatedReceiver::displayLine1() const
{
    return core_->line1;
}

QString SimulatedReceiver::displayLine2() const
{
    return core_->line2;
}

bool SimulatedReceiver::votingOn() const
{
    return core_->voting;
}

int SimulatedReceiver::frequencyByte() const
{
    return core_->frequency;
}

int SimulatedReceiver::roomByte() const
{
    return core_->room;
}

qint32 SimulatedReceiver::instructorRemote() const
{
    return core_->instructor;
}

bool SimulatedReceiver::plugged() const
{
    core_->tick();
    return core_->isPlugged;
}

int SimulatedReceiver::opens() const
{
    return core_->opens;
}

QList<QByteArray> SimulatedReceiver::openAttempts() const
{
    return core_->openAttempts;
}

int SimulatedReceiver::pendingReports() const
{
    // Does not run tick(), so a delayed acknowledgement that is due counts here only after another
    // call, such as plugged(), has moved it into the ring.
    return core_->ring->size();
}

int SimulatedReceiver::queuedVotes() const
{
    int n = 0;
    for (const KeptBuffer& b : core_->buffers)
        n += static_cast<int>(b.votes.size());
    return n;
}

quint64 SimulatedReceiver::droppedReports() const
{
    return core_->dropped();
}

void SimulatedReceiver::setStatistics(quint16 messages, quint16 checksumErrors, quint16 fullBufferErrors,
                                      quint16 acks, quint16 toCpu)
{
    // Stays set from here on, through a reset and a power loss as well; the simulator's own counts
    // go on but are no longer reported.
    core_->statisticsSet = true;
    const quint16 values[5] = {messages, checksumErrors, fullBufferErrors, acks, toCpu};
    std::copy(std::begin(values), std::end(values), std::begin(core_->statistics));
}

} // namespace receiversim
