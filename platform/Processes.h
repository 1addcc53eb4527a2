#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starting the companion programs (the web link, the grade uploader). Never through a shell:
// the program is a path and each argument reaches it whole, so blanks and quotes in an
// argument cannot change what runs.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts the program detached, not waiting for it. False when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// The real one, on QProcess::startDetached.
class QtProcesses final : public Processes {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

} // namespace platform
