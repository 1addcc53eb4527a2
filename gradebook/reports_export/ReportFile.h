#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace gradebook {

// One report page as it is being written: lines gathered in memory and ended by CR LF, then
// handed whole to a device or to a temporary file renamed over the page's old file. A page
// that cannot be written thus never leaves half a page behind; the old page stays.
//
// The page frame is here too: the two page starts and the page end that every page shares.
// Texts given to the frame are outside text and are escaped here; callers pass them raw.
class ReportFile {
public:
    static const QString kFontFace; // "Trebuchet MS"
    static const QString kHeadingColour;
    static const QString kCourseColour;
    // The page every session page's heading links back to, one folder up.
    static const QString kTermSummaryLink;

    // One line: the pieces with nothing between them, then CR LF. Fixed markup only: outside
    // text goes through htmlText first.
    void writeLine(const QString& line);
    // A line's bytes as writeLine would put them, CR LF included, for a line a page repeats
    // thousands of times; writeEncodedLine then appends them as they are.
    [[nodiscard]] static QByteArray encodedLine(const QString& line);
    void writeEncodedLine(const QByteArray& encoded) { bytes_ += encoded; }
    // Room for a page of about `size` bytes, so that a long page is not copied as it grows.
    void reserve(qsizetype size) { bytes_.reserve(size); }

    // WriteReportHeader: the page start of the session pages; `pageName` and the course's
    // display name are outside text.
    void writeReportHeader(const QString& pageName, const QString& courseDisplayName);
    // WriteCourseReportHeader: the page start of the term pages.
    void writeCourseReportHeader(const QString& pageName, const QString& courseDisplayName);
    // WriteReportEnd.
    void writeReportEnd();

    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }

    // The page's bytes, all of them, or the reason they could not be written.
    [[nodiscard]] foundation::FileResult writeTo(QIODevice& device) const;
    // Replaces the page's file through a temporary file in its folder.
    [[nodiscard]] foundation::FileResult save(const QString& path) const;

private:
    QByteArray bytes_;
};

} // namespace gradebook
