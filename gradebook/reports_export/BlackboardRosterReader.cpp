#include "gradebook/reports_export/BlackboardRosterReader.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/RosterBytes.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterRows.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFile>

#include <algorithm>

namespace gradebook {

const QString BlackboardRosterReader::kFileName = QStringLiteral("gb_export.csv");

namespace {

using Outcome = BlackboardRosterRead::Outcome;
using rosterbytes::trimBlanks;

constexpr size_t kNone = std::string_view::npos;

// The UTF-16 mark as its bytes FF FE read in Windows-1252, exactly.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// `text` without its UTF-16 marks, written from `out` on (at or before the text's start): each
// mark of the text as it stands, left to right.
std::string_view removeUtf16Marks(std::string_view text, char* out)
{
    char* const begin = out;
    for (size_t in = 0; in < text.size();) {
        if (text[in] == kUtf16Mark[0] && in + 1 < text.size() && text[in + 1] == kUtf16Mark[1]) {
            in += kUtf16Mark.size();
            continue;
        }
        *out++ = text[in++];
    }
    return {begin, size_t(out - begin)};
}

// A line without its double quotes and UTF-16 marks, in `scratch`, whose buffer is reused
// from line to line.
std::string_view cleanLine(std::string_view line, std::string& scratch)
{
    if (scratch.size() < line.size())
        scratch.resize(line.size());
    char* const begin = scratch.data();
    char* out = begin;
    bool marked = false;
    for (const char c : line) {
        *out = c;
        out += c != '"' ? 1 : 0;
        marked |= c == '\xFF';
    }
    const std::string_view clean(begin, size_t(out - begin));
    return marked ? removeUtf16Marks(clean, begin) : clean;
}

// True when some line feed does not follow a carriage return: only then do the joined lines
// hold more than one piece.
bool holdsLoneLineFeed(std::string_view text)
{
    if (text.empty())
        return false;
    // One pass without a branch a byte: a file of short lines has too many line feeds for a
    // search from one to the next to pay.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    unsigned char lone = bytes[0] == '\n' ? 1 : 0;
    for (size_t i = 1; i < text.size(); ++i)
        lone |= static_cast<unsigned char>((bytes[i] == '\n') & (bytes[i - 1] != '\r'));
    return lone != 0;
}

// A row's first fields (at most `wanted`), cut at commas; the count of all its fields.
struct Fields {
    std::string_view field[3];
    size_t count = 0;
};
Fields cutFields(std::string_view row, size_t wanted)
{
    Fields fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = row.find(',', start);
        if (fields.count < wanted)
            fields.field[fields.count] = row.substr(start, comma == kNone ? kNone : comma - start);
        ++fields.count;
        if (comma == kNone || fields.count > wanted)
            return fields;
        start = comma + 1;
    }
}

bool containsWord(std::string_view field, const char* word)
{
    return rosterbytes::decode(trimBlanks(field)).contains(QLatin1String(word), Qt::CaseInsensitive);
}

// Reads the header row (cleaned) into `read`: its first two columns, when it has them and
// `keepColumns`, and its layout; false when it holds no comma.
bool readHeader(std::string_view header, BlackboardRosterRead& read, bool keepColumns)
{
    const Fields fields = cutFields(header, 3);
    if (keepColumns) {
        if (fields.count < 2)
            return false;
        read.headerNameColumns = rosterbytes::decode(header.substr(0, fields.field[0].size() + 1 + fields.field[1].size()));
    }
    if (fields.count >= 3 && containsWord(fields.field[0], "Last Name") && containsWord(fields.field[1], "First Name") &&
        containsWord(fields.field[2], "Username"))
        read.layout = BlackboardLayout::Version8;
    return true;
}

// A field as trimBlanks gives it once its quotes are out. Blanks and quotes around the field
// both go; only a quote inside it makes a copy, into `scratch`.
std::string_view cleanField(std::string_view field, std::string& scratch)
{
    size_t first = 0;
    size_t last = field.size();
    while (first < last && (field[first] == ' ' || field[first] == '"'))
        ++first;
    while (last > first && (field[last - 1] == ' ' || field[last - 1] == '"'))
        --last;
    const std::string_view core = field.substr(first, last - first);
    if (core.find('"') == kNone)
        return core;
    scratch.assign(core);
    std::erase(scratch, '"');
    return scratch;
}

// Where a reading's rows write their texts: the reading's two buffers, each with room for one
// character a byte of the file, filled from the start.
struct TextWriter {
    QChar* text;
    QChar* names;
    std::u16string& keys;
    bool plain; // no byte of the file is one of 0x80 to 0x9F
    qsizetype textEnd = 0;
    qsizetype namesEnd = 0;

    BlackboardTextSpan put(std::string_view bytes)
    {
        const BlackboardTextSpan span{textEnd, rosterbytes::decodeInto(bytes, text + textEnd, '\0', plain)};
        textEnd += span.size;
        return span;
    }
    // The bytes without their double quotes, into the name columns.
    BlackboardTextSpan putNameColumns(std::string_view bytes)
    {
        const BlackboardTextSpan span{namesEnd, rosterbytes::decodeInto(bytes, names + namesEnd, '"', plain)};
        namesEnd += span.size;
        return span;
    }
};

// One student row into `student`; false when it lacks a column its layout reads. The row's
// quotes are taken out field by field: they never hide a comma, so the fields are cut as the
// cleaned row's would be. A row with a UTF-16 mark comes cleaned, since the mark may stand
// across a quote.
bool readStudent(std::string_view row, BlackboardLayout layout, BlackboardRosterStudent& student, TextWriter& out)
{
    const auto keyUserName = [&student, &out](std::string_view userName) {
        student.studentId = out.put(userName);
        student.keyStart = out.keys.size();
        student.ownKey = !rosterbytes::appendCompareKey(userName, out.keys);
        student.keySize = out.keys.size() - student.keyStart;
    };
    std::string scratch;
    if (layout == BlackboardLayout::Version8) {
        const Fields fields = cutFields(row, 3);
        if (fields.count < 3)
            return false;
        student.lastName = out.put(cleanField(fields.field[0], scratch));
        student.firstName = out.put(cleanField(fields.field[1], scratch));
        keyUserName(cleanField(fields.field[2], scratch));
        student.nameColumns = {};
        return true;
    }
    const Fields fields = cutFields(row, 2);
    if (fields.count < 2)
        return false;
    // "First (username)", optionally followed by "|" and text the gradebook does not use.
    const std::string_view combined = cleanField(fields.field[1], scratch);
    const std::string_view beforeBar = combined.substr(0, combined.find('|'));
    const size_t open = beforeBar.find('(');
    if (open == kNone)
        return false;
    std::string_view inside = beforeBar.substr(open + 1);
    inside = inside.substr(0, inside.find('('));
    // The user name between the parentheses: every ")" out, then trimmed.
    char idBytes[64];
    std::string spilled;
    char* id = inside.size() <= sizeof idBytes ? idBytes : (spilled.resize(inside.size()), spilled.data());
    size_t idSize = 0;
    for (const char c : inside) {
        if (c != ')')
            id[idSize++] = c;
    }
    keyUserName(trimBlanks(std::string_view(id, idSize)));
    // The first "(" of the whole field is the one before the bar.
    student.firstName = out.put(trimBlanks(combined.substr(0, open)));
    // Last, as `combined` may stand in the scratch this reuses.
    student.lastName = out.put(cleanField(fields.field[0], scratch));
    // The first two fields as the line holds them, their comma between, quotes out.
    student.nameColumns = out.putNameColumns(row.substr(0, fields.field[0].size() + 1 + fields.field[1].size()));
    return true;
}

// Reads the student rows that nextRow(row, blank) gives; false when one is broken or there are
// too many.
template <typename Rows>
bool readStudents(std::string_view bytes, BlackboardRosterRead& read, Rows&& nextRow)
{
    // A row's texts are parts of it that do not overlap, and so are its name columns: each
    // buffer fits them all in one character a byte of the file.
    read.text.resize(qsizetype(bytes.size()));
    read.nameText.resize(qsizetype(bytes.size()));
    TextWriter out{read.text.data(), read.nameText.data(), read.keys, !rosterbytes::holdsHighBytes(bytes)};
    const auto done = [&read, &out](bool ok) {
        read.text.resize(out.textEnd);
        read.nameText.resize(out.namesEnd);
        return ok;
    };
    std::string_view row;
    bool blank = false;
    while (nextRow(row, blank)) {
        if (blank)
            continue;
        if (read.students.size() >= size_t(BlackboardRosterReader::kCapacity))
            return done(false);
        if (!readStudent(row, read.layout, read.students.emplace_back(), out))
            return done(false);
    }
    return done(true);
}

void settle(BlackboardRosterRead& read, bool ok)
{
    if (!ok)
        read.outcome = Outcome::Failed;
    else
        read.outcome = read.students.empty() ? Outcome::Nobody : Outcome::Students;
}

} // namespace

void BlackboardRosterRead::restart()
{
    outcome = Outcome::Nobody;
    layout = BlackboardLayout::Version6To73;
    headerNameColumns.clear();
    text.resize(0); // its buffer kept
    nameText.resize(0);
    keys.clear();
    students.clear();
}

BlackboardRosterReader::BlackboardRosterReader(GradebookState& state, platform::MessageBoxes& messages,
                                               platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

void BlackboardRosterReader::readJoinedText(std::string_view bytes, BlackboardRosterRead& read)
{
    read.restart();
    // Joined lines of one piece are a header alone: nobody, and nothing that can fail.
    if (!holdsLoneLineFeed(bytes))
        return;
    // The lines joined: every CR and a line feed right behind one dropped, quotes taken out
    // in the same pass. Whether anything but blanks was left is judged with the quotes in.
    if (read.cleaned.size() < bytes.size())
        read.cleaned.resize(bytes.size());
    char* const begin = read.cleaned.data();
    char* out = begin;
    bool anyText = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || (c == '\n' && i > 0 && bytes[i - 1] == '\r'))
            continue;
        anyText = anyText || c != ' ';
        *out = c;
        out += c != '"' ? 1 : 0;
    }
    if (!anyText)
        return;
    std::string_view text(begin, size_t(out - begin));
    if (text.find('\xFF') != kNone)
        text = removeUtf16Marks(text, begin);

    size_t start = 0;
    bool blank = false;
    const auto nextPiece = [&text, &start](std::string_view& piece, bool& isBlank) {
        if (start > text.size())
            return false;
        const size_t end = std::min(text.find('\n', start), text.size());
        piece = text.substr(start, end - start);
        start = end + 1;
        isBlank = trimBlanks(piece).empty();
        return true;
    };
    std::string_view header;
    (void)nextPiece(header, blank);
    if (!blank && !readHeader(header, read, start <= text.size()))
        return settle(read, false);
    settle(read, readStudents(bytes, read, nextPiece));
}

void BlackboardRosterReader::readLines(std::string_view bytes, BlackboardRosterRead& read)
{
    read.restart();
    size_t start = 0;
    // Lines end at CR or CR LF; a lone LF stays inside the line.
    const auto nextLine = [&bytes, &start](std::string_view& line) {
        if (start >= bytes.size())
            return false;
        const size_t end = std::min(bytes.find('\r', start), bytes.size());
        line = bytes.substr(start, end - start);
        start = end + (end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        return true;
    };
    std::string_view first;
    if (nextLine(first) && !trimBlanks(first).empty() && !readHeader(cleanLine(first, read.cleaned), read, true))
        return settle(read, false);
    // A file without the mark's first byte is searched for it once, not line by line.
    const bool marks = bytes.find('\xFF') != kNone;
    const auto nextClean = [&nextLine, &read, marks](std::string_view& row, bool& blank) {
        if (!nextLine(row))
            return false;
        // A line is blank as it stands; any other is read as its cleaned form (which may be
        // empty). Only a UTF-16 mark needs the cleaning done first.
        blank = trimBlanks(row).empty();
        if (!blank && marks && row.find('\xFF') != kNone)
            row = cleanLine(row, read.cleaned);
        return true;
    };
    settle(read, readStudents(bytes, read, nextClean));
}

QString BlackboardRosterReader::filePath() const
{
    return foundation::joinPath(state_.context.courseFolder, kFileName);
}

void BlackboardRosterReader::clearNameList()
{
    headerNameColumns_.clear();
    nameColumns_.clear();
    nameText_.resize(0);
    nameIndex_.reset(0);
}

int BlackboardRosterReader::loadBlackboardRoster()
{
    clearNameList();
    rosterFileCount_ = 0;
    layout_ = BlackboardLayout::Version6To73;

    BlackboardRosterRead& read = read_;
    read.outcome = Outcome::Failed;
    const QString path = filePath();
    // A roster that is no file inside the course (a link out of it, a folder) is a missing one.
    if (mayReadCourseFile(path, state_.context.courseFolder)) {
        QFile file(foundation::resolvePath(path));
        if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && rosterbytes::readWholeFile(file, bytes_)) {
            const std::string_view bytes(bytes_.data(), bytes_.size());
            readJoinedText(bytes, read);
            // A carriage-return file arrives as one piece, which only the line reading cuts.
            if (read.outcome == Outcome::Nobody)
                readLines(bytes, read);
        }
    }
    if (read.outcome != Outcome::Students) {
        showRosterMissing();
        return rosterFileCount_;
    }

    layout_ = read.layout;
    headerNameColumns_ = read.headerNameColumns;
    rosterFileCount_ = int(read.students.size()) + 1;
    // The older layout keeps each student's name columns for the upload, found by user name;
    // the names themselves are copied into the roster's own strings, and the reading keeps its
    // buffers for the next read. Each user name's key is worked out once for both.
    const bool keepNames = layout_ == BlackboardLayout::Version6To73;
    if (keepNames) {
        nameIndex_.reset(read.students.size());
        nameColumns_.reserve(read.students.size());
        nameText_.swap(read.nameText); // the buffers change hands, both kept
    }
    for (const BlackboardRosterStudent& student : read.students) {
        const RosterTable::IdKey key = RosterTable::idKey(read.keyOf(student));
        if (keepNames) {
            (void)nameIndex_.insert(key.key, key.hash, int(nameColumns_.size())); // the lowest stays
            nameColumns_.push_back(student.nameColumns);
        }
        state_.roster.setRosterNames(read.textOf(student.studentId), read.textOf(student.firstName),
                                     read.textOf(student.lastName), key);
    }
    return rosterFileCount_;
}

QString BlackboardRosterReader::getBlackboardNameColumns(const QString& userName) const
{
    if (const int found = nameIndex_.find(userName); found >= 0) {
        const BlackboardTextSpan& columns = nameColumns_[size_t(found)];
        return nameText_.sliced(columns.start, columns.size);
    }
    // The entries past the last student read hold a blank user name and blank columns.
    if (foundation::trimBlanks(QStringView(userName)).isEmpty() && int(nameColumns_.size()) < kCapacity)
        return {};
    return userName;
}

QString BlackboardRosterReader::rosterMissingText() const
{
    return QStringLiteral("Exporting in Blackboard format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed ") + state_.context.courseFolder +
           QStringLiteral(" directory with file name ") + kFileName + QStringLiteral(".\r\n") +
           RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

void BlackboardRosterReader::showRosterMissing()
{
    RosterMissingPrompt(state_, messages_, processes_)
        .show({QStringLiteral("Blackboard"), QStringLiteral("Blackboard roster not found"),
               QStringLiteral("Blackboard Roster not found"), rosterMissingText()});
    rosterFileCount_ = 0;
}

// --- the older reader ------------------------------------------------------------------------

QString BlackboardRosterReader::textInParentheses(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    if (open < 0 || close < 0 || close < open)
        return {};
    return text.mid(open + 1, close - open - 1);
}

QString BlackboardRosterReader::firstCsvField(const QString& text)
{
    QStringList fields;
    if (splitCsvLine(text, fields) < 0)
        return {};
    return foundation::trimBlanks(fields.at(0));
}

QString BlackboardRosterReader::firstNameBeforeParen(const QString& text)
{
    QStringList fields;
    if (splitCsvLine(text.mid(1), fields) < 1)
        return {};
    const QString& second = fields.at(1);
    const qsizetype open = second.indexOf(u'(');
    return foundation::trimBlanks(open < 0 ? second : second.left(open));
}

QString BlackboardRosterReader::oldRosterMissingText() const
{
    return QStringLiteral("Exporting in Blackboard format requires the grade book to be ") +
           QStringLiteral(" downloaded and placed in the main directory with name ") + kFileName +
           QStringLiteral(".\r\n") + RosterMissingPrompt(state_, messages_, processes_).helpLine();
}

int BlackboardRosterReader::loadBlackboardRosterOld()
{
    rosterFileCount_ = 0;
    const auto missing = [this] {
        messages_.inform(oldRosterMissingText(), QStringLiteral("Blackboard Roster not found"),
                         platform::MsgIcon::Information);
        rosterFileCount_ = 0;
        return 0;
    };
    const QString path = filePath();
    if (!mayReadCourseFile(path, state_.context.courseFolder))
        return missing();
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return missing();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return missing();
    const QString text = foundation::fromAnsi(bytes);

    struct Student {
        QString studentId;
        QString firstName;
        QString lastName;
    };
    int kept = 0;
    std::vector<Student> sorted;
    QStringList fields;
    for (const QStringView line : foundation::rosterLines(text)) {
        QList<QStringView> records = line.split(u'\n');
        if (records.last().size() == 1)
            records.removeLast();
        for (const QStringView record : records) {
            if (splitCsvLine(record.toString(), fields) < 0)
                continue;
            const QString field = fields.at(0);
            Student student{textInParentheses(field), firstNameBeforeParen(field), firstCsvField(field)};
            if (student.studentId.size() < 2)
                continue;
            // The first record kept takes a place neither the sort nor the roster reaches.
            if (kept++ == 0)
                continue;
            const auto place = std::find_if(sorted.begin(), sorted.end(), [&student](const Student& s) {
                return s.lastName.compare(student.lastName, Qt::CaseSensitive) >= 0;
            });
            sorted.insert(place, std::move(student));
        }
    }
    if (kept == 0)
        return missing();
    rosterFileCount_ = kept - 1;
    for (const Student& student : sorted)
        state_.roster.setRosterNames(student.studentId, student.firstName, student.lastName);
    return rosterFileCount_;
}

} // namespace gradebook
