#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace foundation {
class Logs;
}
namespace platform {
class Clock;
}

namespace polling {

class CourseConfig;
class Registrations;
class SessionModel;
class UsbDataLog;
class VoteGrid;

// Records votes into the session model: the running question's tally and counts, the voter's
// answer, attempts and times, the vote grid's cell, and the answer-sequence trace in usbdat.log.
class VoteRecorder {
public:
    struct Services {
        platform::Clock& clock;
        SessionModel& model;
        CourseConfig& course; // the course settings and the K-12 edition
        Registrations& registrations;
        VoteGrid& grid;
        foundation::Logs* logs = nullptr;
        UsbDataLog* usbLog = nullptr; // the answer-sequence trace goes here while it is open
    };
    struct Hooks {
        // The command bar's vote count: its new caption.
        std::function<void(const QString&)> showVoteCount;
    };

    explicit VoteRecorder(Services services);
    Q_DISABLE_COPY_MOVE(VoteRecorder)

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Records one vote (code 1..5) of a remote for the running question; codes 6 and above
    // change nothing.
    void processVote(qint16 code, qint32 remoteId);
    // The same for a caller that already holds the remote's text form (formatRemoteId), as the
    // receiver tick does: the registrations and the grid are asked with that text.
    void processVote(qint16 code, qint32 remoteId, const QString& remoteText);
    // Empties the running question before its poll starts: tally, every voter's answer,
    // attempts, final time and first answer (the first time stays), and the grid's colours.
    void clearVotes();

    // The time of day in seconds, from the clock; vote times are this minus pollStartTime.
    [[nodiscard]] double timeOfDay() const;

private:
    [[nodiscard]] bool k12RefusesUnregistered() const;
    void updateGrid(int slot, qint32 remoteId, const QString& remoteText, qint16 code);
    void traceAnswerSequence(int slot, qint32 remoteId, qint16 code, qint16 previous);

    Services s_;
    Hooks hooks_;
};

} // namespace polling
