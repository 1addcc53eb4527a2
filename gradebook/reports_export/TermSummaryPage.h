#pragma once

namespace gradebook {

class ReportFile;
struct TermPage;

// WriteTermSummary's page, Term_Session Summary and Review.html: the term's totals and one row
// per session that counts, each linking to the session's summary page.
void writeTermSummary(ReportFile& file, const TermPage& page);
// WriteStudentVotingData's page, Student Voting Data.html: the same table over every session,
// each row linking to the session's detail page, and a link to the student term report.
void writeStudentVotingData(ReportFile& file, const TermPage& page);

} // namespace gradebook
