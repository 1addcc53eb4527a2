#include "gradebook/reports_export/SummaryWorkbook.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/NumberText.h"
#include "foundation/SaveFile.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QIODevice>
#include <QMap>
#include <QStandardPaths>
#include <QVector>

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace gradebook {

namespace {

using platform::BorderLine;
using platform::CellBorders;
using platform::CellStyle;
using platform::HorizontalAlign;
using platform::VerticalAlign;

// Sheet rows and columns as the spreadsheet numbers them (row 1, column B = 2); the workbook
// seam counts from 0.
constexpr int kColumnB = 2;
constexpr int kColumnG = 7;
constexpr int kFirstSessionRow = 14;
constexpr int kHeadRow = 12;

const QString kDateFormat = QStringLiteral("mmm/dd/yyyy");

// The figures of one scored session that its row and the term's points need.
struct SessionFigures {
    int voterCount = 0;
    int questionCount = 0;
    double pointsAvailable = 0; // participation plus the session's maximum points
    double average = 0;
    bool counted = false;       // its title carries no exclusion mark
};

struct Range {
    int firstRow;
    int firstColumn;
    int lastRow;
    int lastColumn;
};

struct Date {
    QDate date;
};
using CellValue = std::variant<std::monostate, QString, double, Date>;

struct Cell {
    CellValue value;
    CellStyle style;
    bool merged = false; // part of a range of more than one cell
};

// The sheet as the formatting calls leave it, written to the workbook at the end, when every
// cell's borders are known.
class SheetCells {
public:
    // Formats the range and sets its value: every cell takes the style, the first the value,
    // and a range of more than one cell is merged.
    void formatRange(const Range& range, const CellValue& value, const CellStyle& style)
    {
        const bool merge = range.firstRow != range.lastRow || range.firstColumn != range.lastColumn;
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                Cell& cell = cells_[{r, c}];
                cell.style = withBorders(style, cell.style.borders);
                cell.value = std::monostate{};
                cell.merged = merge;
            }
        }
        cells_[{range.firstRow, range.firstColumn}].value = value;
        if (merge)
            merges_.append(range);
    }

    // A frame of `edge` lines round the range and `inside` lines between its cells; no line
    // inside clears what was there, as the spreadsheet does.
    void setRangeBorders(const Range& range, BorderLine edge, BorderLine inside)
    {
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                CellBorders& b = cells_[{r, c}].style.borders;
                b.top = r == range.firstRow ? edge : inside;
                b.bottom = r == range.lastRow ? edge : inside;
                b.left = c == range.firstColumn ? edge : inside;
                b.right = c == range.lastColumn ? edge : inside;
            }
        }
    }

    // Column widths from the longest text each column shows outside merged ranges (the
    // spreadsheet's own fitting leaves merged cells out too); an empty column keeps its width.
    void autoFit(platform::Workbook& book) const
    {
        QMap<int, int> longest;
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
            if (it.value().merged)
                continue;
            const QString shown = shownText(it.value());
            if (!shown.isEmpty())
                longest[it.key().second] = std::max(longest.value(it.key().second), int(shown.size()));
        }
        for (auto it = longest.cbegin(); it != longest.cend(); ++it)
            book.setColumnWidth(it.key() - 1, it.value() + 2);
    }

    void writeTo(platform::Workbook& book) const
    {
        for (const Range& m : merges_) {
            const Cell& first = cells_.value({m.firstRow, m.firstColumn});
            book.mergeRange(m.firstRow - 1, m.firstColumn - 1, m.lastRow - 1, m.lastColumn - 1,
                            std::holds_alternative<QString>(first.value) ? std::get<QString>(first.value) : QString(),
                            first.style);
        }
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
            const int row = it.key().first - 1;
            const int column = it.key().second - 1;
            const Cell& cell = it.value();
            if (const auto* text = std::get_if<QString>(&cell.value)) {
                if (!cell.merged) // a merged range's text went in with the range
                    book.writeText(row, column, *text, cell.style);
            } else if (const auto* number = std::get_if<double>(&cell.value)) {
                book.writeNumber(row, column, *number, cell.style);
            } else if (const auto* date = std::get_if<Date>(&cell.value)) {
                book.writeDate(row, column, date->date, cell.style);
            } else if (!isMergeStart(it.key())) {
                book.writeBlank(row, column, cell.style);
            }
        }
    }

private:
    static CellStyle withBorders(CellStyle style, const CellBorders& borders)
    {
        style.borders = borders;
        return style;
    }

    [[nodiscard]] bool isMergeStart(const std::pair<int, int>& at) const
    {
        return std::any_of(merges_.cbegin(), merges_.cend(),
                           [&at](const Range& m) { return m.firstRow == at.first && m.firstColumn == at.second; });
    }

    static QString shownText(const Cell& cell)
    {
        if (const auto* text = std::get_if<QString>(&cell.value))
            return *text;
        if (const auto* number = std::get_if<double>(&cell.value)) {
            if (cell.style.numberFormat == QLatin1String("0.00%"))
                return foundation::fixedText(*number * 100, 2) + QLatin1Char('%');
            if (cell.style.numberFormat == QLatin1String("0%"))
                return foundation::fixedText(*number * 100, 0) + QLatin1Char('%');
            return foundation::numberText(*number);
        }
        if (std::holds_alternative<Date>(cell.value))
            return QStringLiteral("Mmm/dd/yyyy"); // every date shows in 11 characters
        return {};
    }

    QMap<std::pair<int, int>, Cell> cells_; // (row, column) -> cell
    QVector<Range> merges_;
};

CellStyle tahoma(HorizontalAlign horizontal, bool bold = false)
{
    CellStyle style;
    style.fontName = QStringLiteral("Tahoma");
    style.fontSize = 10;
    style.bold = bold;
    style.horizontal = horizontal;
    style.vertical = VerticalAlign::Centre;
    return style;
}

Range row(int r, int firstColumn = kColumnB, int lastColumn = kColumnG)
{
    return {r, firstColumn, r, lastColumn};
}

Range cell(int r, int column)
{
    return {r, column, r, column};
}

SessionFigures scoreSession(SummaryWorkbookServices& services, int i)
{
    const QString& name = services.course.sessionFileNames[static_cast<size_t>(i)];
    // A log that cannot be read leaves an empty session, which scores as one.
    (void)loadSessionFile(services.session, services.registrations, services.context.sessionDataPath(name));
    scoreLoadedSession(services.session, services.parameters, services.awards);
    const QuestionRecord& total = services.session.question(0);
    SessionFigures figures;
    figures.voterCount = services.session.voterCount;
    figures.questionCount = services.session.questionCount;
    figures.pointsAvailable = services.session.scoringSettings.participation + total.maxPoints;
    figures.average = total.average;
    figures.counted = !total.deleted;
    return figures;
}

// The date in a log name L<yyMMddHHmm>.csv; nothing when the name holds no real date.
std::optional<QDate> sessionDate(const QString& logFileName)
{
    if (logFileName.size() < 7)
        return std::nullopt;
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const int year = logFileName.mid(1, 2).toInt(&yearOk);
    const int month = logFileName.mid(3, 2).toInt(&monthOk);
    const int day = logFileName.mid(5, 2).toInt(&dayOk);
    const QDate date(2000 + year, month, day);
    if (!yearOk || !monthOk || !dayOk || !date.isValid())
        return std::nullopt;
    return date;
}

void writeSessionRow(SheetCells& sheet, const SummaryWorkbookServices& services, int i, int r,
                     const SessionFigures& figures, double pointsAvailable)
{
    const QString title = services.course.sessionTitles[static_cast<size_t>(i)].trimmed();
    sheet.formatRange(cell(r, kColumnB), title.isEmpty() ? QStringLiteral("Session %1").arg(i) : title,
                      tahoma(HorizontalAlign::Left));

    const QString& name = services.course.sessionFileNames[static_cast<size_t>(i)];
    if (const auto date = sessionDate(name)) {
        CellStyle style = tahoma(HorizontalAlign::Left);
        style.numberFormat = kDateFormat;
        sheet.formatRange(cell(r, kColumnB + 1), Date{*date}, style);
    } else {
        // Not a date: shown as the name gives it rather than left out.
        sheet.formatRange(cell(r, kColumnB + 1),
                          name.mid(3, 2) + QLatin1Char('/') + name.mid(5, 2) + QStringLiteral("/20") + name.mid(1, 2),
                          tahoma(HorizontalAlign::Left));
    }

    const CellStyle right = tahoma(HorizontalAlign::Right);
    sheet.formatRange(cell(r, kColumnB + 2), double(figures.voterCount), right);
    sheet.formatRange(cell(r, kColumnB + 3), double(figures.questionCount), right);
    sheet.formatRange(cell(r, kColumnB + 4), foundation::roundHalfEven(figures.pointsAvailable), right);

    // The average as a percentage of the points, to two places; below one point available it
    // reads 0%.
    CellStyle percent = right;
    if (pointsAvailable >= 1) {
        percent.numberFormat = QStringLiteral("0.00%");
        const double shown = foundation::fixedText(figures.average * 100 / pointsAvailable, 2).toDouble();
        sheet.formatRange(cell(r, kColumnG), shown / 100, percent);
    } else {
        percent.numberFormat = QStringLiteral("0%");
        sheet.formatRange(cell(r, kColumnG), 0.0, percent);
    }
}

} // namespace

foundation::FileResult exportSummaryWorkbook(SummaryWorkbookServices& services, const QString& path)
{
    CourseData& course = services.course;
    const int sessionCount = std::clamp(course.sessionCount, 0, CourseData::kSessions);

    // Each log is loaded and scored once; the term's points are known before the lines that
    // show them are written.
    QVector<SessionFigures> figures(sessionCount + 1);
    double termPointsAvailable = 0;
    for (int i = 1; i <= sessionCount; ++i) {
        figures[i] = scoreSession(services, i);
        if (figures[i].counted)
            termPointsAvailable += figures[i].pointsAvailable;
    }

    SheetCells sheet;
    CellStyle title = tahoma(HorizontalAlign::Centre, true);
    title.fontSize = 16;
    title.fontColourIndex = 2;
    title.fillColourIndex = 53;
    sheet.formatRange({3, kColumnB, 4, kColumnG}, QStringLiteral("Term/Session Summary and Review Report"), title);

    getCourseName(course, services.parameters, services.context);
    sheet.formatRange(row(6), course.courseDisplayName.trimmed(), tahoma(HorizontalAlign::Centre, true));

    const CellStyle left = tahoma(HorizontalAlign::Left);
    sheet.formatRange(row(8), QStringLiteral("Total Number of Sessions: %1").arg(course.sessionCount), left);
    sheet.formatRange(row(9), QStringLiteral("Total number of students in class: %1").arg(course.studentCount),
                      left);
    sheet.formatRange(row(10),
                      QStringLiteral("Total number of available points for Term: ")
                          + foundation::fixedText(termPointsAvailable, 2),
                      left);
    const QStringList heads = {QStringLiteral("Title"),           QStringLiteral("Session Date"),
                               QStringLiteral("# of Students"),   QStringLiteral("Total Questions"),
                               QStringLiteral("Total Points"),    QStringLiteral("Session Average")};
    for (int c = 0; c < int(heads.size()); ++c)
        sheet.formatRange(cell(kHeadRow, kColumnB + c), heads[c], left);

    int nextRow = kFirstSessionRow;
    for (int i = 1; i <= sessionCount; ++i, ++nextRow) {
        const SessionFigures& f = figures[i];
        writeSessionRow(sheet, services, i, nextRow, f, f.counted ? f.pointsAvailable : 0);
    }
    const int last = nextRow - 1;

    sheet.setRangeBorders({3, kColumnB, 4, kColumnG}, BorderLine::Medium, BorderLine::None);
    for (int r : {6, 8, 9, 10})
        sheet.setRangeBorders(row(r), BorderLine::Thin, BorderLine::Thin);
    sheet.setRangeBorders({kHeadRow, kColumnB, last, kColumnG}, BorderLine::Thin, BorderLine::Thin);
    sheet.setRangeBorders({6, kColumnB, last, kColumnG}, BorderLine::Medium, BorderLine::None);

    std::unique_ptr<platform::Workbook> book = services.workbooks.createWorkbook(QLatin1String(kSummarySheetName));
    sheet.writeTo(*book);
    sheet.autoFit(*book);
    book->addComment(kHeadRow - 1, kColumnG - 1,
                     QStringLiteral("Session Average = Calculation based only on students who voted in this session. "),
                     false);
    if (last >= kFirstSessionRow) {
        platform::ColumnChart chart;
        chart.title = QStringLiteral("Students Response Summary");
        chart.firstRow = kFirstSessionRow - 1;
        chart.lastRow = last - 1;
        chart.categoryColumn = kColumnB - 1;
        chart.valueColumn = kColumnB + 1;
        chart.anchorRow = 2;              // level with the title block
        chart.anchorColumn = kColumnG + 1; // one empty column right of the table
        book->addColumnChart(chart);
    }
    const platform::WorkbookBytes bytes = book->save();
    if (!bytes.ok)
        return foundation::FileResult::failure(bytes.error);
    return services.saver(path, [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes.bytes); });
}

QString desktopWorkbookPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        .filePath(QStringLiteral("markolin.xlsx"));
}

foundation::FileResult exportToExcel(SummaryWorkbookServices& services)
{
    return exportSummaryWorkbook(services, desktopWorkbookPath());
}

} // namespace gradebook
