/*
 * Turns the text of a course-management system's roster export into a list of students plus a
 * record of the rows that could not be read. A reader takes row 0 as the header, works out from it
 * which column plays which role (for Blackboard, which layout applies), and hands the later
 * non-blank rows to a store function that cuts them and passes the fields to a RosterRowSink. Rows
 * travel as views into the given text, a local string or a sink buffer and are copied only when a
 * student is stored, so those buffers must outlive the cutting.
 */
#include "foundation/RosterFiles.h"

#include "foundation/RosterRowSink.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

// --- Sakai ------------------------------------------------------------------------------

RosterColumns sakaiColumns(const RosterFields& fields)
{
    RosterColumns columns;
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (headerFieldIs(fields.at(p), "Student ID"))
            columns.studentId = p;
        if (headerFieldIs(fields.at(p), "Student Name")) {
            // A quoted name is one header column but two data fields once its quotes are gone. The
            // header Student ID,Student Name gives ID 0, last name 1 and first name 2, and the row
            // 77,"Doe, Jane" then cuts into 77, Doe and Jane.
            columns.lastName = p;
            columns.firstName = p + 1;
        }
    }
    return columns;
}

void storeSakaiRow(RosterRowSink& sink, QStringView row, const RosterColumns& columns, qsizetype line)
{
    // The fields may be views into the sink's quote buffer, which the next row overwrites, so
    // whatever is kept must be copied before this function returns; storeColumns does that.
    const RosterFields fields = cutRosterRow(withoutQuotes(row, sink.quoteScratch()), u',');
    // Without a "Student ID" header no row can be read.
    if (columns.studentId < 0) {
        sink.skip(line, row);
        return;
    }
    sink.storeColumns(fields, columns, row, line);
}

// --- WebCT Campus Edition ---------------------------------------------------------------

RosterColumns campusEditionColumns(QStringView header)
{
    RosterColumns columns;
    if (!isBlankRow(header)) {
        const RosterFields fields = cutRosterRow(header, u',');
        for (qsizetype p = 0; p < fields.size(); ++p) {
            if (headerFieldIs(fields.at(p), "Last Name"))
                columns.lastName = p;
            if (headerFieldIs(fields.at(p), "First Name"))
                columns.firstName = p;
            if (headerFieldIs(fields.at(p), "User ID"))
                columns.studentId = p;
        }
    }
    // Each role falls back on its own, so two roles can share a column: a header naming only "User
    // ID", at column 0, gives last name 0, first name 1 and ID 0. Afterwards no column is
    // negative, which lets storeCampusEditionRow read with fields.at() after checking the upper
    // bound alone.
    if (columns.lastName < 0)
        columns.lastName = 0;
    if (columns.firstName < 0)
        columns.firstName = 1;
    if (columns.studentId < 0)
        columns.studentId = 2;
    return columns;
}

void storeCampusEditionRow(RosterRowSink& sink, QStringView row, const RosterColumns& columns, qsizetype line)
{
    const RosterFields fields = cutRosterRow(row, u',');
    if (fields.size() < 2) {
        sink.skip(line, row);
        return;
    }
    // This test comes before the reach test, so "Doe," is passed over quietly although it has no
    // column 2; in the other order it would count as a skipped row.
    if (trimBlanks(fields.at(1)).isEmpty())
        return;
    if (!rowReaches(fields, columns.studentId) || !rowReaches(fields, columns.lastName) ||
        !rowReaches(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    sink.store(fields.at(columns.lastName), fields.at(columns.firstName), fields.at(columns.studentId), line, row);
}

RosterRows readCampusEditionRows(const QList<QStringView>& rows)
{
    RosterRows read;
    RosterRowSink sink(read);
    if (rows.isEmpty())
        return read;
    const RosterColumns columns = campusEditionColumns(rows.at(0));
    sink.reserve(rows.size() - 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!isBlankRow(rows.at(i)))
            storeCampusEditionRow(sink, rows.at(i), columns, i);
    }
    return read;
}

// --- Desire2Learn -----------------------------------------------------------------------

RosterColumns desire2LearnColumns(QStringView header)
{
    RosterColumns columns;
    if (isBlankRow(header))
        return columns;
    const RosterFields fields = cutRosterRow(header, u',');
    if (fields.size() < 3)
        return columns;
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (headerFieldIs(fields.at(p), "Username"))
            columns.studentId = p;
        if (headerFieldIs(fields.at(p), "Last Name"))
            columns.lastName = p;
        if (headerFieldIs(fields.at(p), "First Name"))
            columns.firstName = p;
    }
    // A second pass, because "OrgDefinedID" may stand left of "Username" and must not win over it.
    if (columns.studentId < 0) {
        for (qsizetype p = 0; p < fields.size(); ++p) {
            if (headerFieldIs(fields.at(p), "OrgDefinedID"))
                columns.studentId = p;
        }
    }
    return columns;
}

void storeDesire2LearnRow(RosterRowSink& sink, QStringView clean, QStringView row, const RosterColumns& columns,
                          qsizetype line)
{
    const RosterFields fields = cutRosterRow(clean, u',');
    // A role the header did not name has a negative column, which rowReaches lets through. The
    // fields are therefore read with rosterField, which answers such a column with an empty view
    // where fields.at() would be out of range.
    if (!rowReaches(fields, columns.studentId) || !rowReaches(fields, columns.lastName) ||
        !rowReaches(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    // A row is counted even when the header named no column: its entry stays empty.
    QString id = trimBlanks(rosterField(fields, columns.studentId)).toString();
    // The "#" goes after the trim, and storeStudent does not trim again: "#123" is stored as
    // "123", but "# 123" keeps its inner blank at the front.
    id.remove(u'#');
    sink.storeStudent({id, trimBlanks(rosterField(fields, columns.firstName)).toString(),
                       trimBlanks(rosterField(fields, columns.lastName)).toString()},
                      line, row);
}

// Whether a text may hold the UTF-16 mark in any letter case: its second letter folds from
// only two characters, rarely met in a roster, so most texts skip the slow search.
bool mayHoldUtf16Mark(QStringView text)
{
    return text.contains(u'\u00fe') || text.contains(u'\u00de');
}

// Likewise for the UTF-8 mark, whose last character has no other case.
bool mayHoldUtf8Mark(QStringView text)
{
    return text.contains(u'\u00bf');
}

// --- Blackboard -------------------------------------------------------------------------

bool blackboardThreeColumns(QStringView header)
{
    if (isBlankRow(header))
        return false;
    const RosterFields fields = cutRosterRow(header, u',');
    // The words must stand in these positions but may be part of a longer field. The size test has
    // to come first, since the at() calls rely on it.
    return fields.size() >= 3 && headerFieldHas(fields.at(0), "Last Name") &&
           headerFieldHas(fields.at(1), "First Name") && headerFieldHas(fields.at(2), "Username");
}

void storeBlackboardRow(RosterRowSink& sink, QStringView clean, QStringView row, bool threeColumns, qsizetype line)
{
    const RosterFields fields = cutRosterRow(clean, u',');
    if (threeColumns) {
        if (fields.size() < 3)
            sink.skip(line, row);
        else
            sink.store(fields.at(0), fields.at(1), fields.at(2), line, row);
        return;
    }
    if (fields.size() < 2) {
        sink.skip(line, row);
        return;
    }
    // The second column holds the first name and the user name in parentheses.
    const QStringView combined = trimBlanks(fields.at(1));
    // With "Jane (jdoe) | x" in field 1, the part before the bar is "Jane (jdoe)", the parenthesis
    // is at 5, the piece after it is "jdoe)" and the ID becomes "jdoe". The first name is the text
    // up to that parenthesis, "Jane ", whose blank store() trims. A "(" found only after the bar
    // does not count, and the row is skipped.
    const qsizetype bar = combined.indexOf(u'|');
    const QStringView beforeBar = trimBlanks(bar < 0 ? combined : combined.first(bar));
    const qsizetype open = beforeBar.indexOf(u'(');
    if (open < 0) {
        sink.skip(line, row);
        return;
    }
    QStringView piece = beforeBar.sliced(open + 1);
    // A second "(" ends the ID, so "Jane (a) (b)" gives "a".
    const qsizetype next = piece.indexOf(u'(');
    if (next >= 0)
        piece = piece.first(next);
    QString id = trimBlanks(piece).toString();
    id.remove(u')');
    const qsizetype nameEnd = combined.indexOf(u'(');
    const QStringView firstName = nameEnd < 0 ? combined : combined.first(nameEnd);
    sink.store(fields.at(0), firstName, id, line, row);
}

// The file's lines joined into one text (every CR, and a line feed right after one, taken
// out) without its double quotes, in one pass. `anyText` tells whether the joined lines, quotes
// still in, were more than blanks.
QString joinedWithoutQuotes(QStringView text, bool& anyText)
{
    // Only a line feed that completes a CR LF pair is dropped; a lone one stays, as the caller
    // cuts there. "a\r\nb\nc" becomes "ab\nc".
    const auto lineFeedAfterCr = [text](qsizetype i) { return text.at(i) == u'\n' && i > 0 && text.at(i - 1) == u'\r'; };
    anyText = false;
    // A quote or a lone line feed already counts as text here, so the answer can be true while the
    // cleaned text is empty.
    for (qsizetype i = 0; i < text.size() && !anyText; ++i)
        anyText = text.at(i) != u' ' && text.at(i) != u'\r' && !lineFeedAfterCr(i);
    // The result can only be shorter than the input, so one allocation of the full size is enough;
    // the unwritten tail must be cut off before the string is read.
    QString clean(text.size(), Qt::Uninitialized);
    QChar* out = clean.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'"' && !lineFeedAfterCr(i))
            *out++ = c;
    }
    clean.truncate(out - clean.constData());
    return clean;
}

// A line without its quotes and UTF-16 marks, in the sink's buffers, reused from row to row.
QStringView blackboardClean(QStringView text, RosterRowSink& sink)
{
    // The returned view points into the given text, the quote buffer or the mark buffer, and holds
    // only until the next call with the same sink.
    const QStringView clean = withoutQuotes(text, sink.quoteScratch());
    if (!mayHoldUtf16Mark(clean))
        return clean;
    sink.markScratch() = withoutText(clean.toString(), kUtf16MarkText, Qt::CaseInsensitive);
    return sink.markScratch();
}

// --- Moodle -----------------------------------------------------------------------------

RosterColumns moodleColumns(QStringView header)
{
    RosterColumns columns{0, 0, 0};
    const RosterFields fields = cutRosterRow(header, u'\t');
    for (qsizetype p = 0; p < fields.size(); ++p) {
        // The first two words must match exactly, while the ID column need only contain "Email",
        // so "Email address" is found. The chain gives a field at most one role.
        if (headerFieldIs(fields.at(p), "First name"))
            columns.firstName = p;
        else if (headerFieldIs(fields.at(p), "Surname"))
            columns.lastName = p;
        else if (headerFieldHas(fields.at(p), "Email"))
            columns.studentId = p;
    }
    return columns;
}

void storeMoodleRow(RosterRowSink& sink, QStringView row, const RosterColumns& columns, qsizetype line)
{
    const RosterFields fields = cutRosterRow(row, u'\t');
    // A row has at least one field even when it is empty, so at(0) needs no size test. Leaving
    // here does not count the row as skipped.
    if (isBlankRow(fields.at(0)))
        return;
    if (!rowReaches(fields, columns.studentId) || !rowReaches(fields, columns.lastName) ||
        !rowReaches(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    sink.store(fields.at(columns.lastName), fields.at(columns.firstName), fields.at(columns.studentId), line, row);
}

} // namespace

RosterRows readSakaiLines(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    RosterColumns columns;
    const QList<QStringView> all = rosterLines(text);
    if (!all.isEmpty())
        columns = sakaiColumns(cutRosterRow(all.at(0), u','));
    // An empty text gives no lines and thus -1 here, which reserve() raises to 0.
    sink.reserve(all.size() - 1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!isBlankRow(all.at(i)))
            storeSakaiRow(sink, all.at(i), columns, i);
    }
    return read;
}

RosterRows readSakaiFirstLine(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    const QList<QStringView> pieces = firstRosterLine(text).split(u'\n');
    // A single piece means that no line feed stands before the first CR: "h\r\na" leaves just the
    // header "h". The result then holds neither students nor skipped rows, and a caller can turn
    // to the line-by-line reading.
    if (pieces.size() > 1) {
        const RosterColumns columns = sakaiColumns(cutRosterRow(pieces.at(0), u','));
        sink.reserve(pieces.size() - 1);
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (!isBlankRow(pieces.at(i)))
                storeSakaiRow(sink, pieces.at(i), columns, i);
        }
    }
    return read;
}

RosterRows readCampusEditionFirstLine(QStringView text)
{
    return text.isEmpty() ? RosterRows{} : readCampusEditionRows(firstRosterLine(text).split(u'\n'));
}

RosterRows readCampusEditionLines(QStringView text)
{
    return readCampusEditionRows(rosterLines(text));
}

RosterRows readDesire2LearnFirstLine(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    const QString first = withoutQuotes(firstRosterLine(text));
    if (isBlankRow(first))
        return read;
    // The pieces below are views into this string, so it has to stay a named local for the whole
    // loop.
    const QString clean = mayHoldUtf8Mark(first) ? withoutText(first, kUtf8MarkText, Qt::CaseInsensitive) : first;
    const QList<QStringView> pieces = QStringView(clean).split(u'\n');
    const RosterColumns columns = desire2LearnColumns(pieces.at(0));
    sink.reserve(pieces.size() - 1);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // The cleaned piece also serves as the row to report, so a skipped row is recorded without
        // its quotes here, whereas readDesire2LearnLines records it as the file wrote it.
        if (!isBlankRow(pieces.at(i)))
            storeDesire2LearnRow(sink, pieces.at(i), pieces.at(i), columns, i);
    }
    return read;
}

RosterRows readDesire2LearnLines(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    const QList<QStringView> all = rosterLines(text);
    RosterColumns columns;
    if (!all.isEmpty() && !isBlankRow(all.at(0))) {
        QString header = withoutQuotes(all.at(0));
        header.remove(kUtf16MarkText, Qt::CaseInsensitive);
        header.remove(kUtf8MarkText, Qt::CaseInsensitive);
        columns = desire2LearnColumns(header);
    }
    sink.reserve(all.size() - 1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        // Blankness is tested with the quotes still in: a line of just "" goes on to be stored or
        // skipped, while readDesire2LearnFirstLine, which removes quotes first, passes over it.
        if (isBlankRow(all.at(i)))
            continue;
        QStringView clean = withoutQuotes(all.at(i), sink.quoteScratch());
        if (mayHoldUtf8Mark(clean)) {
            sink.markScratch() = withoutText(clean.toString(), kUtf8MarkText, Qt::CaseInsensitive);
            clean = sink.markScratch();
        }
        storeDesire2LearnRow(sink, clean, all.at(i), columns, i);
    }
    return read;
}

RosterRows readBlackboardJoined(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    bool anyText = false;
    QString clean = joinedWithoutQuotes(text, anyText);
    if (!anyText)
        return read;
    if (mayHoldUtf16Mark(clean))
        clean.remove(kUtf16MarkText, Qt::CaseInsensitive);
    // Lines ended by CR LF have run together by now, so such a file yields one piece and no data
    // rows; only lone line feeds separate rows in this reading.
    const QList<QStringView> pieces = QStringView(clean).split(u'\n');
    const bool threeColumns = blackboardThreeColumns(pieces.at(0));
    sink.reserve(pieces.size() - 1);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (!isBlankRow(pieces.at(i)))
            storeBlackboardRow(sink, pieces.at(i), pieces.at(i), threeColumns, i);
    }
    return read;
}

RosterRows readBlackboardLines(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    const QList<QStringView> all = rosterLines(text);
    bool threeColumns = false;
    if (!all.isEmpty() && !isBlankRow(all.at(0)))
        threeColumns = blackboardThreeColumns(blackboardClean(all.at(0), sink));
    sink.reserve(all.size() - 1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        // The cleaned view lives in the sink's buffers, which storeBlackboardRow must leave alone
        // while it cuts the row.
        if (!isBlankRow(all.at(i)))
            storeBlackboardRow(sink, blackboardClean(all.at(i), sink), all.at(i), threeColumns, i);
    }
    return read;
}

RosterRows readMoodle(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    if (text.isEmpty())
        return read;
    const QList<QStringView> pieces = firstRosterLine(text).split(u'\n');
    // Once the first line holds a line feed, nothing after the first CR is read: "h\na\rb" gives
    // the rows "h" and "a". Both lists hold views into the caller's text, so either can be used
    // without a copy.
    const QList<QStringView> rows = pieces.size() >= 2 ? pieces : rosterLines(text);
    if (rows.isEmpty())
        return read;
    const RosterColumns columns = isBlankRow(rows.at(0)) ? RosterColumns{0, 0, 0} : moodleColumns(rows.at(0));
    sink.reserve(rows.size() - 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!isBlankRow(rows.at(i)))
            storeMoodleRow(sink, rows.at(i), columns, i);
    }
    return read;
}

} // namespace foundation
