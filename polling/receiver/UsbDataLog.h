#pragma once

#include "polling/receiver/BaseProtocol.h"

#include <QString>

#include <memory>

class QFile;

namespace polling {

// The raw receiver data log SessionData/usbdat.log of the open course. The welcome window
// opens it (emptying it) and it stays open for the rest of the run; the receiver link, the
// vote reader and the answer trace write lines into it.
class UsbDataLog {
public:
    // Levels the writers test: above 2 every report, above 20 the read timings as well.
    static constexpr int kReports = 2;
    static constexpr int kTimings = 20;

    UsbDataLog();
    ~UsbDataLog();
    Q_DISABLE_COPY_MOVE(UsbDataLog)

    // Opens <course>/SessionData/usbdat.log for output, emptying it. False when it cannot
    // be opened; the log then stays closed.
    [[nodiscard]] bool open(const QString& courseFolder);
    void close();
    [[nodiscard]] bool isOpen() const;

    // Writes the text as it stands (Windows-1252); callers end their lines with CR LF.
    void write(const QString& text);

    // Whether the receiver link writes its lines, and how much of them (see the levels above).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setLevel(int level) { level_ = level; }
    [[nodiscard]] int level() const { return level_; }

    // The gate of the receiver link's lines: enabled and the level above the threshold.
    [[nodiscard]] bool above(int threshold) const { return enabled_ && level_ > threshold; }

private:
    std::unique_ptr<QFile> file_;
    bool enabled_ = false;
    int level_ = 1;
};

// The lines and items of the log. Numbers carry a blank (or the minus sign) before them and
// a blank after them; the time is the time of day in seconds, single precision.
[[nodiscard]] QString usbWroteLine(int result, double timeOfDay, const BaseReportBuffer& shifted);
[[nodiscard]] QString usbReadLine(int result, double timeOfDay, const BaseReportBuffer& report);
[[nodiscard]] QString usbReadingItem(double timeOfDay); // no line end
[[nodiscard]] QString usbReadUsbLine(double timeOfDay, int result, int bytesRead);
[[nodiscard]] QString usbResetLine(double timeOfDay);

} // namespace polling
