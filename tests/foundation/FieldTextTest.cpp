/*
 * Table test of foundation::fieldText, which makes a text fit into one field of a line: double
 * quotes become single ones, and control characters and the given separator become blanks, one for
 * one.
 */
#include "foundation/FieldText.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FieldRow {
    const char* name;
    QString text;
    // A null QChar means no separator: the comma in "Bio 101, Fall" then stays, while with a comma
    // given "Q1, TRUE, 5" gets two blanks after Q1.
    QChar separator;
    QString expected;
};

class FieldTextTest : public ::testing::TestWithParam<FieldRow> {};

TEST_P(FieldTextTest, StandsInItsFieldAsItIs)
{
    EXPECT_EQ(foundation::fieldText(GetParam().text, GetParam().separator), GetParam().expected);
}

// Blanks are neither merged nor trimmed: CR LF gives two, and a final \x7F leaves one at the end.
// The literal is split after \x01 because the following c would otherwise be read as another hex
// digit.
const FieldRow kRows[] = {
    {"PlainTextUnchanged", QStringLiteral("Bio 101, Fall"), QChar(), QStringLiteral("Bio 101, Fall")},
    {"DoubleQuoteBecomesSingle", QStringLiteral("Bio\",\"x"), QChar(), QStringLiteral("Bio','x")},
    {"LineBreaksBecomeBlanks", QStringLiteral("Bio\r\n\"DiagnosticLevel\",\"9\""), QChar(),
     QStringLiteral("Bio  'DiagnosticLevel','9'")},
    {"OtherControlsBecomeBlanks", QStringLiteral("a\tb\x01" "c\x7F"), QChar(), QStringLiteral("a b c ")},
    {"CommaSeparatedField", QStringLiteral("Q1, TRUE, 5"), QChar(u','), QStringLiteral("Q1  TRUE  5")},
    {"BarSeparatedField", QStringLiteral("Bio|101"), QChar(u'|'), QStringLiteral("Bio 101")},
    {"OtherCharactersKept", QStringLiteral("Caf\u00e9 \u20ac 5 | x"), QChar(u','), QStringLiteral("Caf\u00e9 \u20ac 5 | x")},
    {"Empty", QString(), QChar(u','), QString()},
};

INSTANTIATE_TEST_SUITE_P(Rows, FieldTextTest, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
