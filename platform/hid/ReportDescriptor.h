#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// Report lengths in bytes as the receiver code counts them: the report ID position included
// whether or not the device numbers its reports (a device without numbered reports gets a 0
// there), the longest report of each direction. 0 for a direction the device has no report in.
struct ReportLengths {
    int input = 0;
    int output = 0;
    bool numberedReports = false; // the descriptor declares report IDs

    bool operator==(const ReportLengths&) const = default;
};

// What a device gets when its report descriptor cannot be read: the receiver's own lengths.
inline constexpr int kFallbackReportLength = 65;

// Reads the Report Size, Report Count and Report ID items of a HID report descriptor (with
// Push and Pop) and adds up the Input and Output items of each report. Nothing for a
// descriptor that is cut off inside an item, pops more than it pushed or declares an
// absurd size.
[[nodiscard]] std::optional<ReportLengths> parseReportDescriptor(const QByteArray& descriptor);

// The lengths to report for a device: the parsed ones, with 65 for a direction the
// descriptor does not describe and 65 and 65 when there is no usable descriptor.
[[nodiscard]] ReportLengths reportLengthsOrFallback(const std::optional<ReportLengths>& parsed);

} // namespace platform
