#include "polling/courses/RosterReaders.h"

#include "foundation/Ansi.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"

#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace polling {

RosterFormat rosterFormatFor(const QString& cmsType, bool* known)
{
    const QString tag = foundation::compareKey(cmsType);
    static const std::pair<const char*, RosterFormat> kTags[] = {
        {"GENERAL", RosterFormat::General},      {"WEB CT V", RosterFormat::WebCtVista},
        {"WEB CT", RosterFormat::WebCtVista},    {"ANGEL", RosterFormat::Angel},
        {"D2L", RosterFormat::D2L},              {"BB", RosterFormat::Blackboard},
        {"BLACKBOARD", RosterFormat::Blackboard}, {"BB73", RosterFormat::Blackboard},
        {"BB80", RosterFormat::Blackboard},      {"MOODLE", RosterFormat::Moodle},
        {"SAKAI", RosterFormat::Sakai},          {"WEB CT CE 4.1", RosterFormat::WebCtCe},
        {"WEB CT CE 6.1", RosterFormat::WebCtCe6},
    };
    for (const auto& [text, format] : kTags) {
        if (tag == QLatin1String(text)) {
            if (known)
                *known = true;
            return format;
        }
    }
    if (known)
        *known = false;
    return RosterFormat::General;
}

QString rosterFileName(RosterFormat format)
{
    switch (format) {
    case RosterFormat::General:
        return QStringLiteral("Roster.txt");
    case RosterFormat::WebCtVista:
    case RosterFormat::WebCtCe:
    case RosterFormat::WebCtCe6:
        return QStringLiteral("class.txt");
    case RosterFormat::Angel:
        return QStringLiteral("gradebook.csv");
    case RosterFormat::Sakai:
        return QStringLiteral("sakaigradebook.csv");
    case RosterFormat::D2L:
        return QStringLiteral("gradesexport.csv");
    case RosterFormat::Blackboard:
        return QStringLiteral("gb_export.csv");
    case RosterFormat::Moodle:
        return QStringLiteral("MoodleRoster.txt");
    }
    return {};
}

namespace {

// A row's fields: few enough to live on the stack.
using Fields = QVarLengthArray<QStringView, 16>;

// The UTF-16 and UTF-8 byte-order marks as their bytes read in Windows-1252.
const QString kUtf16Mark = QStringLiteral(u"\u00ff\u00fe");
const QString kUtf8Mark = QStringLiteral(u"\u00ef\u00bb\u00bf");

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

bool blank(QStringView text)
{
    return foundation::trimBlanks(text).isEmpty();
}

// The file line by line: a line ends at CR or CR LF; a lone LF stays inside the line unless
// `loneLineFeedEnds`. A last line without an ending counts; an empty text has no lines.
QList<QStringView> lines(QStringView text, bool loneLineFeedEnds = false)
{
    QList<QStringView> result;
    qsizetype start = 0;
    const qsizetype size = text.size();
    if (!loneLineFeedEnds) {
        for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', start)) {
            result.append(text.sliced(start, i - start));
            start = i + 1 < size && text.at(i + 1) == u'\n' ? i + 2 : i + 1;
        }
        if (start < size)
            result.append(text.sliced(start));
        return result;
    }
    qsizetype nextCr = text.indexOf(u'\r');
    qsizetype nextLf = text.indexOf(u'\n');
    while (nextCr >= 0 || nextLf >= 0) {
        if (nextCr >= 0 && (nextLf < 0 || nextCr < nextLf)) {
            result.append(text.sliced(start, nextCr - start));
            start = nextCr + 1 < size && text.at(nextCr + 1) == u'\n' ? nextCr + 2 : nextCr + 1;
        } else {
            result.append(text.sliced(start, nextLf - start));
            start = nextLf + 1;
        }
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(u'\r', start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(u'\n', start);
    }
    if (start < size)
        result.append(text.sliced(start));
    return result;
}

// What one line read of the file gives: everything up to the first line end.
QStringView firstLine(QStringView text)
{
    const qsizetype end = text.indexOf(u'\r');
    return end < 0 ? text : text.first(end);
}

// As QStringView::split keeping empty parts: n separators give n + 1 fields.
Fields cut(QStringView text, QChar separator)
{
    Fields fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator) {
            fields.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.sliced(start));
    return fields;
}

QString without(QString text, const QString& what, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    if (text.contains(what, cs))
        text.remove(what, cs);
    return text;
}

QString withoutQuotes(QStringView text)
{
    QString result = text.toString();
    if (text.contains(u'"'))
        result.remove(u'"');
    return result;
}

// The text without its double quotes: the text itself when it has none, else the copy made
// in `scratch`, whose buffer is reused from row to row.
QStringView unquoted(QStringView text, QString& scratch)
{
    qsizetype quote = text.indexOf(u'"');
    if (quote < 0)
        return text;
    scratch.resize(0);
    qsizetype start = 0;
    while (quote >= 0) {
        scratch.append(text.sliced(start, quote - start));
        start = quote + 1;
        quote = text.indexOf(u'"', start);
    }
    scratch.append(text.sliced(start));
    return scratch;
}

// `text` without every `what`, in `scratch` when there was one to take out. The mark's last
// character is looked for first: a quick search that most rows fail.
QStringView withoutMark(QStringView text, const QString& what, QString& scratch)
{
    if (!text.contains(what.back()) || !text.contains(what))
        return text;
    QString copy = text.toString();
    copy.remove(what);
    scratch = std::move(copy);
    return scratch;
}

// Stores rows up to the roster's size and notes the first row it cannot read.
class RowSink {
public:
    explicit RowSink(RosterRead& read) : read_(read) {}

    [[nodiscard]] bool full() const { return read_.students.size() >= size_t(ClassRoster::kCapacity); }
    [[nodiscard]] size_t stored() const { return read_.students.size(); }

    // A row that can be read; past the roster's size it is left out like a bad one.
    void store(QStringView lastName, QStringView firstName, QStringView studentId, qsizetype line, QStringView row)
    {
        if (full()) {
            skip(line, row);
            return;
        }
        read_.students.push_back({foundation::trimBlanks(studentId).toString(), foundation::trimBlanks(firstName).toString(),
                                  foundation::trimBlanks(lastName).toString()});
    }
    void storeRecord(ClassRosterRecord record, qsizetype line, QStringView row)
    {
        if (full()) {
            skip(line, row);
            return;
        }
        read_.students.push_back(std::move(record));
    }
    void skip(qsizetype line, QStringView row)
    {
        if (read_.skippedRows++ == 0) {
            read_.firstSkippedLine = int(line + 1);
            read_.firstSkippedRow = row.toString();
        }
    }

    // Buffers for a row's cleaned copy, reused from row to row.
    QString& quoteScratch() { return quoteScratch_; }
    QString& markScratch() { return markScratch_; }

private:
    RosterRead& read_;
    QString quoteScratch_;
    QString markScratch_;
};

// The read that stands when a fallback ran: the fallback's, unless it found nothing at all
// while the first read at least met rows it could not read.
RosterRead settle(RosterRead first, RosterRead fallback)
{
    if (fallback.students.empty() && fallback.skippedRows == 0 && first.skippedRows > 0) {
        first.students.clear();
        return first;
    }
    return fallback;
}

bool fieldIs(QStringView field, const char* word)
{
    return foundation::trimBlanks(field).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool fieldHas(QStringView field, const char* word)
{
    return foundation::trimBlanks(field).contains(QLatin1String(word), Qt::CaseInsensitive);
}

QStringView at(const Fields& fields, qsizetype index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : QStringView();
}

bool has(const Fields& fields, qsizetype index)
{
    return index < fields.size(); // -1, a column not found, reads nothing and needs nothing
}

// --- Roster.txt -------------------------------------------------------------------------

// A Roster.txt line cut as the course's CSV lines are: at most five fields, the quotes taken
// out, every field but the last trimmed of blanks, separators past the fifth field kept as
// ":". Fields are views of the line, or of `scratch` where a quote or a kept separator made a
// copy necessary (a field always begins outside quotes). Gives the index of the last non-empty field (-1 for none).
constexpr qsizetype kGeneralFields = 5;

int cutGeneralLine(QStringView line, std::array<QStringView, kGeneralFields>& fields,
                   std::array<QString, kGeneralFields>& scratch)
{
    constexpr qsizetype upper = kGeneralFields - 1;
    qsizetype field = 0;
    qsizetype start = 0;
    bool inQuotes = false;
    bool copied = false; // the current field holds a quote or a kept separator
    {
        // Without quotes the separators are found in one pass; only a quote, or a fifth field
        // that holds separators, needs the copy below.
        std::array<qsizetype, kGeneralFields> commas{};
        qsizetype found = 0;
        bool plain = true;
        for (qsizetype i = 0; i < line.size() && plain; ++i) {
            const char16_t c = line.at(i).unicode();
            if (c == u'"')
                plain = false;
            else if (c == u',' && found == qsizetype(commas.size()))
                plain = false;
            else if (c == u',')
                commas[size_t(found++)] = i;
        }
        if (plain && found <= upper) {
            for (; field < found; ++field) {
                fields[size_t(field)] = foundation::trimBlanks(line.sliced(start, commas[size_t(field)] - start));
                start = commas[size_t(field)] + 1;
            }
            fields[size_t(field)] = line.sliced(start);
            return fields[size_t(field)].isEmpty() ? int(field) - 1 : int(field);
        }
    }
    const auto finish = [&](qsizetype end, bool trim) {
        QStringView text = line.sliced(start, end - start);
        if (copied) {
            QString& own = scratch[size_t(field)];
            own.resize(0);
            bool quoted = false;
            for (const QChar c : text) {
                if (c == u'"')
                    quoted = !quoted;
                else if (c == u',' && !quoted)
                    own.append(u':');
                else
                    own.append(c);
            }
            text = own;
        }
        if (trim) {
            qsizetype begin = 0;
            qsizetype stop = text.size();
            while (begin < stop && text.at(begin) == u' ')
                ++begin;
            while (stop > begin && text.at(stop - 1) == u' ')
                --stop;
            text = text.sliced(begin, stop - begin);
        }
        fields[size_t(field)] = text;
    };
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            inQuotes = !inQuotes;
            copied = true;
        } else if (c == u',' && !inQuotes) {
            if (field < upper) {
                finish(i, true);
                ++field;
                start = i + 1;
                copied = false;
            } else {
                copied = true;
            }
        }
    }
    finish(line.size(), false);
    int last = int(field);
    if (fields[size_t(field)].isEmpty())
        --last;
    return last;
}

RosterRead readGeneral(QStringView text)
{
    RosterRead read;
    RowSink sink(read);
    std::array<QStringView, kGeneralFields> fields;
    std::array<QString, kGeneralFields> scratch;
    const QList<QStringView> all = lines(text, true);
    for (qsizetype n = 0; n < all.size(); ++n) {
        const int last = cutGeneralLine(all.at(n), fields, scratch);
        if (last < 0 || fields[0].startsWith(u'!'))
            continue;
        QStringView lastName;
        QStringView firstName;
        QStringView id;
        if (last == 0) {
            id = fields[0];
        } else if (last == 1) {
            id = fields[0];
            firstName = fields[1];
        } else {
            lastName = fields[0];
            firstName = fields[1];
            id = fields[2];
        }
        if (foundation::trimBlanks(id).size() < 2)
            continue;
        sink.store(lastName, firstName, id, n, all.at(n));
    }
    // Kept in the order the reader has always left them in, by upper-cased ID with a later
    // equal ID first; the roster's own sort follows. The keys are upper-cased once, into one
    // buffer.
    std::reverse(read.students.begin(), read.students.end());
    struct Key {
        size_t offset;
        size_t length;
        size_t student;
    };
    std::vector<Key> keys;
    keys.reserve(read.students.size());
    std::vector<char16_t> buffer;
    for (size_t i = 0; i < read.students.size(); ++i) {
        const QString& id = read.students[i].studentId;
        const size_t offset = buffer.size();
        const bool ascii = std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            buffer.resize(offset + size_t(id.size()));
            std::transform(id.cbegin(), id.cend(), buffer.begin() + qsizetype(offset), [](QChar c) {
                const char16_t u = c.unicode();
                return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
            });
        } else {
            const QString upper = id.toUpper();
            buffer.insert(buffer.end(), upper.utf16(), upper.utf16() + upper.size());
        }
        keys.push_back({offset, buffer.size() - offset, i});
    }
    const char16_t* base = buffer.data();
    std::stable_sort(keys.begin(), keys.end(), [base](const Key& a, const Key& b) {
        return std::u16string_view(base + a.offset, a.length) < std::u16string_view(base + b.offset, b.length);
    });
    std::vector<ClassRosterRecord> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(read.students[key.student]));
    read.students = std::move(sorted);
    return read;
}

// --- WebCT Vista ------------------------------------------------------------------------

void storeVistaRow(RowSink& sink, QStringView row, qsizetype line)
{
    const QStringView clean = withoutMark(unquoted(row, sink.quoteScratch()), kUtf16Mark, sink.markScratch());
    const Fields fields = cut(clean, u',');
    if (fields.size() < 3)
        sink.skip(line, row);
    else
        sink.store(fields.at(0), fields.at(1), fields.at(2), line, row);
}

RosterRead readVista(QStringView text)
{
    RosterRead primary;
    {
        RowSink sink(primary);
        const QStringView first = firstLine(text);
        if (!blank(first)) {
            const QList<QStringView> pieces = first.split(u'\n');
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!blank(pieces.at(i)))
                    storeVistaRow(sink, foundation::trimBlanks(pieces.at(i)), i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRead fallback;
    RowSink sink(fallback);
    const QList<QStringView> all = lines(text);
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!blank(all.at(i)))
            storeVistaRow(sink, all.at(i), i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- ANGEL ------------------------------------------------------------------------------

struct Columns {
    qsizetype lastName;
    qsizetype firstName;
    qsizetype studentId;
};

void scanAngelHeader(const Fields& fields, Columns& columns)
{
    for (qsizetype p = 0; p < fields.size(); ++p) {
        const QStringView field = fields.at(p);
        if (fieldIs(field, "Name")) {
            columns.lastName = 0;
            columns.firstName = 1;
        }
        if (fieldIs(field, "User ID") || fieldIs(field, "Login Name"))
            columns.studentId = p + 1;
        if (fieldIs(field, "Overall"))
            break;
    }
}

void storeByColumns(RowSink& sink, const Fields& fields, const Columns& columns, QStringView row, qsizetype line)
{
    if (!has(fields, columns.studentId) || !has(fields, columns.lastName) || !has(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    if (foundation::trimBlanks(at(fields, columns.studentId)).isEmpty())
        return;
    sink.store(at(fields, columns.lastName), at(fields, columns.firstName), at(fields, columns.studentId), line,
               row);
}

RosterRead readAngel(QStringView text)
{
    RosterRead primary;
    const QList<QStringView> all = lines(text);
    {
        RowSink sink(primary);
        Columns columns{0, 1, 2};
        QString scratch;
        QStringView lastLine;
        // Every line is looked at for the header words, data lines too, as the reader always has.
        for (const QStringView line : all) {
            lastLine = unquoted(line, scratch);
            scanAngelHeader(cut(lastLine, u','), columns);
        }
        if (!blank(lastLine)) {
            const QList<QStringView> pieces = lastLine.split(u'\n');
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!blank(pieces.at(i)))
                    storeByColumns(sink, cut(pieces.at(i), u','), columns, pieces.at(i), i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRead fallback;
    RowSink sink(fallback);
    Columns columns{0, 1, 2};
    if (!all.isEmpty())
        scanAngelHeader(cut(withoutQuotes(all.at(0)), u','), columns);
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!blank(all.at(i)))
            storeByColumns(sink, cut(all.at(i), u','), columns, all.at(i), i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- Sakai ------------------------------------------------------------------------------

void scanSakaiHeader(const Fields& fields, Columns& columns)
{
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (fieldIs(fields.at(p), "Student ID"))
            columns.studentId = p;
        if (fieldIs(fields.at(p), "Student Name")) {
            columns.lastName = p;
            columns.firstName = p + 1;
        }
    }
}

void storeSakaiRow(RowSink& sink, QStringView row, const Columns& columns, qsizetype line)
{
    const Fields fields = cut(unquoted(row, sink.quoteScratch()), u',');
    // Without a "Student ID" header no row can be read.
    if (columns.studentId < 0) {
        sink.skip(line, row);
        return;
    }
    storeByColumns(sink, fields, columns, row, line);
}

RosterRead readSakai(QStringView text)
{
    RosterRead primary;
    {
        RowSink sink(primary);
        Columns columns{-1, -1, -1};
        const QList<QStringView> all = lines(text);
        if (!all.isEmpty())
            scanSakaiHeader(cut(all.at(0), u','), columns);
        for (qsizetype i = 1; i < all.size(); ++i) {
            if (!blank(all.at(i)))
                storeSakaiRow(sink, all.at(i), columns, i);
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRead fallback;
    RowSink sink(fallback);
    Columns columns{-1, -1, -1};
    const QList<QStringView> pieces = firstLine(text).split(u'\n');
    if (pieces.size() > 1) {
        scanSakaiHeader(cut(pieces.at(0), u','), columns);
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (!blank(pieces.at(i)))
                storeSakaiRow(sink, pieces.at(i), columns, i);
        }
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- WebCT Campus Edition ---------------------------------------------------------------

Columns ceColumns(QStringView header)
{
    Columns columns{-1, -1, -1};
    if (!blank(header)) {
        const Fields fields = cut(header, u',');
        for (qsizetype p = 0; p < fields.size(); ++p) {
            if (fieldIs(fields.at(p), "Last Name"))
                columns.lastName = p;
            if (fieldIs(fields.at(p), "First Name"))
                columns.firstName = p;
            if (fieldIs(fields.at(p), "User ID"))
                columns.studentId = p;
        }
    }
    if (columns.lastName < 0)
        columns.lastName = 0;
    if (columns.firstName < 0)
        columns.firstName = 1;
    if (columns.studentId < 0)
        columns.studentId = 2;
    return columns;
}

void storeCeRow(RowSink& sink, QStringView row, const Columns& columns, qsizetype line)
{
    const Fields fields = cut(row, u',');
    if (fields.size() < 2) {
        sink.skip(line, row);
        return;
    }
    if (foundation::trimBlanks(fields.at(1)).isEmpty())
        return;
    if (!has(fields, columns.studentId) || !has(fields, columns.lastName) || !has(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    sink.store(fields.at(columns.lastName), fields.at(columns.firstName), fields.at(columns.studentId), line, row);
}

RosterRead readCeRows(const QList<QStringView>& rows)
{
    RosterRead read;
    RowSink sink(read);
    if (rows.isEmpty())
        return read;
    const Columns columns = ceColumns(rows.at(0));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!blank(rows.at(i)))
            storeCeRow(sink, rows.at(i), columns, i);
    }
    return read;
}

RosterRead readCe6(QStringView text)
{
    return readCeRows(lines(text));
}

RosterRead readCe(QStringView text)
{
    RosterRead primary = text.isEmpty() ? RosterRead{} : readCeRows(firstLine(text).split(u'\n'));
    if (!primary.students.empty())
        return primary;
    return settle(std::move(primary), readCe6(text));
}

// --- Desire2Learn -----------------------------------------------------------------------

Columns d2lColumns(QStringView header)
{
    Columns columns{-1, -1, -1};
    if (blank(header))
        return columns;
    const Fields fields = cut(header, u',');
    if (fields.size() < 3)
        return columns;
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (fieldIs(fields.at(p), "Username"))
            columns.studentId = p;
        if (fieldIs(fields.at(p), "Last Name"))
            columns.lastName = p;
        if (fieldIs(fields.at(p), "First Name"))
            columns.firstName = p;
    }
    if (columns.studentId < 0) {
        for (qsizetype p = 0; p < fields.size(); ++p) {
            if (fieldIs(fields.at(p), "OrgDefinedID"))
                columns.studentId = p;
        }
    }
    return columns;
}

void storeD2lRow(RowSink& sink, QStringView clean, QStringView row, const Columns& columns, qsizetype line)
{
    const Fields fields = cut(clean, u',');
    if (!has(fields, columns.studentId) || !has(fields, columns.lastName) || !has(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    // A row is counted even when the header named no column: its entry stays empty.
    QString id = foundation::trimBlanks(at(fields, columns.studentId)).toString();
    id.remove(u'#');
    sink.storeRecord({id, foundation::trimBlanks(at(fields, columns.firstName)).toString(),
                      foundation::trimBlanks(at(fields, columns.lastName)).toString()},
                     line, row);
}

RosterRead readD2l(QStringView text)
{
    RosterRead primary;
    {
        RowSink sink(primary);
        const QString first = withoutQuotes(firstLine(text));
        if (!blank(first)) {
            const QString clean = mayHoldUtf8Mark(first) ? without(first, kUtf8Mark, Qt::CaseInsensitive) : first;
            const QList<QStringView> pieces = QStringView(clean).split(u'\n');
            const Columns columns = d2lColumns(pieces.at(0));
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!blank(pieces.at(i)))
                    storeD2lRow(sink, pieces.at(i), pieces.at(i), columns, i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRead fallback;
    RowSink sink(fallback);
    const QList<QStringView> all = lines(text);
    Columns columns{-1, -1, -1};
    if (!all.isEmpty() && !blank(all.at(0))) {
        QString header = withoutQuotes(all.at(0));
        header.remove(kUtf16Mark, Qt::CaseInsensitive);
        header.remove(kUtf8Mark, Qt::CaseInsensitive);
        columns = d2lColumns(header);
    }
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (blank(all.at(i)))
            continue;
        const QString clean = without(withoutQuotes(all.at(i)), kUtf8Mark, Qt::CaseInsensitive);
        storeD2lRow(sink, clean, all.at(i), columns, i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- Blackboard -------------------------------------------------------------------------

bool blackboardThreeColumns(QStringView header)
{
    if (blank(header))
        return false;
    const Fields fields = cut(header, u',');
    return fields.size() >= 3 && fieldHas(fields.at(0), "Last Name") && fieldHas(fields.at(1), "First Name") &&
           fieldHas(fields.at(2), "Username");
}

void storeBlackboardRow(RowSink& sink, QStringView clean, QStringView row, bool threeColumns, qsizetype line)
{
    const Fields fields = cut(clean, u',');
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
    const QStringView combined = foundation::trimBlanks(fields.at(1));
    const qsizetype bar = combined.indexOf(u'|');
    const QStringView beforeBar = foundation::trimBlanks(bar < 0 ? combined : combined.first(bar));
    const qsizetype open = beforeBar.indexOf(u'(');
    if (open < 0) {
        sink.skip(line, row);
        return;
    }
    QStringView piece = beforeBar.sliced(open + 1);
    const qsizetype next = piece.indexOf(u'(');
    if (next >= 0)
        piece = piece.first(next);
    QString id = foundation::trimBlanks(piece).toString();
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
    const auto lineFeedAfterCr = [text](qsizetype i) { return text.at(i) == u'\n' && i > 0 && text.at(i - 1) == u'\r'; };
    anyText = false;
    for (qsizetype i = 0; i < text.size() && !anyText; ++i)
        anyText = text.at(i) != u' ' && text.at(i) != u'\r' && !lineFeedAfterCr(i);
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

QString blackboardClean(QStringView text)
{
    QString clean = withoutQuotes(text);
    clean.remove(kUtf16Mark, Qt::CaseInsensitive);
    return clean;
}

RosterRead readBlackboard(QStringView text)
{
    RosterRead primary;
    {
        RowSink sink(primary);
        bool anyText = false;
        QString clean = joinedWithoutQuotes(text, anyText);
        if (anyText) {
            if (mayHoldUtf16Mark(clean))
                clean.remove(kUtf16Mark, Qt::CaseInsensitive);
            const QList<QStringView> pieces = QStringView(clean).split(u'\n');
            const bool threeColumns = blackboardThreeColumns(pieces.at(0));
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!blank(pieces.at(i)))
                    storeBlackboardRow(sink, pieces.at(i), pieces.at(i), threeColumns, i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    const QList<QStringView> all = lines(text);
    RosterRead fallback;
    RowSink sink(fallback);
    bool threeColumns = false;
    if (!all.isEmpty() && !blank(all.at(0)))
        threeColumns = blackboardThreeColumns(blackboardClean(all.at(0)));
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!blank(all.at(i)))
            storeBlackboardRow(sink, blackboardClean(all.at(i)), all.at(i), threeColumns, i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- Moodle -----------------------------------------------------------------------------

Columns moodleColumns(QStringView header)
{
    Columns columns{0, 0, 0};
    const Fields fields = cut(header, u'\t');
    for (qsizetype p = 0; p < fields.size(); ++p) {
        if (fieldIs(fields.at(p), "First name"))
            columns.firstName = p;
        else if (fieldIs(fields.at(p), "Surname"))
            columns.lastName = p;
        else if (fieldHas(fields.at(p), "Email"))
            columns.studentId = p;
    }
    return columns;
}

void storeMoodleRow(RowSink& sink, QStringView row, const Columns& columns, qsizetype line)
{
    const Fields fields = cut(row, u'\t');
    if (blank(fields.at(0)))
        return;
    if (!has(fields, columns.studentId) || !has(fields, columns.lastName) || !has(fields, columns.firstName)) {
        sink.skip(line, row);
        return;
    }
    sink.store(fields.at(columns.lastName), fields.at(columns.firstName), fields.at(columns.studentId), line, row);
}

RosterRead readMoodle(QStringView text)
{
    RosterRead read;
    RowSink sink(read);
    if (text.isEmpty())
        return read;
    // The line ends choose the read: a first line that holds a line feed is the whole file.
    const QList<QStringView> pieces = firstLine(text).split(u'\n');
    const QList<QStringView> rows = pieces.size() >= 2 ? pieces : lines(text);
    if (rows.isEmpty())
        return read;
    const Columns columns = blank(rows.at(0)) ? Columns{0, 0, 0} : moodleColumns(rows.at(0));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!blank(rows.at(i)))
            storeMoodleRow(sink, rows.at(i), columns, i);
    }
    return read;
}

} // namespace

RosterRead readRosterBytes(RosterFormat format, const QByteArray& bytes)
{
    const QString text = foundation::fromAnsi(bytes);
    switch (format) {
    case RosterFormat::General:
        return readGeneral(text);
    case RosterFormat::WebCtVista:
        return readVista(text);
    case RosterFormat::Angel:
        return readAngel(text);
    case RosterFormat::Sakai:
        return readSakai(text);
    case RosterFormat::WebCtCe:
        return readCe(text);
    case RosterFormat::WebCtCe6:
        return readCe6(text);
    case RosterFormat::D2L:
        return readD2l(text);
    case RosterFormat::Blackboard:
        return readBlackboard(text);
    case RosterFormat::Moodle:
        return readMoodle(text);
    }
    return {};
}

} // namespace polling
