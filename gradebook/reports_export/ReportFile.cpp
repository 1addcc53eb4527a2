/*
 * Gathers an HTML page as encoded bytes in memory and hands it over in one piece. A page opens
 * with one of the two header methods, adds its own lines, and closes with writeReportEnd; nothing
 * here checks that order. Nothing reaches a device until writeTo or save, and both leave bytes_
 * unchanged, so the same page can be written again.
 */
#include "gradebook/reports_export/ReportFile.h"

#include "gradebook/reports_export/HtmlText.h"

#include "foundation/Ansi.h"
#include "foundation/SaveFile.h"

namespace gradebook {

const QString ReportFile::kFontFace = QStringLiteral("Trebuchet MS");
const QString ReportFile::kHeadingColour = QStringLiteral("#69C44D");
const QString ReportFile::kCourseColour = QStringLiteral("#0000FF");
const QString ReportFile::kTermSummaryLink = QStringLiteral("../Term_Session%20Summary%20and%20Review.html");

void ReportFile::writeLine(const QString& line)
{
    // Escaped text is ASCII; the code page matters only for fixed markup, which is ASCII too.
    bytes_ += foundation::toAnsi(line);
    bytes_ += "\r\n";
}

// Has to give the same bytes as writeLine, since a page may mix both kinds of line.
QByteArray ReportFile::encodedLine(const QString& line)
{
    return foundation::toAnsi(line) + "\r\n";
}

void ReportFile::writeReportHeader(const QString& pageName, const QString& courseDisplayName)
{
    writeLine(QStringLiteral("<html>"));
    writeLine(QStringLiteral("<head>"));
    writeLine(QStringLiteral("<title>Zantavox ") + htmlText(pageName) + QStringLiteral(" Report</title>"));
    writeLine(QStringLiteral("</head>"));
    // The link holds %20, which arg could take for a place marker. The three-argument form fills
    // all markers in one pass, so inserted text is not scanned again. The escaped names are joined
    // with + after arg has run, so a "%1" in a course name stays plain text.
    writeLine(QStringLiteral("<h1><font face=\"%1\" color=\"%2\">").arg(kFontFace, kHeadingColour) + htmlText(pageName) +
              QStringLiteral(" Report: </font><a href=\"%1\"><font face=\"%2\" color=\"%3\">")
                  .arg(kTermSummaryLink, kFontFace, kCourseColour) +
              htmlText(courseDisplayName) + QStringLiteral("</font></a></h1>"));
}

void ReportFile::writeCourseReportHeader(const QString& pageName, const QString& courseDisplayName)
{
    writeLine(QStringLiteral("<html>"));
    writeLine(QStringLiteral("<head>"));
    writeLine(QStringLiteral("<title>Zantavox ") + htmlText(pageName) + QStringLiteral(" Report</title>"));
    writeLine(QStringLiteral("</head><br>"));
    writeLine(QStringLiteral("<h1><font face=\"%1\" color=\"%2\">").arg(kFontFace, kHeadingColour) + htmlText(pageName) +
              QStringLiteral(" Report</font></h1><br><h2><font face=\"%1\" color=\"%2\">Course Name : ")
                  .arg(kFontFace, kCourseColour) +
              htmlText(courseDisplayName) + QStringLiteral("</font></h2>"));
}

void ReportFile::writeReportEnd()
{
    writeLine(QStringLiteral("</html>"));
}

foundation::FileResult ReportFile::writeTo(QIODevice& device) const
{
    return foundation::writeAll(device, bytes_);
}

foundation::FileResult ReportFile::save(const QString& path) const
{
    // The saver supplies the device, so a saved file and a caller's own device get their bytes
    // from the same writeTo.
    return foundation::saveWholeFile(path, [this](QIODevice& device) { return writeTo(device); });
}

} // namespace gradebook
