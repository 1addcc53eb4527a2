// HID report descriptors as a device might hand them out: any bytes parse to lengths within
// bounds or to nothing, and the fallback always gives usable lengths.

#include "fuzz/FuzzSupport.h"

#include "platform/hid/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray descriptor = fuzz::bytesOf(data, size);
    const std::optional<platform::ReportLengths> parsed = platform::parseReportDescriptor(descriptor);
    // A report is at most 2^24 bits, plus the report ID position.
    constexpr int kLongest = 1 + (1 << 21);
    if (parsed) {
        fuzz::check(parsed->input >= 0 && parsed->input <= kLongest, "input length out of bounds");
        fuzz::check(parsed->output >= 0 && parsed->output <= kLongest, "output length out of bounds");

        // A Push and a Pop after a whole descriptor change nothing.
        const std::optional<platform::ReportLengths> again =
            platform::parseReportDescriptor(descriptor + QByteArray::fromHex("a4b4"));
        fuzz::check(again == parsed, "a Push and Pop at the end changed the lengths");
    }
    const platform::ReportLengths lengths = platform::reportLengthsOrFallback(parsed);
    fuzz::check(lengths.input > 0 && lengths.output > 0, "the fallback gave a length of 0");
    return 0;
}
