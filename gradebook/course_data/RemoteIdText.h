#pragma once

#include <QString>

namespace gradebook {

// Leading "#" or "0" characters removed, never the last character ("##" -> "#",
// "000" -> "0", "0012" -> "12").
[[nodiscard]] QString stripLeadingHash(const QString& text);
[[nodiscard]] QString stripLeadingZeros(const QString& text);
void trimLeadingHash(QString& text);
void trimLeadingZeros(QString& text);

// The 8-character display form of a remote ID: every "#" removed, then "0" put in front of
// a result of 7 characters or fewer. A 12-character web voter ID keeps its length.
[[nodiscard]] QString stripAndPadRemoteId(const QString& text);

// Whether a registration may store the text as its remote: blanks around it and leading "#"
// characters aside, either a receiver remote's text form (leading "0" characters and letter
// case aside, the check digits must match) or a web voter's ID, which the readers know by its
// 12 characters alone; those must be printable and hold no blank, "#", "," or double quote,
// since the remote is written into its field as it is.
[[nodiscard]] bool isValidRegistrationRemote(const QString& remote);

// The key under which remote IDs are compared: trimmed of spaces, upper-cased, leading "#"
// then leading "0" characters removed (each keeps the last character). Student IDs are
// compared under foundation::compareKey.
[[nodiscard]] QString remoteIdKey(const QString& remote);

} // namespace gradebook
