/*
 * Turns receiver commands into fixed-size buffers and received reports into typed values, keeping
 * no state between calls. A builder starts from a zeroed buffer with 1 and the code at positions 0
 * and 1; shiftInReportId then moves it up one place for sending, and reportBytes cuts out the
 * bytes to write. The decoders index reports that have the report ID at position 0, so their
 * positions are one higher than the builders'. encodeVoteBuffer and makeVoteBuffer run the vote
 * path the other way, from entries to a report that decodeVoteBuffer reads back.
 */
#include "polling/receiver/BaseProtocol.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"

#include <algorithm>

namespace polling {

namespace {

BaseReportBuffer command(quint8 code)
{
    BaseReportBuffer buffer{};
    buffer[0] = 1;
    buffer[1] = code;
    return buffer;
}

// High byte first: the bytes 1 and 44 give 1 * 256 + 44 = 300.
quint16 counterAt(const BaseReportBuffer& report, int position)
{
    return static_cast<quint16>(report[position] << 8 | report[position + 1]);
}

} // namespace

BaseReportBuffer frequencyCommand(int baseFrequency, int baseRoom)
{
    BaseReportBuffer buffer = command(BaseCommandCode::SetFrequency);
    // A letter outside A..E has the place -1, which sends 32 and 64.
    buffer[2] = static_cast<quint8>(33 + baseFrequency);
    buffer[3] = static_cast<quint8>(65 + baseRoom);
    return buffer;
}

BaseReportBuffer stopVotingCommand()
{
    return command(BaseCommandCode::StopVoting);
}

BaseReportBuffer displayLineCommand(quint8 code, const QString& text)
{
    BaseReportBuffer buffer = command(code);
    const QByteArray bytes = foundation::toAnsi(text.left(kDisplayLineLength));
    // The loop runs over the line length, not the byte count: a short text is padded with blanks
    // up to position 17, and surplus bytes are dropped.
    for (int j = 0; j < kDisplayLineLength; ++j)
        buffer[2 + j] = j < bytes.size() ? static_cast<quint8>(bytes[j]) : quint8(' ');
    return buffer;
}

BaseReportBuffer voteBufferRequestCommand(int expectedBufferSeq)
{
    BaseReportBuffer buffer = command(BaseCommandCode::BufferCommand);
    buffer[2] = BaseBufferCommand::RequestVoteBuffer;
    // The low eight bits go out, so a sequence number of 256 is sent as 0.
    buffer[3] = static_cast<quint8>(expectedBufferSeq);
    buffer[4] = 4;
    return buffer;
}

BaseReportBuffer bufferSubCommand(quint8 subCode)
{
    BaseReportBuffer buffer = command(BaseCommandCode::BufferCommand);
    buffer[2] = subCode;
    return buffer;
}

BaseReportBuffer instructorRemoteCommand(quint8 high, quint8 middle, quint8 low)
{
    BaseReportBuffer buffer = bufferSubCommand(BaseBufferCommand::InstructorRemote);
    buffer[3] = high;
    buffer[4] = middle;
    buffer[5] = low;
    return buffer;
}

BaseReportBuffer resetCommand()
{
    BaseReportBuffer buffer = command(BaseCommandCode::Reset);
    buffer[2] = 1;
    buffer[3] = 0;
    return buffer;
}

void shiftInReportId(BaseReportBuffer& buffer, int outputLength)
{
    const int top = std::clamp(outputLength, 0, kMaxOutputReportLength);
    // Runs from the top down so that a byte is copied before its place is overwritten; upwards,
    // the first byte would be smeared over the rest. With the clamp at 65 the highest write lands
    // on the array's last position.
    for (int i = top; i >= 1; --i)
        buffer[i] = buffer[i - 1];
    buffer[0] = 0;
}

QByteArray reportBytes(const BaseReportBuffer& buffer, int length)
{
    const int n = std::clamp(length, 0, static_cast<int>(buffer.size()));
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), n);
}

bool isAcknowledgementOf(const BaseReportBuffer& report, quint8 code)
{
    return report[1] == 1 && report[2] == code;
}

quint8 voteBufferChecksum(const BaseReportBuffer& report)
{
    quint8 check = 0;
    for (int i = 8; i <= 63; ++i)
        check ^= report[i];
    return check;
}

std::optional<VoteBuffer> decodeVoteBuffer(const BaseReportBuffer& report)
{
    // The vote reader tells a vote report by these two bytes alone.
    if (report[1] != 2 || report[2] != 24)
        return std::nullopt;
    VoteBuffer buffer;
    buffer.more = report[3] == 1;
    buffer.bufferNumber = report[5];
    buffer.nextBufferNumber = report[6];
    buffer.declaredCount = report[7];
    // A count byte of 200 still reads 14 entries; the fourteenth starts at 4 * 14 + 4 = 60 and
    // ends at 63, just below the check byte.
    const int count = std::min<int>(report[7], kVotesPerBuffer);
    for (int k = 1; k <= count; ++k) {
        const int at = 4 * k + 4;
        VoteEntry entry;
        // A key byte of 97 becomes 1; a byte of 0 becomes -96, which isValid refuses.
        entry.code = report[at] - 96;
        entry.id = report[at + 1] << 16 | report[at + 2] << 8 | report[at + 3];
        buffer.entries.append(entry);
    }
    buffer.checkByte = report[64];
    // A mismatch does not reject the report here; the caller has to ask checksumMatches.
    buffer.computedCheck = voteBufferChecksum(report);
    return buffer;
}

BaseReportBuffer encodeVoteBuffer(const VoteBuffer& buffer)
{
    BaseReportBuffer report{};
    report[1] = 2;
    report[2] = 24;
    report[3] = buffer.more ? 1 : 0;
    report[5] = static_cast<quint8>(buffer.bufferNumber);
    report[6] = static_cast<quint8>(buffer.nextBufferNumber);
    report[7] = static_cast<quint8>(buffer.declaredCount);
    int k = 0;
    for (const VoteEntry& entry : buffer.entries) {
        const int at = 4 * ++k + 4;
        report[at] = static_cast<quint8>(entry.code + 96);
        report[at + 1] = static_cast<quint8>(entry.id >> 16);
        report[at + 2] = static_cast<quint8>(entry.id >> 8);
        report[at + 3] = static_cast<quint8>(entry.id);
    }
    report[64] = buffer.checkByte;
    return report;
}

VoteBuffer makeVoteBuffer(bool more, int bufferNumber, int nextBufferNumber, const QList<VoteEntry>& entries)
{
    VoteBuffer buffer;
    buffer.more = more;
    buffer.bufferNumber = bufferNumber & 0xFF;
    buffer.nextBufferNumber = nextBufferNumber & 0xFF;
    for (const VoteEntry& entry : entries)
        buffer.entries.append(entry);
    // Counted after the appends, which drop entries past the fourteenth, so the count matches what
    // is stored.
    buffer.declaredCount = buffer.entries.size();
    // The check byte, still 0 here, is encoded at position 64, outside the summed positions 8 to
    // 63, so it cannot affect the result.
    buffer.computedCheck = voteBufferChecksum(encodeVoteBuffer(buffer));
    buffer.checkByte = buffer.computedCheck;
    return buffer;
}

std::optional<BaseStatistics> decodeStatistics(const BaseReportBuffer& report)
{
    // A vote buffer shares the first two bytes; 22 at position 3 tells statistics apart.
    // decodeVoteBuffer does not look for it and decodes such a report too.
    if (report[1] != 2 || report[2] != 24 || report[3] != 22)
        return std::nullopt;
    BaseStatistics statistics;
    statistics.messages = counterAt(report, 4);
    statistics.xsumErr = counterAt(report, 6);
    statistics.fullBuffErr = counterAt(report, 8);
    statistics.ack = counterAt(report, 12);
    statistics.toCpu = counterAt(report, 18);
    return statistics;
}

QString statisticsLine(const BaseStatistics& s, int receivedVoteCount)
{
    // The labels' uneven blanks around the colons are those of the existing logs.
    return QStringLiteral("Question Statistics: Messages=") + QString::number(s.messages)
        + QStringLiteral(": Xsum Err=") + QString::number(s.xsumErr) + QStringLiteral(" : FullBuff Err=")
        + QString::number(s.fullBuffErr) + QStringLiteral(": Ack=") + QString::number(s.ack)
        + QStringLiteral(" : ToCPU=") + QString::number(s.toCpu) + QStringLiteral(" Recorded= ")
        + QString::number(receivedVoteCount);
}

QString percentageLine(const std::array<int, 5>& counts, int voters)
{
    QString text;
    for (const int count : counts) {
        // Avoids dividing by zero. Halves go to even: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5
        // and shows 38.
        const int p = voters == 0
            ? 0
            : static_cast<int>(foundation::roundHalfEven(static_cast<double>(count) * 100.0 / voters));
        // Values below 100 take three characters, so one 100 and four zeros fill 4 + 12 = 16,
        // exactly a display line.
        if (p < 10)
            text += u' ';
        text += QString::number(p) + u' ';
    }
    return text;
}

} // namespace polling
