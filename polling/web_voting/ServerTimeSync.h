#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {
struct SatelliteState;
}
namespace platform {
class Clock;
}

namespace polling {

class SatelliteService;
struct WebVotingState;

// What the command bar's load does for the satellite link: the clock sync, by which a
// satellite's poll clock counts from its host's poll start, and the test mode's auto-vote list.
class ServerTimeSync {
public:
    // In the program folder; one remote text per line.
    static inline const QString kAutoVoteFileName = QStringLiteral("orbelaautovote.txt");

    struct Services {
        const foundation::SatelliteState& satellite;
        // Receives the service's time, the tick it belongs to, and whether a sync succeeded.
        WebVotingState& web;
        platform::Clock& clock;
        SatelliteService& service;
    };
    struct Hooks {
        // One line of the course's web log.
        std::function<void(const QString&)> writeWebLog;
    };
    struct Options {
        QString programFolder;
        // The program runs with DEBUG: only then is the auto-vote file read.
        bool debug = false;
    };

    ServerTimeSync(Services services, Hooks hooks, Options options);

    // In satellite mode with the settings file: asks the service's time and keeps it with the
    // local tick halfway through the round trip. A reply without a number leaves the sync unset.
    void syncServerTime();
    // Reads the auto-vote file (under DEBUG only, so that a file's presence never injects
    // made-up votes); true when a non-empty line was stored.
    [[nodiscard]] bool loadAutoVotes();
    // The stored lines, as read (untrimmed).
    [[nodiscard]] const QStringList& autoVotes() const { return autoVotes_; }

private:
    void writeWebLog(const QString& text) const;

    Services s_;
    Hooks hooks_;
    Options options_;
    QStringList autoVotes_;
};

} // namespace polling
