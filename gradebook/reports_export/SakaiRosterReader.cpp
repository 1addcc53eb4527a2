/*
 * Reads the Sakai gradebook file of the course into the shared roster. The file is read whole,
 * decoded and split into rows, and the roster is touched only after all checks have passed, so a
 * rejected file leaves it as it was. Every failure ends in rosterMissing, which shows the prompt
 * and returns 0. The roster is not emptied here; a caller who wants only the file's students
 * clears it first.
 */
#include "gradebook/reports_export/SakaiRosterReader.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterFiles.h"

#include <QFile>

namespace gradebook {

const QString SakaiRosterReader::kNotFoundTitle = QStringLiteral("Sakai Roster not found");

SakaiRosterReader::SakaiRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                     platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

QString SakaiRosterReader::path() const
{
    return foundation::resolvePath(
        foundation::joinPath(state_.context.courseFolder, rosterFileName(RosterSystem::Sakai)));
}

QString SakaiRosterReader::notFoundText() const
{
    return QStringLiteral("To integrate Zantavox with your Sakai system, you must download your Sakai Gradebook and "
                          "place a copy in ") +
           state_.context.courseFolder +
           QStringLiteral(" folder with the file name \"sakaigradebook.csv\".\r\n\r\nYou may conduct sessions without "
                          "this file in place; your student's voting information will be saved,but may not display "
                          "or export in the proper format until after the \"sakaigradebook.csv\" file has been added "
                          "to your course folder.");
}

int SakaiRosterReader::loadSakaiRoster()
{
    const QString file = path();
    // A file that is no file inside the course (a link out of it, a folder) counts as missing.
    if (!mayReadCourseFile(file, state_.context.courseFolder))
        return rosterMissing();
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return rosterMissing();
    const QByteArray bytes = device.readAll();
    // readAll has no failure result of its own and may return just part of the file, so the error
    // state is checked before the bytes are used.
    if (device.error() != QFileDevice::NoError)
        return rosterMissing();
    device.close();

    const QString text = foundation::fromAnsi(bytes);
    foundation::RosterRows rows = foundation::readSakaiLines(text);
    // The second parser gets its turn only when the first found nothing at all. Once a row was
    // skipped, its result stands and the next check turns the file down.
    if (rows.skippedRows == 0 && rows.students.empty())
        rows = foundation::readSakaiFirstLine(text);
    // One skipped row rejects the whole file, even when other rows gave students, so a roster is
    // not loaded in part.
    if (rows.skippedRows > 0 || rows.students.empty())
        return rosterMissing();
    // The strings are moved out of the rows; afterwards only the number of students is still used.
    for (foundation::RosterStudent& student : rows.students)
        state_.roster.setRosterNames(std::move(student.studentId), std::move(student.firstName),
                                     std::move(student.lastName));
    // One more than the students read: 30 students give 31. A loaded roster thus returns at least
    // 2, well apart from the 0 of a missing one.
    return 1 + int(rows.students.size());
}

int SakaiRosterReader::rosterMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("Sakai"), QStringLiteral("Sakai roster not found"), kNotFoundTitle, notFoundText()});
    return 0;
}

} // namespace gradebook
