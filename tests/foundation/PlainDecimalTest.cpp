/*
 * Checks a fast reader of plain decimal numbers against val(), the slower reader whose result it
 * has to match. Texts go through both overloads, bytes and characters, and fall into two groups:
 * those taken, whose double must equal val()'s bit for bit, and those refused, where the output
 * argument must keep its old value so that a caller can go on to another reader. The rows sit on
 * both sides of the limits on digits, decimal places and length.
 */
#include "foundation/PlainDecimal.h"

#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <QString>

#include <bit>
#include <cstdint>
#include <string>

namespace {

struct DecimalRow {
    const char* name;
    std::string text;
};

// Comparing bits and not values tells -0 from 0, which == calls equal.
std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// Every text the reader takes gives val()'s double to the bit (the sign of zero included), read
// from bytes and from characters alike.
class PlainDecimalTaken : public testing::TestWithParam<DecimalRow> {};

TEST_P(PlainDecimalTaken, GivesValsDouble)
{
    const std::string& text = GetParam().text;
    const QString chars = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const std::uint64_t expected = bitsOf(foundation::val(chars));
    ASSERT_TRUE(foundation::isNumeric(chars));

    // No row reads as 99, so a reader that returns true without storing a value is caught.
    double fromBytes = 99.0;
    ASSERT_TRUE(foundation::plainDecimal(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), fromBytes));
    EXPECT_EQ(bitsOf(fromBytes), expected);
    double fromChars = 99.0;
    ASSERT_TRUE(foundation::plainDecimal(QStringView(chars), fromChars));
    EXPECT_EQ(bitsOf(fromChars), expected);
}

// Rows at the upper limits: fifteen digits, 22 places, forty characters with the sign included.
// Integers of fifteen digits and powers of ten up to 10^22 are exact in a double, so a single
// division rounds only once. Leading zeros do not count as digits: 0001234567890123 has 16
// characters but 13 digits that count.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainDecimalTaken,
    testing::Values(DecimalRow{"Zero", "0"}, DecimalRow{"NegativeZero", "-0"}, DecimalRow{"NegativeZeroPoint", "-0.000"},
                    DecimalRow{"Whole", "3"}, DecimalRow{"PlusSign", "+5"}, DecimalRow{"Minus", "-12.5"},
                    DecimalRow{"ThreePlaces", "12.500"}, DecimalRow{"TrailingPoint", "5."},
                    DecimalRow{"LeadingPoint", ".5"}, DecimalRow{"SignedLeadingPoint", "-.25"},
                    DecimalRow{"LeadingZeros", "007"}, DecimalRow{"InexactTenth", "0.1"},
                    DecimalRow{"InexactHundredths", "2.675"}, DecimalRow{"FifteenDigits", "123456789012345"},
                    DecimalRow{"FifteenDigitsWithPoint", "1234567890.12345"},
                    DecimalRow{"FifteenNines", "999999999999999"}, DecimalRow{"FifteenNinesFraction", ".999999999999999"},
                    DecimalRow{"SixteenCharactersFifteenDigits", "0001234567890123"},
                    DecimalRow{"TwentyTwoPlaces", "0.0000000000000000000001"},
                    DecimalRow{"ZerosBeforeFifteenDigits", "0.000000123456789012345"},
                    DecimalRow{"FortyCharacters", std::string(39, '0') + "7"},
                    DecimalRow{"FortyWithSign", "-" + std::string(38, '0') + "7"},
                    DecimalRow{"LongZero", std::string(40, '0')}),
    [](const testing::TestParamInfo<DecimalRow>& row) { return std::string(row.param.name); });

// Every other text is refused and leaves the value alone, for the caller's slower readers.
class PlainDecimalRefused : public testing::TestWithParam<DecimalRow> {};

TEST_P(PlainDecimalRefused, LeavesTheValue)
{
    const std::string& text = GetParam().text;
    double fromBytes = 42.0;
    EXPECT_FALSE(foundation::plainDecimal(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), fromBytes));
    EXPECT_EQ(fromBytes, 42.0);
    const QString chars = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    double fromChars = 42.0;
    EXPECT_FALSE(foundation::plainDecimal(QStringView(chars), fromChars));
    EXPECT_EQ(fromChars, 42.0);
}

// One step past each limit is refused: 16 digits, 23 places, 41 characters. Zeros at the end do
// count, so 1.000000000000000 has 16 digits and is refused although its value is 1. The byte 0xB9
// is the code of '9' with the top bit set.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainDecimalRefused,
    testing::Values(DecimalRow{"Empty", ""}, DecimalRow{"SignOnly", "-"}, DecimalRow{"PlusOnly", "+"},
                    DecimalRow{"LonePoint", "."}, DecimalRow{"SignAndPoint", "-."}, DecimalRow{"TwoSigns", "--1"},
                    DecimalRow{"TrailingSign", "1-"}, DecimalRow{"TwoPoints", "1.2.3"},
                    DecimalRow{"Exponent", "1E5"}, DecimalRow{"OldExponent", "1D5"}, DecimalRow{"Hex", "&H10"},
                    DecimalRow{"LeadingBlank", " 1"}, DecimalRow{"TrailingBlank", "1 "},
                    DecimalRow{"InnerBlank", "1 2"}, DecimalRow{"Tab", "1\t"}, DecimalRow{"Letter", "12a"},
                    DecimalRow{"Comma", "1,5"}, DecimalRow{"HighByte", "1\xb9"},
                    DecimalRow{"SixteenDigits", "1234567890123456"},
                    DecimalRow{"SixteenDigitsAfterZeros", "0.0001234567890123456"},
                    DecimalRow{"TrailingZerosCount", "1.000000000000000"},
                    DecimalRow{"TwentyThreePlaces", "0.00000000000000000000001"},
                    DecimalRow{"FortyOneCharacters", std::string(40, '0') + "7"}),
    [](const testing::TestParamInfo<DecimalRow>& row) { return std::string(row.param.name); });

// Characters beyond Latin-1 that a narrowing would turn into digits or signs are not digits.
TEST(PlainDecimalCharacters, RefusesWideLookAlikes)
{
    // Cut to their low byte, U+0131, U+012D and U+012E become '1', '-' and '.', so "1" and U+0131
    // would read as 11. U+0660 and U+FF11 are digits to Unicode, which a general digit test would
    // accept.
    for (const char16_t c : {u'\u0131', u'\u0660', u'\uff11', u'\u012d', u'\u012e'}) {
        const char16_t text[] = {u'1', c};
        double value = 42.0;
        // The array has no terminating zero, so the view is given its length.
        EXPECT_FALSE(foundation::plainDecimal(QStringView(text, 2), value)) << static_cast<unsigned>(c);
        EXPECT_EQ(value, 42.0);
    }
}

} // namespace
