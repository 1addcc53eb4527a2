// The receiver's commands, sent through the link in ReceiverLink.cpp.
#include "polling/receiver/ReceiverLink.h"

#include "foundation/Logs.h"
#include "foundation/RemoteId.h"
#include "polling/model/TimeOfDay.h"
#include "polling/model/PollState.h"

namespace polling {

void ReceiverLink::ShowLcdLine1(const QString& text)
{
    BaseReportBuffer buffer = DisplayLineCommand(BaseCommandCode::DisplayLine1, text);
    SendToBase(buffer);
    wait(30);
}

void ReceiverLink::ShowLcdLine2(const QString& text)
{
    BaseReportBuffer buffer = DisplayLineCommand(BaseCommandCode::DisplayLine2, text);
    SendToBase(buffer);
    wait(30);
}

void ReceiverLink::ShowLcdPercentages(const std::array<int, 5>& counts, int voters)
{
    ShowLcdLine2(PercentageLine(counts, voters));
}

// Reads and discards reports until a read returns zero or less; whatever a caller still needs from
// them must be taken before this call.
void ReceiverLink::DrainBaseReports()
{
    BaseReportBuffer buffer{};
    while (ReadBaseReport(buffer) > 0) {
    }
}

// Drains first so that older reports are not read as the reply, then asks from the sequence number
// the state expects next.
void ReceiverLink::RequestVoteBuffer()
{
    DrainBaseReports();
    BaseReportBuffer buffer = VoteBufferRequestCommand(state_.expectedBufferSeq);
    SendToBase(buffer);
}

void ReceiverLink::ClearBaseBuffer()
{
    DrainBaseReports();
    BaseReportBuffer buffer = BufferSubCommand(BaseBufferCommand::Clear);
    SendToBaseConfirmed(buffer);
    state_.expectedBufferSeq = 0;
}

// Sends frequency and room, then the instructor remote, then a stop, with waits between them. The
// expected sequence goes back to 0, as after a clear.
void ReceiverLink::SetBaseFrequency()
{
    wait(50);
    BaseReportBuffer frequency = FrequencyCommand(state_.baseFrequency, state_.baseRoom);
    SendToBaseConfirmed(frequency);
    wait(50);
    SetInstructorRemote();
    wait(50);
    BaseReportBuffer stop = StopVotingCommand();
    SendToBaseConfirmed(stop);
    state_.expectedBufferSeq = 0;
    // Only 0 for both leaves the warning off: frequency 0 with room 1 sets it.
    state_.warnBaseCode = state_.baseFrequency != 0 || state_.baseRoom != 0;
}

void ReceiverLink::SetInstructorRemote()
{
    const QString setting = hooks_.instructorRemote ? hooks_.instructorRemote() : QString();
    const std::optional<qint32> id = foundation::ParseRemoteId(setting);
    // A setting that does not parse, or parses to zero or less, sends no command, though the
    // closing wait still runs.
    if (id && *id > 0) {
        foundation::RemoteIdBytes bytes{0, 0, 0};
        // The last two characters of the setting are left out of the three bytes sent.
        foundation::RemoteIdToBytes(setting.left(setting.size() - 2), bytes, &logs_);
        BaseReportBuffer buffer = InstructorRemoteCommand(bytes[0], bytes[1], bytes[2]);
        SendToBaseConfirmed(buffer);
    }
    wait(100);
}

void ReceiverLink::StartBaseVoting()
{
    wait(50);
    // One buffer for both commands: the start command keeps the 5 that the shifted prepare
    // command left at buffer position 3, and the receiver has always been sent it that way.
    BaseReportBuffer buffer{};
    buffer[0] = 1;
    buffer[1] = BaseCommandCode::BufferCommand;
    buffer[2] = BaseBufferCommand::PrepareStart;
    SendToBaseConfirmed(buffer);
    wait(100);
    buffer[0] = 1;
    buffer[1] = BaseCommandCode::StartVoting;
    buffer[2] = 0;
    SendToBaseConfirmed(buffer);
    // Set before the hook runs, so whatever it triggers already sees the sequence restarted.
    state_.expectedBufferSeq = 0;
    if (hooks_.showGo)
        hooks_.showGo();
}

void ReceiverLink::RequestQuestionStatistics()
{
    BaseReportBuffer command = BufferSubCommand(BaseBufferCommand::QuestionStatistics);
    SendToBaseConfirmed(command);
    wait(100);
    // At level 0 the command has still gone out, but its report is not read here.
    if (logs_.diagnosticLevel() == 0)
        return;

    // Reads until the statistics report comes or 24 reads in a row found nothing; every
    // other report read here is dropped.
    std::optional<BaseStatistics> statistics;
    int counter = 0;
    while (!statistics && counter < 25) {
        ++counter;
        BaseReportBuffer report{};
        if (ReadBaseReport(report) > 0) {
            // Back to 1, not 0: after any report 24 empty reads bring the counter to 25 and end
            // the loop, while from the initial 0 it takes 25.
            counter = 1;
            statistics = DecodeStatistics(report);
        }
    }
    if (statistics)
        logs_.WriteDebugLog(StatisticsLine(*statistics, state_.receivedVoteCount));
}

// Sends the reset, waits much longer than the other commands do, then looks for the receiver
// again, whatever the outcome of that search.
void ReceiverLink::ResetBase()
{
    BaseReportBuffer buffer = ResetCommand();
    SendToBase(buffer);
    wait(1500);
    (void)FindBase();
    if (usbLog_.above(UsbDataLog::kReports))
        usbLog_.Write(UsbResetLine(TimeOfDaySeconds(clock_)));
    // Voting is not restarted here; during a poll only the request flag is raised.
    if (state_.polling)
        state_.baseStartRequested = true;
}

} // namespace polling
