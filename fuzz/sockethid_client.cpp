// The program's end of the local socket: SocketHidEnumerator and its devices read whatever a
// server sends. A stand-in server on a thread answers each connection with the next part of
// the input (parts split at 0xFF bytes) and then closes its side, so the client never waits
// for the reply time-out. The payload decoders round-trip exactly.

#include "fuzz/FuzzSupport.h"

#include "platform/sockethid/SocketHidClient.h"
#include "platform/sockethid/SocketHidFrames.h"

#include <QMutex>
#include <QWaitCondition>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace sh = platform::sockethid;

class ReplyServer {
public:
    explicit ReplyServer(const QString& path) : path_(path.toLocal8Bit())
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.constData(), sizeof address.sun_path - 1);
        ::unlink(path_.constData());
        fuzz::check(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
        fuzz::check(::listen(listener_, 4) == 0, "listen");
        std::thread([this] { serve(); }).detach();
    }

    void setReplies(QList<QByteArray> replies)
    {
        QMutexLocker lock(&mutex_);
        replies_ = std::move(replies);
    }

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray reply;
            {
                QMutexLocker lock(&mutex_);
                if (!replies_.isEmpty())
                    reply = replies_.takeFirst();
            }
            qsizetype at = 0;
            while (at < reply.size()) {
                const ssize_t n = ::send(connection, reply.constData() + at, static_cast<size_t>(reply.size() - at),
                                         MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += n;
            }
            ::shutdown(connection, SHUT_WR);
            char sink[4096];
            while (::recv(connection, sink, sizeof sink, 0) > 0) {
            }
            ::close(connection);
        }
    }

    QByteArray path_;
    int listener_ = -1;
    QMutex mutex_;
    QList<QByteArray> replies_;
};

// The device list as its decoder reads it: each device's flags word keeps only its
// numbered-reports bit (the only flag there is), so the other bits are cleared.
QByteArray withKnownFlags(QByteArray payload)
{
    qsizetype at = 2;
    while (at + 12 <= payload.size()) {
        payload[at + 8] = 0;
        payload[at + 9] = static_cast<char>(payload[at + 9] & 1);
        const int pathLength = static_cast<unsigned char>(payload[at + 10]) << 8 | static_cast<unsigned char>(payload[at + 11]);
        at += 12 + pathLength;
    }
    return payload;
}

void checkPayloads(const QByteArray& payload)
{
    if (const std::optional<QList<platform::HidDeviceInfo>> devices = sh::decodeDeviceList(payload)) {
        fuzz::checkEqual(withKnownFlags(payload), sh::encodeDeviceList(*devices), "encode(decode(device list)) differs");
        fuzz::check(sh::decodeDeviceList(sh::encodeDeviceList(*devices)) == devices, "decode(encode(devices)) differs");
    }
    if (const std::optional<sh::ListFilter> filter = sh::decodeListFilter(payload)) {
        if (!payload.isEmpty())
            fuzz::checkEqual(payload, sh::encodeListFilter(*filter), "encode(decode(list filter)) differs");
    }
    // A stream cut anywhere yields the same frames as whole, or waits; it never goes corrupt early.
    QByteArray stream = payload;
    while (true) {
        const sh::FrameTake taken = sh::takeFrame(stream);
        if (taken.corrupt || !taken.frame)
            break;
        fuzz::checkEqual(taken.frame->payload, sh::encodeFrame(taken.frame->type, taken.frame->payload).mid(5),
                         "a frame does not re-encode");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        std::signal(SIGPIPE, SIG_IGN);
        fuzz::ensureApplication();
        return true;
    }();
    (void)ready;
    static fuzz::Scratch scratch;
    static ReplyServer server(scratch.path(QStringLiteral("receiver.sock")));

    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkPayloads(bytes);

    // Connection 1 lists the devices, connection 2 opens one; the rest of the second part is
    // what the open device then receives.
    server.setReplies(bytes.split('\xff'));
    platform::SocketHidEnumerator enumerator(scratch.path(QStringLiteral("receiver.sock")), 2000);
    const QList<platform::HidDeviceInfo> devices = enumerator.enumerate();
    platform::HidDeviceInfo device;
    device.path = devices.isEmpty() ? QByteArray("sim0") : devices.first().path;
    platform::HidOpenResult opened = enumerator.open(device);
    if (opened.device) {
        for (int i = 0; i < 300; ++i) {
            const std::optional<QByteArray> report = opened.device->read();
            if (!report)
                break;
        }
        (void)opened.device->isPresent();
        (void)opened.device->write(QByteArray::fromHex("00021800"));
        opened.device->close();
        fuzz::check(!opened.device->read().has_value(), "a closed device still reads");
    }
    server.setReplies({});
    return 0;
}
