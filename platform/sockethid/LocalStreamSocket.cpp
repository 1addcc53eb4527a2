/*
 * Connects to a Unix stream socket by name and moves bytes over it, using poll() to wait on a
 * non-blocking descriptor. Incoming bytes are gathered into a buffer by waitForReadyRead, and
 * readAll then hands them over. An error on the socket stores its text and sets the same flag as a
 * peer that closed; abort resets the descriptor, flag and buffer but keeps the text.
 */
#include "platform/sockethid/LocalStreamSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::sockethid {

namespace {

constexpr int kReadChunk = 16 * 1024;
// How long a connection waits before it asks a full server again: a full queue of a Unix
// socket is not something poll() reports the end of.
constexpr int kFullQueueRetryMs = 5;

int remainingMs(const QDeadlineTimer& deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left < 0)
        return -1; // forever
    return static_cast<int>(std::min<qint64>(left, std::numeric_limits<int>::max()));
}

// Waits for the events up to the deadline; false when it passed first or polling failed.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    // An interrupted poll starts over with the time left, so signals do not lengthen the wait.
    // True may also mean an error or hang-up on the descriptor, which the caller's next socket
    // call brings out.
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

LocalStreamSocket::~LocalStreamSocket()
{
    abort();
}

QString LocalStreamSocket::pathForName(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::tempPath() + QLatin1Char('/') + name;
}

bool LocalStreamSocket::connectToServer(const QString& name, int timeoutMs)
{
    abort();
    error_.clear();
    fullServerName_ = pathForName(name);
    const QByteArray path = QFile::encodeName(fullServerName_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing zero, which the zeroed address supplies: with a
    // 108-byte sun_path, 107 bytes is the longest.
    if (name.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        error_ = qt_error_string(name.isEmpty() ? ENOENT : ENAMETOOLONG);
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return true;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, std::min(kFullQueueRetryMs, remainingMs(deadline)));
            continue;
        }
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        if (error == EINPROGRESS && waitFor(fd_, POLLOUT, deadline)) {
            int outcome = 0;
            socklen_t size = sizeof(outcome);
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &outcome, &size) == 0 && outcome == 0)
                return true;
            fail(outcome != 0 ? outcome : errno);
        } else {
            fail(error == EAGAIN || error == EINPROGRESS ? ETIMEDOUT : error);
        }
        // Comes after fail(), whose text it keeps, and closes the descriptor so that a failed
        // attempt leaves none open.
        abort();
        return false;
    }
}

bool LocalStreamSocket::waitForReadyRead(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!isConnected())
            return false;
        // Tried before waiting, so bytes already queued in the kernel count at once. Bytes from an
        // earlier call still lying in the buffer do not make it true.
        if (readWaiting())
            return true;
        if (!isConnected() || deadline.hasExpired() || !waitFor(fd_, POLLIN, deadline))
            return false;
    }
}

QByteArray LocalStreamSocket::readAll()
{
    return std::exchange(received_, QByteArray());
}

bool LocalStreamSocket::writeAll(const QByteArray& bytes, int timeoutMs)
{
    if (!isConnected())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error, where SIGPIPE would by
        // default end the process.
        const ssize_t sent = ::send(fd_, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            // The kernel may take only part: after 10 of 30 bytes the next send starts at byte 10.
            at += sent;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(errno);
            return false;
        }
        if (deadline.hasExpired() || !waitFor(fd_, POLLOUT, deadline))
            return false;
    }
    return true;
}

void LocalStreamSocket::abort()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    peerClosed_ = false;
    received_.clear();
}

bool LocalStreamSocket::readWaiting()
{
    bool came = false;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got > 0) {
            received_.append(chunk, got);
            came = true;
            // A short read is taken as an empty queue and saves one more recv; later bytes are
            // left to the next call.
            if (got < static_cast<ssize_t>(sizeof(chunk)))
                return came;
            continue;
        }
        if (got == 0) {
            // Zero is the peer's orderly close, not an error, so the text stays as it is and bytes
            // gathered before it are still reported.
            peerClosed_ = true;
            return came;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            fail(errno);
        return came;
    }
}

void LocalStreamSocket::fail(int error)
{
    error_ = qt_error_string(error);
    peerClosed_ = true;
}

} // namespace platform::sockethid
