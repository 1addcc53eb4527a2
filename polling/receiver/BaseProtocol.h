#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace polling {

// Every receiver report passes through one of these: an input report as it travels (report
// ID at position 0), or a command built without the report ID (1, code, parameters from
// position 2) that the send operations shift up by one before writing. All 0 when created.
using BaseReportBuffer = std::array<quint8, 66>;

// The largest report lengths the buffer can carry: the shift takes one position of it.
inline constexpr int kMaxOutputReportLength = 65;
inline constexpr int kMaxInputReportLength = 66;

inline constexpr quint16 kReceiverVendorId = 0x1881;
inline constexpr quint16 kReceiverProductId = 0x0150;

// Command codes at report position 2.
namespace BaseCommandCode {
inline constexpr quint8 SetFrequency = 16;
inline constexpr quint8 StartVoting = 17;
inline constexpr quint8 DisplayLine1 = 19;
inline constexpr quint8 DisplayLine2 = 20;
inline constexpr quint8 StopVoting = 22;
inline constexpr quint8 BufferCommand = 23; // sub-code at report position 3
inline constexpr quint8 Reset = 24;
} // namespace BaseCommandCode

// Sub-codes of command 23.
namespace BaseBufferCommand {
inline constexpr quint8 RequestVoteBuffer = 1;
inline constexpr quint8 Clear = 3;
inline constexpr quint8 QuestionStatistics = 4;
inline constexpr quint8 PrepareStart = 5;
inline constexpr quint8 InstructorRemote = 6;
} // namespace BaseBufferCommand

inline constexpr int kDisplayLineLength = 16;
inline constexpr int kVotesPerBuffer = 14;

// Commands as the program builds them, without the report ID. Each is a fresh buffer.
[[nodiscard]] BaseReportBuffer frequencyCommand(int baseFrequency, int baseRoom);
[[nodiscard]] BaseReportBuffer stopVotingCommand();
[[nodiscard]] BaseReportBuffer displayLineCommand(quint8 code, const QString& text);
[[nodiscard]] BaseReportBuffer voteBufferRequestCommand(int expectedBufferSeq);
[[nodiscard]] BaseReportBuffer bufferSubCommand(quint8 subCode);
[[nodiscard]] BaseReportBuffer instructorRemoteCommand(quint8 high, quint8 middle, quint8 low);
[[nodiscard]] BaseReportBuffer resetCommand();

// Shifts the buffer up by one position in place and puts the report ID 0 at position 0, so
// that positions 0 .. outputLength - 1 are the report to write.
void shiftInReportId(BaseReportBuffer& buffer, int outputLength);

// Positions 0 .. length - 1 as bytes.
[[nodiscard]] QByteArray reportBytes(const BaseReportBuffer& buffer, int length);

// True when the report acknowledges the command with that code.
[[nodiscard]] bool isAcknowledgementOf(const BaseReportBuffer& report, quint8 code);

struct VoteEntry {
    int code = 0;  // the key byte minus 96: 1..5 for A..E, 6 the sixth key; anything else is invalid
    qint32 id = 0; // 24 bits
    [[nodiscard]] bool isValid() const { return code >= 1 && code <= 6 && id > 0; }
    bool operator==(const VoteEntry&) const = default;
};

// The entries of one vote buffer, kept in place: the receiver tick decodes every report it
// reads, and this costs it no allocation.
class VoteEntries {
public:
    // An entry past the fourteenth is left out.
    void append(const VoteEntry& entry)
    {
        if (count_ < kVotesPerBuffer)
            items_[static_cast<std::size_t>(count_++)] = entry;
    }
    [[nodiscard]] const VoteEntry* begin() const { return items_.data(); }
    [[nodiscard]] const VoteEntry* end() const { return items_.data() + count_; }
    [[nodiscard]] int size() const { return count_; }
    [[nodiscard]] bool isEmpty() const { return count_ == 0; }
    bool operator==(const VoteEntries& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    // For callers that collect the votes of several buffers in one list.
    operator QList<VoteEntry>() const { return QList<VoteEntry>(begin(), end()); }

private:
    std::array<VoteEntry, kVotesPerBuffer> items_{};
    int count_ = 0;
};

struct VoteBuffer {
    bool more = false; // the receiver holds a further buffer
    int bufferNumber = 0;
    int nextBufferNumber = 0;
    int declaredCount = 0; // the count byte as sent
    VoteEntries entries;   // at most 14, however many the count byte claims
    quint8 checkByte = 0;
    quint8 computedCheck = 0;
    [[nodiscard]] bool checksumMatches() const { return checkByte == computedCheck; }
    bool operator==(const VoteBuffer&) const = default;
};

// The exclusive or of the 56 entry bytes (positions 8 to 63), used slots or not.
[[nodiscard]] quint8 voteBufferChecksum(const BaseReportBuffer& report);
// The vote buffer in a report, or nothing when the report is no vote buffer.
[[nodiscard]] std::optional<VoteBuffer> decodeVoteBuffer(const BaseReportBuffer& report);
// The report that decodes to the buffer: report ID 0, the vote report's two code bytes, the
// numbers, the count byte as declared, the entries (key byte = code + 96) and the check byte as
// given. Every other position is 0. computedCheck is not encoded: it follows from the entries.
[[nodiscard]] BaseReportBuffer encodeVoteBuffer(const VoteBuffer& buffer);
// A vote buffer as the receiver sends it: the count byte the number of entries and the check
// byte right.
[[nodiscard]] VoteBuffer makeVoteBuffer(bool more, int bufferNumber, int nextBufferNumber,
                                        const QList<VoteEntry>& entries);

struct BaseStatistics {
    quint16 messages = 0;
    quint16 xsumErr = 0;
    quint16 fullBuffErr = 0;
    quint16 ack = 0;
    quint16 toCpu = 0;
    bool operator==(const BaseStatistics&) const = default;
};

[[nodiscard]] std::optional<BaseStatistics> decodeStatistics(const BaseReportBuffer& report);
// The debug line written for the statistics of a stopped question.
[[nodiscard]] QString statisticsLine(const BaseStatistics& statistics, int receivedVoteCount);

// The percentages of answers A to E on display line 2: each rounded, halves to even, with a
// blank before values below 10 and after every value. No voters shows 0 for every answer.
[[nodiscard]] QString percentageLine(const std::array<int, 5>& counts, int voters);

} // namespace polling
