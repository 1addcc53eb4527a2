#pragma once

#include "platform/Hid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace receiversim {

// One command as the simulated receiver heard it.
struct SimCommand {
    quint32 atMs = 0;  // the clock's tick count when it was written
    QByteArray report; // as written, report ID at position 0
    bool ignored = false; // heard during a silence and left unanswered

    [[nodiscard]] int code() const;    // report position 2, -1 when too short
    [[nodiscard]] int subCode() const; // report position 3 for code 23, else -1
    // "16", "22", "23/1", ...: code and, for 23, the sub-code.
    [[nodiscard]] QString name() const;
};

// The USB receiver emulated byte for byte behind the HID seam, for tests. It answers commands
// as the receiver does: acknowledgements (report 1, code), vote buffers (2, 24, more flag, 0,
// buffer number, next number, count, fourteen 4-byte entries of key letter and 24-bit ID,
// check byte of the entry bytes), display lines, the statistics report (2, 24, 22 and five
// 16-bit counters), reset. Votes are kept in numbered buffers of up to 14 until the program
// asks for a later number, so a buffer asked for again is served again unchanged.
// Faults come on demand. It is also the enumerator: it lists itself (while plugged in) among
// any foreign devices a test adds.
class SimulatedReceiver final : public platform::HidEnumerator {
public:
    explicit SimulatedReceiver(const platform::Clock& clock);
    ~SimulatedReceiver() override;
    Q_DISABLE_COPY_MOVE(SimulatedReceiver)

    [[nodiscard]] QList<platform::HidDeviceInfo> enumerate() override;
    [[nodiscard]] platform::HidOpenResult open(const platform::HidDeviceInfo& device) override;

    // --- Set-up ---
    [[nodiscard]] platform::HidDeviceInfo info() const;
    void setReportLengths(int input, int output);
    // At least 1; reports already waiting beyond the new capacity are dropped and counted.
    void setRingCapacity(int reports);
    // Further interfaces in the listing, before or after the receiver. Opening one fails
    // unless openable is set; an opened one takes writes and never has a report.
    void addForeignDevice(const platform::HidDeviceInfo& device, bool beforeReceiver, bool openable = false);

    // --- Remotes ---
    // A key press of a remote: 'A' to 'F' (either case) as the receiver reports them; any
    // other character is reported as its own byte, for out-of-range entries. Taken only while
    // voting is on (after the start command, until the stop, a reset or a power loss), or
    // from the instructor remote, whose keys start a poll; false when it was not taken.
    bool press(qint32 remoteId, char key);
    // A press the receiver took before it was told to stop and still holds: handed over at the
    // program's next request, whether voting is on now or not.
    void holdOverPress(qint32 remoteId, char key);
    // Puts any report into the ring as it stands (short, corrupt, unexpected).
    void inject(const QByteArray& report);

    // --- Faults ---
    void dropAcknowledgements(int count);        // the next count acknowledgements never come
    void delayAcknowledgements(int milliseconds); // acknowledgements come this late (0: at once)
    void voteReportBeforeNextAcknowledgement();  // the current vote buffer is sent ahead of the next ack
    void wrongBufferNumberOnce();                // the next vote report carries its number + 1
    void badChecksumOnce();                      // the next vote report has a wrong check byte
    void silenceFor(int commands);               // the next commands are neither acted on nor answered
    void failWrites(int count);                  // the next writes fail while the device stays
    void unplug();                               // gone: handles die, the receiver forgets everything
    void replug();
    void replugAfter(int milliseconds);          // back once the clock has moved on this far

    // --- What it saw and holds ---
    [[nodiscard]] const QList<SimCommand>& commands() const;
    [[nodiscard]] QStringList commandNames() const;
    void clearCommands();
    [[nodiscard]] QString displayLine1() const;
    [[nodiscard]] QString displayLine2() const;
    [[nodiscard]] bool votingOn() const;
    // The frequency bytes of the last set-frequency command, -1 each while none was set.
    [[nodiscard]] int frequencyByte() const;
    [[nodiscard]] int roomByte() const;
    [[nodiscard]] qint32 instructorRemote() const; // 0 while none was set
    [[nodiscard]] bool plugged() const;
    [[nodiscard]] int opens() const;
    [[nodiscard]] QList<QByteArray> openAttempts() const;
    [[nodiscard]] int pendingReports() const; // in the ring now
    [[nodiscard]] int queuedVotes() const;    // kept in buffers, served or not
    [[nodiscard]] quint64 droppedReports() const;
    // Statistics counters the next statistics report carries; by default they count the
    // key presses heard, the acknowledgements sent and the vote entries sent.
    void setStatistics(quint16 messages, quint16 checksumErrors, quint16 fullBufferErrors, quint16 acks,
                       quint16 toCpu);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace receiversim
