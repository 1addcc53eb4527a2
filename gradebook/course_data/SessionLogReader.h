#pragma once

#include "gradebook/course_data/SessionModel.h"

#include "foundation/FileResult.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

namespace foundation {
class WindowsLineReader;
}

namespace gradebook {

class RegistrationTable;

// The gradebook's reader of a session log (SessionData/L<yyMMddHHmm>.csv): header lines 1 to
// 10 into the question rows and the scoring line, every further line into one voter slot,
// each voter resolved to a student through the registrations.
//
// A log is parsed from its bytes: numbers and answer letters are read in place, and only the
// texts (remotes, IDs, titles, times) are decoded from Windows-1252. Lines are split whole (no
// field limit), so a log of 1000 questions loses none, and the session is cleared before the
// read, so nothing of the previous log shows through. A header the reader cannot take (an
// empty file, more than 1000 titles, a value beyond the range of its field) leaves the session
// without questions and no voter is read.

// Loads the log at the full `path`. An empty path sets voterCount to 0 and changes nothing
// else. A log that cannot be opened leaves an empty session and is returned as a failure.
foundation::FileResult loadSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                       const QString& path);
// The same from an open device; `logFileName` is what the question rows record as their log.
void loadSessionFile(LoadedSession& session, const RegistrationTable& registrations, QIODevice& device,
                     const QString& logFileName);

// Reads header lines 1 to 10 and sets questionCount; `path` gives the rows' logFileName (the
// part after the last separator). False when the header failed (questionCount is then 0).
bool loadQuestion(foundation::WindowsLineReader& file, LoadedSession& session, const QString& path);

// Fills the voter slot from one voter line (the slot is emptied and sized for the session
// first). Returns the number of question groups read; 0 for a line that is not a voter.
int parseVoterLine(LoadedSession& session, const RegistrationTable& registrations, const QString& line, int slot);

// Leading blanks off startTime, stopTime and title of rows 1..questionCount.
void trimQuestionFields(LoadedSession& session);

// The answer code of a letter column: 6, or the last of A, B, C, D, E, X (any case) that the
// text contains, in that order ("ab" -> 2, "x" -> 7, " " -> 6).
[[nodiscard]] AnswerCode answerCodeFromText(QStringView text);

// A title with every "|Y" (any case) removed.
[[nodiscard]] QString removeExclusionMarks(const QString& title);

} // namespace gradebook
