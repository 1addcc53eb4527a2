#pragma once

#include <QString>

namespace polling {

// Removes the leading blanks (only ' ' counts) of the text in place, but always keeps its last
// character: a text of blanks only becomes one blank, an empty text stays empty.
void trimLeadingBlanks(QString& text);

// The answer number 1 to 5 (A to E) that the question dialog's OK reads from its answer box, or
// 0 for none. The box's text without leading blanks is looked for, case-sensitively, in
// "xAa1" .. "xEe5" from the second character on; the first pattern holding it gives the number.
// So "B", "b" and "2" give 2, while an empty text, "x", "B " and "xB" give none.
[[nodiscard]] int correctAnswerNumber(const QString& answerBoxText);

// Whether a key typed into a correct-answer box goes in: the letters A to E in either case,
// Backspace and Enter.
[[nodiscard]] bool isAnswerKey(int key);

} // namespace polling
