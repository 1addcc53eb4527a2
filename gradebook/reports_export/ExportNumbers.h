#pragma once

#include <QString>

namespace gradebook {

// The number forms of the grade files besides foundation::fileNumber (the print form) and
// foundation::fixedText(value, 2) ("0.00", halves away from zero): two decimals with ties to
// the even digit, the form of most upload layouts and of the points in column titles.

// The value rounded to two decimals, a tie going to the even digit (2.125 -> 2.12,
// 2.375 -> 2.38). A value whose hundredfold lies within a rounding error of a half counts as
// a tie, so that 2.675, which a double holds as 2.67499..., rounds as its decimal reads.
[[nodiscard]] double roundCentsHalfEven(double value);

// The value rounded by roundCentsHalfEven in foundation::numberTextWithZero's form: no trailing zeros, no point for a
// whole number (12.50 -> "12.5", 10 -> "10", 0.5 -> "0.5", -0.001 -> "0").
[[nodiscard]] QString centsHalfEvenText(double value);

} // namespace gradebook
