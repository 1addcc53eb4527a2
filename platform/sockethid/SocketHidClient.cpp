#include "platform/sockethid/SocketHidClient.h"

#include "platform/ReportRing.h"
#include "platform/sockethid/LocalStreamSocket.h"
#include "platform/sockethid/SocketHidFrames.h"

#include <QDeadlineTimer>
#include <QFile>

#include <deque>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using sockethid::encodeFrame;
using sockethid::Frame;
using sockethid::FrameType;
using sockethid::LocalStreamSocket;

namespace {

bool ownedByThisUser(const QString& socketPath)
{
    struct stat status {};
    if (socketPath.isEmpty() || ::lstat(QFile::encodeName(socketPath).constData(), &status) != 0)
        return false;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

std::unique_ptr<LocalStreamSocket> connectTo(const QString& name, int timeoutMs, QString& error)
{
    auto socket = std::make_unique<LocalStreamSocket>();
    if (!socket->connectToServer(name, timeoutMs)) {
        error = QStringLiteral("The receiver socket %1 cannot be reached: %2").arg(name, socket->errorString());
        return nullptr;
    }
    if (!ownedByThisUser(socket->fullServerName())) {
        socket->abort();
        error = QStringLiteral("The receiver socket %1 does not belong to this user and is not used.").arg(name);
        return nullptr;
    }
    return socket;
}

bool sendFrame(LocalStreamSocket& socket, FrameType type, const QByteArray& payload, int timeoutMs)
{
    return socket.writeAll(encodeFrame(type, payload), timeoutMs);
}

// The frames coming in on one connection: whole frames are taken off as they complete.
class FrameStream {
public:
    explicit FrameStream(LocalStreamSocket& socket) : socket_(socket) {}

    // The next whole frame, reading what has arrived without waiting; nothing when no whole
    // frame is there yet. Sets broken when the stream is corrupt or the server has gone.
    std::optional<Frame> poll()
    {
        if (std::optional<Frame> frame = take())
            return frame;
        if (broken_)
            return std::nullopt;
        if (socket_.bytesAvailable() == 0 && socket_.isConnected())
            (void)socket_.waitForReadyRead(0);
        buffer_.append(socket_.readAll());
        std::optional<Frame> frame = take();
        if (!frame && !socket_.isConnected())
            broken_ = true;
        return frame;
    }

    // The next whole frame, waiting for it up to the deadline.
    std::optional<Frame> await(const QDeadlineTimer& deadline)
    {
        for (;;) {
            if (std::optional<Frame> frame = take())
                return frame;
            if (broken_ || deadline.hasExpired())
                return std::nullopt;
            if (socket_.bytesAvailable() == 0) {
                if (!socket_.isConnected()) {
                    broken_ = true;
                    return std::nullopt;
                }
                (void)socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            }
            buffer_.append(socket_.readAll());
        }
    }

    [[nodiscard]] bool broken() const { return broken_; }
    void setBroken() { broken_ = true; }

private:
    std::optional<Frame> take()
    {
        sockethid::FrameTake taken = sockethid::takeFrame(buffer_);
        if (taken.corrupt)
            broken_ = true;
        return taken.frame;
    }

    LocalStreamSocket& socket_;
    QByteArray buffer_;
    bool broken_ = false;
};

class SocketHidDevice final : public HidDevice {
public:
    SocketHidDevice(std::unique_ptr<LocalStreamSocket> socket, std::unique_ptr<FrameStream> stream, int replyTimeoutMs)
        : socket_(std::move(socket)), stream_(std::move(stream)), replyTimeoutMs_(replyTimeoutMs)
    {
    }
    ~SocketHidDevice() override { close(); }
    Q_DISABLE_COPY_MOVE(SocketHidDevice)

    bool write(const QByteArray& report) override
    {
        if (!usable() || report.isEmpty())
            return false;
        const QDeadlineTimer deadline(replyTimeoutMs_);
        if (!sendFrame(*socket_, FrameType::Write, report, replyTimeoutMs_)) {
            stream_->setBroken();
            return false;
        }
        // The reports the write produced come ahead of its answer, and they must be taken off
        // the socket to reach it.
        while (std::optional<Frame> frame = stream_->await(deadline)) {
            if (frame->type == FrameType::Report) {
                keep(std::move(frame->payload));
            } else if (frame->type == FrameType::Written) {
                return frame->payload == QByteArray(1, '\1');
            } else {
                stream_->setBroken();
                return false;
            }
        }
        // No answer in time: a receiver that does not answer is not there.
        stream_->setBroken();
        return false;
    }

    std::optional<QByteArray> read() override
    {
        if (!socket_ || !stream_)
            return std::nullopt;
        moveOverflowToRing();
        // Reports stay in the socket until the ring has room, so none is lost to a full ring.
        while (!stream_->broken() && overflow_.empty() && !ring_.full()) {
            std::optional<Frame> frame = stream_->poll();
            if (!frame)
                break;
            if (frame->type != FrameType::Report) {
                stream_->setBroken();
                return std::nullopt;
            }
            keep(std::move(frame->payload));
        }
        // Reports that arrived before the receiver went away are still handed out, in order;
        // only then does the device read as gone.
        return ring_.take();
    }

    bool isPresent() override
    {
        if (!usable())
            return false;
        if (socket_->isConnected() && socket_->bytesAvailable() == 0)
            (void)socket_->waitForReadyRead(0);
        return socket_->isConnected() && !stream_->broken();
    }

    quint64 droppedReports() const override { return ring_.dropped(); }

    void close() override
    {
        if (!socket_)
            return;
        socket_->abort();
        stream_.reset();
        socket_.reset();
    }

private:
    [[nodiscard]] bool usable() const { return socket_ && stream_ && !stream_->broken(); }

    // Every report taken off the socket is kept, in order: in the ring while it has room, else
    // in the overflow until reads make room. A write cannot leave reports in the socket the way
    // a read does, since its answer comes after them.
    void keep(QByteArray report)
    {
        if (overflow_.empty() && !ring_.full())
            ring_.push(std::move(report));
        else
            overflow_.push_back(std::move(report));
    }

    void moveOverflowToRing()
    {
        while (!overflow_.empty() && !ring_.full()) {
            ring_.push(std::move(overflow_.front()));
            overflow_.pop_front();
        }
    }

    std::unique_ptr<LocalStreamSocket> socket_;
    std::unique_ptr<FrameStream> stream_;
    ReportRing ring_;
    std::deque<QByteArray> overflow_;
    const int replyTimeoutMs_;
};

} // namespace

SocketHidEnumerator::SocketHidEnumerator(QString socketName, int replyTimeoutMs)
    : socketName_(std::move(socketName)), replyTimeoutMs_(replyTimeoutMs)
{
}

QList<HidDeviceInfo> SocketHidEnumerator::enumerate()
{
    return enumerateMatching(0, 0);
}

QList<HidDeviceInfo> SocketHidEnumerator::enumerateMatching(quint16 vendorId, quint16 productId)
{
    QString error;
    const std::unique_ptr<LocalStreamSocket> socket = connectTo(socketName_, replyTimeoutMs_, error);
    const QByteArray filter = sockethid::encodeListFilter({vendorId, productId});
    if (!socket || !sendFrame(*socket, FrameType::List, filter, replyTimeoutMs_))
        return {};
    FrameStream stream(*socket);
    const std::optional<Frame> frame = stream.await(QDeadlineTimer(replyTimeoutMs_));
    socket->abort();
    if (!frame || frame->type != FrameType::Devices)
        return {};
    return sockethid::decodeDeviceList(frame->payload).value_or(QList<HidDeviceInfo>{});
}

HidOpenResult SocketHidEnumerator::open(const HidDeviceInfo& device)
{
    QString error;
    std::unique_ptr<LocalStreamSocket> socket = connectTo(socketName_, replyTimeoutMs_, error);
    if (!socket)
        return {nullptr, error};
    if (!sendFrame(*socket, FrameType::Open, device.path, replyTimeoutMs_))
        return {nullptr, QStringLiteral("The receiver socket %1 closed the connection.").arg(socketName_)};
    auto stream = std::make_unique<FrameStream>(*socket);
    const std::optional<Frame> frame = stream->await(QDeadlineTimer(replyTimeoutMs_));
    if (frame && frame->type == FrameType::Opened)
        return {std::make_unique<SocketHidDevice>(std::move(socket), std::move(stream), replyTimeoutMs_), {}};
    socket->abort();
    if (frame && frame->type == FrameType::OpenFailed)
        return {nullptr, QString::fromUtf8(frame->payload)};
    return {nullptr, QStringLiteral("The receiver socket %1 did not answer.").arg(socketName_)};
}

} // namespace platform
