/*
 * Finds the USB receiver, exchanges fixed-length reports with it and builds the program's commands
 * on that. A send or read first passes ensurePresent, which may hold the caller in a box-and-retry
 * loop until the receiver is back or closeBase is called. A confirmed send then reads until a
 * report, a time limit or a pass limit ends its wait. Waits and reads let other events run, so a
 * handler can change closed_, device_ or the shared PollState in the middle of a method; that is
 * why such values are tested again after a pause.
 */
#include "polling/receiver/ReceiverLink.h"

#include "foundation/Logs.h"
#include "foundation/RemoteId.h"
#include "platform/Clock.h"
#include "platform/Hid.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/model/TimeOfDay.h"

#include <algorithm>

namespace polling {

using foundation::Logs;

namespace ReceiverBoxes {

QString notFoundText()
{
    return QStringLiteral("An Zantavox receiver (base) must be connected to your computer through a USB port "
                          "before continuing. \r\nSee the Getting Started Guide or User Guide for further "
                          "instructions.");
}

QString notFoundTitle()
{
    return QStringLiteral("No Zantavox receiver (base) found");
}

QString checkUsbText()
{
    return QStringLiteral("Could not find Zantavox please check USB connection");
}

QString checkUsbTitle()
{
    return QStringLiteral("Zantavox");
}

// The wording promises that Cancel goes on and OK exits. ensurePresent acts on exactly these
// answers, so text and handling must change together.
QString disconnectedText()
{
    return QStringLiteral("Your Zantavox receiver has been disconnected from your computer USB port. \r\n\r\n"
                          "To continue using Zantavox, reconnect your base and click Cancel. Click OK to exit "
                          "Zantavox.");
}

QString disconnectedTitle()
{
    return QStringLiteral("Zantavox receiver (base) not found");
}

} // namespace ReceiverBoxes

// Opens nothing: device_ stays null until findBase succeeds, either called directly or through the
// presence check of a send or read.
ReceiverLink::ReceiverLink(platform::Clock& clock, platform::MessageBoxes& boxes, foundation::Logs& logs,
                           PollState& state, platform::HidEnumerator& hid)
    : clock_(clock), boxes_(boxes), logs_(logs), state_(state), hid_(hid)
{
}

ReceiverLink::~ReceiverLink()
{
    if (device_)
        device_->close();
}

bool ReceiverLink::findBase()
{
    // After closeBase no receiver may be opened again, even by a reconnect loop still on the
    // stack.
    if (closed_)
        return false;
    // Asked by ID, so the backend describes only the receivers and not every keyboard and mouse;
    // the check below stays for a backend that lists more than it was asked for.
    const QList<platform::HidDeviceInfo> devices = hid_.enumerateMatching(kReceiverVendorId, kReceiverProductId);
    for (const platform::HidDeviceInfo& info : devices) {
        if (info.vendorId != kReceiverVendorId || info.productId != kReceiverProductId)
            continue;
        // A report that does not fit the report buffer could not be read or built whole.
        if (info.inputReportLength < 1 || info.inputReportLength > kMaxInputReportLength
            || info.outputReportLength < 1 || info.outputReportLength > kMaxOutputReportLength)
            continue;
        platform::HidOpenResult opened = hid_.open(info);
        if (!opened.device) {
            // The loop goes on to the next matching interface, so a later success clears this
            // text. When no interface opens, the last failure's text stays and so does the old
            // device_.
            lastOpenError_ = opened.error;
            continue;
        }
        lastOpenError_.clear();
        // The new handle replaces the old one; nothing uses the old one afterwards.
        std::unique_ptr<platform::HidDevice> old = std::move(device_);
        device_ = std::move(opened.device);
        if (old)
            old->close();
        // Kept for the open handle: writeReport sends outputLength_ bytes, and readBaseReport
        // accepts a report only when its size equals inputLength_.
        inputLength_ = info.inputReportLength;
        outputLength_ = info.outputReportLength;
        return true;
    }
    return false;
}

bool ReceiverLink::present() const
{
    return device_ && device_->isPresent();
}

// Sends look for a receiver whenever foundBase is not 1, reads at this point only when it is -1.
// Callers may be held here for long, and must do no I/O when the result is false.
bool ReceiverLink::ensurePresent(Caller caller)
{
    if (closed_)
        return false;
    if (caller == Caller::Read) {
        if (state_.foundBase == -1 && findBase())
            state_.foundBase = 1;
        disconnectPrompted_ = false;
    } else if (state_.foundBase != 1 && findBase()) {
        state_.foundBase = 1;
    }

    // The sends wait for a receiver that was open and has gone; the read waits for one that
    // was never open. A read from a receiver that has gone simply finds nothing.
    const bool waitForReceiver =
        caller == Caller::Read ? state_.foundBase != 1 && !present() : state_.foundBase == 1 && !present();
    if (waitForReceiver) {
        // Each round tries to open the receiver, shows the caller's box, pauses 2000 ms and tries
        // again. closeBase, called from an event handler during a box or pause, ends the loop.
        while (!closed_) {
            if (findBase())
                break;
            switch (caller) {
            case Caller::Confirmed:
                boxes_.inform(ReceiverBoxes::notFoundText(), ReceiverBoxes::notFoundTitle(),
                              platform::MsgIcon::Information);
                break;
            case Caller::Plain:
                boxes_.inform(ReceiverBoxes::checkUsbText(), ReceiverBoxes::checkUsbTitle());
                break;
            case Caller::Read:
                // After Cancel the flag stays false, so the box returns in the next round if the
                // receiver is still away. After OK the rounds go on without a box while the exit
                // takes its course.
                if (!disconnectPrompted_) {
                    const platform::MsgAnswer answer = boxes_.show(
                        {ReceiverBoxes::disconnectedText(), ReceiverBoxes::disconnectedTitle(),
                         platform::MsgButtons::OkCancel, platform::MsgIcon::Critical});
                    if (answer == platform::MsgAnswer::Ok) {
                        disconnectPrompted_ = true;
                        if (hooks_.performExit)
                            hooks_.performExit();
                    }
                }
                break;
            }
            wait(kReconnectPauseMs);
            if (closed_ || !findBase())
                continue;
            // A receiver that comes back during a poll has to be started again; the request is
            // left in the shared state.
            if (state_.polling)
                state_.baseStartRequested = true;
            // Set before the resend, whose own sends pass through ensurePresent and would
            // otherwise search for the receiver once more.
            state_.foundBase = 1;
            if (caller != Caller::Plain)
                resendAfterReconnect();
            // A read gives up for this call and returns 0. A send goes round again, where findBase
            // opens the receiver anew and the break lets the waiting command go out.
            if (caller == Caller::Read)
                return false;
        }
    }
    // A send that found no receiver while foundBase was not 1 ends here with false: its command is
    // dropped without a box.
    return !closed_ && state_.foundBase == 1;
}

void ReceiverLink::resendAfterReconnect()
{
    // A receiver that lost power has forgotten its frequency and instructor remote.
    setBaseFrequency();
    // Must follow setBaseFrequency, which ends by sending a stop-voting command; the other way
    // round, that stop would cancel the start.
    startBaseVoting();
    setInstructorRemote();
}

// The shift changes the caller's buffer in place: a command code set at position 1 stands at
// position 2 afterwards. A buffer that is sent again needs its leading positions filled anew.
// Without an open device the write counts as failed and is logged as result 0.
bool ReceiverLink::writeReport(BaseReportBuffer& buffer)
{
    shiftInReportId(buffer, outputLength_);
    const bool ok = device_ && device_->write(reportBytes(buffer, outputLength_));
    const int result = ok ? 1 : 0;
    if (usbLog_.above(UsbDataLog::kReports))
        usbLog_.write(usbWroteLine(result, timeOfDaySeconds(clock_), buffer));
    if (!ok)
        logs_.debugAbove(Logs::kErrors, QStringLiteral("Error sending message to base: ") + QString::number(result));
    return ok;
}

void ReceiverLink::sendToBase(BaseReportBuffer& buffer)
{
    if (!ensurePresent(Caller::Plain))
        return;
    (void)writeReport(buffer);
}

void ReceiverLink::sendToBaseConfirmed(BaseReportBuffer& buffer)
{
    if (!ensurePresent(Caller::Confirmed))
        return;
    // A failed write is only logged; the wait runs all the same.
    (void)writeReport(buffer);
    // The write has shifted the buffer, so the command code the caller put at position 1 is now
    // read from position 2.
    awaitAcknowledgement(buffer[2]);
}

// Returns with commandConfirmed true however the wait ended, so that flag does not prove an
// acknowledgement; lastConfirmation_ tells the cases apart.
void ReceiverLink::awaitAcknowledgement(quint8 code)
{
    lastConfirmation_ = Confirmation::None;
    state_.commandConfirmed = false;
    confirmWaitRunning_ = true;
    // Taken before the 50 ms pause, which therefore counts towards the 1000 ms limit.
    confirmWaitStart_ = clock_.tickCount();
    wait(50);

    BaseReportBuffer input{};
    int passes = 0;
    // A pass reads up to three times, stopping at the first result above 0, so ten empty passes
    // make 30 reads. The time limit can end the loop earlier, since pumpEvents then sets
    // commandConfirmed.
    while (!state_.commandConfirmed && passes < 10) {
        pumpEvents();
        int got = readBaseReport(input);
        for (int retries = 0; got <= 0 && retries < 2; ++retries) {
            got = readBaseReport(input);
            pumpEvents();
        }
        ++passes;
        // The result is the report's length minus 1, so a report of at least 3 bytes is needed to
        // end the wait.
        if (got > 1) {
            // Whatever came ends the wait; a report that is not the acknowledgement is lost
            // here, and a vote buffer among them is asked for again by its number.
            lastConfirmation_ =
                isAcknowledgementOf(input, code) ? Confirmation::Acknowledged : Confirmation::OtherReport;
            state_.commandConfirmed = true;
            confirmWaitRunning_ = false;
        }
    }
    if (!state_.commandConfirmed) {
        logs_.debugAbove(Logs::kReceiverDetails, QStringLiteral("Missed Confirm for command ") + QString::number(code));
        lastConfirmation_ = Confirmation::Missed;
        state_.commandConfirmed = true;
        confirmWaitRunning_ = false;
    } else if (lastConfirmation_ == Confirmation::None) {
        // The flag was set but no report was classified, which is the trace onConfirmWaitElapsed
        // leaves.
        lastConfirmation_ = Confirmation::TimedOut;
    }
}

void ReceiverLink::onConfirmWaitElapsed()
{
    state_.commandConfirmed = true;
    confirmWaitRunning_ = false;
}

// When the presence check fails, the buffer is left as it was; after an empty read or one of the
// wrong length, its first 9 bytes are zeroed. Both return 0.
int ReceiverLink::readBaseReport(BaseReportBuffer& buffer)
{
    if (!ensurePresent(Caller::Read))
        return 0;
    const bool timings = usbLog_.above(UsbDataLog::kTimings);
    if (timings)
        usbLog_.write(usbReadingItem(timeOfDaySeconds(clock_)));

    const std::optional<QByteArray> report = device_ ? device_->read() : std::nullopt;
    const int readResult = report ? 1 : 0;
    const int bytesRead = report ? static_cast<int>(report->size()) : 0;
    if (report) {
        // Copies no more than the buffer holds, whatever size the device delivers.
        const int n = std::min(bytesRead, static_cast<int>(buffer.size()));
        std::copy_n(reinterpret_cast<const quint8*>(report->constData()), n, buffer.begin());
    }

    if (timings) {
        usbLog_.write(usbReadingItem(timeOfDaySeconds(clock_)));
        usbLog_.write(usbReadUsbLine(timeOfDaySeconds(clock_), readResult, bytesRead));
    }
    pumpEvents();
    if (timings)
        usbLog_.write(usbReadUsbLine(timeOfDaySeconds(clock_), readResult, bytesRead));

    // Only a report of the full expected length counts. With inputLength_ 9, a 9-byte report gives
    // 8, while a 5-byte one is wiped and gives 0.
    if (report && bytesRead == inputLength_) {
        if (usbLog_.above(UsbDataLog::kReports))
            usbLog_.write(usbReadLine(readResult, timeOfDaySeconds(clock_), buffer));
        return bytesRead - 1;
    }
    std::fill_n(buffer.begin(), 9, quint8(0));
    return 0;
}

void ReceiverLink::closeBase()
{
    // Set first, so that loops in ensurePresent and later calls of findBase see the end before the
    // device goes away.
    closed_ = true;
    if (device_)
        device_->close();
    device_.reset();
    confirmWaitRunning_ = false;
}

void ReceiverLink::pumpEvents()
{
    clock_.processEvents();
    // No real timer runs behind the limit: it is checked here and in wait(). A wait begun at tick
    // 5000 expires at the first check from tick 6000 on.
    if (confirmWaitRunning_ && clock_.tickCount() - confirmWaitStart_ >= quint32(kConfirmTimeoutMs))
        onConfirmWaitElapsed();
}

// The limit is checked after the pause, so a pause longer than the time left ends the
// acknowledgement wait late.
void ReceiverLink::wait(double ms)
{
    foundation::waitMilliseconds(clock_, ms);
    if (confirmWaitRunning_ && clock_.tickCount() - confirmWaitStart_ >= quint32(kConfirmTimeoutMs))
        onConfirmWaitElapsed();
}

// --- The receiver's commands ---


void ReceiverLink::showLcdLine1(const QString& text)
{
    BaseReportBuffer buffer = displayLineCommand(BaseCommandCode::DisplayLine1, text);
    sendToBase(buffer);
    wait(30);
}

void ReceiverLink::showLcdLine2(const QString& text)
{
    BaseReportBuffer buffer = displayLineCommand(BaseCommandCode::DisplayLine2, text);
    sendToBase(buffer);
    wait(30);
}

void ReceiverLink::showLcdPercentages(const std::array<int, 5>& counts, int voters)
{
    showLcdLine2(percentageLine(counts, voters));
}

// Drops what it reads, votes included. A report of the wrong length also reads as 0 and ends the
// drain.
void ReceiverLink::drainBaseReports()
{
    BaseReportBuffer buffer{};
    while (readBaseReport(buffer) > 0) {
    }
}

void ReceiverLink::requestVoteBuffer()
{
    drainBaseReports();
    BaseReportBuffer buffer = voteBufferRequestCommand(state_.expectedBufferSeq);
    // Sent without a confirmation wait, because that wait would take the requested vote buffer as
    // its closing report and lose it.
    sendToBase(buffer);
}

void ReceiverLink::clearBaseBuffer()
{
    drainBaseReports();
    BaseReportBuffer buffer = bufferSubCommand(BaseBufferCommand::Clear);
    sendToBaseConfirmed(buffer);
    // Numbering starts over with the cleared buffer, so the next vote request asks for number 0.
    state_.expectedBufferSeq = 0;
}

void ReceiverLink::setBaseFrequency()
{
    wait(50);
    BaseReportBuffer frequency = frequencyCommand(state_.baseFrequency, state_.baseRoom);
    sendToBaseConfirmed(frequency);
    wait(50);
    setInstructorRemote();
    wait(50);
    BaseReportBuffer stop = stopVotingCommand();
    sendToBaseConfirmed(stop);
    state_.expectedBufferSeq = 0;
    // The warning applies when either value differs from 0: frequency 0 with room 3 sets it, 0
    // with 0 clears it.
    state_.warnBaseCode = state_.baseFrequency != 0 || state_.baseRoom != 0;
}

// An ID that does not parse or is not above 0 sends nothing, yet the 100 ms pause still runs. The
// whole setting is parsed, but the bytes come from it without its last two characters: of eight,
// the first six.
void ReceiverLink::setInstructorRemote()
{
    const QString setting = hooks_.instructorRemote ? hooks_.instructorRemote() : QString();
    const std::optional<qint32> id = foundation::parseRemoteId(setting);
    if (id && *id > 0) {
        foundation::RemoteIdBytes bytes{0, 0, 0};
        foundation::remoteIdToBytes(setting.left(setting.size() - 2), bytes, &logs_);
        BaseReportBuffer buffer = instructorRemoteCommand(bytes[0], bytes[1], bytes[2]);
        sendToBaseConfirmed(buffer);
    }
    wait(100);
}

void ReceiverLink::startBaseVoting()
{
    wait(50);
    // One buffer for both commands: the start command keeps the 5 that the shifted prepare
    // command left at buffer position 3, and the receiver has always been sent it that way.
    BaseReportBuffer buffer{};
    buffer[0] = 1;
    buffer[1] = BaseCommandCode::BufferCommand;
    buffer[2] = BaseBufferCommand::PrepareStart;
    sendToBaseConfirmed(buffer);
    wait(100);
    // The first send shifted the buffer, so positions 0 to 2 are written again.
    buffer[0] = 1;
    buffer[1] = BaseCommandCode::StartVoting;
    buffer[2] = 0;
    sendToBaseConfirmed(buffer);
    state_.expectedBufferSeq = 0;
    // Runs even when an acknowledgement was missed, so "Go" does not prove that the receiver
    // started.
    if (hooks_.showGo)
        hooks_.showGo();
}

void ReceiverLink::requestQuestionStatistics()
{
    BaseReportBuffer command = bufferSubCommand(BaseBufferCommand::QuestionStatistics);
    sendToBaseConfirmed(command);
    wait(100);
    // The command has gone out at this point at any diagnostic level; only reading and logging the
    // answer is skipped at level 0.
    if (logs_.diagnosticLevel() == 0)
        return;

    // Reads until the statistics report comes or 24 reads in a row found nothing; every
    // other report read here is dropped.
    std::optional<BaseStatistics> statistics;
    int counter = 0;
    while (!statistics && counter < 25) {
        ++counter;
        BaseReportBuffer report{};
        if (readBaseReport(report) > 0) {
            // Counting restarts at 1, so 24 further empty reads end the loop. If nothing comes
            // from the start, the count runs from 0 and 25 reads are made.
            counter = 1;
            statistics = decodeStatistics(report);
        }
    }
    if (statistics)
        logs_.writeDebugLog(statisticsLine(*statistics, state_.receivedVoteCount));
}

void ReceiverLink::resetBase()
{
    BaseReportBuffer buffer = resetCommand();
    sendToBase(buffer);
    // Gives the receiver 1.5 seconds before it is opened anew. If findBase fails then, the old
    // handle and foundBase stay, and the next send's presence check deals with a missing receiver.
    wait(1500);
    (void)findBase();
    if (usbLog_.above(UsbDataLog::kReports))
        usbLog_.write(usbResetLine(timeOfDaySeconds(clock_)));
    if (state_.polling)
        state_.baseStartRequested = true;
}

} // namespace polling
