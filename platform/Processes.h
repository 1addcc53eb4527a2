#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QProcess;

namespace platform {

// How long ago this process was started (made by its parent), in milliseconds; 0 when the
// system does not tell. A companion the program starts may get round to its work much later on
// a busy computer: this tells when the program asked for it.
[[nodiscard]] qint64 processAgeMs();

// Starting the companion programs (the web link, the grade uploader). Never through a shell:
// the program is a path and each argument reaches it whole, so blanks and quotes in an
// argument cannot change what runs.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts the program detached, not waiting for it. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// The real one, on QProcess::startDetached: what it starts outlives the program.
class QtProcesses final : public Processes {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// Companions that belong to the program's run: each runs on its own, not waited for, with the
// program's standard output and error, and those still running when the program ends are ended
// with it (endRunning), so that none works on for a program that is gone.
//
// Given the program's private temporary folder, they get it as their TMPDIR: what a companion
// keeps for its next run (the web link's vote ledger of a satellite's poll) is then this user's
// alone and goes with the program's run.
class CompanionProcesses final : public Processes {
public:
    explicit CompanionProcesses(QString tempFolder = {});
    ~CompanionProcesses() override;
    CompanionProcesses(const CompanionProcesses&) = delete;
    CompanionProcesses& operator=(const CompanionProcesses&) = delete;

    bool startDetached(const QString& program, const QStringList& arguments) override;
    // Kills the companions still running and waits for their end.
    void endRunning();
    [[nodiscard]] int runningCount() const;

private:
    QString tempFolder_;
    std::vector<QProcess*> running_;
};

} // namespace platform
