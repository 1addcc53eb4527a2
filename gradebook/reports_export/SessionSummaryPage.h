#pragma once

#include "gradebook/reports_export/SessionPage.h"

namespace gradebook {

class ReportFile;

// WriteSessionSummary's page, after the session was loaded and scored: the page start, the
// summary table, one section per shown question (WriteQuestionSummary) and the page end.
void writeSessionSummary(ReportFile& file, const SessionPage& page);
// WriteQuestionSummary: question q's section; nothing for a question that is not shown.
void writeQuestionSummary(ReportFile& file, const SessionPage& page, int q);

} // namespace gradebook
