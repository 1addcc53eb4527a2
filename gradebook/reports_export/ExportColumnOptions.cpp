/*
 * Sets the nine column choices together and puts a default back into each group left empty.
 */
#include "gradebook/reports_export/ExportColumnOptions.h"

namespace gradebook {

ExportColumnOptions ExportColumnOptions::all(bool ticked)
{
    // The values go by the struct's field order; a field not listed here would keep its own
    // default.
    ExportColumnOptions options{ticked, ticked, ticked, ticked, ticked, ticked, ticked, ticked, ticked};
    options.applyGroupDefaults();
    return options;
}

void ExportColumnOptions::applyGroupDefaults()
{
    if (!firstName && !lastName && !studentId)
        studentId = true;
    if (!performancePoints && !participationPoints && !sessionTotal)
        sessionTotal = true;
    if (!totalPerformancePoints && !totalParticipationPoints && !grandTotal)
        grandTotal = true;
}

} // namespace gradebook
