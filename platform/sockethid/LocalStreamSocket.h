#pragma once

#include <QByteArray>
#include <QString>

namespace platform::sockethid {

// The client end of a Unix-domain stream socket, used the way a blocking QLocalSocket is: every
// wait has a deadline and nothing else blocks. Kept apart from QtNetwork so that the program does
// not load that library at start-up only for the simulated receiver.
// A peer that has gone is noticed when a read finds the end of the stream; what it sent before
// stays readable.
class LocalStreamSocket {
public:
    LocalStreamSocket() = default;
    ~LocalStreamSocket();
    LocalStreamSocket(const LocalStreamSocket&) = delete;
    LocalStreamSocket& operator=(const LocalStreamSocket&) = delete;

    // Where a server that listens on the name has its socket, as QLocalServer places it: an
    // absolute name is the path itself, any other name lies in the temporary folder.
    [[nodiscard]] static QString pathForName(const QString& name);

    // Connects to the server listening on the name, waiting up to the time-out while its queue
    // of connections is full. False with the reason in errorString() when no server answers.
    bool connectToServer(const QString& name, int timeoutMs);
    [[nodiscard]] bool isConnected() const { return fd_ >= 0 && !peerClosed_; }
    // The socket's path while connected, as the name was resolved.
    [[nodiscard]] const QString& fullServerName() const { return fullServerName_; }
    [[nodiscard]] const QString& errorString() const { return error_; }

    // Bytes received and not yet read.
    [[nodiscard]] qsizetype bytesAvailable() const { return received_.size(); }
    // Takes what has arrived into the read buffer, waiting up to the time-out (0: not at all)
    // for anything to come. True when new bytes came; the end of the stream disconnects.
    bool waitForReadyRead(int timeoutMs);
    QByteArray readAll();

    // Sends all of the bytes, waiting up to the time-out while the socket is full. A peer that
    // has gone fails the write (it never raises SIGPIPE) and disconnects.
    bool writeAll(const QByteArray& bytes, int timeoutMs);

    // Drops the connection and anything unread.
    void abort();

private:
    // Reads whatever is waiting without blocking; notes the end of the stream or a failure.
    bool readWaiting();
    void fail(int error);

    int fd_ = -1;
    bool peerClosed_ = false;
    QByteArray received_;
    QString fullServerName_;
    QString error_;
};

} // namespace platform::sockethid
