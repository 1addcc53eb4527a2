// The receiver's vote reports. decode(encode(x)) == x for every buffer the encoder can carry,
// and encode(decode(r)) == r on the bytes the decoder reads.

#include "fuzz/FuzzSupport.h"

#include "polling/receiver/BaseProtocol.h"

#include "fuzz/InputBytes.h"

using polling::BaseReportBuffer;
using polling::VoteBuffer;

namespace {

QByteArray hexOf(const BaseReportBuffer& report)
{
    return QByteArray(reinterpret_cast<const char*>(report.data()), static_cast<qsizetype>(report.size()));
}

void checkReport(const BaseReportBuffer& report)
{
    (void)polling::decodeStatistics(report);
    const std::optional<VoteBuffer> buffer = polling::decodeVoteBuffer(report);
    fuzz::check(buffer.has_value() == (report[1] == 2 && report[2] == 24), "a vote report not told by its code bytes");
    if (!buffer)
        return;
    fuzz::check(buffer->computedCheck == polling::voteBufferChecksum(report), "computedCheck is not the checksum");
    fuzz::check(buffer->entries.size() == std::min<int>(report[7], polling::kVotesPerBuffer),
                "the entries are not the declared count up to fourteen");

    // The bytes the decoder reads: the code bytes, the "more" flag (any value but 1 reads as
    // 0, so it is compared as that flag), the numbers, the count, the entries it took and the
    // check byte. The report ID, position 4, unread entry slots and position 65 are not read.
    const BaseReportBuffer again = polling::encodeVoteBuffer(*buffer);
    BaseReportBuffer expected{};
    expected[1] = report[1];
    expected[2] = report[2];
    expected[3] = report[3] == 1 ? 1 : 0;
    expected[5] = report[5];
    expected[6] = report[6];
    expected[7] = report[7];
    for (int at = 8; at < 8 + 4 * buffer->entries.size(); ++at)
        expected[static_cast<std::size_t>(at)] = report[static_cast<std::size_t>(at)];
    expected[64] = report[64];
    fuzz::checkEqual(hexOf(expected), hexOf(again), "encode(decode(report)) differs on the bytes read");
}

void checkBuffer(fuzz::InputBytes& in)
{
    VoteBuffer buffer;
    buffer.more = in.consumeBool();
    buffer.bufferNumber = in.consumeIntegral<quint8>();
    buffer.nextBufferNumber = in.consumeIntegral<quint8>();
    buffer.declaredCount = in.consumeIntegral<quint8>();
    // A buffer carries min(count, 14) entries: a count above 14 announces entries no report holds.
    const int entries = std::min(buffer.declaredCount, polling::kVotesPerBuffer);
    for (int k = 0; k < entries; ++k) {
        polling::VoteEntry entry;
        entry.code = in.consumeIntegralInRange(-96, 159);
        entry.id = in.consumeIntegralInRange(0, 0xFFFFFF);
        buffer.entries.append(entry);
    }
    buffer.checkByte = in.consumeIntegral<quint8>();
    const BaseReportBuffer report = polling::encodeVoteBuffer(buffer);
    buffer.computedCheck = polling::voteBufferChecksum(report);
    const std::optional<VoteBuffer> back = polling::decodeVoteBuffer(report);
    fuzz::check(back.has_value(), "an encoded vote buffer does not decode");
    fuzz::check(*back == buffer, "decode(encode(buffer)) differs");

    const VoteBuffer made = polling::makeVoteBuffer(buffer.more, buffer.bufferNumber, buffer.nextBufferNumber,
                                                    QList<polling::VoteEntry>(buffer.entries));
    fuzz::check(made.checksumMatches(), "makeVoteBuffer made a wrong check byte");
    fuzz::check(polling::decodeVoteBuffer(polling::encodeVoteBuffer(made)) == made, "a made buffer does not round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BaseReportBuffer report{};
    std::memcpy(report.data(), data, std::min(size, report.size()));
    // Most inputs would not start with the vote report's code bytes; half of them get them.
    if (size > report.size() && (data[report.size()] & 1))
        report[1] = 2, report[2] = 24;
    checkReport(report);

    fuzz::InputBytes in(data, size);
    checkBuffer(in);
    return 0;
}
