/*
 * Counts, shows and exports the students of a shared list, leaving out entries whose student ID is
 * blank. loadData() works out the entry count and the scroll figures, while rowTexts() and the
 * export read the list directly, so loadData() has to run again after the list changes. An export
 * holds the busy flag, builds the whole content in memory, writes it in one go and reports the
 * result in a message.
 */
#include "gradebook/windows/UnregisteredStudentsPage.h"

#include "gradebook/windows/GhostRemotesPage.h"

#include "gradebook/course_data/CsvCell.h"
#include "gradebook/main_window/BusyGuard.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/Paths.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString UnregisteredStudentsPage::kCsvFileName = QStringLiteral("Unregistered Student List.CSV");
const QString UnregisteredStudentsPage::kTextFileName = QStringLiteral("Unregistered Student List.txt");
const QString UnregisteredStudentsPage::kExportTitle = QStringLiteral("Export");

namespace {

bool isBlankEntry(const UnregisteredStudentRecord& entry)
{
    // Counting, row display and export all use this one test, so they agree on which entries
    // exist.
    return entry.studentId.trimmed().isEmpty();
}

} // namespace

UnregisteredStudentsPage::UnregisteredStudentsPage(Services services) : services_(std::move(services)) {}

void UnregisteredStudentsPage::loadData()
{
    entryCount_ = 0;
    int rows = 1;
    const auto& entries = services_.list.entries;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (isBlankEntry(entries[k]))
            continue;
        ++entryCount_;
        // The first entry is covered by the initial 1, and indexes 1 to 9 add at most nine more.
        // Twelve filled entries give 10 rows and a scroll maximum of 2; an empty list still gives
        // one row.
        if (k >= 1 && k <= 9)
            ++rows;
    }
    rows_.rows = rows;
    rows_.scrollMaximum = entryCount_ - rows;
    rows_.scrollEnabled = entryCount_ >= ListRows::kMaxRows;
}

std::optional<StudentRowTexts> UnregisteredStudentsPage::rowTexts(int listIndex) const
{
    const auto& entries = services_.list.entries;
    if (listIndex < 0 || listIndex >= static_cast<int>(entries.size()))
        return std::nullopt;
    const UnregisteredStudentRecord& entry = entries[static_cast<size_t>(listIndex)];
    if (isBlankEntry(entry))
        return std::nullopt;
    // The number shown comes from the entry's own position, counted from 1, and not from
    // listIndex.
    return StudentRowTexts{QString::number(entry.position + 1), entry.lastName, entry.firstName, entry.studentId};
}

QByteArray UnregisteredStudentsPage::exportBytes(QChar separator) const
{
    QByteArray out = csvLine({QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Student Id")},
                             separator);
    // The second line break leaves an empty line between the headings and the first student.
    out += "\r\n\r\n";
    for (const UnregisteredStudentRecord& entry : services_.list.entries) {
        if (isBlankEntry(entry))
            continue;
        out += csvLine({entry.lastName, entry.firstName, entry.studentId}, separator);
        out += "\r\n";
    }
    return out;
}

bool UnregisteredStudentsPage::exportList(ExportKind kind)
{
    // A busy program gives false without a message, whereas a failed save gives false after one.
    if (services_.busy.isBusy())
        return false;
    BusyGuard::Scope busy(services_.busy);
    const QString path =
        foundation::joinPath(services_.courseFolder, kind == ExportKind::Csv ? kCsvFileName : kTextFileName);
    // Both kinds get the same comma-separated bytes; only the file name differs.
    const QByteArray bytes = exportBytes(u',');
    // The writer refers to bytes instead of copying it, so it must not be kept beyond this call.
    const foundation::DeviceWriter writer = [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); };
    const foundation::FileResult result =
        services_.saver ? services_.saver(path, writer) : foundation::saveWholeFile(path, writer);
    if (!result) {
        services_.messages.inform(exportFailureText(result.error), GhostRemotesPage::kProgramTitle);
        return false;
    }
    services_.messages.inform(QStringLiteral("Un Registered Student Data sucessfully Exported to '") + path + u'\'',
                              kExportTitle, platform::MsgIcon::Information);
    return true;
}

} // namespace gradebook
