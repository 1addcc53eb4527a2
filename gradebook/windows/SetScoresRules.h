#pragma once

#include <QString>

#include <array>
#include <optional>

namespace gradebook {

// The Set Scores dialog's field rules as plain functions of their inputs, so that each one is
// tested by a table of cases without a window or a session.

// The participation points and the cap as their boxes show them: the plain number form, but a
// value strictly between 0 and 1 without its leading zero (0.5 -> ".5").
[[nodiscard]] QString participationText(double value);

// A value rounded to two decimals, halves to the even neighbour, in the plain number form
// (2.5 -> "2.5", 1/3 -> "0.33", 0.125 -> "0.12").
[[nodiscard]] QString roundedNumberText(double value);

// "0.00" and "#0.00": two decimals, at least one digit before the point.
[[nodiscard]] QString twoDecimalsText(double value);

// The session date of a log name L<yyMMddHHmm>.csv as "MMM/dd/yyyy" (Sep/28/2010); when the
// name holds no date, the raw "MM/DD/20YY" text it gives.
[[nodiscard]] QString sessionDateText(const QString& logFileName);
// The session time of the log name on a 12-hour clock, "hh:mm AM" or "hh:mm PM"; the raw
// "HH:MM" text when it holds no time.
[[nodiscard]] QString sessionTimeText(const QString& logFileName);

// A vote count as a whole percentage of the question's total (halves to even), 0 when the
// total is below 1.
[[nodiscard]] int votePercent(int count, int total);

// What txtPerfMaxPoints keeps while the cap is off: its text when that is a number whose
// value plus 0.5, rounded, is 0 or more; otherwise nothing.
[[nodiscard]] QString capTextWhileOff(const QString& text);

// txtMinResponses left with `text` in a session of `questionCount` questions (deleted ones
// included).
struct MinResponsesOutcome {
    enum class Kind { Blank, Accepted, TooMany, NotANumber };
    Kind kind = Kind::Blank;
    int value = 0; // Accepted: the new MinReply (rounded, halves to even)

    bool operator==(const MinResponsesOutcome&) const = default;
};
[[nodiscard]] MinResponsesOutcome minResponsesOutcome(const QString& text, int questionCount);

// Set and Close's own check of the minimum: its value (a blank counts 0) exceeds the count.
[[nodiscard]] bool minResponsesExceed(const QString& text, int questionCount);

// A course parameter read as points: its number, else 0 (absent or not numeric).
[[nodiscard]] double pointsParameter(const QString& value);

// The points of answers A..E (elements 0..4) when answer `listIndex` (1..5 = A..E) is chosen
// as correct: every answer earns `any`, the correct one `any + correct`. Index 0 ("---")
// gives `any` five times.
[[nodiscard]] std::array<double, 5> correctAnswerPoints(int listIndex, double any, double correct);

// A title cleaned as the log writer stores it: trimmed, upper case, without "|Y",
// "DELETED :- '" and apostrophes (any case).
[[nodiscard]] QString cleanQuestionTitle(const QString& title);

// The question pictures of question n of the log L<stamp>.csv: Images/L<stamp>_Q<n>.jpg and
// Images/L<stamp>_C<n>.jpg under the course folder; nothing for a log name shorter than five
// characters.
[[nodiscard]] std::optional<QString> questionPicturePath(const QString& courseFolder, const QString& logFileName,
                                                         int question);
[[nodiscard]] std::optional<QString> chartPicturePath(const QString& courseFolder, const QString& logFileName,
                                                      int question);

} // namespace gradebook
