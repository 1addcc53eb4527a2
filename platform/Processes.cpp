#include "platform/Processes.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <utility>

namespace platform {

bool QtProcesses::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

namespace {

// A start, or an end, takes a few milliseconds; these only bound a machine that hangs.
constexpr int kStartWaitMs = 5000;
constexpr int kEndWaitMs = 2000;

} // namespace

CompanionProcesses::CompanionProcesses(QString tempFolder) : tempFolder_(std::move(tempFolder)) {}

CompanionProcesses::~CompanionProcesses()
{
    endRunning();
}

bool CompanionProcesses::startDetached(const QString& program, const QStringList& arguments)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    if (!tempFolder_.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tempFolder_);
        process->setProcessEnvironment(environment);
    }
    process->start(program, arguments);
    if (!process->waitForStarted(kStartWaitMs)) {
        delete process;
        return false;
    }
    running_.push_back(process);
    QObject::connect(process, &QProcess::finished, process, [this, process] {
        std::erase(running_, process);
        process->deleteLater();
    });
    return true;
}

void CompanionProcesses::endRunning()
{
    const std::vector<QProcess*> running = std::exchange(running_, {});
    for (QProcess* process : running) {
        process->disconnect();
        process->kill();
        process->waitForFinished(kEndWaitMs);
        delete process;
    }
}

int CompanionProcesses::runningCount() const
{
    return static_cast<int>(running_.size());
}

} // namespace platform
