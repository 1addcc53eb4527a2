#pragma once

#include <QString>

#include <array>
#include <optional>

namespace foundation {

class Logs;

using RemoteIdBytes = std::array<quint8, 3>; // high, middle, low

// The text form of a remote: its ID in upper-case hexadecimal without leading zeros, then
// the exclusive or of its three bytes as two hexadecimal digits.
[[nodiscard]] QString FormatRemoteId(qint32 id, Logs* logs = nullptr);
// The ID of a remote's text; the check digits are not verified. A text whose digit part
// does not fit a 32-bit signed number gives no ID.
[[nodiscard]] std::optional<qint32> ParseRemoteId(const QString& text);
// The three bytes of a hexadecimal ID text of at most six digits; a longer text leaves the
// bytes as they were and writes a debug line.
void RemoteIdToBytes(const QString& hexText, RemoteIdBytes& bytes, Logs* logs = nullptr);
[[nodiscard]] bool IsValidRemoteId(const QString& text);
[[nodiscard]] QString PadRemoteID(const QString& text);
[[nodiscard]] int AnswerLetterToCode(const QString& text);

} // namespace foundation
