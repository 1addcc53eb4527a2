/*
 * Reads the WebCT class list from the course folder into the shared roster. Each loader takes the
 * file's text from readText, has it cut into students, and stores them or shows a message. The two
 * Campus Edition loaders form a chain: the first-line reading falls through to the line-by-line
 * one when it finds nobody, and both empty the roster before they store. The older fixed-column
 * loader stands apart: it collects its students first and adds them to the roster as it is.
 */
#include "gradebook/reports_export/WebCtRosterReader.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/GeneralRosterReader.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterFiles.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFile>

namespace gradebook {

namespace {

// The text without its double quotes; the text itself, uncopied, when it has none.
QString unquoted(QString text)
{
    return text.contains(u'"') ? foundation::withoutQuotes(text) : text;
}

} // namespace

const QString WebCtRosterReader::kUnreadableTitle = QStringLiteral("Unable to read class.txt");
const QString WebCtRosterReader::kUnreadableText = QStringLiteral("Unable to read class.txt, The file may be corrupt.");
const QString WebCtRosterReader::kNotFoundTitle =
    QStringLiteral("Blackboard (WebCT) Campus Edition {Ver 6,6.1.1,6.1.2} Roster Not Found");

WebCtRosterReader::WebCtRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                     platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

QString WebCtRosterReader::path() const
{
    return foundation::resolvePath(
        foundation::joinPath(state_.context.courseFolder, rosterFileName(RosterSystem::WebCt)));
}

QString WebCtRosterReader::notFoundText() const
{
    return QStringLiteral("Exporting in Blackboard (WebCT) Campus Edition {Ver 6,6.1.1,6.1.2} format requires the "
                          "grade book to be  downloaded and placed in the main directory with name class.txt.\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

QString WebCtRosterReader::fileNotFoundText() const
{
    return QStringLiteral("Exporting in WebCT Campus Edition format requires the grade book to be  downloaded and "
                          "placed in ") +
           state_.context.courseFolder + QStringLiteral(" directory with file name class.txt.\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

QString WebCtRosterReader::oldReaderNotFoundText() const
{
    return QStringLiteral("Exporting in WebCT format requires the grade book to be  downloaded and placed in the ") +
           state_.context.courseFolder + QStringLiteral(" directory with name class.txt.\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

// No value means that the list could not be read; an empty string means that it was read and holds
// nothing. The Campus Edition loaders treat these differently: the first counts as a missing list,
// the second ends in the unreadable message.
std::optional<QString> WebCtRosterReader::readText() const
{
    const QString file = path();
    // A list that is no file inside the course (a link out of it, a folder) counts as missing.
    if (!mayReadCourseFile(file, state_.context.courseFolder))
        return std::nullopt;
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = device.readAll();
    // readAll returns the bytes it got before an error, so without this check a partly read list
    // would pass for a whole one.
    if (device.error() != QFileDevice::NoError)
        return std::nullopt;
    return foundation::fromAnsi(bytes);
}

WebCtRosterReader::Outcome WebCtRosterReader::store(foundation::RosterRows rows)
{
    const int capacity = foundation::kRosterCapacity;
    // Skipped rows are accepted only when the table was already full at the first of them. With a
    // capacity of 4000, a list of 4003 good rows gives 4000 students, 4000 before the first skip
    // and 3 skipped rows, and is kept. If the tenth student's row is too short, only 9 come before
    // the first skip, and the reading fails.
    const bool onlyPastCapacity = int(rows.students.size()) == capacity && rows.studentsBeforeFirstSkip == capacity;
    if (rows.skippedRows > 0 && !onlyPastCapacity) {
        // A row too short for its columns ends the reading; what came before it goes too.
        state_.roster.clear();
        return Outcome::Failed;
    }
    // The table was emptied before the reading: the students go to its entries 0 on, in file
    // order, an ID met twice taking two entries.
    for (foundation::RosterStudent& student : rows.students) {
        (void)state_.roster.appendRosterEntry(unquoted(std::move(student.studentId)),
                                              unquoted(std::move(student.firstName)),
                                              unquoted(std::move(student.lastName)));
    }
    const int stored = state_.roster.rosterCount();
    if (rows.skippedRows > 0) {
        messages_.inform(GeneralRosterReader::studentsLeftOutText(path(), rows.skippedRows),
                         GeneralRosterReader::kMessageTitle, platform::MsgIcon::Exclamation);
    }
    // Nobody is not a failure: it tells the caller that no row was bad but no student was found,
    // so another reading may still succeed.
    return stored > 0 ? Outcome::Stored : Outcome::Nobody;
}

// Only an empty text or a reading that finds nobody goes on to the line-by-line reading, which
// opens the file again and shows its own messages. A failed reading stops here with the
// roster-missing prompt, so the user does not get a second message for the same list.
int WebCtRosterReader::loadWebCtCeRoster()
{
    const std::optional<QString> text = readText();
    if (!text)
        return campusEditionMissing();
    if (!text->isEmpty()) {
        state_.roster.clear();
        switch (store(foundation::readCampusEditionFirstLine(*text))) {
        case Outcome::Stored:
            return state_.roster.rosterCount();
        case Outcome::Failed:
            return campusEditionMissing();
        case Outcome::Nobody:
            break;
        }
    }
    return loadWebCtCeRosterLines();
}

int WebCtRosterReader::loadWebCtCeRosterLines()
{
    const std::optional<QString> text = readText();
    if (!text)
        return linesNotFound();
    if (!text->isEmpty()) {
        state_.roster.clear();
        switch (store(foundation::readCampusEditionLines(*text))) {
        case Outcome::Stored:
            return state_.roster.rosterCount();
        case Outcome::Failed:
            return linesNotFound();
        case Outcome::Nobody:
            break;
        }
    }
    // Reached with an empty file, or when the rows were readable but gave no student.
    messages_.inform(kUnreadableText, kUnreadableTitle, platform::MsgIcon::Information);
    state_.roster.setRosterCount(0);
    return 0;
}

int WebCtRosterReader::campusEditionMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("WebCT Campus Edition"), QStringLiteral("WebCT Campus Edition roster not found"),
               QStringLiteral("File Not Found"), fileNotFoundText()});
    // The count is reset even when the file was missing and the roster was never cleared, so that
    // a following export does not count the students of an earlier reading.
    state_.roster.setRosterCount(0);
    return 0;
}

int WebCtRosterReader::linesNotFound()
{
    messages_.inform(notFoundText(), kNotFoundTitle, platform::MsgIcon::Information);
    state_.roster.setRosterCount(0);
    // The count of the reading that failed: a list that could not be read holds no student.
    return 0;
}

namespace {

// The older reader's rows: the first is a header, blank ones are skipped, each other gives
// the first three fields. False when a row is too short.
bool readFixedColumns(const QList<QStringView>& rows, std::vector<foundation::RosterStudent>& students)
{
    // Starts at 1 to pass over the header. The columns come as last name, first name, ID and are
    // stored the other way round: "Smith,Ann,123" gives ID 123, first name Ann, last name Smith.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (foundation::isBlankRow(rows.at(i)))
            continue;
        const foundation::RosterFields fields = foundation::cutRosterRow(rows.at(i), u',');
        // The students read so far stay in the vector, but the caller drops them on false, so a
        // bad row leaves the roster untouched.
        if (fields.size() < 3)
            return false;
        students.push_back({foundation::trimBlanks(fields.at(2)).toString(),
                            foundation::trimBlanks(fields.at(1)).toString(),
                            foundation::trimBlanks(fields.at(0)).toString()});
    }
    return true;
}

} // namespace

int WebCtRosterReader::loadWebCtRoster()
{
    const std::optional<QString> text = readText();
    if (!text)
        return oldReaderMissing();
    const QString clean = foundation::withoutQuotes(foundation::withoutText(*text, foundation::kUtf16MarkText));
    std::vector<foundation::RosterStudent> students;
    if (!readFixedColumns(foundation::firstRosterLine(clean).split(u'\n'), students))
        return oldReaderMissing();
    // The first piece may hold just the header row, and the loop from row 1 then finds nobody; the
    // whole text is cut into lines instead. The vector is still empty here, so no student is added
    // twice.
    if (students.empty() && !readFixedColumns(foundation::rosterLines(clean), students))
        return oldReaderMissing();
    for (foundation::RosterStudent& student : students)
        state_.roster.setRosterNames(std::move(student.studentId), std::move(student.firstName),
                                     std::move(student.lastName));
    // The extra 1 tells a list that was read but holds no student (1) from one that could not be
    // read (0); 25 students give 26.
    return 1 + int(students.size());
}

// Unlike the Campus Edition steps, this leaves the roster count alone, since the older reader adds
// to the roster instead of replacing it.
int WebCtRosterReader::oldReaderMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("WebCT"), QStringLiteral("WebCT roster not found"), QStringLiteral("WebCT Roster not found"),
               oldReaderNotFoundText()});
    return 0;
}

} // namespace gradebook
