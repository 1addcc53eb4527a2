#include "gradebook/reports_export/AngelRosterReader.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/AngelD2lUpload.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Paths.h"
#include "foundation/RosterRows.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString AngelRosterReader::kFileName = QStringLiteral("gradebook.csv");
const QString AngelRosterReader::kInformationTitle = QStringLiteral("Angel Roster not found");
const QString AngelRosterReader::kPromptTitle = QStringLiteral("ANGEL roster not found");
const QString AngelRosterReader::kSystemName = QStringLiteral("ANGEL");

namespace {

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
}

// Whether the line, once its quotes are out, holds `before`, a blank at `blank` and `after`,
// without regard to case: the quotes are stepped over rather than taken out.
bool holdsWordsAround(QStringView line, qsizetype blank, QLatin1StringView before, QLatin1StringView after)
{
    qsizetype i = blank;
    for (qsizetype j = before.size() - 1; j >= 0; --j) {
        do {
            --i;
        } while (i >= 0 && line[i] == u'"');
        if (i < 0 || asciiLower(line[i]) != char16_t(before[j].unicode()))
            return false;
    }
    i = blank;
    for (qsizetype j = 0; j < after.size(); ++j) {
        do {
            ++i;
        } while (i < line.size() && line[i] == u'"');
        if (i >= line.size() || asciiLower(line[i]) != char16_t(after[j].unicode()))
            return false;
    }
    return true;
}

// Only a line that holds one of these (its quotes out) can move the ID field; the others are
// not searched, though the first pass searches every line. Plain ASCII lines, nearly all of
// them, are tested as they stand, without the general case folding or a quote-free copy: both
// words hold one blank, so only the line's blanks are places to look.
bool mayNameTheIdField(QStringView line, QString& scratch)
{
    // One walk: the blanks are tried as they come, and the first non-ASCII character hands the
    // whole line to the general test, whatever the blanks gave.
    bool found = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c >= 0x80) {
            const QStringView clean = foundation::withoutQuotes(line, scratch);
            return clean.contains(QLatin1StringView("user id"), Qt::CaseInsensitive) ||
                   clean.contains(QLatin1StringView("login name"), Qt::CaseInsensitive);
        }
        if (c == u' ' && !found)
            found = holdsWordsAround(line, i, QLatin1StringView("user"), QLatin1StringView("id")) ||
                    holdsWordsAround(line, i, QLatin1StringView("login"), QLatin1StringView("name"));
    }
    return found;
}

} // namespace

AngelRosterReader::AngelRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                     platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

void AngelRosterReader::searchHeaderWords(QStringView line, AngelHeader& header)
{
    // Walked field by field: a file of bare line feeds is searched whole, and cutting all of it
    // first would cost more than the search.
    qsizetype start = 0;
    for (qsizetype k = 0; start <= line.size(); ++k) {
        qsizetype end = line.indexOf(u',', start);
        if (end < 0)
            end = line.size();
        const QStringView field = line.sliced(start, end - start);
        start = end + 1;
        if (foundation::headerFieldIs(field, "Overall"))
            return;
        if (foundation::headerFieldIs(field, "User ID")) {
            header.studentIdField = k + 1;
            header.idIsUserId = true;
            header.userIdSeen = true;
        } else if (foundation::headerFieldIs(field, "Login Name")) {
            header.studentIdField = k + 1;
            header.idIsUserId = false;
        }
    }
}

QString AngelRosterReader::informationText() const
{
    return QStringLiteral("Exporting in Angel format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed in ") + state_.context.courseFolder +
           QStringLiteral(" directory with file name ") + kFileName + QStringLiteral(".") + QStringLiteral("\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

int AngelRosterReader::loadAngelRoster()
{
    header_ = AngelHeader{};
    state_.roster.clear();
    rosterFileCount_ = 1;

    const std::optional<QString> text =
        readRosterFileText(foundation::joinPath(state_.context.courseFolder, kFileName), state_.context.courseFolder);
    if (!text)
        return rosterMissing();

    // Every line read goes through the header search; the last one is the text of this pass.
    const QList<QStringView> lines = foundation::rosterLines(*text);
    QString scratch;
    for (const QStringView line : lines) {
        if (mayNameTheIdField(line, scratch))
            searchHeaderWords(foundation::withoutQuotes(line, scratch), header_);
    }
    const QStringView last = lines.isEmpty() ? QStringView() : foundation::withoutQuotes(lines.last(), scratch);
    if (!foundation::isBlankRow(last)) {
        const QList<QStringView> pieces = last.split(u'\n');
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (foundation::isBlankRow(pieces.at(i)))
                continue;
            if (takeStudent(pieces.at(i)) == LineOutcome::Failed)
                return rosterMissing();
        }
    }
    if (rosterFileCount_ == 1)
        return parseAngelRosterLines(lines);
    return rosterFileCount_;
}

int AngelRosterReader::parseAngelRosterLines(const QList<QStringView>& lines)
{
    header_ = AngelHeader{};
    header_.studentIdField = 2;
    rosterFileCount_ = 1;

    if (lines.isEmpty())
        return informationBox();
    QString scratch;
    searchHeaderWords(foundation::withoutQuotes(lines.at(0), scratch), header_);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (foundation::isBlankRow(lines.at(i)))
            continue;
        if (takeStudent(foundation::withoutQuotes(lines.at(i), scratch)) == LineOutcome::Failed)
            return informationBox();
    }
    if (rosterFileCount_ > 1)
        return rosterFileCount_;
    return informationBox();
}

AngelRosterReader::LineOutcome AngelRosterReader::takeStudent(QStringView line)
{
    const foundation::RosterFields fields = foundation::cutRosterRow(line, u',');
    const qsizetype idField = header_.studentIdField;
    if (fields.size() <= idField)
        return LineOutcome::Failed;
    QString id = foundation::trimBlanks(fields.at(idField)).toString();
    if (id.isEmpty())
        return LineOutcome::Skipped;
    // Entries 1 to 4000: a 4001st student has no entry.
    if (rosterFileCount_ > foundation::kRosterCapacity)
        return LineOutcome::Failed;

    RosterTable& roster = state_.roster;
    if (roster.rosterCount() < 1)
        roster.setRosterCount(1); // entry 0 stays blank
    // A new ID goes to the next entry; a repeated one overwrites the entry that holds it.
    const int slot = roster.setRosterNames(std::move(id), foundation::trimBlanks(fields.at(1)).toString(),
                                           foundation::trimBlanks(fields.at(0)).toString());
    if (slot >= 0) {
        roster.setAngelUserIdAt(slot, header_.idIsUserId ? QString()
                                                         : foundation::trimBlanks(fields.at(idField - 1)).toString());
    }
    ++rosterFileCount_;
    return LineOutcome::Stored;
}

int AngelRosterReader::rosterMissing()
{
    // A read that failed part-way keeps none of its students.
    state_.roster.clear();
    RosterMissingPrompt(state_, messages_, processes_)
        .show({kSystemName, kPromptTitle, kInformationTitle, informationText()});
    rosterFileCount_ = 0;
    return 0;
}

int AngelRosterReader::informationBox()
{
    state_.roster.clear();
    messages_.inform(informationText(), kInformationTitle, platform::MsgIcon::Information);
    rosterFileCount_ = 0;
    return 0;
}

} // namespace gradebook
