#include "foundation/InstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace foundation {

namespace {

Q_LOGGING_CATEGORY(lockLog, "zantavox.lock")

// A start that finds the place taken tries again after taking it over; a copy that starts in
// the same moment may take it first, and is then found on the next round.
constexpr int kRounds = 3;

struct Holder {
    qint64 pid = 0;
    QString host;
};

// The lock's own lines: the process id, the program's name and the host's name.
std::optional<Holder> readHolder(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = lines.at(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return Holder{.pid = pid, .host = QString::fromUtf8(lines.at(2))};
}

bool processLives(qint64 pid)
{
    // A process of another user answers "not permitted", and lives all the same.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The name of the program a process runs: its executable's name, a link such as the K-12
// edition's followed, and a program rebuilt while it runs counted as itself. Where the
// executable cannot be read (another user's process) the name the system keeps for it.
QString programOf(const QString& process)
{
    QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(process)).symLinkTarget();
    if (!executable.isEmpty())
        return QFileInfo(executable.remove(QStringLiteral(" (deleted)"))).fileName();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
    if (comm.open(QIODevice::ReadOnly))
        return QStringLiteral("comm:") + QString::fromUtf8(comm.readAll().trimmed());
    return {};
}

bool runsThisProgram(qint64 pid)
{
    const QString other = programOf(QString::number(pid));
    if (other.isEmpty())
        return false;
    if (other.startsWith(QStringLiteral("comm:"))) {
        QFile comm(QStringLiteral("/proc/self/comm"));
        return comm.open(QIODevice::ReadOnly) && other.mid(5) == QString::fromUtf8(comm.readAll().trimmed());
    }
    return other == programOf(QStringLiteral("self"));
}

} // namespace

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::isTaken() const
{
    return lock_ != nullptr;
}

void InstanceLock::release()
{
    lock_.reset();
}

std::optional<QString> InstanceLock::takeOverReason(const QString& path)
{
    const QFileInfo place(path);
    if (place.isDir())
        return QStringLiteral("a folder stands in its place");
    if (place.size() == 0)
        return QStringLiteral("it is empty");
    const std::optional<Holder> holder = readHolder(path);
    if (!holder)
        return QStringLiteral("it cannot be read as a lock");
    if (holder->host != QSysInfo::machineHostName())
        return QStringLiteral("it was written on the host \"%1\"").arg(holder->host);
    if (holder->pid == ::getpid())
        return QStringLiteral("it names this process, %1, from an earlier run").arg(holder->pid);
    if (!processLives(holder->pid))
        return QStringLiteral("its process %1 has ended").arg(holder->pid);
    if (!runsThisProgram(holder->pid))
        return QStringLiteral("its process %1 runs another program").arg(holder->pid);
    return std::nullopt;
}

bool InstanceLock::removeStale() const
{
    if (QFileInfo(path_).isDir())
        return QDir().rmdir(path_);
    // Removed only when no process holds the file open as its lock.
    return QLockFile(path_).removeStaleLockFile();
}

InstanceLock::Outcome InstanceLock::take()
{
    if (lock_)
        return Outcome::Taken;
    for (int round = 0; round < kRounds; ++round) {
        if (QFileInfo::exists(path_)) {
            // Two copies starting together take turns at looking into a lock before either
            // removes it. The other's turn lasts a few file reads, however slowly a busy computer
            // runs them; it ends with its start, or, left by a start that was killed, is stale.
            QLockFile turn(path_ + QStringLiteral(".rmlock"));
            if (!turn.lock()) {
                qCDebug(lockLog) << "Starting without the lock" << path_ << "- its turn lock cannot be taken";
                return Outcome::Unavailable;
            }
            const std::optional<QString> reason = takeOverReason(path_);
            if (!reason)
                return Outcome::HeldByLivingCopy;
            qCDebug(lockLog).noquote() << "Taking over the lock" << path_ << "-" << *reason;
            // A lock that another copy is still writing cannot be removed: the next round
            // reads it again.
            if (!removeStale())
                continue;
        }
        auto lock = std::make_unique<QLockFile>(path_);
        // Held for the whole run, however long: age alone never makes it stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            return Outcome::Taken;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            qCDebug(lockLog) << "Starting without the lock" << path_ << "- the data root cannot hold it";
            return Outcome::Unavailable;
        }
    }
    qCDebug(lockLog) << "Starting without the lock" << path_ << "- its place cannot be taken";
    return Outcome::Unavailable;
}

} // namespace foundation
