#pragma once

#include <QByteArray>
#include <QString>

namespace foundation {

// The codecs of the web-service traffic. Texts become bytes and back through Windows-1252
// (foundation/Ansi.h), never UTF-8: the service reads Windows-1252 bytes.

// Base64 (RFC 4648 alphabet, "=" padding) with CR LF after every 76 characters, never at the
// end. A text of blanks only encodes to the empty text; otherwise the untrimmed text is
// encoded. An empty byte array gives the empty text.
[[nodiscard]] QString encodeBase64(const QString& text);
[[nodiscard]] QString encodeBase64Bytes(const QByteArray& bytes);

// Decoding drops every CR LF pair and then every "=", wherever they stand. Any other
// character outside the alphabet counts as 0 and keeps its place, so bad input gives wrong
// bytes but never an error. A text of blanks only decodes to the empty text.
[[nodiscard]] QString decodeBase64(const QString& text);
[[nodiscard]] QByteArray decodeBase64Bytes(const QString& text);

// Whether the text is whole Base64, as the service writes its replies: characters of the
// alphabet only, in groups of four, with "=" padding (at most two) only in the last group,
// and CR LF line breaks anywhere (the decoder skips them). Blanks, tabs and line ends after the
// last group are allowed, as a server may end its body with them; they are no part of the text.
// Empty or blank text is none; a text that breaks off inside a group is none.
[[nodiscard]] bool isBase64Text(const QString& text);
// The length of the text without the blanks, tabs and line ends that end it: what is decoded.
[[nodiscard]] qsizetype base64TextLength(const QString& text);

// Copies 0-9, A-Z and a-z; a blank becomes "+" (spaceAsPlus) or "%20"; every other character
// becomes "%" and the two upper-case hexadecimal digits of its Windows-1252 byte ("?" for a
// character that code page cannot hold).
[[nodiscard]] QString urlEncode(const QString& text, bool spaceAsPlus);

// Replaces "&amp;", then "&quot;", then "&lt;", then "&gt;", each in one pass and without
// regard to letter case. The order is kept because the service's texts are read that way:
// "&amp;lt;" gives "<". Other entities stay as they are.
[[nodiscard]] QString decodeHtmlEntities(const QString& text);

} // namespace foundation
