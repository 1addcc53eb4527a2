#pragma once

#include <QString>

#include <vector>

namespace gradebook {

// The fields of the comma-separated upload layouts (ANGEL, Desire2Learn, WebCT, Sakai,
// Blackboard). The layouts are written as the systems read them, unprefixed; only a field that
// would otherwise split the line (a session title with a comma, in practice) is quoted.

// One field of an upload line: written as it is unless it holds a comma, a double quote or a
// line break; then it goes in double quotes with its quotes doubled.
[[nodiscard]] QString uploadField(const QString& text);
// A field the layout itself puts in double quotes: only its inner quotes are doubled.
[[nodiscard]] QString quotedUploadField(const QString& text);

struct CourseData;

// A "," and a cell per session k of `sessions` for grid row r: the score rounded to cents
// (ExportNumbers' centsHalfEvenText) for the term total (k = 0) and each session the student
// voted in, else empty. A roster student with no grid row (r = 0, added to the roster file
// after the course was opened) gets 0 as the total and empty session cells, so that the line
// still lines up with the head.
void appendScoreCells(QString& line, const CourseData& course, int r, const std::vector<int>& sessions);

} // namespace gradebook
