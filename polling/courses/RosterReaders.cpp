#include "polling/courses/RosterReaders.h"

#include "foundation/Ansi.h"
#include "foundation/RosterFiles.h"
#include "foundation/RosterRowSink.h"
#include "foundation/Text.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <string_view>

namespace polling {

static_assert(ClassRoster::kCapacity == foundation::kRosterCapacity, "the roster holds what a roster file gives");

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

using foundation::cutRosterRow;
using foundation::firstRosterLine;
using foundation::headerFieldIs;
using foundation::isBlankRow;
using foundation::kUtf16MarkText;
using foundation::RosterColumns;
using foundation::RosterFields;
using foundation::RosterRows;
using foundation::RosterRowSink;
using foundation::RosterStudent;
using foundation::rosterLines;
using foundation::withoutMark;
using foundation::withoutQuotes;

// The read that stands when a fallback ran: the fallback's, unless it found nothing at all
// while the first read at least met rows it could not read.
RosterRows settle(RosterRows first, RosterRows fallback)
{
    if (fallback.students.empty() && fallback.skippedRows == 0 && first.skippedRows > 0) {
        first.students.clear();
        return first;
    }
    return fallback;
}

// --- Roster.txt -------------------------------------------------------------------------
// This program's own: the gradebook takes every quote out before it cuts, needs three fields
// (a shorter line ends its reading), uses the last name as a missing ID, ends lines only at CR
// and refuses duplicate IDs.

// A Roster.txt line cut as the course's CSV lines are: at most five fields, the quotes taken
// out, every field but the last trimmed of blanks, separators past the fifth field kept as
// ":". RosterFields are views of the line, or of `scratch` where a quote or a kept separator made a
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

RosterRows readGeneral(QStringView text)
{
    RosterRows read;
    RosterRowSink sink(read);
    std::array<QStringView, kGeneralFields> fields;
    std::array<QString, kGeneralFields> scratch;
    const QList<QStringView> all = rosterLines(text, true);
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
    std::vector<RosterStudent> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(read.students[key.student]));
    read.students = std::move(sorted);
    return read;
}

// --- WebCT Vista ------------------------------------------------------------------------
// This program's own: fixed columns, quotes and the UTF-16 mark taken out first. The gradebook
// reads the Vista tags with the Campus Edition readings, by header words.

void storeVistaRow(RosterRowSink& sink, QStringView row, qsizetype line)
{
    const QStringView clean = withoutMark(withoutQuotes(row, sink.quoteScratch()), kUtf16MarkText, sink.markScratch());
    const RosterFields fields = cutRosterRow(clean, u',');
    if (fields.size() < 3)
        sink.skip(line, row);
    else
        sink.store(fields.at(0), fields.at(1), fields.at(2), line, row);
}

RosterRows readVista(QStringView text)
{
    RosterRows primary;
    {
        RosterRowSink sink(primary);
        const QStringView first = firstRosterLine(text);
        if (!isBlankRow(first)) {
            const QList<QStringView> pieces = first.split(u'\n');
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!isBlankRow(pieces.at(i)))
                    storeVistaRow(sink, foundation::trimBlanks(pieces.at(i)), i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRows fallback;
    RosterRowSink sink(fallback);
    const QList<QStringView> all = rosterLines(text);
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!isBlankRow(all.at(i)))
            storeVistaRow(sink, all.at(i), i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// --- ANGEL ------------------------------------------------------------------------------
// This program's own: without "User ID" or "Login Name" in the header the gradebook's first
// reading takes the ID from field 3, not 2, and its line-by-line reading takes the quotes out
// before it trims and tests the ID.

void scanAngelHeader(const RosterFields& fields, RosterColumns& columns)
{
    for (qsizetype p = 0; p < fields.size(); ++p) {
        const QStringView field = fields.at(p);
        if (headerFieldIs(field, "Name")) {
            columns.lastName = 0;
            columns.firstName = 1;
        }
        if (headerFieldIs(field, "User ID") || headerFieldIs(field, "Login Name"))
            columns.studentId = p + 1;
        if (headerFieldIs(field, "Overall"))
            break;
    }
}

RosterRows readAngel(QStringView text)
{
    RosterRows primary;
    const QList<QStringView> all = rosterLines(text);
    {
        RosterRowSink sink(primary);
        RosterColumns columns{0, 1, 2};
        QString scratch;
        QStringView lastLine;
        // Every line is looked at for the header words, data lines too, as the reader always has.
        for (const QStringView line : all) {
            lastLine = withoutQuotes(line, scratch);
            scanAngelHeader(cutRosterRow(lastLine, u','), columns);
        }
        if (!isBlankRow(lastLine)) {
            const QList<QStringView> pieces = lastLine.split(u'\n');
            for (qsizetype i = 1; i < pieces.size(); ++i) {
                if (!isBlankRow(pieces.at(i)))
                    sink.storeColumns(cutRosterRow(pieces.at(i), u','), columns, pieces.at(i), i);
            }
        }
    }
    if (!primary.students.empty())
        return primary;
    RosterRows fallback;
    RosterRowSink sink(fallback);
    RosterColumns columns{0, 1, 2};
    if (!all.isEmpty())
        scanAngelHeader(cutRosterRow(withoutQuotes(all.at(0)), u','), columns);
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!isBlankRow(all.at(i)))
            sink.storeColumns(cutRosterRow(all.at(i), u','), columns, all.at(i), i);
    }
    return settle(std::move(primary), std::move(fallback));
}

// The second reading runs when the first stored nobody.
RosterRows withFallback(RosterRows first, RosterRows (*second)(QStringView), QStringView text)
{
    if (!first.students.empty())
        return first;
    return settle(std::move(first), second(text));
}

RosterRows readFormat(RosterFormat format, QStringView text)
{
    switch (format) {
    case RosterFormat::General:
        return readGeneral(text);
    case RosterFormat::WebCtVista:
        return readVista(text);
    case RosterFormat::Angel:
        return readAngel(text);
    case RosterFormat::Sakai:
        return withFallback(foundation::readSakaiLines(text), foundation::readSakaiFirstLine, text);
    case RosterFormat::WebCtCe:
        return withFallback(foundation::readCampusEditionFirstLine(text), foundation::readCampusEditionLines, text);
    case RosterFormat::WebCtCe6:
        return foundation::readCampusEditionLines(text);
    case RosterFormat::D2L:
        return withFallback(foundation::readDesire2LearnFirstLine(text), foundation::readDesire2LearnLines, text);
    case RosterFormat::Blackboard:
        return withFallback(foundation::readBlackboardJoined(text), foundation::readBlackboardLines, text);
    case RosterFormat::Moodle:
        return foundation::readMoodle(text);
    }
    return {};
}

} // namespace

RosterRead readRosterBytes(RosterFormat format, const QByteArray& bytes)
{
    RosterRows rows = readFormat(format, foundation::fromAnsi(bytes));
    RosterRead read;
    read.students.reserve(rows.students.size());
    for (RosterStudent& student : rows.students)
        read.students.push_back(
            {std::move(student.studentId), std::move(student.firstName), std::move(student.lastName)});
    read.skippedRows = rows.skippedRows;
    read.firstSkippedLine = rows.firstSkippedLine;
    read.firstSkippedRow = std::move(rows.firstSkippedRow);
    return read;
}

} // namespace polling
