#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace gradebook {

struct CourseData;

// What the ANGEL and Desire2Learn readers and uploads share.

// A roster file's whole text, its bytes read as Windows-1252; nothing when the file is
// missing, cannot be read or is no file inside the course folder.
[[nodiscard]] std::optional<QString> readRosterFileText(const QString& path, const QString& courseFolder);

// One field of an upload line as its system reads it: written as it is unless it holds a
// comma, a double quote or a line break, which would split the line; then it goes in double
// quotes with its quotes doubled.
[[nodiscard]] QString uploadField(const QString& text);
// A field the layout itself puts in double quotes: only its inner quotes are doubled.
[[nodiscard]] QString quotedUploadField(const QString& text);

// The look-up of a roster student's grid row: the first row 1..studentCount of the students
// table whose ID equals the key's (trimmed, without regard to case). Built once per export so
// that a roster of 4000 does not scan the table once per student.
class StudentRowIndex {
public:
    explicit StudentRowIndex(const CourseData& course);
    // The row, or 0 when the student has none.
    [[nodiscard]] int rowOf(const QString& studentId) const;

private:
    QHash<QString, int> rows_;
};

} // namespace gradebook
