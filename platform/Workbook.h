#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>

namespace platform {

// Cell and sheet positions count from 0: row 0 is the sheet's row 1, column 0 is column A.

enum class HorizontalAlign { General, Left, Centre, Right };
enum class VerticalAlign { Bottom, Centre };
enum class BorderLine { None, Thin, Medium };

struct CellBorders {
    BorderLine top = BorderLine::None;
    BorderLine bottom = BorderLine::None;
    BorderLine left = BorderLine::None;
    BorderLine right = BorderLine::None;

    bool operator==(const CellBorders&) const = default;
};

// Everything a cell shows besides its value. Colours are indices of the spreadsheet's
// standard 56-colour palette; 0 means the automatic font colour or no fill.
struct CellStyle {
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11;
    bool bold = false;
    int fontColourIndex = 0;
    int fillColourIndex = 0; // a solid fill of this colour
    HorizontalAlign horizontal = HorizontalAlign::General;
    VerticalAlign vertical = VerticalAlign::Bottom;
    CellBorders borders;
    QString numberFormat; // empty: the general format

    bool operator==(const CellStyle&) const = default;
};

// A clustered column chart of one series, without legend or axis titles, whose top left corner
// sits on a cell.
struct ColumnChart {
    QString title;
    int firstRow = 0;       // the series' rows, first to last
    int lastRow = 0;
    int categoryColumn = 0; // the labels under the columns
    int valueColumn = 0;    // the heights of the columns
    int anchorRow = 0;
    int anchorColumn = 0;

    bool operator==(const ColumnChart&) const = default;
};

// The finished workbook: its bytes, or why there are none.
struct [[nodiscard]] WorkbookBytes {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// A spreadsheet workbook of one sheet, built in memory and handed back as the bytes of an .xlsx
// file; the caller writes them where they belong. A call that fails is remembered and reported
// by save(); nothing throws.
class Workbook {
public:
    virtual ~Workbook() = default;

    virtual void writeText(int row, int column, const QString& text, const CellStyle& style) = 0;
    virtual void writeNumber(int row, int column, double value, const CellStyle& style) = 0;
    // A date cell; the style's number format says how it is shown.
    virtual void writeDate(int row, int column, QDate date, const CellStyle& style) = 0;
    // A cell with no value that still shows its style (borders, fill).
    virtual void writeBlank(int row, int column, const CellStyle& style) = 0;
    // Joins the cells of the range into one that shows the text; every cell takes the style.
    virtual void mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                            const CellStyle& style) = 0;
    // Width in characters of the default font, as the spreadsheet counts them.
    virtual void setColumnWidth(int column, double width) = 0;
    virtual void addComment(int row, int column, const QString& text, bool visible) = 0;
    virtual void addColumnChart(const ColumnChart& chart) = 0;

    // Finishes the workbook; no call may follow.
    virtual WorkbookBytes save() = 0;
};

// Makes fresh workbooks; the writer of a report asks it for one per run.
class WorkbookMaker {
public:
    virtual ~WorkbookMaker() = default;
    [[nodiscard]] virtual std::unique_ptr<Workbook> createWorkbook(const QString& sheetName) = 0;
};

} // namespace platform
