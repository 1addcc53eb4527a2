#pragma once

#include "platform/TempFolder.h"
#include "platform/Workbook.h"

#include <utility>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform {

// A workbook on libxlsxwriter. The library writes its file, and its own scratch files, in a
// private temporary folder of this workbook; save() reads the file back and the folder goes
// with the object.
class XlsxWorkbook final : public Workbook {
public:
    explicit XlsxWorkbook(const QString& sheetName);
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    void writeText(int row, int column, const QString& text, const CellStyle& style) override;
    void writeNumber(int row, int column, double value, const CellStyle& style) override;
    void writeDate(int row, int column, QDate date, const CellStyle& style) override;
    void writeBlank(int row, int column, const CellStyle& style) override;
    void mergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                    const CellStyle& style) override;
    void setColumnWidth(int column, double width) override;
    void addComment(int row, int column, const QString& text, bool visible) override;
    void addColumnChart(const ColumnChart& chart) override;
    WorkbookBytes save() override;

private:
    [[nodiscard]] lxw_format* format(const CellStyle& style);
    [[nodiscard]] bool usable(int row, int column);
    void check(int error, const char* what);
    void fail(const QString& why);

    TempFolder folder_;
    QString filePath_;
    QString sheetName_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<std::pair<CellStyle, lxw_format*>> formats_; // owned by the workbook
    QString error_; // the first failure
};

// Makes XlsxWorkbooks.
class XlsxWorkbookMaker final : public WorkbookMaker {
public:
    [[nodiscard]] std::unique_ptr<Workbook> createWorkbook(const QString& sheetName) override;
};

} // namespace platform
