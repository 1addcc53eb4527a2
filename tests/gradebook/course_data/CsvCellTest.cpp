/*
 * Pins down how a text becomes a CSV cell that a spreadsheet shows as text and does not run as a
 * formula, and how a line of cells is encoded. The rows give csvCell one text each, and a separate
 * test joins cells with csvLine.
 */
#include "gradebook/course_data/CsvCell.h"

#include "tests/support/NamedRows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct CellRow {
    const char* name;
    QString text;
    QString cell;
};

class CsvCellTest : public ::testing::TestWithParam<CellRow> {};

TEST_P(CsvCellTest, WritesTheFieldSafely)
{
    EXPECT_EQ(gradebook::csvCell(GetParam().text), GetParam().cell);
}

// A comma, quote or line break puts the cell in quotes and doubles the quotes inside. A leading =,
// +, -, @, tab or carriage return gets an apostrophe in front, unless the whole text is a signed
// number: -17 stays, but "-5 " with its blank does not. The apostrophe goes inside the quotes, so
// =A1,B1 becomes "'=A1,B1".
INSTANTIATE_TEST_SUITE_P(
    Rows, CsvCellTest,
    ::testing::Values(CellRow{"Plain", QStringLiteral("Smith"), QStringLiteral("Smith")},
                      CellRow{"Empty", QString(), QString()},
                      CellRow{"Comma", QStringLiteral("Smith, Jr"), QStringLiteral("\"Smith, Jr\"")},
                      CellRow{"Quote", QStringLiteral("Jo \"JJ\""), QStringLiteral("\"Jo \"\"JJ\"\"\"")},
                      CellRow{"LineFeed", QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
                      CellRow{"CarriageReturnInside", QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
                      CellRow{"Equals", QStringLiteral("=SUM(A1)"), QStringLiteral("'=SUM(A1)")},
                      CellRow{"Plus", QStringLiteral("+cmd"), QStringLiteral("'+cmd")},
                      CellRow{"Minus", QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
                      CellRow{"At", QStringLiteral("@home"), QStringLiteral("'@home")},
                      CellRow{"Tab", QStringLiteral("\tx"), QStringLiteral("'\tx")},
                      CellRow{"TabNumber", QStringLiteral("\t5"), QStringLiteral("'\t5")},
                      CellRow{"LeadingCarriageReturn", QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
                      CellRow{"FormulaWithComma", QStringLiteral("=A1,B1"), QStringLiteral("\"'=A1,B1\"")},
                      CellRow{"FormulaWithQuote", QStringLiteral("=\"x\""), QStringLiteral("\"'=\"\"x\"\"\"")},
                      CellRow{"NegativeNumber", QStringLiteral("-17"), QStringLiteral("-17")},
                      CellRow{"SignedDecimal", QStringLiteral("+2.5"), QStringLiteral("+2.5")},
                      CellRow{"LoneMinus", QStringLiteral("-"), QStringLiteral("'-")},
                      CellRow{"NumberThenBlank", QStringLiteral("-5 "), QStringLiteral("'-5 ")},
                      CellRow{"HashRemote", QStringLiteral("#00A1B2C3"), QStringLiteral("#00A1B2C3")},
                      CellRow{"MarkInside", QStringLiteral("a=b"), QStringLiteral("a=b")}),
    [](const ::testing::TestParamInfo<CellRow>& row) { return std::string(row.param.name); });

TEST(CsvLineTest, JoinsCellsInWindows1252)
{
    // The u with two dots becomes the byte FC and the euro sign 80, while the Chinese character
    // has no place in Windows-1252 and turns into a question mark. Only the cell with a comma is
    // quoted.
    EXPECT_EQ(gradebook::csvLine({QStringLiteral("M\u00fcller"), QStringLiteral("a,b"), QStringLiteral("\u20ac\u4e2d")}),
              QByteArray("M\xfcller,\"a,b\",\x80?"));
}

} // namespace
