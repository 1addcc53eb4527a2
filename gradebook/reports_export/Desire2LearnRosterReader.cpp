/*
 * Loads students from a Desire2Learn grade download into the course roster and remembers how the
 * file wrote its IDs. loadD2LRoster first parses the first line, cut at line feeds, and turns to a
 * line by line parse only when that finds nobody. Along the way searchHeader finds the ID column
 * and anyIdHeldHash checks it for "#", which the grade exporter later needs to write matching IDs.
 * Students enter the roster only after all checks pass, so a rejected file leaves it as it was;
 * each rejection goes through rosterMissing.
 */
#include "gradebook/reports_export/Desire2LearnRosterReader.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/AngelD2lUpload.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Paths.h"
#include "foundation/RosterFiles.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString Desire2LearnRosterReader::kFileName = QStringLiteral("gradesexport.csv");
const QString Desire2LearnRosterReader::kInformationTitle = QStringLiteral("Desire2Learn Roster not found");
const QString Desire2LearnRosterReader::kPromptTitle = QStringLiteral("D2L roster not found");
const QString Desire2LearnRosterReader::kSystemName = QStringLiteral("D2L");

Desire2LearnRosterReader::Desire2LearnRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                                   platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

QString Desire2LearnRosterReader::informationText() const
{
    const QString quotedName = u'"' + kFileName + u'"';
    return QStringLiteral("To integrate Zantavox with your Desire2Learn system, you must download your Desire2Learn "
                          "Gradebook ") +
           QStringLiteral("and place a copy in your ") + state_.context.courseFolder +
           QStringLiteral(" directory with the filename ") + quotedName + QStringLiteral(".") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("You may conduct sessions without this file in place; your student's voting information will "
                          "be saved,") +
           QStringLiteral("but may not display or export in the proper format until after the ") + quotedName +
           QStringLiteral(" file has been added to your course folder.");
}

// Returns the ID column's index, or -1 for a blank row, fewer than three fields or no known title.
// It also records which title was found, so a call changes the reader's state.
qsizetype Desire2LearnRosterReader::searchHeader(QStringView header)
{
    if (foundation::isBlankRow(header))
        return -1;
    const foundation::RosterFields fields = foundation::cutRosterRow(header, u',');
    if (fields.size() < 3)
        return -1;
    qsizetype idColumn = -1;
    // "Username" wins over "OrgDefinedID" wherever the two stand, and idColumnName_ is left alone
    // in that case. If a title occurs twice, the last one counts.
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (foundation::headerFieldIs(fields.at(p), "Username")) {
            idColumn = p;
            hasUsername_ = true;
        }
    }
    if (idColumn >= 0)
        return idColumn;
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (foundation::headerFieldIs(fields.at(p), "OrgDefinedID")) {
            idColumn = p;
            idColumnName_ = QStringLiteral("OrgDefinedID");
        }
    }
    return idColumn;
}

// Looks only at the ID column, because a "#" may stand elsewhere in a row, as it does in the last
// field of each line the exporter writes. Row 0 is the header and is skipped.
bool Desire2LearnRosterReader::anyIdHeldHash(const QList<QStringView>& rows, qsizetype idColumn)
{
    if (idColumn < 0)
        return false;
    // Quotes and marks go before a row is cut, but they hold no comma: the columns stand where
    // the raw row has them.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringView row = rows.at(i);
        if (!row.contains(u'#'))
            continue;
        // Steps over idColumn commas to the field's start. With idColumn 1 and the row "x,#12,y",
        // start becomes 2 and end 5, and the slice "#12" gives true. A row with too few commas
        // sets start to -1 and is passed over.
        qsizetype start = 0;
        for (qsizetype c = 0; c < idColumn && start >= 0; ++c) {
            const qsizetype comma = row.indexOf(u',', start);
            start = comma < 0 ? -1 : comma + 1;
        }
        if (start < 0)
            continue;
        const qsizetype end = row.indexOf(u',', start);
        if (row.sliced(start, (end < 0 ? row.size() : end) - start).contains(u'#'))
            return true;
    }
    return false;
}

int Desire2LearnRosterReader::loadD2LRoster()
{
    // Cleared on each call so that the header findings of an earlier file do not carry over.
    hasUsername_ = false;
    idColumnName_.clear();
    rosterFileCount_ = 1;

    const std::optional<QString> text =
        readRosterFileText(foundation::joinPath(state_.context.courseFolder, kFileName), state_.context.courseFolder);
    if (!text)
        return rosterMissing();

    // The first line cut at line feeds. Taking the quotes and the mark out moves no line feed
    // and no comma, so the header and the ID column are found on the raw pieces.
    idHadHash_ = false;
    foundation::RosterRows rows = foundation::readDesire2LearnFirstLine(*text);
    {
        const QList<QStringView> pieces = foundation::firstRosterLine(*text).split(u'\n');
        QString header = pieces.isEmpty() ? QString() : foundation::withoutQuotes(pieces.at(0));
        // A byte order mark left before the first title would keep it from matching "Username" or
        // "OrgDefinedID".
        header.remove(foundation::kUtf8MarkText, Qt::CaseInsensitive);
        const qsizetype idColumn = searchHeader(header);
        // The hash test counts only when this parse found students; otherwise the second parse
        // decides on its own lines.
        if (!rows.students.empty())
            idHadHash_ = anyIdHeldHash(pieces, idColumn);
    }
    // One skipped row is enough to reject the file, even if other rows gave students, so a partly
    // read roster is never loaded.
    if (rows.skippedRows > 0)
        return rosterMissing();

    // Nobody there: the file line by line (ParseD2LRosterLines).
    if (rows.students.empty()) {
        // The pieces are now whole lines, so the header is searched again and the "#" answer is
        // worked out afresh from them.
        idHadHash_ = false;
        rows = foundation::readDesire2LearnLines(*text);
        const QList<QStringView> lines = foundation::rosterLines(*text);
        if (!lines.isEmpty() && !foundation::isBlankRow(lines.at(0))) {
            QString header = foundation::withoutQuotes(lines.at(0));
            header.remove(foundation::kUtf16MarkText, Qt::CaseInsensitive);
            header.remove(foundation::kUtf8MarkText, Qt::CaseInsensitive);
            const qsizetype idColumn = searchHeader(header);
            idHadHash_ = anyIdHeldHash(lines, idColumn);
        }
        if (rows.skippedRows > 0)
            return rosterMissing();
    }
    if (rows.students.empty())
        return rosterMissing();

    // The strings are moved out, so from here on rows.students is good only for its size.
    for (foundation::RosterStudent& student : rows.students)
        state_.roster.setRosterNames(std::move(student.studentId), std::move(student.firstName),
                                     std::move(student.lastName));
    rosterFileCount_ = int(rows.students.size());
    return rosterFileCount_;
}

// Shows the prompt and returns 0, so that loadD2LRoster can return the result directly from each
// failed check with the kept count already in step.
int Desire2LearnRosterReader::rosterMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({kSystemName, kPromptTitle, kInformationTitle, informationText()});
    rosterFileCount_ = 0;
    return 0;
}

} // namespace gradebook
