/*
 * Serves the devices of a HidEnumerator to clients on a local socket, from the Qt event loop.
 * Incoming bytes go from accept's handlers to receive, which cuts them into frames, and on to
 * handle, which acts on the device and writes the answer. While a device is open, a timer also
 * runs pump, which forwards input reports and notices a device that has gone. A connection ends in
 * two steps: finish closes the device and the socket, and forget later removes the entry once the
 * socket reports that it is disconnected.
 */
#include "platform/sockethid/SocketHidServer.h"

#include "platform/sockethid/SocketHidFrames.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using sockethid::encodeFrame;
using sockethid::FrameType;

struct SocketHidServer::Connection {
    QLocalSocket* socket = nullptr; // owned by the server object
    // Received bytes that do not yet make a whole frame.
    QByteArray buffer;
    // Null until an Open succeeds, and again after finish(); openDevices() counts by this.
    std::unique_ptr<HidDevice> device;
    // Set once by finish(). The entry stays in the list until forget(), and meanwhile no more
    // frames are handled and no reports are sent.
    bool closing = false;
};

namespace {

// Has to give the path that QLocalServer derives from the name, since listen() examines and
// unlinks this path but then listens by name.
QString socketPath(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) ? name : QDir(QDir::tempPath()).filePath(name);
}

// A socket file of this user that no server answers on any more.
bool staleSocket(const QString& name)
{
    // lstat does not follow links, so a symbolic link to a socket does not count as a socket here
    // and is left alone.
    struct stat status {};
    const QByteArray path = QFile::encodeName(socketPath(name));
    if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return !live;
}

} // namespace

SocketHidServer::SocketHidServer(HidEnumerator& devices, QObject* parent)
    : QObject(parent), devices_(devices), server_(new QLocalServer(this)), pumpTimer_(new QTimer(this))
{
    // Has to be set before listen(), which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SocketHidServer::accept);
    pumpTimer_->setInterval(kPumpIntervalMs);
    connect(pumpTimer_, &QTimer::timeout, this, &SocketHidServer::pump);
}

SocketHidServer::~SocketHidServer()
{
    for (const std::unique_ptr<Connection>& c : connections_) {
        // Cut off first, because abort() emits disconnected, and that would queue a forget() on an
        // object being destroyed. The devices are closed here without deviceClosed being emitted.
        c->socket->disconnect(this);
        if (c->device)
            c->device->close();
        c->socket->abort();
    }
    connections_.clear();
}

bool SocketHidServer::listen(const QString& name)
{
    // Checked here rather than left to QLocalServer: with restricted access it moves the new
    // socket over whatever has the name, a live server's socket or a plain file alike.
    const QByteArray path = QFile::encodeName(socketPath(name));
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0) {
        // False both for a live server and for a file that is not this user's socket, so one
        // message covers both. Only a stale socket is unlinked, which frees the name for listen()
        // below.
        if (!staleSocket(name)) {
            error_ = QStringLiteral("Cannot listen on %1: it is taken by a running receiver or by something "
                                    "that is not a socket of this user.")
                         .arg(name);
            return false;
        }
        ::unlink(path.constData());
    }
    if (server_->listen(name))
        return true;
    error_ = QStringLiteral("Cannot listen on %1: %2").arg(name, server_->errorString());
    return false;
}

QString SocketHidServer::errorString() const
{
    return error_;
}

QString SocketHidServer::fullServerName() const
{
    return server_->fullServerName();
}

int SocketHidServer::openDevices() const
{
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                          [](const std::unique_ptr<Connection>& c) { return c->device != nullptr; }));
}

SocketHidServer::Connections::iterator SocketHidServer::position(QLocalSocket* socket)
{
    return std::find_if(connections_.begin(), connections_.end(),
                        [socket](const std::unique_ptr<Connection>& c) { return c->socket == socket; });
}

// Null once the connection has been forgotten. The signal handlers hold the socket and look the
// entry up anew, so a late signal does not reach a destroyed Connection.
SocketHidServer::Connection* SocketHidServer::find(QLocalSocket* socket)
{
    const auto it = position(socket);
    return it == connections_.end() ? nullptr : it->get();
}

void SocketHidServer::accept()
{
    // Takes all the waiting connections, since several may have queued up by the time the signal
    // is handled.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connections_.push_back(std::move(connection));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (Connection* c = find(socket))
                receive(*c);
        });
        // Queued: a connection is forgotten only after the handler that closed it has returned.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); }, Qt::QueuedConnection);
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // handled now.
        if (Connection* c = find(socket); c && socket->bytesAvailable() > 0)
            receive(*c);
    }
}

void SocketHidServer::receive(Connection& connection)
{
    connection.buffer.append(connection.socket->readAll());
    // One read may bring several frames, or part of one, which waits in the buffer for the next
    // read. handle() may finish the connection, and frames behind that point are then ignored; the
    // reference stays valid because finish() does not remove the entry.
    while (!connection.closing) {
        sockethid::FrameTake taken = sockethid::takeFrame(connection.buffer);
        if (taken.corrupt) {
            finish(connection, false);
            return;
        }
        if (!taken.frame)
            return;
        handle(connection, static_cast<int>(taken.frame->type), taken.frame->payload);
    }
}

void SocketHidServer::handle(Connection& connection, int type, const QByteArray& payload)
{
    QLocalSocket& socket = *connection.socket;
    switch (static_cast<FrameType>(type)) {
    case FrameType::List: {
        const std::optional<sockethid::ListFilter> filter = sockethid::decodeListFilter(payload);
        if (!filter) {
            finish(connection, false);
            return;
        }
        const QList<HidDeviceInfo> listed = devices_.enumerateMatching(filter->vendorId, filter->productId);
        socket.write(encodeFrame(FrameType::Devices, sockethid::encodeDeviceList(listed)));
        finish(connection, true);
        return;
    }
    case FrameType::Open: {
        // A second Open is refused, but the connection and its first device carry on.
        if (connection.device) {
            socket.write(encodeFrame(FrameType::OpenFailed, QByteArrayLiteral("A device is already open on this connection.")));
            return;
        }
        const QList<HidDeviceInfo> present = devices_.enumerate();
        // The path must match a device present now, byte for byte; the client's path is not itself
        // passed to open().
        const auto info = std::find_if(present.begin(), present.end(),
                                       [&payload](const HidDeviceInfo& d) { return d.path == payload; });
        if (info == present.end()) {
            socket.write(encodeFrame(FrameType::OpenFailed, QByteArrayLiteral("No such device.")));
            return;
        }
        HidOpenResult opened = devices_.open(*info);
        if (!opened.device) {
            socket.write(encodeFrame(FrameType::OpenFailed, opened.error.toUtf8()));
            return;
        }
        connection.device = std::move(opened.device);
        // Goes out ahead of any report: the client takes the first frame after Open as the answer,
        // and a Report there would make its open fail.
        socket.write(encodeFrame(FrameType::Opened));
        Q_EMIT deviceOpened();
        updatePumpTimer();
        sendReports(connection);
        return;
    }
    case FrameType::Write: {
        // Without an open device the answer is still sent, with 0, but reportWritten is not
        // emitted.
        const bool written = connection.device && connection.device->write(payload);
        if (connection.device)
            Q_EMIT reportWritten(payload, written);
        sendReports(connection);
        if (!connection.closing)
            socket.write(encodeFrame(FrameType::Written, QByteArray(1, written ? '\1' : '\0')));
        // Checked after the answer is written, so a client whose write made the device vanish
        // still gets its Written frame before the connection closes.
        if (connection.device && !connection.device->isPresent())
            finish(connection, true);
        return;
    }
    default:
        // Only the server sends the other frames.
        finish(connection, false);
        return;
    }
}

void SocketHidServer::sendReports(Connection& connection)
{
    if (!connection.device || connection.closing)
        return;
    while (std::optional<QByteArray> report = connection.device->read())
        connection.socket->write(encodeFrame(FrameType::Report, *report));
}

void SocketHidServer::pump()
{
    // finish() never removes a connection at once, so the loop may run over all of them.
    for (const std::unique_ptr<Connection>& c : connections_) {
        if (!c->device || c->closing)
            continue;
        // Reports first, then the presence check, so that what a departing device still hands out
        // is sent before finish() closes it.
        sendReports(*c);
        if (!c->device->isPresent())
            finish(*c, true);
    }
}

// Closes the device and starts closing the socket. With flushFirst, answers already written are
// still sent; without it they are discarded, as for a corrupt stream. A repeated call does
// nothing, and the flag is set before the signal and the socket calls so that this also holds if
// they lead back here.
void SocketHidServer::finish(Connection& connection, bool flushFirst)
{
    if (connection.closing)
        return;
    connection.closing = true;
    if (connection.device) {
        connection.device->close();
        connection.device.reset();
        Q_EMIT deviceClosed();
    }
    updatePumpTimer();
    if (flushFirst)
        connection.socket->disconnectFromServer();
    else
        connection.socket->abort();
}

void SocketHidServer::forget(QLocalSocket* socket)
{
    const auto it = position(socket);
    if (it == connections_.end())
        return;
    // Taken out of the list before deviceClosed is emitted, so openDevices() no longer counts it.
    // If finish() ran earlier the device is already null, and the signal is not emitted twice.
    std::unique_ptr<Connection> connection = std::move(*it);
    connections_.erase(it);
    if (connection->device) {
        // The client went away: for the device that is unplugging.
        connection->device->close();
        connection->device.reset();
        Q_EMIT deviceClosed();
    }
    updatePumpTimer();
    // The socket would otherwise live as long as the server object that owns it.
    socket->deleteLater();
}

void SocketHidServer::updatePumpTimer()
{
    if (openDevices() > 0) {
        // Starting a running timer would begin its interval again, so each further open would put
        // off the next pump.
        if (!pumpTimer_->isActive())
            pumpTimer_->start();
    } else {
        pumpTimer_->stop();
    }
}

} // namespace platform
