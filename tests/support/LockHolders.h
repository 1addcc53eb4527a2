#pragma once

// What a program may find where its lock belongs: the lock of a living copy of this program (a
// child of the test process runs the same executable), of a process that has ended, of a
// living process of another program, written on another host, or no lock at all; and a lock
// file that a living process holds locked. And the debug lines a program writes meanwhile.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A copy of this program that lives until the object goes (or the test process ends).
class LivingCopy {
public:
    LivingCopy()
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                ::pause();
        }
    }
    ~LivingCopy()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LivingCopy(const LivingCopy&) = delete;
    LivingCopy& operator=(const LivingCopy&) = delete;

    [[nodiscard]] qint64 pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The id of a process that has ended.
inline qint64 endedProcessId()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A living process of another program.
class OtherProgram {
public:
    OtherProgram()
    {
        process_.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        process_.waitForStarted();
    }
    ~OtherProgram()
    {
        process_.kill();
        process_.waitForFinished();
    }
    [[nodiscard]] qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

// A living process that holds a lock on a file (flock, as any program may) until the object goes
// or the test process ends: a copy of this program, or, with `otherProgram`, a process that
// runs another program (`sleep`) once it holds the lock.
class FileHolder {
public:
    FileHolder(const QString& path, bool otherProgram)
    {
        const QByteArray file = QFile::encodeName(path);
        int ready[2] = {-1, -1};
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            const int fd = ::open(file.constData(), O_RDONLY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            // Told only once the lock is held; the descriptor stays open across the exec.
            if (::write(ready[1], "1", 1) != 1)
                ::_exit(1);
            ::close(ready[1]);
            if (otherProgram) {
                ::execl("/usr/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
                ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
                ::_exit(1);
            }
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        holds_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~FileHolder()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // Whether it took the lock.
    [[nodiscard]] bool holds() const { return holds_; }
    [[nodiscard]] qint64 pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// The lock's lines as a program writes them: its process id, its name and its host's name.
inline QByteArray lockLines(qint64 pid, const QString& host = QSysInfo::machineHostName())
{
    return QByteArray::number(pid) + "\nzantavox\n" + host.toUtf8() + '\n';
}

// The processes a row's lock names, kept alive for the test.
struct LockHolders {
    std::optional<LivingCopy> copy;
    std::optional<OtherProgram> other;
    std::optional<FileHolder> holder;
};

inline void writeLock(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A kind of lock found in the place of a program's lock, other than a living copy's: each is
// taken over. `lay` puts it at the path.
struct BadLockRow {
    std::string name;
    std::function<void(LockHolders& holders, const QString& path)> lay;
};

inline void PrintTo(const BadLockRow& row, std::ostream* os)
{
    *os << row.name;
}

inline std::vector<BadLockRow> badLockRows()
{
    return {
        {"Empty", [](LockHolders&, const QString& path) { writeLock(path, {}); }},
        {"Garbled", [](LockHolders&, const QString& path) { writeLock(path, "\x7f" "ELF?\n\n-12x\n"); }},
        {"OtherHost",
         [](LockHolders& holders, const QString& path) {
             holders.copy.emplace();
             writeLock(path, lockLines(holders.copy->pid(), QStringLiteral("another-host.example")));
         }},
        {"EndedProcess", [](LockHolders&, const QString& path) { writeLock(path, lockLines(endedProcessId())); }},
        {"AnotherProgram",
         [](LockHolders& holders, const QString& path) {
             holders.other.emplace();
             writeLock(path, lockLines(holders.other->pid()));
         }},
        {"ThisProcessInAnEarlierRun", [](LockHolders&, const QString& path) { writeLock(path, lockLines(::getpid())); }},
        {"Folder", [](LockHolders&, const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
}

// The debug lines written while the object lives.
class CapturedDebugLines {
public:
    CapturedDebugLines()
    {
        current() = this;
        previous_ = qInstallMessageHandler(capture);
    }
    ~CapturedDebugLines()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CapturedDebugLines(const CapturedDebugLines&) = delete;
    CapturedDebugLines& operator=(const CapturedDebugLines&) = delete;

    [[nodiscard]] const QStringList& lines() const { return lines_; }
    [[nodiscard]] bool contains(const QString& text) const
    {
        return std::any_of(lines_.begin(), lines_.end(), [&](const QString& line) { return line.contains(text); });
    }

private:
    static CapturedDebugLines*& current()
    {
        static CapturedDebugLines* instance = nullptr;
        return instance;
    }
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current() != nullptr)
            current()->lines_ << message;
    }

    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

} // namespace testsupport
