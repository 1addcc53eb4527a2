// The receiver tick: every 80 ms the vote reports the receiver has ready are read, checked
// and dispatched, and the start, stop and exit requests of other windows are carried out.
#include "polling/receiver/ReceiverTick.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/InstructorRemote.h"
#include "polling/receiver/PollClock.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/session_records/CourseConfig.h"

#include <algorithm>

namespace polling {

using foundation::Logs;

namespace {

void appendNumber(QString& out, int value)
{
    out += foundation::fileNumber(value);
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

QString wrongBufferDump(int expected, const BaseReportBuffer& last, const BaseReportBuffer& dropped)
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

ReceiverTick::ReceiverTick(Services services, Options options, Hooks hooks)
    : s_(services),
      options_(options),
      hooks_(std::move(hooks)),
      tickTimer_(kTickIntervalMs, [this] { onTick(); }, options.liveTimers)
{
    CommandBarControls& bar = s_.views.bar;
    CourseConfig& course = s_.course;
    ReceiverLink::Hooks linkHooks;
    linkHooks.instructorRemote = [&course] { return course.settings().general.instructorRemote; };
    linkHooks.performExit = [this] {
        if (hooks_.performExit)
            hooks_.performExit();
    };
    linkHooks.showGo = [&bar] {
        bar.setClockText(QStringLiteral("Go"));
        bar.setClockBackColor(ClockColors::Green);
    };
    s_.link.setHooks(std::move(linkHooks));
    s_.recorder.setHooks({[&bar](const QString& count) { bar.setCountText(count); }});
}

void ReceiverTick::wait(double ms)
{
    foundation::waitMilliseconds(s_.clock, ms);
}

void ReceiverTick::setEnabled(bool enabled)
{
    if (ticking_) {
        enabledAfterTick_ = enabled;
        return;
    }
    tickTimer_.setEnabled(enabled);
}

void ReceiverTick::onTick()
{
    // Off for the whole tick: the tick never starts inside itself, and a modal window that a
    // vote opens holds vote reading until it closes.
    tickTimer_.setEnabled(false);
    ticking_ = true;
    enabledAfterTick_ = true;
    readVotePackets();
    serviceBase();
    s_.link.requestVoteBuffer();
    ticking_ = false;
    tickTimer_.setEnabled(enabledAfterTick_);
}

void ReceiverTick::readVotePackets()
{
    PollState& state = s_.state;
    s_.model.revoteCount = 0;
    ++silentTickCount_;
    int reads = 0;
    int entries = 0;
    bool more = true;
    bool done = false;

    while ((!done || more) && reads < kMaxReads) {
        ++reads;
        BaseReportBuffer report{};
        if (s_.link.readBaseReport(report) <= 0)
            continue;
        const std::optional<VoteBuffer> buffer = decodeVoteBuffer(report);
        if (!buffer)
            continue;
        silentTickCount_ = 0;
        // A bad check byte is only logged; the report is used all the same.
        if (!buffer->checksumMatches())
            s_.logs.debugAbove(Logs::kChecksums, QStringLiteral("Failed Checksum!"));
        more = buffer->more;

        if (buffer->bufferNumber != state.expectedBufferSeq) {
            // Dropped; the request at the tick's end asks for the expected buffer again.
            if (s_.link.usbLog().isOpen())
                s_.link.usbLog().write(wrongBufferDump(state.expectedBufferSeq, lastBaseReport_, report));
            continue;
        }

        state.expectedBufferSeq = buffer->nextBufferNumber;
        // An invalid entry is logged and skipped; the entries after it still count.
        for (VoteEntry entry : buffer->entries) {
            ++entries;
            if (options_.debugMode && entry.id == kTestRemote) {
                // One test remote stands for a whole class: each of its votes comes from a new ID.
                testRemoteCycle_ = testRemoteCycle_ >= kTestRemoteCycleLength ? 1 : testRemoteCycle_ + 1;
                entry.id = 100000 + kTestRemote + testRemoteCycle_;
            }
            if (entry.isValid())
                dispatchVote(entry.code, entry.id);
            else
                s_.logs.debugAbove(Logs::kReceiverDetails, QStringLiteral("Invalid vote. Vote = ")
                                                               + QString::number(entry.code) + QStringLiteral(" ID= ")
                                                               + QString::number(entry.id));
        }
        std::copy(report.begin() + 1, report.begin() + 65, lastBaseReport_.begin() + 1);
        done = !more;
    }

    if (more) {
        s_.logs.debugAbove(Logs::kReceiverDetails,
                           QStringLiteral("Did not get packet ") + QString::number(state.expectedBufferSeq));
        s_.link.drainBaseReports();
    } else {
        s_.pollClock.updateClock();
    }

    if (entries > 0)
        s_.tickStatistics.record(timeOfDaySeconds(s_.clock), entries, entries - s_.model.revoteCount);
}

void ReceiverTick::dispatchVote(int code, qint32 id)
{
    ++s_.state.receivedVoteCount;
    const QString text = foundation::formatRemoteId(id);

    // The sixth key types the remote's ID into the open remote-ID dialog.
    RemoteIdDialog& remoteIdDialog = s_.views.remoteIdDialog;
    if (code == 6 && remoteIdDialog.isVisible() && remoteIdDialog.remoteIdText().trimmed().isEmpty())
        remoteIdDialog.setRemoteIdText(text);

    const bool waiting = s_.state.phase == PollPhase::Waiting;
    if (foundation::sameName(text, s_.state.instructorId)) {
        if (!waiting)
            s_.instructorRemote.handleInstructorRemote(static_cast<qint16>(code));
    } else if (s_.state.registering) {
        s_.views.rollCall.registerStudent(static_cast<qint16>(code), id);
    } else if (!waiting && takesVotes()) {
        s_.recorder.processVote(static_cast<qint16>(code), id, text);
    }
}

bool ReceiverTick::takesVotes() const
{
    // A poll runs, or its stop still reads the receiver's last votes. A vote the receiver hands
    // over later was given after the stop: it counts for no question.
    const PollState& state = s_.state;
    return state.phase == PollPhase::Running || state.polling || state.baseStopRequested || state.stopWriting
        || state.baseExitRequested;
}

void ReceiverTick::serviceBase()
{
    PollState& state = s_.state;
    // The count is not zeroed: every further silent tick resets the receiver again.
    if (silentTickCount_ > kSilentTicksBeforeReset)
        s_.link.resetBase();

    if (state.baseStopRequested) {
        state.baseStopRequested = false;
        state.stopWriting = true;
        wait(100);
        stopBaseVoting();
        state.stopWriting = false;
        wait(100);
        state.polling = false;
        if (hooks_.stopWritten)
            hooks_.stopWritten();
        return;
    }
    if (state.baseStartRequested) {
        state.baseStartRequested = false;
        s_.link.startBaseVoting();
        // The start's waits let events run: a stop pressed meanwhile is served by the next
        // tick and must not find the poll marked running again.
        if (!state.baseStopRequested)
            state.polling = true;
    }
    if (state.baseExitRequested) {
        stampRunningPollStopTime(state, s_.model, s_.clock);
        wait(100);
        stopBaseVoting();
        wait(100);
        s_.link.showLcdLine1(QStringLiteral("Zantavox System"));
        wait(100);
        s_.link.showLcdLine2(QStringLiteral("    USB Base   "));
        // The closing writes go to a .raw copy beside the session log.
        state.sessionLogName = rawSessionLogName(state.sessionLogName);
        s_.views.records.writeSessionLog();
        s_.views.records.terminateProgram();
    }
}

void ReceiverTick::stopBaseVoting()
{
    BaseReportBuffer stop = stopVotingCommand();
    s_.link.sendToBaseConfirmed(stop);
    wait(50);
    s_.link.requestVoteBuffer();
    wait(50);
    readVotePackets();
    s_.link.requestVoteBuffer();
    wait(50);
    readVotePackets();
    // The receiver is stopped and its last votes are in: they go to disk before the service hears
    // of the stop. EndPolling and the fetch may each wait a time-out on a silent service, and a
    // program ended meanwhile (a kill, a power cut) would lose what only memory held.
    const CourseSettings::GeneralGroup& general = s_.course.settings().general;
    if (s_.state.webPollEndDue && (general.enableWebVoting || general.enableRemoteVoting))
        s_.views.records.writeAnswersAtHand();
    // Then the service hears of the stop, before the log's fetch and totals.
    if (s_.state.webPollEndDue) {
        s_.state.webPollEndDue = false;
        if (hooks_.endWebPoll)
            hooks_.endWebPoll();
    }
    s_.views.records.writeSessionLog();
    s_.link.requestQuestionStatistics();
    s_.views.records.saveChartImage();
    s_.views.bar.setStartEnabled(true);
}

void stampRunningPollStopTime(const PollState& state, SessionModel& model, const platform::Clock& clock)
{
    if (state.pollRunning())
        model.question(model.runningQuestion()).stopTime = timeOfDayText(timeOfDaySeconds(clock));
}

QString rawSessionLogName(const QString& sessionLogName)
{
    return sessionLogName.left(std::max<qsizetype>(sessionLogName.size() - 3, 0)) + QStringLiteral("raw");
}

} // namespace polling
