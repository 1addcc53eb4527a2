#pragma once

// What an in-process test of the web link's road needs: a configuration home of the test's own,
// where the key that seals the password is made, and the companions started for real.
#include "platform/Processes.h"
#include "tests/support/RecordingProcesses.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace webvotingtest {

// $XDG_CONFIG_HOME points into a temporary folder for the test's life, so the key that seals
// the password is made there, for this process and for the web link it starts, and never in
// the user's own configuration.
class OwnConfigHome {
public:
    OwnConfigHome() : wasSet_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), saved_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path()));
    }
    ~OwnConfigHome()
    {
        if (wasSet_)
            qputenv("XDG_CONFIG_HOME", saved_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    Q_DISABLE_COPY_MOVE(OwnConfigHome)

    [[nodiscard]] QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    bool wasSet_;
    QByteArray saved_;
};

// Starts each companion program for real, detached as the installed program does, and keeps
// its command line for the password scan.
class StartingProcesses final : public platform::Processes {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        (void)recorded_.startDetached(program, arguments);
        ++started_;
        return real_.startDetached(program, arguments);
    }
    [[nodiscard]] const testsupport::RecordingProcesses& recorded() const { return recorded_; }
    // The runs started so far, as the fake service's thread may ask.
    [[nodiscard]] int started() const { return started_; }

private:
    std::atomic<int> started_ = 0;
    testsupport::RecordingProcesses recorded_;
    platform::QtProcesses real_;
};

} // namespace webvotingtest
