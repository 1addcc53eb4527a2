/*
 * Turns frames, list filters and device lists into bytes and back. encodeFrame and takeFrame
 * handle the outer layer, a length and a type byte; the list functions handle payloads, whose
 * numbers are 16-bit big-endian values written by appendU16 and read by PayloadReader. A caller
 * appends incoming bytes to its own buffer and calls takeFrame until it gives no frame, as no
 * state is kept here between calls. Malformed input gives a corrupt mark or an empty optional, not
 * a partial result.
 */
#include "platform/sockethid/SocketHidFrames.h"

#include <QtEndian>

#include <algorithm>

namespace platform::sockethid {

namespace {

// A device's flags in the device list.
constexpr int kNumberedReportsFlag = 0x0001;

bool knownType(quint8 type)
{
    switch (static_cast<FrameType>(type)) {
    case FrameType::List:
    case FrameType::Devices:
    case FrameType::Open:
    case FrameType::Opened:
    case FrameType::OpenFailed:
    case FrameType::Write:
    case FrameType::Written:
    case FrameType::Report:
        return true;
    }
    return false;
}

void appendU16(QByteArray& out, int value)
{
    // Clamped rather than wrapped: 70000 goes out as 65535, not as 4464.
    const quint16 v = qToBigEndian(static_cast<quint16>(std::clamp(value, 0, 0xFFFF)));
    out.append(reinterpret_cast<const char*>(&v), 2);
}

// Reads big-endian numbers and byte runs off a payload, remembering any overrun.
class PayloadReader {
public:
    explicit PayloadReader(const QByteArray& payload) : payload_(payload) {}

    quint16 u16()
    {
        const QByteArray bytes = take(2);
        return bytes.size() == 2 ? qFromBigEndian<quint16>(bytes.constData()) : 0;
    }

    QByteArray take(qsizetype n)
    {
        // An overrun yields nothing and leaves the position alone, but the mark sticks. Callers
        // can therefore read several fields in a row and check ok() once at the end.
        if (n < 0 || at_ + n > payload_.size()) {
            overrun_ = true;
            return {};
        }
        const QByteArray bytes = payload_.mid(at_, n);
        at_ += n;
        return bytes;
    }

    [[nodiscard]] bool ok() const { return !overrun_; }
    [[nodiscard]] bool atEnd() const { return at_ == payload_.size(); }

private:
    const QByteArray& payload_;
    qsizetype at_ = 0;
    bool overrun_ = false;
};

} // namespace

QByteArray encodeFrame(FrameType type, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(5 + payload.size());
    // The length counts the type byte but not itself: a 4-byte list filter gives length 5 and a
    // frame of 9 bytes.
    const quint32 length = qToBigEndian(static_cast<quint32>(payload.size() + 1));
    frame.append(reinterpret_cast<const char*>(&length), 4);
    frame.append(static_cast<char>(type));
    frame.append(payload);
    return frame;
}

FrameTake takeFrame(QByteArray& buffer)
{
    if (buffer.size() < 5)
        return {};
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Judged from the first five bytes, before the rest has come, so a bad header is reported at
    // once instead of being waited on. The buffer is left as it was.
    if (length < 1 || length > kMaxFrameLength || !knownType(static_cast<quint8>(buffer[4])))
        return {std::nullopt, true};
    if (static_cast<quint64>(buffer.size()) < 4 + quint64(length))
        return {};
    Frame frame{static_cast<FrameType>(static_cast<quint8>(buffer[4])), buffer.mid(5, length - 1)};
    buffer.remove(0, 4 + length);
    return {std::move(frame), false};
}

QByteArray encodeListFilter(const ListFilter& filter)
{
    QByteArray out;
    appendU16(out, filter.vendorId);
    appendU16(out, filter.productId);
    return out;
}

std::optional<ListFilter> decodeListFilter(const QByteArray& payload)
{
    if (payload.isEmpty())
        return ListFilter{};
    PayloadReader in(payload);
    ListFilter filter;
    filter.vendorId = in.u16();
    filter.productId = in.u16();
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return filter;
}

QByteArray encodeDeviceList(const QList<HidDeviceInfo>& devices)
{
    QByteArray out;
    appendU16(out, static_cast<int>(devices.size()));
    for (const HidDeviceInfo& d : devices) {
        appendU16(out, d.vendorId);
        appendU16(out, d.productId);
        appendU16(out, d.inputReportLength);
        appendU16(out, d.outputReportLength);
        appendU16(out, d.numberedReports ? kNumberedReportsFlag : 0);
        appendU16(out, static_cast<int>(d.path.size()));
        // Cut at the limit that appendU16 clamps the length to, so the length written and the
        // bytes after it agree.
        out.append(d.path.left(0xFFFF));
    }
    return out;
}

std::optional<QList<HidDeviceInfo>> decodeDeviceList(const QByteArray& payload)
{
    PayloadReader in(payload);
    const int count = in.u16();
    QList<HidDeviceInfo> devices;
    // Stopping at the first overrun keeps a large count with little data behind it from filling
    // the list with empty devices.
    for (int i = 0; i < count && in.ok(); ++i) {
        HidDeviceInfo d;
        d.vendorId = in.u16();
        d.productId = in.u16();
        d.inputReportLength = in.u16();
        d.outputReportLength = in.u16();
        d.numberedReports = (in.u16() & kNumberedReportsFlag) != 0;
        d.path = in.take(in.u16());
        devices.append(d);
    }
    // A device cut short may already be in the list, so the whole list is dropped. No devices is
    // two zero bytes; an empty payload is an error.
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return devices;
}

} // namespace platform::sockethid
