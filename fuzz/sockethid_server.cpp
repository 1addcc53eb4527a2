// The simulated receiver's end of the local socket: SocketHidServer reads whatever a client
// sends. Each input is one client connection's bytes; whatever the server answers is a
// well-formed stream of frames, and a closed connection leaves no device open.

#include "fuzz/FuzzSupport.h"

#include "platform/sockethid/SocketHidFrames.h"
#include "platform/sockethid/SocketHidServer.h"

#include <QElapsedTimer>
#include <QLocalSocket>

#include <csignal>

namespace {

namespace sh = platform::sockethid;

// A device that takes every write and answers each with one vote-buffer-sized report.
class EchoDevice final : public platform::HidDevice {
public:
    bool write(const QByteArray& report) override
    {
        if (closed_)
            return false;
        waiting_.append(report.left(66));
        return !report.startsWith('\xee');
    }
    std::optional<QByteArray> read() override
    {
        if (closed_ || waiting_.isEmpty())
            return std::nullopt;
        return waiting_.takeFirst();
    }
    bool isPresent() override { return !closed_; }
    void close() override { closed_ = true; }

private:
    QList<QByteArray> waiting_;
    bool closed_ = false;
};

class OneDevice final : public platform::HidEnumerator {
public:
    QList<platform::HidDeviceInfo> enumerate() override
    {
        platform::HidDeviceInfo info;
        info.path = "sim0";
        info.vendorId = 0x1881;
        info.productId = 0x0150;
        return {info};
    }
    platform::HidOpenResult open(const platform::HidDeviceInfo& device) override
    {
        if (device.path != "sim0")
            return {nullptr, QStringLiteral("no such device")};
        return {std::make_unique<EchoDevice>(), {}};
    }
};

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
    static OneDevice devices;
    static platform::SocketHidServer server(devices);
    static const bool listening = server.listen(scratch.path(QStringLiteral("server.sock")));
    fuzz::check(listening, "the server does not listen");

    const QByteArray bytes = fuzz::bytesOf(data, size);
    // The list filter round-trips exactly.
    if (const std::optional<sh::ListFilter> filter = sh::decodeListFilter(bytes)) {
        if (!bytes.isEmpty())
            fuzz::checkEqual(bytes, sh::encodeListFilter(*filter), "encode(decode(list filter)) differs");
    }

    QLocalSocket client;
    client.connectToServer(server.fullServerName());
    fuzz::check(client.waitForConnected(1000), "cannot connect to the server");
    client.write(bytes);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    // Until the server closes the connection or has nothing more to say.
    int quiet = 0;
    while (client.state() == QLocalSocket::ConnectedState && timer.elapsed() < 500 && quiet < 5) {
        QCoreApplication::processEvents();
        const bool more = client.waitForReadyRead(2);
        answer += client.readAll();
        quiet = more ? 0 : quiet + 1;
    }
    answer += client.readAll();
    client.abort();
    for (int i = 0; i < 20 && server.openDevices() > 0; ++i)
        QCoreApplication::processEvents();
    fuzz::check(server.openDevices() == 0, "a closed connection left its device open");

    // What the server said is whole frames of its own kinds.
    while (!answer.isEmpty()) {
        const sh::FrameTake taken = sh::takeFrame(answer);
        fuzz::check(!taken.corrupt, "the server sent a corrupt frame");
        if (!taken.frame)
            break;
        const sh::FrameType type = taken.frame->type;
        fuzz::check(type == sh::FrameType::Devices || type == sh::FrameType::Opened || type == sh::FrameType::OpenFailed
                        || type == sh::FrameType::Written || type == sh::FrameType::Report,
                    "the server sent a client's frame type");
    }
    return 0;
}
