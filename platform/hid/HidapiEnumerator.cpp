#include "platform/hid/HidapiEnumerator.h"

#include "platform/ReportRing.h"
#include "platform/SharedLibrary.h"
#include "platform/hid/ReportDescriptor.h"

#include <QFile>
#include <QRegularExpression>

#include <hidapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace hidapi {

// The USB library, opened when the receiver is first looked for (with udev behind it, it is
// not needed before a course is chosen); null when it cannot be opened.
struct Functions {
    decltype(&hid_init) init = nullptr;
    decltype(&hid_exit) exit = nullptr;
    decltype(&hid_enumerate) enumerate = nullptr;
    decltype(&hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&hid_open_path) openPath = nullptr;
    decltype(&hid_close) close = nullptr;
    decltype(&hid_write) write = nullptr;
    decltype(&hid_read_timeout) readTimeout = nullptr;
};

const Functions* functions()
{
    static const Functions* const library = []() -> const Functions* {
        void* handle = openSharedLibrary({"libhidapi-hidraw.so.0", "libhidapi-hidraw.so"});
        if (handle == nullptr)
            return nullptr;
        static Functions found;
        findSymbol(handle, found.init, "hid_init");
        findSymbol(handle, found.exit, "hid_exit");
        findSymbol(handle, found.enumerate, "hid_enumerate");
        findSymbol(handle, found.freeEnumeration, "hid_free_enumeration");
        findSymbol(handle, found.openPath, "hid_open_path");
        findSymbol(handle, found.close, "hid_close");
        findSymbol(handle, found.write, "hid_write");
        findSymbol(handle, found.readTimeout, "hid_read_timeout");
        return found.init && found.exit && found.enumerate && found.freeEnumeration && found.openPath && found.close && found.write && found.readTimeout ? &found : nullptr;
    }();
    return library;
}

// Every call below runs once Library::ready() has said the functions are there.
const Functions& api()
{
    return *functions();
}

// hid_init and hid_exit once per process: the enumerator and every open device share this,
// so hid_exit runs only after the last device has been closed.
class Library {
public:
    static std::shared_ptr<Library> acquire()
    {
        static std::mutex mutex;
        static std::weak_ptr<Library> current;
        const std::lock_guard lock(mutex);
        if (std::shared_ptr<Library> library = current.lock())
            return library;
        auto library = std::shared_ptr<Library>(new Library);
        current = library;
        return library;
    }

    ~Library()
    {
        if (ready_)
            api().exit();
    }
    Q_DISABLE_COPY_MOVE(Library)

    [[nodiscard]] bool ready() const { return ready_; }

private:
    Library() : ready_(functions() != nullptr && api().init() == 0) {}
    const bool ready_;
};

} // namespace hidapi

namespace {

// How long the reader thread blocks in one read. A write waits at most this long for the
// device, since one mutex guards every hidapi call on a device (hidapi keeps per-device error
// state that two threads must not change at once).
constexpr int kReadSliceMs = 20;
// Larger than any hidraw report, so every report arrives whole.
constexpr std::size_t kReadBufferSize = 16384;

struct EnumerationFree {
    void operator()(hid_device_info* list) const { hidapi::api().freeEnumeration(list); }
};
using Enumeration = std::unique_ptr<hid_device_info, EnumerationFree>;

Enumeration enumerateHid(quint16 vendorId, quint16 productId)
{
    return Enumeration(hidapi::api().enumerate(vendorId, productId));
}

std::optional<ReportLengths> readDescriptorLengths(const QByteArray& devicePath)
{
    const QString path = hidrawDescriptorPath(devicePath);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A HID report descriptor is at most 4096 bytes.
    const QByteArray descriptor = file.read(4096);
    if (descriptor.isEmpty())
        return std::nullopt;
    return parseReportDescriptor(descriptor);
}

bool listed(const QByteArray& path, quint16 vendorId, quint16 productId)
{
    const Enumeration list = enumerateHid(vendorId, productId);
    for (const hid_device_info* d = list.get(); d; d = d->next) {
        if (d->path && path == QByteArray(d->path))
            return true;
    }
    return false;
}

// Owns the open device: its thread drains input reports into the ring, and its destructor
// stops the thread and closes the device.
class Reader {
public:
    Reader(hid_device* handle, bool numberedReports)
        : handle_(handle), numberedReports_(numberedReports), thread_([this] { run(); })
    {
    }

    ~Reader()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        writerDone_.notify_all();
        thread_.join();
        hidapi::api().close(handle_);
    }
    Q_DISABLE_COPY_MOVE(Reader)

    bool write(const QByteArray& report)
    {
        if (failed_ || report.isEmpty())
            return false;
        ++writersWaiting_;
        std::unique_lock lock(mutex_);
        --writersWaiting_;
        const int written = hidapi::api().write(handle_, reinterpret_cast<const unsigned char*>(report.constData()),
                                      static_cast<std::size_t>(report.size()));
        lock.unlock();
        writerDone_.notify_all();
        if (written != report.size()) {
            failed_ = true;
            return false;
        }
        return true;
    }

    [[nodiscard]] std::optional<QByteArray> read()
    {
        if (failed_)
            return std::nullopt;
        return ring_.take();
    }

    [[nodiscard]] bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }
    [[nodiscard]] quint64 dropped() const { return ring_.dropped(); }

private:
    void run()
    {
        std::vector<unsigned char> buffer(kReadBufferSize);
        for (;;) {
            int got = 0;
            {
                std::unique_lock lock(mutex_);
                // A waiting write goes first, so writes are never starved by the reads.
                writerDone_.wait(lock, [this] { return stop_ || writersWaiting_ == 0; });
                if (stop_)
                    return;
                got = hidapi::api().readTimeout(handle_, buffer.data(), buffer.size(), kReadSliceMs);
            }
            if (got < 0) {
                failed_ = true;
                return;
            }
            if (got > 0) {
                const QByteArray received(reinterpret_cast<const char*>(buffer.data()), got);
                ring_.push(withReportId(received, numberedReports_));
            }
        }
    }

    hid_device* const handle_;
    const bool numberedReports_;
    ReportRing ring_;
    std::mutex mutex_;
    std::condition_variable writerDone_;
    std::atomic<int> writersWaiting_{0};
    std::atomic<bool> failed_{false};
    bool stop_ = false; // guarded by mutex_
    std::thread thread_; // last: it starts running in the constructor
};

class HidapiDevice final : public HidDevice {
public:
    HidapiDevice(std::shared_ptr<hidapi::Library> library, hid_device* handle, HidDeviceInfo info)
        : library_(std::move(library)), info_(std::move(info)),
          reader_(std::make_unique<Reader>(handle, info_.numberedReports))
    {
    }
    ~HidapiDevice() override { close(); }
    Q_DISABLE_COPY_MOVE(HidapiDevice)

    bool write(const QByteArray& report) override { return reader_ && reader_->write(report); }

    std::optional<QByteArray> read() override { return reader_ ? reader_->read() : std::nullopt; }

    bool isPresent() override
    {
        if (!reader_ || reader_->failed())
            return false;
        // The link asks before every command and every read, up to 55 times in one 80 ms tick,
        // and an enumeration costs milliseconds. An unplugged hidraw device already fails its
        // read at once; the enumeration is the backstop, so once in a while is enough.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastListed_ < kListedFreshFor)
            return true;
        if (!listed(info_.path, info_.vendorId, info_.productId)) {
            reader_->setFailed();
            return false;
        }
        lastListed_ = now;
        return true;
    }

    quint64 droppedReports() const override { return reader_ ? reader_->dropped() : dropped_; }

    void close() override
    {
        if (!reader_)
            return;
        dropped_ = reader_->dropped();
        reader_.reset();
    }

private:
    std::shared_ptr<hidapi::Library> library_; // first: outlives the reader and its device
    HidDeviceInfo info_;
    std::unique_ptr<Reader> reader_;
    quint64 dropped_ = 0;
    static constexpr std::chrono::milliseconds kListedFreshFor{500};
    std::chrono::steady_clock::time_point lastListed_{};
};

} // namespace

HidapiEnumerator::HidapiEnumerator() = default;

HidapiEnumerator::~HidapiEnumerator() = default;

const std::shared_ptr<hidapi::Library>& HidapiEnumerator::library()
{
    std::call_once(libraryOnce_, [this] { library_ = hidapi::Library::acquire(); });
    return library_;
}

QList<HidDeviceInfo> HidapiEnumerator::enumerate()
{
    return enumerateMatching(0, 0);
}

QList<HidDeviceInfo> HidapiEnumerator::enumerateMatching(quint16 vendorId, quint16 productId)
{
    QList<HidDeviceInfo> devices;
    if (!library()->ready())
        return devices;
    // hidapi filters by the IDs itself, so only the devices asked for have their report
    // descriptor read; keyboards and mice are left alone.
    const Enumeration list = enumerateHid(vendorId, productId);
    for (const hid_device_info* d = list.get(); d; d = d->next) {
        if (!d->path)
            continue;
        HidDeviceInfo info;
        info.path = QByteArray(d->path);
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        const ReportLengths lengths = reportLengthsOrFallback(readDescriptorLengths(info.path));
        info.inputReportLength = lengths.input;
        info.outputReportLength = lengths.output;
        info.numberedReports = lengths.numberedReports;
        devices.append(info);
    }
    return devices;
}

HidOpenResult HidapiEnumerator::open(const HidDeviceInfo& device)
{
    if (!library()->ready())
        return {nullptr, QStringLiteral("The HID library could not be started.")};
    hid_device* handle = hidapi::api().openPath(device.path.constData());
    if (!handle) {
        if (listed(device.path, device.vendorId, device.productId))
            return {nullptr, hidPermissionProblemText(device.path)};
        return {nullptr, QStringLiteral("The HID device %1 is no longer present.").arg(QString::fromLocal8Bit(device.path))};
    }
    // No hid_set_nonblocking: it only changes hid_read, and the reader calls hid_read_timeout
    // with a timeout of its own.
    return {std::make_unique<HidapiDevice>(library_, handle, device), {}};
}

QString hidrawDescriptorPath(const QByteArray& devicePath, const QString& sysRoot)
{
    static const QRegularExpression hidrawNode(QStringLiteral("^/dev/(hidraw[0-9]+)$"));
    const QRegularExpressionMatch match = hidrawNode.match(QString::fromLocal8Bit(devicePath));
    if (!match.hasMatch())
        return {};
    return sysRoot + QStringLiteral("/class/hidraw/") + match.captured(1) + QStringLiteral("/device/report_descriptor");
}

QString hidPermissionProblemText(const QByteArray& devicePath)
{
    return QStringLiteral("The receiver at %1 is connected but this user may not read and write it. "
                          "Install the udev rule %2 in /etc/udev/rules.d (or /usr/lib/udev/rules.d), "
                          "then unplug the receiver and plug it in again.")
        .arg(QString::fromLocal8Bit(devicePath), QString::fromLatin1(kReceiverUdevRule));
}

} // namespace platform
