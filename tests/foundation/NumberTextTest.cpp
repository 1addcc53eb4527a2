/*
 * Checks the conversions between numbers and the text that files hold. numberText() gives the
 * short form, signedText() puts a blank or a minus before it, and fileNumber() adds a trailing
 * blank; val() reads the leading number back, while isNumeric() and typedNumber() judge a whole
 * text. fixedText() writes a set number of decimals. The append and buffer writers are compared
 * with the QString functions, so a change to one form has to be made in its counterpart too.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using foundation::fileNumber;
using foundation::isNumeric;
using foundation::numberText;
using foundation::Precision;
using foundation::roundHalfEven;
using foundation::signedText;
using foundation::val;

// A number turns to the exponent form when its whole part needs more digits than the precision
// holds: 999999999999999 stays plain and 1e15 does not, and for Single the step lies between
// 9999999 and 10000000. On the small side .0001 stays plain and 0.00001 becomes 1E-05, with at
// least two exponent digits.
TEST(NumberText, WritesTheFilesForms)
{
    struct Row {
        double value;
        Precision precision;
        const char* text;
    };
    // Double keeps 15 significant digits and Single 7, with trailing zeros dropped. That hides
    // binary error: 0.1 + 0.2 is slightly above 0.3 as a double, yet gives .3. The zero before the
    // point is left out, after a minus sign too.
    const Row rows[] = {
        {0, Precision::Double, "0"},
        {2, Precision::Double, "2"},
        {-1, Precision::Double, "-1"},
        {0.5, Precision::Double, ".5"},
        {-0.25, Precision::Double, "-.25"},
        {1.5, Precision::Double, "1.5"},
        {1234567.125, Precision::Double, "1234567.125"},
        {0.1 + 0.2, Precision::Double, ".3"},
        {1.0 / 3.0, Precision::Double, ".333333333333333"},
        {0.0001, Precision::Double, ".0001"},
        {0.00001, Precision::Double, "1E-05"},
        {999999999999999.0, Precision::Double, "999999999999999"},
        {1e15, Precision::Double, "1E+15"},
        {1.5e20, Precision::Double, "1.5E+20"},
        {-2.5e-7, Precision::Double, "-2.5E-07"},
        {1.0 / 3.0, Precision::Single, ".3333333"},
        {34567.891, Precision::Single, "34567.89"},
        {9999999, Precision::Single, "9999999"},
        {10000000, Precision::Single, "1E+07"},
        {0.1, Precision::Single, ".1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(numberText(row.value, row.precision).toStdString(), row.text) << row.value;
}

TEST(NumberText, FileFormHasTheSignBlankAndATrailingBlank)
{
    // The blank before 2 stands where -1 has its minus sign.
    EXPECT_EQ(fileNumber(2), QStringLiteral(" 2 "));
    EXPECT_EQ(fileNumber(-1), QStringLiteral("-1 "));
    EXPECT_EQ(fileNumber(0.5), QStringLiteral(" .5 "));
    EXPECT_EQ(signedText(7), QStringLiteral(" 7"));
    EXPECT_EQ(signedText(-7), QStringLiteral("-7"));
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour)
{
    // 2.5 goes down to 2 and 3.5 up to 4, where std::round would give 3 and 4. The comparison
    // takes -0.0 and 0.0 as equal, so the sign of a zero result is not part of the check.
    const std::pair<double, double> rows[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, -0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},
    };
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(roundHalfEven(value), expected) << value;
}

TEST(Val, ReadsTheLeadingNumber)
{
    // Blanks are skipped even between digits, so "  12 34" reads as 1234. D marks an exponent just
    // as E does. Reading stops where the text no longer fits a number: "1e" gives 1, and a text
    // without any leading number gives 0.
    const std::pair<const char*, double> rows[] = {
        {"42", 42},       {"  12 34", 1234},  {"-.5", -0.5},    {"1.5E3", 1500},
        {"2D2", 200},     {"1E+07", 1e7},     {"1E-05", 1e-5},  {"3 apples", 3},
        {"abc", 0},       {"", 0},            {"1e", 1},        {"+7.25x", 7.25},
        {".", 0},         {" 2 ", 2},
        // Too small for a double: 0, not infinity. Too large: infinity, as before.
        {"1E-400", 0},    {"-1E-400", 0},     {"0.0001D-330", 0}, {"123456E-335", 0},
        {"1E-310", 1e-310}, {"1E-00000000000000000400", 0}, {"00000.000E-999", 0},
        {"1E400", HUGE_VAL}, {"-1D999", -HUGE_VAL}, {".01E+311", HUGE_VAL},
        {"1E+99999999999999999999", HUGE_VAL},
    };
    // The range goes by the value, not by the exponent as written. "123456E-335" is about
    // 1.2E-330, below the smallest double, and gives 0, while "1E-310" still fits as a subnormal.
    // ".01E+311" is 1E309 and gives infinity.
    for (const auto& [text, expected] : rows)
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(text)), expected) << text;
}

TEST(IsNumeric, AcceptsOneNumberWithBlanksAround)
{
    // Stricter than val(), which reads 1 from "1A" and 12 from "1 2": blanks may stand around the
    // number but not inside it, and nothing may follow it.
    for (const char* yes : {"1", " 2 ", "-3.5", ".5", "1E+07", "1.5e-3", "+4"})
        EXPECT_TRUE(isNumeric(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", " ", "A", "1A", "1 2", "-", ".", "E5", "1E"})
        EXPECT_FALSE(isNumeric(QString::fromLatin1(no))) << no;
}

// A typed value is a number up to the largest that five typed digits hold; beyond it, even
// where a double still holds it, its sums over a course would overflow.
TEST(TypedNumber, TakesOneNumberUpToTheLargestTypedValue)
{
    struct Row {
        const char* text;
        // Empty when the text is refused, which keeps a refusal apart from a typed 0.
        std::optional<double> number;
    };
    // The limit includes 99999 and goes by the value rather than the spelling: 9.9999E4 passes and
    // 1e5, which is 100000, does not. The whole text must be a number, so "5-" is refused.
    for (const Row& row : {Row{"99999", 99999.0}, Row{"-99999", -99999.0}, Row{" 2.5 ", 2.5}, Row{"1e-300", 1e-300},
                           Row{"9.9999E4", 99999.0}, Row{"100000", std::nullopt}, Row{"1e5", std::nullopt},
                           Row{"1e308", std::nullopt}, Row{"-1e308", std::nullopt}, Row{"1e400", std::nullopt},
                           Row{"5-", std::nullopt}, Row{"abc", std::nullopt}}) {
        EXPECT_EQ(foundation::typedNumber(QString::fromLatin1(row.text)), row.number) << row.text;
    }
    // Stored as typed, a text counts by its leading number.
    EXPECT_TRUE(foundation::isWithinTypedRange(QStringLiteral("99999-")));
    // No leading number counts as 0, which is in range. "-1e5x" below counts as -100000 and is
    // not, so the limit holds on the negative side as well.
    EXPECT_TRUE(foundation::isWithinTypedRange(QStringLiteral("abc")));
    EXPECT_FALSE(foundation::isWithinTypedRange(QStringLiteral("1e308")));
    EXPECT_FALSE(foundation::isWithinTypedRange(QStringLiteral("-1e5x")));
}

TEST(NumberText, ReadersAcceptWhatTheWriterWrites)
{
    for (const double v : {0.0, 1.0, -2.5, 0.125, 1e-9, 3.75e18, 123456.789}) {
        const QString text = fileNumber(v);
        EXPECT_TRUE(isNumeric(text)) << text.toStdString();
        // The tolerance is relative, as the text holds 15 significant digits. For 0 it shrinks to
        // nothing, so 0 has to come back exactly.
        EXPECT_NEAR(val(text), v, std::fabs(v) * 1e-14) << text.toStdString();
    }
}

TEST(FixedText, RoundsToTheGivenPlacesWithADigitBeforeThePoint)
{
    struct Row {
        double value;
        int decimals;
        const char* text;
    };
    // Halves go away from zero here, unlike in roundHalfEven(): 2.5 gives 3, and -0.0625 gives
    // -0.063. A negative value that rounds to zero loses its minus sign, as -0.0004 shows.
    const Row rows[] = {
        {0, 3, "0.000"},         {12.5, 3, "12.500"},      {3.25, 3, "3.250"},
        {-0.25, 3, "-0.250"},    {7.0004, 3, "7.000"},     {7.0006, 3, "7.001"},
        {-0.0004, 3, "0.000"},   {86399.999, 3, "86399.999"}, {1e12, 3, "1000000000000.000"},
        {2.5, 0, "3"},           {0.125, 2, "0.13"},       {0.0625, 3, "0.063"},
        {-0.0625, 3, "-0.063"},  {1.0 / 3.0, 3, "0.333"},  {0.0005, 3, "0.001"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(foundation::fixedText(row.value, row.decimals).toStdString(), row.text) << row.value;
}

TEST(AppendFileNumber, GivesTheSameBytesAsFileNumber)
{
    std::vector<double> values = {0, -0.0, 1, -1, 2.5, .5, -.5, 0.25, 1.125, 0.001, 0.0005, 1e-5, 123456789.5,
                                  99999999999.0, 1e11, 1e15, 2.12, 1.0 / 3.0, 0.1 + 0.2, 34200.123, -7.75};
    // A spread of whole numbers, thousandths and arbitrary fractions.
    for (int i = -2000; i <= 2000; i += 7) {
        values.push_back(i);
        values.push_back(i / 1000.0);
        // Eighths are exact in binary and end within three decimals, so they come out unrounded;
        // the multiples of 0.37 below bring in binary error.
        values.push_back(i / 8.0);
        values.push_back(i * 0.37);
    }
    for (const double value : values) {
        for (const Precision precision : {Precision::Double, Precision::Single}) {
            // Starts with a text of its own, so that a function which overwrote instead of
            // appending would fail.
            QByteArray out("x");
            foundation::appendFileNumber(out, value, precision);
            EXPECT_EQ(out, "x" + fileNumber(value, precision).toLatin1()) << value;
        }
        QByteArray fixed;
        foundation::appendFixedText(fixed, value, 3);
        EXPECT_EQ(fixed, foundation::fixedText(value, 3).toLatin1()) << value;
    }
}

TEST(WriteFixedThousandths, GivesTheSameBytesAsFixedText)
{
    // The values crowd around places where the text changes. 2^-11 is about 0.00049 and gives
    // 0.000, while 2^-10 is about 0.00098 and gives 0.001. Around 99.9995, neighbouring doubles
    // decide between 99.999 and 100.000, which also changes the length.
    std::vector<double> values = {0, -0.0, 0.0005, 0.0004999, 0.0625, -0.0625, -0.0004, 1.0005, 9.9995, 10,
                                  99.999, 99.9985, 99.9995, 99.99949, 99.9999, 100, 100.0005, 86399.999, 1e12,
                                  -7.75, 1.0 / 3.0, 0.1 + 0.2, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                  // The tiniest values, subnormal ones too, and the neighbours of the
                                  // first half-thousandth and of a hundred.
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                  1e-300, std::ldexp(1.0, -12), std::ldexp(1.0, -11), std::ldexp(1.0, -10),
                                  std::nextafter(0.0005, 0.0), std::nextafter(0.0005, 1.0), std::nextafter(100.0, 0.0),
                                  std::nextafter(99.9995, 0.0), std::nextafter(99.9995, 100.0)};
    // Every thousandth and half-thousandth to a hundred seconds, and arbitrary fractions.
    for (int i = 0; i <= 100500; i += 3) {
        values.push_back(i / 1000.0);
        // Aims at the tie between two thousandths, such as 0.0035. The nearest double can lie on
        // either side of it, and both writers have to decide alike.
        values.push_back((i + 0.5) / 1000.0);
        values.push_back(i * 0.00037);
    }
    for (const double value : values) {
        char buffer[foundation::kFixedTextRoom];
        // Returns the position after the last character, and the length is taken from that, so no
        // terminating zero is needed. 1e12 already takes 17 characters, and the caller must
        // provide kFixedTextRoom of them.
        const char* end = foundation::writeFixedThousandths(buffer, value);
        EXPECT_EQ(QByteArray(buffer, end - buffer), foundation::fixedText(value, 3).toLatin1()) << value;
    }
}
