#pragma once

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QString>

namespace platform {
class WorkbookMaker;
}

namespace gradebook {

struct CourseContext;
struct CourseData;
class CourseParameters;
struct LoadedSession;
class ParticipationAwardList;
class RegistrationTable;

// What the summary workbook reads and the session loads it makes work on.
struct SummaryWorkbookServices {
    const CourseContext& context;
    const CourseParameters& parameters;
    const RegistrationTable& registrations;
    LoadedSession& session; // each log is loaded into it and scored; the last one stays
    ParticipationAwardList& awards;
    CourseData& course;     // its courseDisplayName is set
    platform::WorkbookMaker& workbooks;
    foundation::WholeFileSaver saver = foundation::defaultWholeFileSaver();
};

// The sheet's name; the chart's ranges name it too.
inline constexpr char kSummarySheetName[] = "Summary Review Report";

// Writes the course's term summary as an .xlsx workbook of one sheet: the title block, the
// course name, the three summary lines, one row per session (title, date, voters, questions,
// points, average), a hidden note on the average's head and a column chart of the voters per
// session right of the table. The file is replaced whole; on failure the old one stays and the
// reason is returned. A log that cannot be read gives the row of an empty session.
foundation::FileResult exportSummaryWorkbook(SummaryWorkbookServices& services, const QString& path);

// markolin.xlsx on the user's desktop.
[[nodiscard]] QString desktopWorkbookPath();
// The main window's workbook export: exportSummaryWorkbook to desktopWorkbookPath().
foundation::FileResult exportToExcel(SummaryWorkbookServices& services);

} // namespace gradebook
