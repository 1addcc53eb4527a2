/*
 * Checks the steps that bring HID reports from a device to their reader. A report descriptor is
 * parsed into the longest input and output lengths, with a fallback where a length is missing, and
 * a hidraw path leads to the file that holds the descriptor. Reports then pass through a ring
 * between a reading thread and a taker, which drops and counts what does not fit. A report without
 * an ID gets a zero in front, the same extra byte that the lengths count.
 */
#include "platform/ReportRing.h"
#include "platform/hid/HidapiEnumerator.h"
#include "platform/hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::parseReportDescriptor;
using platform::ReportLengths;

namespace {

struct DescriptorRow {
    const char* name;
    const char* hex;
    ReportLengths expected;
};

// GoogleTest finds this by its name and prints the row's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const DescriptorRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReportDescriptorLengths : public ::testing::TestWithParam<DescriptorRow> {};

TEST_P(ReportDescriptorLengths, CountTheReportIdPositionAndTheLongestReport)
{
    const std::optional<ReportLengths> parsed = parseReportDescriptor(QByteArray::fromHex(GetParam().hex));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().expected);
}

// The expected values are the input length, the output length and whether reports carry IDs. A
// length is the bits rounded up to bytes plus one for the ID, even where there is none: 64 fields
// of 8 bits give 65, and 3 bits give 1 + 1 = 2. A direction without reports stays 0. In the pop
// row, 16 bytes and then the restored 4 make 20 + 1 = 21. In the numbered row the reports are not
// added up: of 16 and 32 bytes the longer gives 33.
const DescriptorRow kDescriptors[] = {
    // A vendor-defined interface with 64 bytes each way and no report IDs, as the receiver has.
    {"VendorSixtyFourEachWay",
     "06 00 FF 09 01 A1 01 19 01 29 40 15 00 26 FF 00 75 08 95 40 81 00 19 01 29 40 91 00 C0",
     {65, 65, false}},
    // A boot keyboard: 8 modifier bits, a reserved byte, six key bytes in; five LEDs and padding out.
    {"BootKeyboard",
     "05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02 95 01 75 08 81 01 95 05 75 01 05 08 "
     "19 01 29 05 91 02 95 01 75 03 91 01 95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00 C0",
     {9, 2, false}},
    {"NumberedReportsTakeTheLongest",
     "85 01 75 08 95 10 81 02 85 02 75 08 95 20 81 02 85 03 95 04 91 02", {33, 5, true}},
    {"PopRestoresThePushedCount", "75 08 95 04 A4 95 10 81 02 B4 81 02", {21, 0, false}},
    {"FourByteItemData", "75 08 97 00 01 00 00 81 02", {257, 0, false}},
    {"LongItemIsSkipped", "FE 02 10 AA BB 75 08 95 02 81 02", {3, 0, false}},
    {"FeatureReportsAreNotCounted", "75 08 95 40 B1 02", {0, 0, false}},
    {"BitsRoundUpToWholeBytes", "75 01 95 03 81 02", {2, 0, false}},
    {"EmptyDescriptor", "", {0, 0, false}},
};
INSTANTIATE_TEST_SUITE_P(Rows, ReportDescriptorLengths, ::testing::ValuesIn(kDescriptors),
                         [](const ::testing::TestParamInfo<ReportDescriptorLengths::ParamType>& row) { return std::string(row.param.name); });

// One bad item spoils the whole descriptor: no lengths come back for the part before it, even
// where that part is well formed.
TEST(ReportDescriptor, MalformedDescriptorsGiveNothing)
{
    const char* rows[] = {
        "75",                         // cut inside a one-byte item
        "75 08 97 00 01",             // cut inside a four-byte item
        "B4",                         // pop without push
        "FE",                         // long item without its size
        "FE 05 00 01",                // long item cut short
        "77 FF FF FF FF 95 01 81 02", // absurd report size
    };
    for (const char* hex : rows)
        EXPECT_FALSE(parseReportDescriptor(QByteArray::fromHex(hex)).has_value()) << hex;
}

TEST(ReportDescriptor, MissingLengthsFallBackTo65)
{
    EXPECT_EQ(platform::reportLengthsOrFallback(std::nullopt), (ReportLengths{65, 65, false}));
    // Each direction falls back by itself. Here 0 means no output length is known and becomes 65,
    // while the input length and the ID flag stay.
    EXPECT_EQ(platform::reportLengthsOrFallback(ReportLengths{21, 0, true}), (ReportLengths{21, 65, true}));
    EXPECT_EQ(platform::reportLengthsOrFallback(ReportLengths{9, 2, false}), (ReportLengths{9, 2, false}));
}

TEST(HidrawDescriptorPath, OnlyHidrawNodesLeadToTheirDescriptor)
{
    EXPECT_EQ(platform::hidrawDescriptorPath("/dev/hidraw3"),
              QStringLiteral("/sys/class/hidraw/hidraw3/device/report_descriptor"));
    EXPECT_EQ(platform::hidrawDescriptorPath("/dev/hidraw12", QStringLiteral("/tmp/sys")),
              QStringLiteral("/tmp/sys/class/hidraw/hidraw12/device/report_descriptor"));
    // The number must follow directly and end the path. Otherwise "/dev/hidraw3/../../etc/passwd"
    // would lead the lookup out of the hidraw folder.
    for (const char* path : {"", "/dev/hidraw", "/dev/hidraw3x", "/dev/hidraw3/../../etc/passwd", "hidraw3",
                             "/dev/usb/hiddev0", "/dev/../dev/hidraw1"})
        EXPECT_TRUE(platform::hidrawDescriptorPath(path).isEmpty()) << path;
}

TEST(HidPermissionProblem, TextNamesTheDeviceAndTheUdevRule)
{
    const QString text = platform::hidPermissionProblemText("/dev/hidraw4");
    EXPECT_TRUE(text.contains(QStringLiteral("/dev/hidraw4")));
    EXPECT_TRUE(text.contains(QStringLiteral("69-zantavox.rules")));
}

TEST(ReportRing, FullRingDropsArrivalsAndKeepsTheOrder)
{
    platform::ReportRing ring;
    ASSERT_GE(ring.capacity(), 256);
    // Pushes 44 more than fit. The ring refuses the newcomers and keeps the oldest, so a capacity
    // of 256 would hold 0 to 255 and drop 256 to 299.
    for (int i = 0; i < ring.capacity() + 44; ++i)
        ring.push(QByteArray::number(i));
    EXPECT_EQ(ring.size(), ring.capacity());
    EXPECT_EQ(ring.dropped(), 44u);
    for (int i = 0; i < ring.capacity(); ++i)
        ASSERT_EQ(ring.take(), QByteArray::number(i));
    EXPECT_FALSE(ring.take().has_value());
}

TEST(ReportRing, AReaderThreadAndATakerLoseNothingButTheCountedDrops)
{
    // A small ring, so that the producer can easily run ahead of the taker and cause drops.
    platform::ReportRing ring(16);
    constexpr int kReports = 5000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kReports; ++i)
            ring.push(QByteArray::number(i));
        done = true;
    });
    int taken = 0;
    int last = -1;
    bool ordered = true;
    // The order of the two checks matters. Once done is seen as true, no push can follow, so an
    // empty ring is final. Asked the other way round, the ring could be empty, then filled before
    // done is read, and the last reports would be left behind.
    while (!done || ring.size() > 0) {
        if (const std::optional<QByteArray> report = ring.take()) {
            // Asks for greater, not for the next number, because dropped reports leave gaps.
            ordered = ordered && report->toInt() > last;
            last = report->toInt();
            ++taken;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    // Each report was either taken or counted as dropped. The split differs from run to run, but
    // the sum must not.
    EXPECT_EQ(static_cast<quint64>(taken) + ring.dropped(), static_cast<quint64>(kReports));
}

TEST(WithReportId, AZeroGoesInFrontOnlyForUnnumberedReports)
{
    const QByteArray received = QByteArray::fromHex("01 17 00 05");
    // The 4 received bytes become 5 when unnumbered. A numbered report already begins with its ID,
    // here 01, and another byte would shift its data.
    EXPECT_EQ(platform::withReportId(received, false), QByteArray::fromHex("00 01 17 00 05"));
    EXPECT_EQ(platform::withReportId(received, true), received);
}

} // namespace
