#pragma once

#include "gradebook/reports_export/SessionPage.h"

namespace gradebook {

class ReportFile;
class StudentLabels;

// WriteSessionDetail's page, after the session was loaded and scored: every student row of
// the students table that voted in the session, in the table's order, with the student's
// choice on every shown question coloured by correctness, under the run's labels.
void writeSessionDetail(ReportFile& file, const SessionPage& page, const StudentLabels& labels);

} // namespace gradebook
