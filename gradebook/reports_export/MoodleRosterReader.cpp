/*
 * Reads the course's Moodle roster file into the shared roster. importMoodleRoster empties the
 * roster, loads the bytes, decodes and splits them, and passes the result to storeRows. A file
 * that cannot be read and a reading that storeRows refuses both end in rosterMissing, and the
 * caller gets 0.
 */
#include "gradebook/reports_export/MoodleRosterReader.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterFiles.h"

#include <QFile>

#include <optional>

namespace gradebook {

const QString MoodleRosterReader::kRosterFileName = QStringLiteral("MoodleRoster.txt");

namespace {

// The file's bytes; nothing when it is missing, no file inside the course (a link out of it, a
// folder) or cannot be read.
std::optional<QByteArray> readRosterFile(const QString& path, const QString& courseFolder)
{
    if (!mayReadCourseFile(path, courseFolder))
        return std::nullopt;
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns the bytes it got even when reading broke off, so without this check a
    // cut-off file would pass for a shorter roster.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

MoodleRosterReader::MoodleRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                       platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

int MoodleRosterReader::importMoodleRoster()
{
    state_.roster.clear();
    const QString path = foundation::joinPath(state_.context.courseFolder, kRosterFileName);
    const std::optional<QByteArray> bytes = readRosterFile(path, state_.context.courseFolder);
    // The order matters: the bytes are decoded and stored only once the read is known to have
    // succeeded.
    if (!bytes || !storeRows(foundation::readMoodle(foundation::fromAnsi(*bytes)))) {
        rosterMissing();
        return 0;
    }
    return state_.roster.rosterCount();
}

bool MoodleRosterReader::storeRows(foundation::RosterRows rows)
{
    // Checked before the first append: with 30 students read and one row skipped, none of the 30
    // is stored.
    if (rows.skippedRows > 0 || rows.students.empty())
        return false;
    for (foundation::RosterStudent& student : rows.students) {
        (void)state_.roster.appendRosterEntry(std::move(student.studentId), std::move(student.firstName),
                                              std::move(student.lastName));
    }
    return true;
}

QString MoodleRosterReader::fileNotFoundText() const
{
    return QStringLiteral("Exporting in Moodle format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed ") + state_.context.courseFolder +
           QStringLiteral(" directory with file name ") + kRosterFileName + QStringLiteral(".\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

void MoodleRosterReader::rosterMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("Moodle"), QStringLiteral("Moodle roster not found"), QStringLiteral("File Not Found"),
               fileNotFoundText()});
    // The prompt is handed the state, so the roster is emptied again after it; the 0 that
    // importMoodleRoster returns next then matches it.
    state_.roster.clear();
}

} // namespace gradebook
