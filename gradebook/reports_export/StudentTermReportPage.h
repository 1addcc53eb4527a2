#pragma once

namespace gradebook {

class ReportFile;
class StudentLabels;
struct TermPage;

// WriteStudentTermReport's page, Reports/StudentTermReport.html: a row per row of the students
// table with its score in every session ("NV" where it did not vote), its term total and its
// share of the term's points. Under "Remote ID only" a student without a label gets no row.
void writeStudentTermReport(ReportFile& file, const TermPage& page, const StudentLabels& labels);

} // namespace gradebook
