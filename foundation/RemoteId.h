#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace foundation {

class Logs;

using RemoteIdBytes = std::array<quint8, 3>; // high, middle, low

// The text form of a remote: its ID in upper-case hexadecimal without leading zeros, then
// the exclusive or of its three bytes as two hexadecimal digits. An ID beyond 24 bits (or a
// negative one, written as its 32-bit two's complement) gets the check digits "00" and a
// debug line.
[[nodiscard]] QString formatRemoteId(qint32 id, Logs* logs = nullptr);
// The same text written at p, which has room for kRemoteTextRoom characters; returns its end.
// For writers of large files, which put thousands of remotes' texts in a row.
inline constexpr int kRemoteTextRoom = 10; // eight hexadecimal digits and two check digits
char* writeRemoteId(char* p, qint32 id, Logs* logs = nullptr);
// The ID of a remote's text; the check digits are not verified. A text whose digit part
// does not fit a 32-bit signed number gives no ID.
[[nodiscard]] std::optional<qint32> parseRemoteId(const QString& text);
[[nodiscard]] std::optional<qint32> parseRemoteId(QStringView text);
// The three bytes of a hexadecimal ID text of at most six digits; a longer text leaves the
// bytes as they were and writes a debug line.
void remoteIdToBytes(const QString& hexText, RemoteIdBytes& bytes, Logs* logs = nullptr);
// True when the text, blanks around it and letter case aside, is exactly the text form of
// some ID. A text that gives no ID is not valid.
[[nodiscard]] bool isValidRemoteId(const QString& text, Logs* logs = nullptr);
[[nodiscard]] bool isValidRemoteId(QStringView text, Logs* logs = nullptr);
// Left-fills a text shorter than 8 characters with "0"; the text is not trimmed.
[[nodiscard]] QString padRemoteId(const QString& text);
// 1 to 5 for the letters A to E (blanks around and letter case aside), else 0.
[[nodiscard]] int answerLetterToCode(const QString& text);
[[nodiscard]] int answerLetterToCode(QStringView text);

} // namespace foundation
