/*
 * Builds a CSV grade table in memory from the columns picked in a dialog, then writes it in one go
 * to a file the user names. exportUploadFile drives it: it asks for columns, has buildHeader and
 * buildRows make the text, asks for a path and hands both texts to the saver. The header and the
 * rows are made separately, so their column order and session choice must stay in step. buildRows
 * reuses the shared session state for one log after another and gathers each student's cells and
 * sums in an Accumulator. A failure while scoring or saving ends in fail, which closes the dialog
 * and shows one message.
 */
#include "gradebook/reports_export/ColumnChoiceExport.h"

#include "gradebook/course_data/CsvCell.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportStudentNames.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <vector>

namespace gradebook {

const QString ColumnChoiceExport::kTitle = QStringLiteral("Markolin");
// Proposed in the save dialog, and also the name a failure message falls back on when the path has
// no usable file name.
const QString ColumnChoiceExport::kDefaultName = QStringLiteral("UploadFile.csv");

namespace {

// A number cell in "0.00" (halves away from zero) after its comma; returns the value as
// written, which is what the aggregates add up.
double appendCents(QByteArray& out, double value)
{
    // The text is parsed back so that sums match the printed cells. For example, 0.125 is written
    // as 0.13 and returned as 0.13, so two such sessions add up to 0.26, not 0.25.
    char buffer[foundation::kFixedTextRoom];
    char* const end = foundation::writeFixedText(buffer, value, 2);
    out += ',';
    out.append(buffer, end - buffer);
    double written = 0;
    std::from_chars(buffer, end, written);
    return written;
}

// An aggregate in its shortest form, up to 15 significant digits: 12.5, 10, 0, 0.5.
QByteArray aggregateText(double value)
{
    // The number text may come without a zero before the point, so ".5" becomes "0.5" and "-.5"
    // becomes "-0.5", with the zero put in after the sign.
    QByteArray text = foundation::numberText(value).toLatin1();
    if (text.startsWith('.'))
        text.prepend('0');
    else if (text.startsWith("-."))
        text.insert(1, '0');
    return text;
}

QString sessionOfCount(const QString& lead, int n, int count)
{
    // With the lead "Exporting grades for Session ", 3 and 12 this gives "Exporting grades for
    // Session 3 Of 12".
    return lead + QString::number(n) + QStringLiteral(" Of ") + QString::number(count);
}

} // namespace

ColumnChoiceExport::ColumnChoiceExport(GradebookState& state, GradebookServices& services, Windows windows)
    : state_(state), services_(services), windows_(std::move(windows)), saver_(foundation::defaultWholeFileSaver())
{
}

ColumnChoiceExport::~ColumnChoiceExport() = default;

QString ColumnChoiceExport::getFileNamePart(const QString& path, const QString& fallback)
{
    // Only "/" counts as a separator, and a path that ends in one gives an empty name, not the
    // fallback.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (foundation::trimBlanks(path).isEmpty() || slash < 0)
        return fallback;
    return path.mid(slash + 1);
}

QString ColumnChoiceExport::readParticipationValue(const QString& path)
{
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("0");
    foundation::WindowsLineReader reader(file);
    QString line;
    // A read that returns false is a failure only when the device also reports an error; an empty
    // log goes on to the field checks below.
    if (!reader.readLine(line) && file.error() != QFileDevice::NoError)
        return QStringLiteral("0");
    QStringList fields;
    if (splitCsvLine(line, fields) < 2)
        return {};
    const QString& field = fields.at(2);
    // The value is what follows the first "=", so "p=5" gives "5"; a field without "=" is taken
    // whole. Text that is not numeric comes back empty, which keeps it apart from the "0" of an
    // unreadable log.
    const qsizetype equals = field.indexOf(u'=');
    const QString value = equals < 0 ? field : field.mid(equals + 1);
    return foundation::isNumeric(value) ? value : QString();
}

QString ColumnChoiceExport::saveFailedText(const QString& fileName) const
{
    return QStringLiteral("The ") + fileName +
           QStringLiteral(" could not be saved. Please confirm that you have write access to the location where you "
                          "are saving the file, and that the file is not already open in another program. If you "
                          "continue to have problems, please contact your system administrator or ") +
           state_.context.helpDeskEmail;
}

QString ColumnChoiceExport::exportCompleteText(const QString& path)
{
    return QStringLiteral("Export complete\r\n\r\nThe file has been saved in the following location:\r\n\r\n") +
           foundation::trimBlanks(path);
}

// Fields are added in the order in which buildRows writes its cells: identity, aggregates, then
// each session's performance, participation and total. A column added or moved here must be added
// or moved there too, or titles and figures no longer line up.
QByteArray ColumnChoiceExport::buildHeader(const ExportColumnOptions& columns, bool withAggregates) const
{
    QStringList fields;
    if (columns.lastName)
        fields.append(QStringLiteral("Last Name"));
    if (columns.firstName)
        fields.append(QStringLiteral("First Name"));
    if (columns.studentId)
        fields.append(QStringLiteral("Student ID"));
    if (withAggregates) {
        if (columns.totalPerformancePoints)
            fields.append(QStringLiteral("Aggregate Performance"));
        if (columns.totalParticipationPoints)
            fields.append(QStringLiteral("Aggregate Participation"));
        if (columns.grandTotal) {
            // A total that stands alone needs no qualifier and is just "Total"; beside another
            // aggregate it becomes "Aggregate Total". The session columns below follow the same
            // idea, with the bare session title for a lone total.
            const bool others = columns.totalPerformancePoints || columns.totalParticipationPoints;
            fields.append(others ? QStringLiteral("Aggregate Total") : QStringLiteral("Total"));
        }
    }
    const GradeExportFrame frame(state_, services_.messages, services_.processes);
    // buildRows walks sessions 1 upwards and asks isSessionSelected for each, so this list has to
    // name the same sessions in the same order.
    for (const int k : frame.selectedSessions(false)) {
        const QString& own = state_.course.sessionTitles[static_cast<size_t>(k)];
        // A session without a title of its own takes the one getSessionTitle supplies, so its
        // columns can still be told apart.
        const QString title = own.isEmpty() ? getSessionTitle(state_.course, k) : own;
        if (columns.performancePoints)
            fields.append(title + QStringLiteral(" Performance"));
        if (columns.participationPoints)
            fields.append(title + QStringLiteral(" Participation"));
        if (columns.sessionTotal) {
            const bool others = columns.performancePoints || columns.participationPoints;
            fields.append(others ? title + QStringLiteral(" Total") : title);
        }
    }
    return csvLine(fields);
}

QByteArray ColumnChoiceExport::identityText(const ExportColumnOptions& columns, const QString& id) const
{
    // An ID that starts with "#" is not looked up in the roster; the ID itself fills the name
    // columns.
    const bool remoteRow = id.startsWith(u'#');
    const QString trimmedId = foundation::trimBlanks(id);
    QStringList fields;
    if (columns.lastName) {
        const QString name = remoteRow ? id : getStudentLastName(state_.roster, id);
        // A blank name is replaced by the trimmed ID so that the row can still be recognised. The
        // Student ID column below keeps the ID untrimmed.
        fields.append(foundation::trimBlanks(name).isEmpty() ? trimmedId : name);
    }
    if (columns.firstName) {
        const QString name = remoteRow ? id : getStudentFirstName(state_.roster, id);
        fields.append(foundation::trimBlanks(name).isEmpty() ? trimmedId : name);
    }
    if (columns.studentId)
        fields.append(id);
    return csvLine(fields);
}

// Sessions form the outer loop because state_.session holds one loaded log at a time; each log is
// loaded and scored once and then serves every row. The cells therefore grow session by session in
// each row's Accumulator, and the second loop joins the rows once the sums are complete.
std::optional<QByteArray> ColumnChoiceExport::buildRows(const ExportColumnOptions& columns, bool withAggregates,
                                                        const GradeExportFrame& frame)
{
    ProgressSink& progress = services_.progress;
    CourseData& course = state_.course;
    // The counts are capped at the sizes CourseData declares, so a larger count in the course
    // cannot index past its arrays.
    const int sessionCount = std::min(course.sessionCount, CourseData::kSessions);
    const int rowCount = std::min(course.studentCount, CourseData::kRows);
    // Rows are numbered from 1 like the grid, hence one element more than rowCount; element 0
    // stays unused.
    std::vector<Accumulator> rows(static_cast<size_t>(rowCount + 1));

    for (int k = 1; k <= sessionCount; ++k) {
        progress.showProgressMessage(QString());
        if (!frame.isSessionSelected(k))
            continue;
        progress.showProgressMessage(sessionOfCount(QStringLiteral("Exporting grades for Session "), k, sessionCount));
        (void)progress.drawProgressBar(k, sessionCount);

        const QString& logFileName = course.sessionFileNames[static_cast<size_t>(k)];
        const QString logPath = state_.context.sessionDataPath(logFileName);
        // Loading and scoring are skipped when no chosen column needs them. The course file check
        // comes first, so a path that fails it is never loaded. Either failure gives up the whole
        // table, since leaving out one session would shift the cells under the wrong titles.
        if (columns.needsScoring()) {
            if (!foundation::isCourseFile(logPath, state_.context.courseFolder) ||
                !loadSessionFile(state_.session, state_.registrations, logPath))
                return std::nullopt;
            // Must run before the row loop, which reads each voter's award for this log through
            // the frame.
            scoreLoadedSession(state_.session, state_.parameters, state_.awards);
        }
        // The log's participation setting does not change during the export: read once.
        const double participation =
            columns.participationPoints ? foundation::val(readParticipationValue(logPath)) : 0.0;

        for (int l = 1; l <= rowCount; ++l) {
            const StudentRecord& student = course.row(l);
            Accumulator& row = rows[static_cast<size_t>(l)];
            // Made at the first selected session and kept for the later ones, which saves
            // repeating the roster lookups.
            if (row.identityText.trimmed().isEmpty())
                row.identityText = identityText(columns, student.id);
            const bool voted = student.voted[static_cast<size_t>(k)];
            const double score = student.score[static_cast<size_t>(k)];
            // Someone who did not vote has no award, gets "0" in each chosen session column and
            // adds nothing to the sums.
            const double award = voted ? frame.getCachedSessionScore(student.id, logFileName) : 0.0;
            QByteArray scratch;
            QByteArray& cells = row.cellsText;
            // A voter's cells carry the figures the aggregates add, negative ones included
            // (answer points may be negative); only a voter who scored nothing keeps "0".
            const double performance = score - award;
            if (columns.performancePoints) {
                // For a voter, score 12.5 with award 2 gives 10.50, score 2 with award 2 gives
                // 0.00, and score 0 with award 2 gives -2.00. Score 0 without an award gives the
                // plain 0.
                if (voted && (score > 0 || performance < 0))
                    (void)appendCents(cells, performance);
                else
                    cells += ",0";
            }
            if (columns.participationPoints) {
                if (voted && participation > 0 && award > 0)
                    (void)appendCents(cells, award);
                else
                    cells += ",0";
            }
            if (columns.sessionTotal) {
                // Tested against zero rather than for a positive value, so a negative total is
                // written as it is.
                if (voted && score != 0)
                    (void)appendCents(cells, score);
                else
                    cells += ",0";
            }
            // The sums are kept whether or not the matching session column was chosen, because an
            // aggregate can be picked without it. The text goes to scratch and is dropped; only
            // the rounded value returned by appendCents counts.
            if (voted) {
                row.sumPerformance += appendCents(scratch, performance);
                row.sumParticipation += appendCents(scratch, award);
                row.sumTotal += appendCents(scratch, score);
            }
        }
    }

    QByteArray joined;
    for (int l = 1; l <= rowCount; ++l) {
        progress.showProgressMessage(sessionOfCount(QStringLiteral("Exporting totals for Student "), l, rowCount));
        (void)progress.drawProgressBar(l, rowCount);
        Accumulator& row = rows[static_cast<size_t>(l)];
        // A course without a selected session still names its rows.
        if (row.identityText.trimmed().isEmpty())
            row.identityText = identityText(columns, course.row(l).id);
        // The separator goes before each row but the first, so the result has no line end of its
        // own; writeExportFile adds the last one.
        if (l > 1)
            joined += "\r\n";
        joined += row.identityText;
        // The aggregates stand between identity and session cells, as in the header. That is why
        // cellsText is kept apart until all sessions have been added up.
        if (withAggregates) {
            if (columns.totalPerformancePoints)
                joined += ',' + aggregateText(row.sumPerformance);
            if (columns.totalParticipationPoints)
                joined += ',' + aggregateText(row.sumParticipation);
            if (columns.grandTotal)
                joined += ',' + aggregateText(row.sumTotal);
        }
        joined += row.cellsText;
        row = Accumulator{}; // the row's memory goes as soon as it is joined
    }
    return joined;
}

foundation::FileResult ColumnChoiceExport::writeExportFile(QIODevice& device, const QByteArray& header,
                                                           const QByteArray& rows)
{
    QByteArray bytes;
    // The 4 extra bytes are the two CR LF pairs, so the buffer need not grow while it is filled.
    bytes.reserve(header.size() + rows.size() + 4);
    bytes += header;
    bytes += "\r\n";
    bytes += rows;
    bytes += "\r\n";
    return foundation::writeAll(device, bytes);
}

foundation::FileResult ColumnChoiceExport::writeExportFile(const QString& path, const QByteArray& header,
                                                           const QByteArray& rows)
{
    return foundation::saveWholeFile(
        path, [&](QIODevice& device) { return writeExportFile(device, header, rows); });
}

void ColumnChoiceExport::fail(const QString& path)
{
    // The dialog goes before the message appears, so the next export loads a new one.
    dialog_.reset();
    services_.messages.inform(saveFailedText(getFileNamePart(path, kDefaultName)), kTitle,
                              platform::MsgIcon::Information);
}

void ColumnChoiceExport::exportUploadFile(QString& path)
{
    // Awards left from earlier scoring are dropped first, so they cannot enter this export's
    // figures.
    state_.awards.clearParticipationAwards();
    const GradeExportFrame frame(state_, services_.messages, services_.processes);
    int ticked = 0;
    for (int k = 1; k <= std::min(state_.course.sessionCount, CourseData::kSessions); ++k) {
        if (state_.window.sessionExportFlags[static_cast<size_t>(k)] != 0)
            ++ticked;
    }
    // Aggregates over one session would only repeat its own columns, so they appear for a full
    // upload or from two ticked sessions on.
    const bool withAggregates = state_.window.fullUpload || ticked > 1;

    // A dialog kept after a cancelled file dialog is shown again instead of loading a new one.
    if (!dialog_) {
        if (!windows_.loadColumnsDialog)
            return;
        dialog_ = windows_.loadColumnsDialog();
    }
    dialog_->exec();
    const ExportColumnsChoice choice = dialog_->choice();
    // The old format choice only sets this flag; the export then goes on as for the normal one.
    // Cancel alone stops here, with path unchanged.
    oldFormatFlag_ = choice == ExportColumnsChoice::OldFormat;
    if (choice == ExportColumnsChoice::Cancel) {
        dialog_.reset();
        return;
    }
    ExportColumnOptions columns = dialog_->columns();
    columns.applyGroupDefaults();

    services_.progress.show();
    const QByteArray header = buildHeader(columns, withAggregates);
    const std::optional<QByteArray> rows = buildRows(columns, withAggregates, frame);
    // The progress window is closed before the result is looked at, so it is gone on failure too
    // and does not stand beside the message or the file dialog.
    services_.progress.unload();
    if (!rows) {
        fail(path);
        return;
    }

    const QString file =
        windows_.askSaveAsPath ? windows_.askSaveAsPath(state_.context.courseFolder, kDefaultName) : QString();
    // Set before the blank test so that the caller sees "" after Cancel. That return leaves
    // dialog_ loaded, unlike the failure and success paths.
    path = file;
    if (foundation::trimBlanks(file).isEmpty())
        return;

    // The bytes are produced inside the callback, on the device the saver supplies, so a
    // replacement saver gets the same content.
    const foundation::FileResult saved =
        saver_(file, [&](QIODevice& device) { return writeExportFile(device, header, *rows); });
    if (!saved) {
        fail(path);
        return;
    }
    dialog_.reset();
    services_.messages.inform(exportCompleteText(file), kTitle, platform::MsgIcon::Information);
}

} // namespace gradebook
