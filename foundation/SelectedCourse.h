#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace foundation {

// Classes/Options.csv, where both programs remember the course last opened: one line
// "SelectedClass","<list item>" CR LF, written whole each time.

// The remembered list item: the second field, trimmed, of the first line whose first field is
// SelectedClass (quotes removed, without case); empty when the file or the line is missing.
[[nodiscard]] QString readSelectedCourse(const QString& optionsPath);
// The file's one line for a list item, in Windows-1252. The item stands in its quoted field by
// the rule for free text (a double quote as a single quote, a line break as a blank).
[[nodiscard]] QByteArray selectedCourseLine(const QString& item);
// What the file gives back for the line written for a list item: the item itself, but for what
// its one line cannot carry (the free-text rule, characters beyond Windows-1252, the end at its
// first comma, outer blanks). A list finds the remembered course again by this text, so that a
// folder whose name holds a double quote is chosen again as the last course.
[[nodiscard]] QString rememberedCourseOf(const QString& item);
// The index of the remembered course in a list, or -1: the first item that is the remembered
// text (trimmed, without letter case), else the first whose line gives it back (so that of two
// folders 12" Rulers and 12' Rulers the one named as remembered wins).
[[nodiscard]] int rememberedCourseIndex(const QStringList& items, const QString& remembered);

} // namespace foundation
