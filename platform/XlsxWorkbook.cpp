/*
 * Builds a one-sheet workbook with libxlsxwriter and returns its bytes by way of a file in a
 * private temporary folder. The constructor opens the book and the sheet; the cell writers check
 * the position with usable, turn the style into a library format and pass the library's error code
 * to check. The first failure is kept in error_ while later calls carry on, and save then returns
 * that error instead of bytes. Once save has closed the book, usable turns further writes away.
 */
#include "platform/XlsxWorkbook.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <optional>

namespace platform {

namespace {

// The colours of the standard palette that the gradebook's workbook uses.
std::optional<lxw_color_t> paletteColour(int index)
{
    // An index without a case gives no colour, and format records that as a failure, so a new
    // colour needs a case here. Index 0 is not looked up at all.
    switch (index) {
    case 1:
        return 0x000000;
    case 2:
        return 0xFFFFFF;
    case 53:
        return 0x993300;
    default:
        return std::nullopt;
    }
}

uint8_t borderStyle(BorderLine line)
{
    switch (line) {
    case BorderLine::Thin:
        return LXW_BORDER_THIN;
    case BorderLine::Medium:
        return LXW_BORDER_MEDIUM;
    case BorderLine::None:
        break;
    }
    return LXW_BORDER_NONE;
}

uint8_t horizontalAlign(HorizontalAlign align)
{
    switch (align) {
    case HorizontalAlign::Left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlign::Centre:
        return LXW_ALIGN_CENTER;
    case HorizontalAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HorizontalAlign::General:
        break;
    }
    return LXW_ALIGN_NONE;
}

// A cell reference with the sheet name quoted, e.g. 'Summary Review Report'!$B$14:$B$16.
std::string rangeFormula(const QString& sheetName, int firstRow, int lastRow, int column)
{
    // Inside a quoted sheet name an apostrophe is doubled: Ann's is written as 'Ann''s'.
    QString quoted = sheetName;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // One letter only: column 1 gives B and column 25 gives Z, the last that fits. addColumnChart
    // keeps larger columns out.
    const QString letter = QChar(QLatin1Char('A').unicode() + column);
    return QStringLiteral("='%1'!$%2$%3:$%2$%4")
        .arg(quoted, letter)
        .arg(firstRow + 1)
        .arg(lastRow + 1)
        .toStdString();
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& sheetName) : sheetName_(sheetName)
{
    if (!folder_.isValid()) {
        fail(QStringLiteral("No private temporary folder for the workbook."));
        return;
    }
    filePath_ = QDir(folder_.path()).filePath(QStringLiteral("workbook.xlsx"));
    // The library puts its own temporary files in this private folder too, not in the system's
    // shared one.
    const QByteArray tmpdir = QFile::encodeName(folder_.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmpdir.constData()); // copied by the library
    book_ = workbook_new_opt(QFile::encodeName(filePath_).constData(), &options);
    if (book_ == nullptr) {
        fail(QStringLiteral("The workbook could not be started."));
        return;
    }
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    // The library returns null for a name it rejects, such as one longer than 31 characters.
    // Writes are then turned away and save reports this error.
    if (sheet_ == nullptr)
        fail(QStringLiteral("The sheet \"%1\" could not be added.").arg(sheetName));
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Only a book that save has not closed is left to free here.
    if (book_ != nullptr)
        lxw_workbook_free(book_);
}

void XlsxWorkbook::fail(const QString& why)
{
    // Later failures may just follow from the first, so the first one is kept.
    if (error_.isEmpty())
        error_ = why;
}

void XlsxWorkbook::check(int error, const char* what)
{
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

bool XlsxWorkbook::usable(int row, int column)
{
    // Nothing is recorded here: either the constructor has already noted why there is no sheet, or
    // save has finished the book.
    if (sheet_ == nullptr)
        return false;
    // Must come before the callers' casts to unsigned types, where row -1 would turn into a huge
    // number and column 65536 would wrap to 0. Valid rows are 0 to 1048575, valid columns 0 to
    // 16383.
    if (row < 0 || column < 0 || row >= LXW_ROW_MAX || column >= LXW_COL_MAX) {
        fail(QStringLiteral("Cell %1,%2 lies outside the sheet.").arg(row).arg(column));
        return false;
    }
    return true;
}

lxw_format* XlsxWorkbook::format(const CellStyle& style)
{
    // Equal styles share one library format, found by comparing each style made so far. The book
    // owns the formats, so these pointers hold only until it is closed.
    for (const auto& [known, made] : formats_) {
        if (known == style)
            return made;
    }
    lxw_format* made = workbook_add_format(book_);
    if (made == nullptr) {
        fail(QStringLiteral("No cell format could be made."));
        return nullptr;
    }
    format_set_font_name(made, style.fontName.toUtf8().constData());
    format_set_font_size(made, style.fontSize);
    if (style.bold)
        format_set_bold(made);
    if (style.fontColourIndex != 0) {
        const auto colour = paletteColour(style.fontColourIndex);
        // An unknown colour does not stop the format from being made: the cell is still written,
        // and the failure comes out at save.
        if (colour)
            format_set_font_color(made, *colour);
        else
            fail(QStringLiteral("Palette colour %1 is not known.").arg(style.fontColourIndex));
    }
    if (style.fillColourIndex != 0) {
        const auto colour = paletteColour(style.fillColourIndex);
        if (colour) {
            format_set_pattern(made, LXW_PATTERN_SOLID);
            format_set_bg_color(made, *colour);
        } else {
            fail(QStringLiteral("Palette colour %1 is not known.").arg(style.fillColourIndex));
        }
    }
    // The library tells horizontal from vertical alignment by the value passed, so the second call
    // does not undo the first.
    if (style.horizontal != HorizontalAlign::General)
        format_set_align(made, horizontalAlign(style.horizontal));
    if (style.vertical == VerticalAlign::Centre)
        format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
    format_set_top(made, borderStyle(style.borders.top));
    format_set_bottom(made, borderStyle(style.borders.bottom));
    format_set_left(made, borderStyle(style.borders.left));
    format_set_right(made, borderStyle(style.borders.right));
    if (!style.numberFormat.isEmpty())
        format_set_num_format(made, style.numberFormat.toUtf8().constData());
    formats_.emplace_back(style, made);
    return made;
}

void XlsxWorkbook::writeText(int row, int column, const QString& text, const CellStyle& style)
{
    if (!usable(row, column))
        return;
    // Text beyond the library's limit of 32767 characters is refused, and check records that.
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 text.toUtf8().constData(), format(style)),
          "text cell");
}

void XlsxWorkbook::writeNumber(int row, int column, double value, const CellStyle& style)
{
    if (!usable(row, column))
        return;
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 format(style)),
          "number cell");
}

void XlsxWorkbook::writeDate(int row, int column, QDate date, const CellStyle& style)
{
    if (!usable(row, column))
        return;
    if (!date.isValid()) {
        fail(QStringLiteral("A date cell needs a valid date."));
        return;
    }
    // With the time at zero the cell holds a whole day number, 45292 for 1 January 2024. That bare
    // number is what shows unless the style brings a date format.
    lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
    check(worksheet_write_datetime(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &when,
                                   format(style)),
          "date cell");
}

void XlsxWorkbook::writeBlank(int row, int column, const CellStyle& style)
{
    if (!usable(row, column))
        return;
    // The library ignores a blank cell that has no format, so the style is what makes this cell
    // exist.
    check(worksheet_write_blank(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), format(style)),
          "blank cell");
}

void XlsxWorkbook::mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                              const CellStyle& style)
{
    // Both corners must lie on the sheet. A range of a single cell passes this test but is refused
    // by the library, which check records.
    if (!usable(firstRow, firstColumn) || !usable(lastRow, lastColumn))
        return;
    check(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                                static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn),
                                text.toUtf8().constData(), format(style)),
          "merged range");
}

void XlsxWorkbook::setColumnWidth(int column, double width)
{
    // A width concerns the column alone, so row 0 stands in for the row.
    if (!usable(0, column))
        return;
    check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr),
          "column width");
}

void XlsxWorkbook::addComment(int row, int column, const QString& text, bool visible)
{
    if (!usable(row, column))
        return;
    lxw_comment_options options{};
    // Set explicitly either way, so the sheet's default for comments does not decide.
    options.visible = visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
    check(worksheet_write_comment_opt(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                      text.toUtf8().constData(), &options),
          "comment");
}

void XlsxWorkbook::addColumnChart(const ColumnChart& chart)
{
    // Each call pairs a row with a column, so three calls cover all six positions. The limit of 26
    // comes from rangeFormula, which writes a column as one letter.
    if (!usable(chart.firstRow, chart.valueColumn) || !usable(chart.lastRow, chart.categoryColumn)
        || !usable(chart.anchorRow, chart.anchorColumn) || chart.valueColumn >= 26 || chart.categoryColumn >= 26)
        return;
    if (chart.lastRow < chart.firstRow) {
        fail(QStringLiteral("A chart needs at least one row."));
        return;
    }
    // The book owns the chart and frees it, so it is not released here.
    lxw_chart* made = workbook_add_chart(book_, LXW_CHART_COLUMN);
    if (made == nullptr) {
        fail(QStringLiteral("The chart could not be made."));
        return;
    }
    const std::string categories = rangeFormula(sheetName_, chart.firstRow, chart.lastRow, chart.categoryColumn);
    const std::string values = rangeFormula(sheetName_, chart.firstRow, chart.lastRow, chart.valueColumn);
    if (chart_add_series(made, categories.c_str(), values.c_str()) == nullptr)
        fail(QStringLiteral("The chart's series could not be added."));
    chart_title_set_name(made, chart.title.toUtf8().constData());
    chart_legend_set_position(made, LXW_CHART_LEGEND_NONE);
    check(worksheet_insert_chart(sheet_, static_cast<lxw_row_t>(chart.anchorRow),
                                 static_cast<lxw_col_t>(chart.anchorColumn), made),
          "chart");
}

WorkbookBytes XlsxWorkbook::save()
{
    WorkbookBytes result;
    if (book_ != nullptr) {
        // Closing writes the file and ends the life of the sheet and formats as well. The pointers
        // are cleared before the result is looked at, or the destructor would free the book a
        // second time.
        const lxw_error closed = workbook_close(book_); // frees the workbook
        book_ = nullptr;
        sheet_ = nullptr;
        formats_.clear();
        check(closed, "saving the workbook");
    }
    if (!error_.isEmpty()) {
        result.error = error_;
        return result;
    }
    QFile file(filePath_);
    // After a successful save the file is gone, so a second save ends here with the system's
    // error.
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    file.close();
    // The bytes are in memory by now, so the file need not wait for the folder to be removed.
    file.remove();
    result.ok = true;
    return result;
}

std::unique_ptr<Workbook> XlsxWorkbookMaker::createWorkbook(const QString& sheetName)
{
    // A workbook that could not be started is handed out all the same; its error comes out at
    // save.
    return std::make_unique<XlsxWorkbook>(sheetName);
}

} // namespace platform
