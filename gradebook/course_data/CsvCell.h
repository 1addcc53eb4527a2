#pragma once

#include <QByteArray>
#include <QString>

namespace gradebook {

// One field of a list the gradebook exports for spreadsheets. A field that holds a comma, a
// double quote or a line break is put in double quotes, its quotes doubled, so that it stays
// one field. Text that is not a number and starts with "=", "+", "-", "@", a tab or a carriage
// return gets a leading "'", so that a spreadsheet shows it rather than running it as a
// formula. Every other field is written as it is.
[[nodiscard]] QString csvCell(const QString& text);

// The fields joined by `separator` as csvCell writes them, in Windows-1252 (characters
// outside it become "?"), without a line end.
[[nodiscard]] QByteArray csvLine(const QStringList& fields, QChar separator = u',');

} // namespace gradebook
