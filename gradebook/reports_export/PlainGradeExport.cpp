/*
 * Writes the grid's scores to a comma-separated file at the given path. exportScores asks through
 * the filter dialog which identity columns to show, builds header and rows from the gradebook
 * state, saves them and tells the user how it went. The option number ties the two builders
 * together: 0 is last name, first name and ID, 1 last name and ID, 3 both names, and other values
 * the ID alone. Both builders also pick session columns with selected(), so a change to the
 * columns of one must be made in the other.
 */
#include "gradebook/reports_export/PlainGradeExport.h"

#include "foundation/NumberText.h"
#include "gradebook/course_data/CsvCell.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/ExportStudentNames.h"

#include "foundation/Ansi.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QStringList>

#include <algorithm>

namespace gradebook {

namespace {

const QString kProgramTitle = QStringLiteral("Markolin");

// Index 0 is the term total; a full upload takes every column and ignores the flags.
bool selected(const GradebookState& state, int k)
{
    return state.window.fullUpload || state.window.sessionExportFlags[static_cast<size_t>(k)] != 0;
}

// An identity value between double quotes, as the layout always writes it; inside them only
// the spreadsheet rule's formula mark and doubled quotes.
QString quotedCell(const QString& text)
{
    // A cell that csvCell has already quoted stays as it is, while a bare Smith gets its quotes
    // here, so no cell is quoted twice.
    const QString cell = csvCell(text);
    return cell.startsWith(u'"') ? cell : u'"' + cell + u'"';
}

} // namespace

PlainGradeExport::PlainGradeExport(GradebookState& state, platform::MessageBoxes& messages, FilterLoader loadFilter)
    : state_(state), messages_(messages), loadFilter_(std::move(loadFilter)),
      saver_(foundation::defaultWholeFileSaver())
{
}

// Tests 0, 1 and 3 in that order, so the first ticked one wins; 2 is the answer when none of them
// is ticked, without asking for its own box.
int PlainGradeExport::exportOption(const ExportFilterDialog& dialog)
{
    for (const int option : {0, 1, 3}) {
        if (dialog.isOptionTicked(option))
            return option;
    }
    return 2;
}

int PlainGradeExport::optionAfterVersionRule(int option, int major, int minor)
{
    return option == 4 && (major < 5 || minor < 5) ? 3 : option;
}

bool PlainGradeExport::remoteIdOptionShown(bool debugMode, int major, int minor)
{
    return !debugMode || (major >= 5 && minor >= 5);
}

QByteArray PlainGradeExport::buildHeader(int option) const
{
    QStringList fields;
    switch (option) {
    case 0:
        fields = {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Student ID")};
        break;
    case 1:
        fields = {QStringLiteral("Last Name"), QStringLiteral("Student ID")};
        break;
    case 3:
        fields = {QStringLiteral("Last Name"), QStringLiteral("First Name")};
        break;
    default:
        fields = {QStringLiteral("Student ID")};
        break;
    }
    if (state_.window.fullUpload)
        fields.append(QStringLiteral(" Total "));
    const CourseData& course = state_.course;
    // Capped at kSessions, as in buildRows, so that header and rows stop at the same session.
    for (int k = 1; k <= std::min(course.sessionCount, CourseData::kSessions); ++k) {
        if (!selected(state_, k))
            continue;
        const QString& title = course.sessionTitles[static_cast<size_t>(k)];
        // A titled session follows a blank, an untitled one its comma directly.
        fields.append(title.isEmpty() ? getSessionTitle(course, k) : u' ' + title);
    }
    // The switch has put in at least one field, so last() has one to extend; the blank becomes
    // part of the final title.
    fields.last() += u' ';
    return csvLine(fields);
}

QByteArray PlainGradeExport::buildRows(int option) const
{
    const CourseData& course = state_.course;
    const int sessionCount = std::min(course.sessionCount, CourseData::kSessions);
    QString rows;
    for (int l = 1; l <= std::min(course.studentCount, CourseData::kRows); ++l) {
        const StudentRecord& student = course.row(l);
        if (foundation::trimBlanks(student.id).isEmpty())
            continue;
        // A row holds at least the quotes of one cell, so rows is empty only before the first one.
        // The break stands between rows, leaving none after the last.
        if (!rows.isEmpty())
            rows += QStringLiteral("\r\n");
        const QString last = quotedCell(getStudentLastName(state_.roster, student.id));
        const QString first = quotedCell(getStudentFirstName(state_.roster, student.id));
        const QString id = quotedCell(student.id);
        switch (option) {
        case 0:
            rows += last + u',' + first + u',' + id;
            break;
        case 1:
            rows += last + u',' + id;
            break;
        case 3:
            rows += last + u',' + first;
            break;
        default:
            rows += id;
            break;
        }
        for (int k = 0; k <= sessionCount; ++k) {
            // A score text of 7.5 goes out as a comma, a blank, 7.5 and another blank. The voted
            // flags are not consulted, so a session without a vote still shows its stored score.
            if (selected(state_, k))
                rows += QStringLiteral(", ") + foundation::numberTextWithZero(student.score[static_cast<size_t>(k)]) + u' ';
        }
    }
    return foundation::toAnsi(rows);
}

foundation::FileResult PlainGradeExport::writePlainFile(QIODevice& device, const QByteArray& header,
                                                        const QByteArray& rows)
{
    return foundation::writeAll(device, header + "\r\n" + rows);
}

foundation::FileResult PlainGradeExport::writePlainFile(const QString& path, const QByteArray& header,
                                                        const QByteArray& rows)
{
    return foundation::saveWholeFile(path, [&](QIODevice& device) { return writePlainFile(device, header, rows); });
}

QString PlainGradeExport::saveFailedText() const
{
    return QStringLiteral("The UploadFile.csv could not be saved. Please confirm that you have write access to the "
                          "location where you are saving the file, and that the file is not already open in another "
                          "program.\r\n If you continue to have problems, please contact your system administrator "
                          "or ") +
           state_.context.helpDeskEmail + u'.';
}

QString PlainGradeExport::savedText(const QString& path)
{
    return QStringLiteral("Saved scores to file: ") + path;
}

bool PlainGradeExport::exportScores(const QString& path)
{
    if (!loadFilter_)
        return false;
    int option = 2;
    {
        // The dialog lives only in this block, so it is gone before the file is written or a
        // message shown.
        const std::unique_ptr<ExportFilterDialog> dialog = loadFilter_();
        dialog->exec();
        if (dialog->cancelled())
            return false;
        option = exportOption(*dialog);
    }
    const QByteArray header = buildHeader(option);
    const QByteArray rows = buildRows(option);
    // Header and rows are complete before the saver runs, so the callback only has to write bytes.
    // A failed save returns false like a cancelled dialog does, but only the failure shows a
    // message.
    if (!saver_(path, [&](QIODevice& device) { return writePlainFile(device, header, rows); })) {
        messages_.inform(saveFailedText(), kProgramTitle);
        return false;
    }
    messages_.inform(savedText(path), kProgramTitle);
    return true;
}

} // namespace gradebook
