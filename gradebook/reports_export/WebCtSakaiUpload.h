#pragma once

#include <QHash>
#include <QString>

namespace gradebook {

struct CourseData;

// What the WebCT and Sakai upload files share: the look-up from a roster student to the grid
// row that holds the student's scores, and the fields of a line. The upload layouts are
// written as the systems read them, unprefixed; only a field that would otherwise split the
// line (a session title with a comma, in practice) is quoted.
class WebCtSakaiUpload {
public:
    // Indexes the grid's rows once, so that each roster student finds its row without a scan.
    explicit WebCtSakaiUpload(const CourseData& course);

    // The first row 1..studentCount whose ID equals the student ID, trimmed and without regard
    // to case; 0 when none. Rows of remotes that belong to nobody ("#" IDs) are never found:
    // no upload file carries them.
    [[nodiscard]] int gridRow(const QString& studentId) const;

    // The text as one field of a comma-separated line: quoted, inner quotes doubled, when it
    // holds a comma, a double quote or a line break; else as it is.
    [[nodiscard]] static QString lineField(const QString& text);
    // A text that the layout writes inside double quotes: its own quotes doubled.
    [[nodiscard]] static QString quotedText(const QString& text);

private:
    QHash<QString, int> rows_; // student key -> first row
};

} // namespace gradebook
