/*
 * Builds small workbooks, saves them and looks for exact pieces of XML in the parts of the
 * resulting zip file. Rows and columns are counted from zero in the calls, while cell references
 * in the XML count from one, so the expected strings also pin that shift. The comparisons are
 * textual: a change in attribute order or number formatting fails them even if a spreadsheet
 * program would read the file the same way. The last test makes calls that cannot be carried out
 * and expects save() to report them.
 */
#include "platform/XlsxWorkbook.h"

#include "tests/support/ZipParts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::BorderLine;
using platform::CellStyle;
using platform::ColumnChart;
using platform::XlsxWorkbook;
using testsupport::zipPart;
using testsupport::zipPartNames;

namespace {

// Saves the workbook into a file of a temporary folder, so that unzip can read its parts.
class SavedWorkbook {
public:
    // Saves once, during construction, and writes a file only if that worked. Tests therefore
    // check result().ok before they ask for parts.
    explicit SavedWorkbook(platform::Workbook& book) : result_(book.save())
    {
        if (result_.ok) {
            QFile file(path());
            if (file.open(QIODevice::WriteOnly))
                file.write(result_.bytes);
        }
    }
    [[nodiscard]] QString path() const { return dir_.filePath(QStringLiteral("book.xlsx")); }
    [[nodiscard]] QString part(const QString& name) const { return QString::fromUtf8(zipPart(path(), name)); }
    [[nodiscard]] const platform::WorkbookBytes& result() const { return result_; }

private:
    // The folder is deleted together with this object, so parts have to be read while it is still
    // alive.
    QTemporaryDir dir_;
    platform::WorkbookBytes result_;
};

TEST(XlsxWorkbook, CellsHoldTextNumbersAndDatesWithTheirFormats)
{
    XlsxWorkbook book(QStringLiteral("Summary Review Report"));
    CellStyle date;
    date.numberFormat = QStringLiteral("mmm/dd/yyyy");
    // Row 1, column 1 is cell B2. The angle brackets and the accented letter check XML escaping
    // and UTF-8 in the shared strings.
    book.writeText(1, 1, QStringLiteral("Caf\u00e9 <Title>"), CellStyle{});
    book.writeNumber(1, 2, 12.5, CellStyle{});
    book.writeDate(1, 3, QDate(2023, 9, 5), date);
    const SavedWorkbook saved(book);
    ASSERT_TRUE(saved.result().ok) << saved.result().error.toStdString();

    const QString sheet = saved.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // With t="s" the value is an index into the shared strings, so 0 means the first text and not
    // the number. The text and the number were given equal styles and share s="1"; the date's
    // format earns it s="2".
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\" s=\"1\" t=\"s\"><v>0</v></c>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C2\" s=\"1\"><v>12.5</v></c>")));
    // Spreadsheets store a date as a day count. Counting from 30 December 1899 matches their 1900
    // date system for dates from March 1900 on, as that system includes a 29 February 1900 that
    // never was. 5 September 2023 gives 45174.
    const qint64 serial = QDate(1899, 12, 30).daysTo(QDate(2023, 9, 5));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D2\" s=\"2\"><v>%1</v></c>").arg(serial))) << sheet.toStdString();
    EXPECT_TRUE(saved.part(QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("<t>Caf\u00e9 &lt;Title&gt;</t>")));
    EXPECT_TRUE(saved.part(QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"mmm/dd/yyyy\"")));
    EXPECT_TRUE(saved.part(QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"Summary Review Report\"")));
}

TEST(XlsxWorkbook, MergedRangeTakesPaletteFillFontAndBorders)
{
    XlsxWorkbook book(QStringLiteral("Sheet"));
    CellStyle title;
    title.fontName = QStringLiteral("Tahoma");
    title.fontSize = 16;
    title.bold = true;
    title.fontColourIndex = 2;
    title.fillColourIndex = 53;
    title.horizontal = platform::HorizontalAlign::Centre;
    title.vertical = platform::VerticalAlign::Centre;
    title.borders = {BorderLine::Medium, BorderLine::Medium, BorderLine::Medium, BorderLine::Medium};
    // Rows 2 to 3 and columns 1 to 6, both ends included, become B3:G4.
    book.mergeRange(2, 1, 3, 6, QStringLiteral("Heading"), title);
    book.setColumnWidth(1, 17);
    const SavedWorkbook saved(book);
    ASSERT_TRUE(saved.result().ok) << saved.result().error.toStdString();

    const QString sheet = saved.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"B3:G4\"/>")));
    // The stored width includes the cell's padding: 17 digits of 7 pixels plus 5 make 124 pixels,
    // and 124 / 7, cut down to a 256th, is 17.7109375. The col element counts columns from one, so
    // column 1 is written as 2.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=\"17.7109375\" customWidth=\"1\"/>")))
        << sheet.toStdString();
    const QString styles = saved.part(QStringLiteral("xl/styles.xml"));
    // Palette index 53 becomes the brown 993300 and index 2, used for the font, becomes white. The
    // leading FF is the alpha byte.
    EXPECT_TRUE(styles.contains(QStringLiteral("<fgColor rgb=\"FF993300\"/>"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("<color rgb=\"FFFFFFFF\"/><name val=\"Tahoma\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<left style=\"medium\">")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<alignment horizontal=\"center\" vertical=\"center\"/>")));
}

TEST(XlsxWorkbook, HiddenCommentAndColumnChartWithoutLegend)
{
    XlsxWorkbook book(QStringLiteral("Summary Review Report"));
    // Fills the cells the chart refers to: column B holds the categories and column D the values,
    // in rows 14 to 16 of the sheet.
    for (int r = 13; r <= 15; ++r) {
        book.writeText(r, 1, QStringLiteral("Session %1").arg(r), CellStyle{});
        book.writeNumber(r, 3, r, CellStyle{});
    }
    // The last argument keeps the note hidden, which shows up in the VML drawing and not in the
    // comments part. Row 11, column 6 is G12.
    book.addComment(11, 6, QStringLiteral("A note. "), false);
    ColumnChart chart;
    chart.title = QStringLiteral("Votes");
    chart.firstRow = 13;
    chart.lastRow = 15;
    chart.categoryColumn = 1;
    chart.valueColumn = 3;
    chart.anchorRow = 2;
    chart.anchorColumn = 8;
    book.addColumnChart(chart);
    const SavedWorkbook saved(book);
    ASSERT_TRUE(saved.result().ok) << saved.result().error.toStdString();

    EXPECT_TRUE(saved.part(QStringLiteral("xl/comments1.xml")).contains(QStringLiteral("<comment ref=\"G12\" authorId=\"0\"><text><r><rPr><sz val=\"8\"/><color indexed=\"81\"/><rFont val=\"Tahoma\"/><family val=\"2\"/></rPr><t>A note. </t>")))
        << saved.part(QStringLiteral("xl/comments1.xml")).toStdString();
    EXPECT_TRUE(saved.part(QStringLiteral("xl/drawings/vmlDrawing1.vml")).contains(QStringLiteral("visibility:hidden")));
    const QString plot = saved.part(QStringLiteral("xl/charts/chart1.xml"));
    EXPECT_TRUE(plot.contains(QStringLiteral("<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"))) << plot.toStdString();
    // The sheet's name contains spaces, so the reference must put it in quotes. Rows 13 to 15
    // become 14 to 16.
    EXPECT_TRUE(plot.contains(QStringLiteral("<c:f>'Summary Review Report'!$D$14:$D$16</c:f>")));
    EXPECT_TRUE(plot.contains(QStringLiteral("<c:f>'Summary Review Report'!$B$14:$B$16</c:f>")));
    EXPECT_TRUE(plot.contains(QStringLiteral("<a:t>Votes</a:t>")));
    EXPECT_FALSE(plot.contains(QStringLiteral("<c:legend>")));
    // Unlike cell references, a drawing's anchor counts from zero, so column 8 and row 2 appear
    // unchanged.
    EXPECT_TRUE(saved.part(QStringLiteral("xl/drawings/drawing1.xml"))
                    .contains(QStringLiteral("<xdr:from><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>")));
}

// Calls the workbook cannot carry out: save() reports the first and hands back no bytes.
struct BadCall {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*call)(platform::Workbook&);
};

class XlsxWorkbookFailure : public ::testing::TestWithParam<BadCall> {};

TEST_P(XlsxWorkbookFailure, IsReportedBySaveWithoutBytes)
{
    XlsxWorkbook book(QStringLiteral("Sheet"));
    // The call itself gives no sign of failure. The workbook has to remember the error until
    // save() is asked for the bytes.
    GetParam().call(book);
    const platform::WorkbookBytes result = book.save();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(result.bytes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, XlsxWorkbookFailure,
    ::testing::Values(
        BadCall{"UnknownPaletteColour",
                [](platform::Workbook& b) {
                    CellStyle s;
                    s.fillColourIndex = 99;
                    b.writeText(0, 0, QStringLiteral("x"), s);
                }},
        BadCall{"CellOutsideTheSheet", [](platform::Workbook& b) { b.writeNumber(-1, 0, 1, CellStyle{}); }},
        BadCall{"InvalidDate", [](platform::Workbook& b) { b.writeDate(0, 0, QDate(), CellStyle{}); }},
        BadCall{"SingleCellMerge",
                [](platform::Workbook& b) { b.mergeRange(1, 1, 1, 1, QStringLiteral("a"), CellStyle{}); }},
        BadCall{"ChartWithoutRows",
                [](platform::Workbook& b) {
                    ColumnChart c;
                    c.firstRow = 13;
                    // The last row lies before the first, so the range is empty; equal rows would
                    // still make a chart of one row.
                    c.lastRow = 12;
                    b.addColumnChart(c);
                }}),
    [](const ::testing::TestParamInfo<BadCall>& row) { return std::string(row.param.name); });

} // namespace
