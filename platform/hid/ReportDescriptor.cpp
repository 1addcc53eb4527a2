/*
 * Walks a HID report descriptor from front to back and works out the longest input and output
 * report in bytes. Global items update a running state, and an Input or Output item adds the size
 * and count then in force to the total of the current report ID, so the order of items decides the
 * result. A second step puts a fallback length where a direction came out as zero.
 */
#include "platform/hid/ReportDescriptor.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

enum ItemType : int { Main = 0, Global = 1, Local = 2 };

// Main item tags.
constexpr int kInput = 8;
constexpr int kOutput = 9;
// Global item tags.
constexpr int kReportSize = 7;
constexpr int kReportId = 8;
constexpr int kReportCount = 9;
constexpr int kPush = 10;
constexpr int kPop = 11;

constexpr quint8 kLongItemPrefix = 0xFE;
// Far beyond any real report (hidraw reports are at most 16 KiB); only guards the sums.
constexpr quint64 kMaxReportBits = quint64(1) << 24;

struct Globals {
    quint64 reportSize = 0;
    quint64 reportCount = 0;
    int reportId = 0;
};

// Rounds up to whole bytes: 9 bits give (9 + 7) / 8 = 2. The parser caps the bits at 2^24
// beforehand, so the result fits an int.
int bytesFor(quint64 bits)
{
    return static_cast<int>((bits + 7) / 8);
}

} // namespace

std::optional<ReportLengths> parseReportDescriptor(const QByteArray& descriptor)
{
    const auto byteAt = [&descriptor](qsizetype i) { return static_cast<quint8>(descriptor[i]); };
    Globals globals;
    std::vector<Globals> stack;
    std::map<int, quint64> inputBits;
    std::map<int, quint64> outputBits;
    bool numbered = false;

    qsizetype i = 0;
    while (i < descriptor.size()) {
        const quint8 prefix = byteAt(i);
        if (prefix == kLongItemPrefix) {
            // Long items carry no report layout; only their size matters here.
            if (i + 2 >= descriptor.size())
                return std::nullopt;
            // Prefix, size byte and tag byte make 3, and the size byte counts the data after them:
            // a size of 5 moves on by 8.
            i += 3 + byteAt(i + 1);
            if (i > descriptor.size())
                return std::nullopt;
            continue;
        }
        const int sizeCode = prefix & 0x03;
        // Size code 3 stands for four data bytes. The pair 0x75 0x08 splits into size 1, type 1
        // and tag 7: a Report Size of 8.
        const int dataSize = sizeCode == 3 ? 4 : sizeCode;
        const int type = (prefix >> 2) & 0x03;
        const int tag = prefix >> 4;
        if (i + 1 + dataSize > descriptor.size())
            return std::nullopt;
        // Data bytes come lowest first, so 0x00 0x01 reads as 256.
        quint64 value = 0;
        for (int k = 0; k < dataSize; ++k)
            value |= quint64(byteAt(i + 1 + k)) << (8 * k);
        i += 1 + dataSize;

        if (type == Global) {
            switch (tag) {
            case kReportSize:
                globals.reportSize = value;
                break;
            case kReportCount:
                globals.reportCount = value;
                break;
            case kReportId:
                globals.reportId = static_cast<int>(value & 0xFF);
                numbered = true;
                break;
            case kPush:
                stack.push_back(globals);
                break;
            case kPop:
                if (stack.empty())
                    return std::nullopt;
                globals = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
        } else if (type == Main && (tag == kInput || tag == kOutput)) {
            // Capping both factors first keeps the product within 2^48, so the 64-bit sum cannot
            // wrap before its own check.
            if (globals.reportSize > kMaxReportBits || globals.reportCount > kMaxReportBits)
                return std::nullopt;
            quint64& bits = (tag == kInput ? inputBits : outputBits)[globals.reportId];
            bits += globals.reportSize * globals.reportCount;
            if (bits > kMaxReportBits)
                return std::nullopt;
        }
    }

    const auto longest = [](const std::map<int, quint64>& reports) {
        quint64 bits = 0;
        for (const auto& [id, reportBits] : reports)
            bits = std::max(bits, reportBits);
        // The extra byte is the report ID position: 64 fields of 8 bits are 512 bits, 64 bytes,
        // length 65.
        return reports.empty() ? 0 : 1 + bytesFor(bits);
    };
    return ReportLengths{longest(inputBits), longest(outputBits), numbered};
}

ReportLengths reportLengthsOrFallback(const std::optional<ReportLengths>& parsed)
{
    if (!parsed)
        return {kFallbackReportLength, kFallbackReportLength, false};
    ReportLengths lengths = *parsed;
    if (lengths.input <= 0)
        lengths.input = kFallbackReportLength;
    if (lengths.output <= 0)
        lengths.output = kFallbackReportLength;
    return lengths;
}

} // namespace platform
