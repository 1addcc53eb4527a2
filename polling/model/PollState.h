#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <random>

namespace polling {

// Where a poll stands, as the command bar's start button shows it.
enum class PollPhase {
    Waiting, // the bar is still starting up: "WAIT"
    Idle,    // no poll runs: "START"
    Running, // a poll runs: "STOP"
};

// The seed of the satellite test votes' answers: fixed, so every run gives the same sequence.
inline constexpr std::uint_fast32_t kRandomVoteSeed = 1;

// The texts of the command bar's start button.
namespace StartCaption {
inline const QString Wait = QStringLiteral("WAIT");
inline const QString Start = QStringLiteral("START");
inline const QString StartAnonymous = QStringLiteral("START (*)");
inline const QString Stop = QStringLiteral("STOP");
inline const QString StopAnonymous = QStringLiteral("STOP (*)");
} // namespace StartCaption

// The polling session's shared state: the command bar's, the receiver link's and the session
// files'. It is read and written by the receiver link, the receiver tick, poll control, the poll
// clock, the instructor remote and the settings and start-up code, and lives as long as the
// bar; the values below are those the bar's start-up gives.
struct PollState {
    // --- The poll ---

    PollPhase phase = PollPhase::Waiting;
    // The poll started (or to be started) is anonymous: the caption carries "(*)".
    bool anonymousCaption = false;
    // The receiver has been told to take votes.
    bool polling = false;
    bool registering = false;

    // --- The receiver ---

    // True except while a confirmed receiver command waits for its acknowledgement.
    bool commandConfirmed = true;
    int baseFrequency = 0; // first frequency letter, 0..4 for A..E
    int baseRoom = 0;      // second frequency letter, 0..4
    bool quitNow = false;
    bool warnBaseCode = false;
    // 1 the receiver is open; -1 none was found at start-up; 0 not yet tried.
    int foundBase = 0;
    QString instructorId; // without leading zeros
    // The number the next vote buffer must carry (one byte on the wire).
    int expectedBufferSeq = 0;
    // Valid vote entries read since the poll started.
    int receivedVoteCount = 0;
    // Requests that only the receiver tick carries out.
    bool baseStartRequested = false;
    bool baseStopRequested = false;
    bool baseExitRequested = false;
    // A poll stopped by the button or the countdown owes the web service its EndPolling: the
    // tick sends it once the receiver has stopped and its last votes are read.
    bool webPollEndDue = false;
    // The tick is stopping the receiver and writing the stopped question's log, whose web
    // totals go out before the final-vote wait's.
    bool stopWriting = false;
    // A poll's start runs (StartVoting), letting events run: what is asked meanwhile (a stop,
    // an exit) waits until it is done.
    bool pollStarting = false;

    // --- The windows around the bar ---

    bool showGrid = false;
    bool startUpMode = true;
    bool settingPreferences = false;
    bool showQuestionBox = false;
    int gridLocationTop = -1; // twips; -1 centres the grid
    int gridLocationLeft = -1;
    qint32 histogramTop = -1; // twips; -1 none yet
    qint32 histogramLeft = -1;
    bool continueSession = false;
    bool continueSessionFromSp = false;

    // --- The session's files ---

    // The session log's path relative to the open course's folder
    // ("SessionData\L<yyMMddHHmm>.csv"; the exit step gives it the extension "raw").
    QString sessionLogName;

    // --- The satellite's test mode ---

    // The generator of the test votes' random answers, never seeded from anything else.
    std::minstd_rand randomVotes{kRandomVoteSeed};

    // The start button's caption, from the phase and the anonymous mark.
    [[nodiscard]] QString startButtonCaption() const
    {
        switch (phase) {
        case PollPhase::Waiting:
            return StartCaption::Wait;
        case PollPhase::Idle:
            return anonymousCaption ? StartCaption::StartAnonymous : StartCaption::Start;
        case PollPhase::Running:
            return anonymousCaption ? StartCaption::StopAnonymous : StartCaption::Stop;
        }
        return StartCaption::Wait;
    }
    [[nodiscard]] bool pollRunning() const { return phase == PollPhase::Running; }

    bool operator==(const PollState&) const = default;
};

} // namespace polling
