#pragma once

#include "platform/Hid.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The framing between the socket HID backend and a server that stands in for the receiver.
// Every frame is a 4-byte big-endian length, then a type byte and its payload (the length
// counts both). A connection either lists the devices (List with the vendor and product ID
// wanted, answered by Devices, then the server closes) or opens one (Open, answered by Opened
// or OpenFailed) and then carries Write frames one way, each answered by Written, and Report
// frames the other. The server sends the reports a write produced before its Written, so they
// are waiting when the write returns. Closing the connection is unplugging the device.
namespace platform::sockethid {

enum class FrameType : quint8 {
    List = 'L',       // client: list the devices (encodeListFilter)
    Devices = 'D',    // server: the device list (encodeDeviceList)
    Open = 'O',       // client: open the device with this path
    Opened = 'H',     // server: the device is open; no payload
    OpenFailed = 'F', // server: why not, UTF-8
    Write = 'W',      // client: one output report, report ID at position 0
    Written = 'A',    // server: one byte, 1 when the whole report went out
    Report = 'R',     // server: one input report, report ID at position 0
};

// Far above any report or device list; a larger length means the stream is not ours.
inline constexpr quint32 kMaxFrameLength = 1 << 20;

struct Frame {
    FrameType type = FrameType::List;
    QByteArray payload;

    bool operator==(const Frame&) const = default;
};

[[nodiscard]] QByteArray encodeFrame(FrameType type, const QByteArray& payload = {});

struct FrameTake {
    std::optional<Frame> frame; // a whole frame taken from the front of the buffer
    bool corrupt = false;       // the buffer does not start with a frame of ours
};
// Takes the first whole frame off the buffer; nothing while it is incomplete.
[[nodiscard]] FrameTake takeFrame(QByteArray& buffer);

// The vendor and product ID a listing asks for, each 0 for any. An empty payload asks for all.
struct ListFilter {
    quint16 vendorId = 0;
    quint16 productId = 0;

    bool operator==(const ListFilter&) const = default;
};
[[nodiscard]] QByteArray encodeListFilter(const ListFilter& filter);
[[nodiscard]] std::optional<ListFilter> decodeListFilter(const QByteArray& payload);

[[nodiscard]] QByteArray encodeDeviceList(const QList<HidDeviceInfo>& devices);
[[nodiscard]] std::optional<QList<HidDeviceInfo>> decodeDeviceList(const QByteArray& payload);

} // namespace platform::sockethid
