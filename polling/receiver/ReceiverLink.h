#pragma once

#include "polling/receiver/BaseProtocol.h"
#include "polling/receiver/UsbDataLog.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace foundation {
class Logs;
}

namespace platform {
class Clock;
class HidDevice;
class HidEnumerator;
class MessageBoxes;
} // namespace platform

namespace polling {

struct PollState;

// How the last acknowledgement wait ended.
enum class Confirmation { None, Acknowledged, OtherReport, TimedOut, Missed };

// The polling program's only path to the receiver (the base): finds and opens it through the
// HID seam, writes command reports, reads input reports without blocking, waits for the
// acknowledgement of a command, waits with a message box while the receiver is unplugged and
// sets it up again once it is back, keeps usbdat.log, and sends the receiver's commands.
// Everything runs on the user-interface thread; the waits let other events run.
class ReceiverLink {
public:
    // What the link asks of the windows around it.
    struct Hooks {
        // The INSTRUCTORREMOTE course setting as it stands now.
        std::function<QString()> instructorRemote;
        // The command bar's PerformExit with both of its flags False: the exit without a question.
        std::function<void()> performExit;
        // The bar's clock label shows "Go" on green once voting has started.
        std::function<void()> showGo;
    };

    static constexpr int kConfirmTimeoutMs = 1000; // tmrCommandConfirmed
    static constexpr int kReconnectPauseMs = 2000;

    ReceiverLink(platform::Clock& clock, platform::MessageBoxes& boxes, foundation::Logs& logs,
                 PollState& state, platform::HidEnumerator& hid);
    ~ReceiverLink();
    Q_DISABLE_COPY_MOVE(ReceiverLink)

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // --- The HID link ---

    // Looks for the receiver and opens it; the first matching interface in the system's
    // order that can be opened wins. Does not change foundBase.
    bool findBase();
    // Writes one command report; no acknowledgement is awaited.
    void sendToBase(BaseReportBuffer& buffer);
    // Writes one command report, then waits for its acknowledgement (at most ten read passes
    // or until tmrCommandConfirmed expires). A missed acknowledgement is only logged.
    void sendToBaseConfirmed(BaseReportBuffer& buffer);
    // Reads one input report when one is waiting: the report's length minus 1, else 0.
    [[nodiscard]] int readBaseReport(BaseReportBuffer& buffer);
    // Closes the receiver for good: the program is ending. Waits for a reconnect give up and
    // every later operation does nothing.
    void closeBase();

    // The expiry of tmrCommandConfirmed: ends an acknowledgement wait as if acknowledged.
    void onConfirmWaitElapsed();
    [[nodiscard]] bool confirmWaitRunning() const { return confirmWaitRunning_; }
    [[nodiscard]] Confirmation lastConfirmation() const { return lastConfirmation_; }

    // --- The receiver's commands ---

    void showLcdLine1(const QString& text);
    void showLcdLine2(const QString& text);
    // Display line 2 with the percentages of answers A to E among the voters.
    void showLcdPercentages(const std::array<int, 5>& counts, int voters);
    void requestVoteBuffer();
    void clearBaseBuffer();
    void drainBaseReports();
    void requestQuestionStatistics();
    void setBaseFrequency();
    void setInstructorRemote();
    void startBaseVoting();
    void resetBase();

    // --- State ---

    // The poll state the link was given: the receiver's part of it is the link's to keep.
    [[nodiscard]] PollState& state() { return state_; }
    [[nodiscard]] const PollState& state() const { return state_; }
    [[nodiscard]] UsbDataLog& usbLog() { return usbLog_; }
    [[nodiscard]] bool isOpen() const { return device_ != nullptr; }
    // Why the last matching device could not be opened (empty when it could).
    [[nodiscard]] const QString& lastOpenError() const { return lastOpenError_; }

private:
    enum class Caller { Confirmed, Plain, Read };

    // The presence check at the head of the send and read operations; false when the
    // caller must return without I/O.
    bool ensurePresent(Caller caller);
    bool present() const;
    void resendAfterReconnect();
    // Shifts, writes and logs; true when the write went out whole.
    bool writeReport(BaseReportBuffer& buffer);
    void awaitAcknowledgement(quint8 code);
    // Lets events run and fires the acknowledgement timer once its time has come.
    void pumpEvents();
    void wait(double ms);

    platform::Clock& clock_;
    platform::MessageBoxes& boxes_;
    foundation::Logs& logs_;
    PollState& state_;
    platform::HidEnumerator& hid_;
    Hooks hooks_;

    std::unique_ptr<platform::HidDevice> device_;
    int inputLength_ = 0;
    int outputLength_ = 0;
    QString lastOpenError_;
    bool closed_ = false;

    bool disconnectPrompted_ = false;
    bool confirmWaitRunning_ = false;
    quint32 confirmWaitStart_ = 0;
    Confirmation lastConfirmation_ = Confirmation::None;

    UsbDataLog usbLog_;
};

// The texts of the three boxes that wait for an unplugged receiver.
namespace ReceiverBoxes {
[[nodiscard]] QString notFoundText();     // box A, also at start-up
[[nodiscard]] QString notFoundTitle();
[[nodiscard]] QString checkUsbText();     // box B
[[nodiscard]] QString checkUsbTitle();
[[nodiscard]] QString disconnectedText(); // box C
[[nodiscard]] QString disconnectedTitle();
} // namespace ReceiverBoxes

} // namespace polling
