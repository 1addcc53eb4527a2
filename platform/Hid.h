#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace platform {

// One HID interface as enumeration found it. The path is kept raw, as the system gave it, so
// that it can be handed back to open() unchanged.
struct HidDeviceInfo {
    QByteArray path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    // Report lengths in bytes, report ID included. A backend that cannot learn them from the
    // report descriptor gives 65 and 65.
    int inputReportLength = 65;
    int outputReportLength = 65;
    // The device puts a report ID in front of each report it sends (its descriptor declares
    // report IDs). Learnt with the lengths, so opening the device need not read them again.
    bool numberedReports = false;

    bool operator==(const HidDeviceInfo&) const = default;
};

// Whether the device has this vendor and product ID; 0 matches any.
[[nodiscard]] inline bool hidDeviceMatches(const HidDeviceInfo& device, quint16 vendorId, quint16 productId)
{
    return (vendorId == 0 || device.vendorId == vendorId) && (productId == 0 || device.productId == productId);
}

// An open HID device. All calls come from the one user-interface thread; a backend that
// reads on a thread of its own guards its device and ring itself.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // Writes one output report (report ID at position 0) synchronously and in call order.
    // True when the whole report went out.
    [[nodiscard]] virtual bool write(const QByteArray& report) = 0;

    // Takes the next input report from the device's ring without blocking: the report ID at
    // position 0 (a 0 byte is put in front of a report the device sent without one), the
    // report's own length otherwise. Nothing when no report is waiting or the device is gone.
    // The ring holds at least 256 reports, so that many can queue between two reads.
    [[nodiscard]] virtual std::optional<QByteArray> read() = 0;

    // False once the device has gone: a read or write failed, or the device is no longer
    // among the present ones.
    [[nodiscard]] virtual bool isPresent() = 0;

    // Reports the ring had to drop because it was full.
    [[nodiscard]] virtual quint64 droppedReports() const { return 0; }

    // Releases the device; later calls fail. The destructor closes as well.
    virtual void close() = 0;
};

struct HidOpenResult {
    std::unique_ptr<HidDevice> device; // null when the device could not be opened
    // Why not, for the user: a device that exists but cannot be opened is a permissions
    // problem, and the text names the udev rule that grants access.
    QString error;
};

// Finds and opens HID devices.
class HidEnumerator {
public:
    virtual ~HidEnumerator() = default;

    // Every HID interface present now, in the order the system lists them.
    [[nodiscard]] virtual QList<HidDeviceInfo> enumerate() = 0;

    // The interfaces present now with this vendor and product ID, in the same order; 0 matches
    // any. A backend that has to read something of each device to describe it reads it only
    // for these, so a caller that knows what it looks for should ask this way.
    [[nodiscard]] virtual QList<HidDeviceInfo> enumerateMatching(quint16 vendorId, quint16 productId)
    {
        QList<HidDeviceInfo> devices = enumerate();
        devices.removeIf(
            [vendorId, productId](const HidDeviceInfo& d) { return !hidDeviceMatches(d, vendorId, productId); });
        return devices;
    }

    // Opens a device as an enumeration described it; the description's report facts are
    // trusted, not learnt again.
    [[nodiscard]] virtual HidOpenResult open(const HidDeviceInfo& device) = 0;
};

} // namespace platform
