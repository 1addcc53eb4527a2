#pragma once

#include <QString>

#include <functional>

namespace gradebook {

struct CourseData;
struct SessionFigures;

// What the term pages are written from: the course's students-by-sessions table as the main
// window last loaded it, the course folder's own name for the links that go up and back down
// through it, each session's figures from the run, and the progress window's line and bar.
struct TermPage {
    const CourseData& course;
    QString courseFolderName;
    // Session i (1..sessionCount), loaded and scored.
    std::function<const SessionFigures&(int session)> figures;
    // Message line and bar: `value` of `maximum`.
    std::function<void(int value, int maximum, const QString& text)> progress;
};

// The session's title as a term page heads its row: its own title, else "Session " and its
// index; raw text.
[[nodiscard]] QString termRowTitle(const CourseData& course, int session);
// The link from a term page in the course folder down into its Reports folder.
[[nodiscard]] QString reportsLink(const TermPage& page, const QString& fileName);

} // namespace gradebook
