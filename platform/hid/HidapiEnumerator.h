#pragma once

#include "platform/Hid.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

namespace platform {

namespace hidapi {
class Library;
}

// The HID seam on hidapi's hidraw backend. Every enumeration is one hid_enumerate in the order
// the system lists the devices, and reads the report descriptor of each device it lists; each
// opened device gets a reader thread that drains its input reports into a ring of 256, so a
// read never blocks. The library is opened and started at the first enumeration or open, not
// when the enumerator is made: a program makes its enumerator at start, before its first window.
class HidapiEnumerator final : public HidEnumerator {
public:
    HidapiEnumerator();
    ~HidapiEnumerator() override;
    Q_DISABLE_COPY_MOVE(HidapiEnumerator)

    [[nodiscard]] QList<HidDeviceInfo> enumerate() override;
    [[nodiscard]] QList<HidDeviceInfo> enumerateMatching(quint16 vendorId, quint16 productId) override;
    [[nodiscard]] HidOpenResult open(const HidDeviceInfo& device) override;

private:
    [[nodiscard]] const std::shared_ptr<hidapi::Library>& library();

    std::once_flag libraryOnce_;
    std::shared_ptr<hidapi::Library> library_;
};

// Where the kernel shows the report descriptor of a hidraw node: "/dev/hidraw3" gives
// "<sysRoot>/class/hidraw/hidraw3/device/report_descriptor". Empty for any other path, so a
// path never leads the reader elsewhere.
[[nodiscard]] QString hidrawDescriptorPath(const QByteArray& devicePath, const QString& sysRoot = QStringLiteral("/sys"));

// The text for a device that is present but cannot be opened; it names the udev rule.
[[nodiscard]] QString hidPermissionProblemText(const QByteArray& devicePath);

// The name of the udev rule file that grants the desktop user access to the receiver.
inline constexpr const char* kReceiverUdevRule = "69-zantavox.rules";

} // namespace platform
