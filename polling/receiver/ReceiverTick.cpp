// The receiver tick: every 80 ms the vote reports the receiver has ready are read, checked
// and dispatched, and the start, stop and exit requests of other windows are carried out.
#include "polling/receiver/CommandBarPoll.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "polling/courses/CoursesViews.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/model/PollState.h"

namespace polling {

using foundation::Logs;

namespace {

void appendNumber(QString& out, int value)
{
    out += foundation::FileNumber(value);
}

// Positions 1..7 of a report, then one line per entry slot, each byte followed by ",".
void appendReport(QString& out, const BaseReportBuffer& report)
{
    for (int p = 1; p <= 7; ++p) {
        appendNumber(out, report[static_cast<std::size_t>(p)]);
        out += u',';
    }
    out += QStringLiteral(" \r\n");
    for (int i = 1; i <= kVotesPerBuffer; ++i) {
        for (int p = 4 * i + 4; p <= 4 * i + 7; ++p) {
            appendNumber(out, report[static_cast<std::size_t>(p)]);
            out += u',';
        }
        out += QStringLiteral(" \r\n");
    }
}

} // namespace

QString WrongBufferDump(int expected, const BaseReportBuffer& last, const BaseReportBuffer& dropped)
{
    QString out = QStringLiteral("Wrong Buffer, expected ");
    appendNumber(out, expected);
    out += QStringLiteral(" Got ");
    appendNumber(out, dropped[5]);
    out += QStringLiteral("\r\n");
    appendReport(out, last);
    out += QStringLiteral("Failed...New Buffer\r\n");
    appendReport(out, dropped);
    return out;
}

void CommandBarPoll::tmrCheckUSB_Timer()
{
    // Off for the whole tick: the tick never starts inside itself, and a modal window that a
    // vote opens holds vote reading until it closes.
    tmrCheckUSB_.setEnabled(false);
    ReadVotePackets();
    ServiceBase();
    s_.link.RequestVoteBuffer();
    tmrCheckUSB_.setEnabled(true);
}

void CommandBarPoll::ReadVotePackets()
{
    PollState& receiver = s_.link.state();
    s_.model.RevoteCount = 0;
    ++SilentTickCount;
    int reads = 0;
    int entries = 0;
    bool more = true;
    bool done = false;

    while ((!done || more) && reads < kMaxReads) {
        ++reads;
        BaseReportBuffer report{};
        if (s_.link.ReadBaseReport(report) <= 0)
            continue;
        const std::optional<VoteBuffer> buffer = DecodeVoteBuffer(report);
        if (!buffer)
            continue;
        SilentTickCount = 0;
        // A bad check byte is only logged; the report is used all the same.
        if (!buffer->checksumMatches())
            s_.logs.DebugAbove(Logs::kChecksums, QStringLiteral("Failed Checksum!"));
        more = buffer->more;

        if (buffer->bufferNumber != receiver.expectedBufferSeq) {
            // Dropped; the request at the tick's end asks for the expected buffer again.
            if (s_.link.usbLog().isOpen())
                s_.link.usbLog().Write(WrongBufferDump(receiver.expectedBufferSeq, LastBaseReport, report));
            continue;
        }

        receiver.expectedBufferSeq = buffer->nextBufferNumber;
        // An invalid entry is logged and skipped; the entries after it still count.
        for (VoteEntry entry : buffer->entries) {
            ++entries;
            if (options_.debugMode && entry.id == kTestRemote) {
                // One test remote stands for a whole class: each of its votes comes from a new ID.
                TestRemoteCycle = TestRemoteCycle >= kTestRemoteCycleLength ? 1 : TestRemoteCycle + 1;
                entry.id = 100000 + kTestRemote + TestRemoteCycle;
            }
            if (entry.isValid())
                dispatchVote(entry.code, entry.id);
            else
                s_.logs.DebugAbove(Logs::kReceiverDetails, QStringLiteral("Invalid vote. Vote = ")
                                                               + QString::number(entry.code) + QStringLiteral(" ID= ")
                                                               + QString::number(entry.id));
        }
        std::copy(report.begin() + 1, report.begin() + 65, LastBaseReport.begin() + 1);
        done = !more;
    }

    if (more) {
        s_.logs.DebugAbove(Logs::kReceiverDetails,
                           QStringLiteral("Did not get packet ") + QString::number(receiver.expectedBufferSeq));
        s_.link.DrainBaseReports();
    } else {
        UpdateClock();
    }

    if (entries > 0)
        s_.tickStatistics.Record(TimeOfDay(), entries, entries - s_.model.RevoteCount);
}

void CommandBarPoll::dispatchVote(int code, qint32 id)
{
    ++s_.link.state().receivedVoteCount;
    const QString text = foundation::FormatRemoteId(id);

    // The sixth key types the remote's ID into the open remote-ID dialog.
    if (code == 6 && s_.remoteIdDialog.isVisible() && s_.remoteIdDialog.remoteIdText().trimmed().isEmpty())
        s_.remoteIdDialog.setRemoteIdText(text);

    const bool waiting = s_.bar.phase == PollPhase::Waiting;
    if (foundation::SameName(text, s_.bar.instructorId)) {
        if (!waiting)
            HandleInstructorRemote(static_cast<qint16>(code));
    } else if (s_.bar.registering) {
        s_.rollCall.RegisterStudent(static_cast<qint16>(code), id);
    } else if (!waiting) {
        s_.recorder.ProcessVote(static_cast<qint16>(code), id, text);
    }
}

void CommandBarPoll::ServiceBase()
{
    PollState& receiver = s_.link.state();
    // The count is not zeroed: every further silent tick resets the receiver again.
    if (SilentTickCount > kSilentTicksBeforeReset)
        s_.link.ResetBase();

    if (receiver.baseStopRequested) {
        receiver.baseStopRequested = false;
        wait(100);
        StopBaseVoting();
        wait(100);
        s_.bar.polling = false;
        return;
    }
    if (receiver.baseStartRequested) {
        receiver.baseStartRequested = false;
        s_.link.StartBaseVoting();
        s_.bar.polling = true;
    }
    if (receiver.baseExitRequested) {
        wait(100);
        StopBaseVoting();
        wait(100);
        s_.link.ShowLcdLine1(QStringLiteral("Zantavox System"));
        wait(100);
        s_.link.ShowLcdLine2(QStringLiteral("    USB Base   "));
        // The closing writes go to a .raw copy beside the session log.
        s_.files.sessionLogName = RawSessionLogName(s_.files.sessionLogName);
        s_.records.WriteSessionLog();
        s_.records.TerminateProgram();
    }
}

} // namespace polling
