/*
 * Supplies the fixed link table and the texts of the report summary window. The link paths are
 * relative, and reportLinkPath joins one to the course folder. The introduction is made in two
 * steps: reportSummaryIntro ends in mid-sentence, and reportSummaryFolderText completes it with
 * the folder.
 */
#include "gradebook/course_data/ReportSummary.h"

#include "foundation/Paths.h"

namespace gradebook {

const std::array<ReportLink, 3>& reportLinks()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<ReportLink, 3> links = {{
        {QStringLiteral("LblReport1"), QStringLiteral("1. Term / Session Summary and Review:"),
         QStringLiteral("Term_Session Summary and Review.html"),
         QStringLiteral("Click Once to View Term / Session Summary and Review Report")},
        {QStringLiteral("LblReport2"), QStringLiteral("2. Student Voting Data:"),
         QStringLiteral("STUDENT VOTING DATA.html"), QStringLiteral("Click Once to view Student Voting Data Report")},
        {QStringLiteral("lblReport3"), QStringLiteral("Cumulative Student Scores,"),
         QStringLiteral("Reports/StudentTermReport.html"), QStringLiteral("Click Once to view Cumulative Student Scores")},
    }};
    return links;
}

QString reportLinkPath(const QString& courseFolder, int index)
{
    // Checked before the cast to size_t, which would turn -1 into a huge index; -1 or 3 gives an
    // empty path.
    if (index < 0 || index >= static_cast<int>(reportLinks().size()))
        return {};
    return foundation::joinPath(courseFolder, reportLinks()[static_cast<size_t>(index)].relativePath);
}

QString reportSummaryIntro(const QString& helpDeskEmail)
{
    return QStringLiteral("You have now generated (or updated, if you have used this function before) two HTML reports "
                          "containing your class polling data. These printable reports may be posted to your course web "
                          "site or your campus course management system (using Adobe PDF). ") +
           QStringLiteral("Contact ") + helpDeskEmail + QStringLiteral(" for more detailed instructions.") +
           QStringLiteral(" You may access these reports from your ");
}

QString reportSummaryFolderText(const QString& intro, const QString& courseFolder)
{
    // The intro already ends in a space, so two stand before the quoted folder: "from your
    // 'C:/Course'  Folder".
    return intro + QStringLiteral(" '") + courseFolder + QStringLiteral("'  Folder");
}

} // namespace gradebook
