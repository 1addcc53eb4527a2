#pragma once

#include "platform/Hid.h"

#include <QString>

namespace platform {

// The environment variable that names the local socket of a simulated receiver; when it is
// set, the program's HID seam talks to that socket instead of the USB devices.
inline constexpr const char* kReceiverSocketVariable = "ZANTAVOX_RECEIVER";

// The HID seam over a local socket (framing in SocketHidFrames.h). Each enumeration is a short
// connection that asks the server for its device list; each opened device is a connection of
// its own, and the server closing it is the device being unplugged. Calls block only for the
// server's answer, never longer than the reply time-out, and reads never block.
// The socket must belong to the user running the program: a socket that another user put in
// its place is refused.
class SocketHidEnumerator final : public HidEnumerator {
public:
    static constexpr int kDefaultReplyTimeoutMs = 2000;

    explicit SocketHidEnumerator(QString socketName, int replyTimeoutMs = kDefaultReplyTimeoutMs);
    Q_DISABLE_COPY_MOVE(SocketHidEnumerator)

    [[nodiscard]] QList<HidDeviceInfo> enumerate() override;
    // The server asks its own devices for these IDs only.
    [[nodiscard]] QList<HidDeviceInfo> enumerateMatching(quint16 vendorId, quint16 productId) override;
    [[nodiscard]] HidOpenResult open(const HidDeviceInfo& device) override;

    [[nodiscard]] const QString& socketName() const { return socketName_; }

private:
    const QString socketName_;
    const int replyTimeoutMs_;
};

} // namespace platform
