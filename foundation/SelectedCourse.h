#pragma once

#include <QByteArray>
#include <QString>

namespace foundation {

// Classes/Options.csv, where both programs remember the course last opened: one line
// "SelectedClass","<list item>" CR LF, written whole each time.

// The remembered list item: the second field, trimmed, of the first line whose first field is
// SelectedClass (quotes removed, without case); empty when the file or the line is missing.
[[nodiscard]] QString readSelectedCourse(const QString& optionsPath);
// The file's one line for a list item, in Windows-1252.
[[nodiscard]] QByteArray selectedCourseLine(const QString& item);

} // namespace foundation
