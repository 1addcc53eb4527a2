/*
 * Works out this process's age from /proc and the boot clock, and starts programs either handed
 * off through Qt or kept as children. A kept child enters running_ once it has started and leaves
 * it through its finished signal or through endRunning, which the destructor calls too. The signal
 * needs the event loop to run; until then an ended child still counts as running.
 */
#include "platform/Processes.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace platform {

qint64 processAgeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command's name stands in parentheses and may hold blanks: the fields are counted from
    // its end. The start time, in clock ticks since the boot, is the line's 22nd field.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // Field 3 is the first one after the name, so field 22 has index 19 here. A shorter line
    // yields an empty value, which fails the number conversion.
    constexpr qsizetype kStartTimeAfterName = 22 - 3;
    bool ok = false;
    const qulonglong startTicks = fields.value(kStartTimeAfterName).toULongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // At 100 ticks a second, 12345 ticks are 123450 ms. Multiplying first keeps the fraction of a
    // second.
    const qint64 startMs = qint64(startTicks) * 1000 / ticksPerSecond;
    return std::max<qint64>(nowMs - startMs, 0);
}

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
    // The handler runs while the process object is still emitting, so the object is deleted later,
    // not here.
    QObject::connect(process, &QProcess::finished, process, [this, process] {
        std::erase(running_, process);
        process->deleteLater();
    });
    return true;
}

void CompanionProcesses::endRunning()
{
    // Emptying the list and cutting the signals first keeps the finished handler from deleting a
    // process that this loop still holds.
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
