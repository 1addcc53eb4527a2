#include "gradebook/reports_export/GeneralRosterReader.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/reports_export/RosterBytes.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/RosterRows.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>

namespace gradebook {

const QString GeneralRosterReader::kMessageTitle = QStringLiteral("Markolin");

namespace {

constexpr size_t kNone = std::string_view::npos;

} // namespace

GeneralRosterReader::GeneralRosterReader(RosterTable& roster, const CourseContext& context,
                                         platform::MessageBoxes& messages, Hooks hooks)
    : roster_(roster), context_(context), messages_(messages), hooks_(std::move(hooks))
{
}

GeneralRosterLine GeneralRosterReader::parseLine(QStringView line)
{
    QString scratch;
    return parseLine(line, scratch);
}

GeneralRosterLine GeneralRosterReader::parseLine(QStringView line, QString& scratch)
{
    const QStringView clean = foundation::withoutQuotes(line, scratch);
    GeneralRosterLine parsed;
    if (foundation::isBlankRow(clean) || clean.startsWith(u'!'))
        return parsed;
    const foundation::RosterFields fields = foundation::cutRosterRow(clean, u',');
    if (fields.size() < 3) {
        parsed.kind = GeneralRosterLine::Kind::Short;
        return parsed;
    }
    parsed.kind = GeneralRosterLine::Kind::Student;
    parsed.lastName = foundation::trimBlanks(fields.at(0)).toString();
    parsed.firstName = foundation::trimBlanks(fields.at(1)).toString();
    parsed.studentId = foundation::trimBlanks(fields.at(2)).toString();
    if (parsed.studentId.isEmpty())
        parsed.studentId = parsed.lastName;
    return parsed;
}

QStringList GeneralRosterReader::duplicateIds(const std::vector<GeneralRosterLine>& lines)
{
    // Each ID key met once, with how often it stands and the line of its first spelling, found
    // through an open-addressed table of entry numbers (linear probing, at most half full):
    // a roster of thousands of students is checked without an allocation per student.
    struct Seen {
        QString key; // null for an ID that is its own key (trimmed, upper case): the line's ID is it
        size_t hash = 0;
        int count = 0;
        size_t firstLine = 0;
    };
    const auto keyOf = [&lines](const Seen& entry) {
        return entry.key.isNull() ? QStringView(lines[entry.firstLine].studentId) : QStringView(entry.key);
    };
    std::vector<Seen> seen;
    seen.reserve(lines.size());
    size_t buckets = 16;
    while (buckets < 2 * lines.size())
        buckets *= 2;
    const size_t mask = buckets - 1;
    std::vector<int> table(buckets, -1);
    QVarLengthArray<char16_t, 64> buffer;
    QString fallback;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GeneralRosterLine& line = lines[i];
        if (line.kind != GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
            continue;
        const QStringView key = foundation::compareKeyView(line.studentId, buffer, fallback);
        const size_t hash = foundation::TextKeyHash{}(key);
        size_t pos = hash & mask;
        while (table[pos] >= 0 && !(seen[size_t(table[pos])].hash == hash && keyOf(seen[size_t(table[pos])]) == key))
            pos = (pos + 1) & mask;
        if (table[pos] >= 0) {
            ++seen[size_t(table[pos])].count;
            continue;
        }
        table[pos] = int(seen.size());
        seen.push_back({key == QStringView(line.studentId) ? QString() : key.toString(), hash, 1, i});
    }
    QStringList duplicates;
    for (const Seen& entry : seen) {
        if (entry.count > 1)
            duplicates.append(lines[entry.firstLine].studentId);
    }
    std::stable_sort(duplicates.begin(), duplicates.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return duplicates;
}

QString GeneralRosterReader::shortLinesText(const QString& path, const QList<int>& lineNumbers,
                                            const QStringList& lines)
{
    QString text = QStringLiteral("These lines of the roster file %1 hold fewer than three fields (last name, first "
                                  "name, student ID) and were skipped:")
                       .arg(path);
    const qsizetype listed = std::min<qsizetype>(lineNumbers.size(), kListedShortLines);
    for (qsizetype i = 0; i < listed; ++i)
        text += QStringLiteral("\r\nLine %1: %2").arg(QString::number(lineNumbers.at(i)), lines.at(i));
    if (lineNumbers.size() > listed)
        text += QStringLiteral("\r\n... and %1 more.").arg(QString::number(lineNumbers.size() - listed));
    return text;
}

QString GeneralRosterReader::studentsLeftOutText(const QString& path, int lines)
{
    return QStringLiteral("The roster holds at most 4000 students: %1 lines of %2 were left out.")
        .arg(QString::number(lines), path);
}

int GeneralRosterReader::loadGeneralRoster(const QString& path)
{
    if (foundation::trimBlanks(path).isEmpty())
        return 0;
    // A roster that is no file inside the course (a link out of it, a folder) counts as
    // missing, like one that cannot be opened.
    if (!mayReadCourseFile(path, context_.courseFolder))
        return 0;
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !rosterbytes::readWholeFile(file, bytes_))
        return 0;
    file.close();

    // Each line is cut as parseLine cuts it, on the bytes; only the three texts of a student
    // line become strings, and each ID's compare key is worked out once for both the duplicate
    // check and the roster.
    students_.clear();
    keys_.clear();
    // Each byte is at most one character of the texts kept, so they never move while read.
    text_.clear();
    text_.reserve(bytes_.size());
    const auto keep = [this](std::string_view bytes, bool plain) {
        const Span span{text_.size(), 0};
        text_.resize(span.start + bytes.size());
        auto* const out = reinterpret_cast<QChar*>(text_.data() + span.start);
        return Span{span.start, size_t(rosterbytes::decodeInto(bytes, out, '\0', plain))};
    };
    QList<int> shortNumbers;
    QStringList shortLines;
    const std::string_view text(bytes_.data(), bytes_.size());
    const bool plain = !rosterbytes::holdsHighBytes(text);
    size_t start = 0;
    size_t nextCr = text.find('\r');
    size_t nextLf = text.find('\n');
    int lineNumber = 0;
    while (start < text.size()) {
        // A line ends at CR, CR LF or a lone LF (see the header). The next of each is kept, so
        // that each search runs over the file once.
        if (nextCr < start)
            nextCr = text.find('\r', start);
        if (nextLf < start)
            nextLf = text.find('\n', start);
        const size_t end = std::min({nextCr, nextLf, text.size()});
        const std::string_view line = text.substr(start, end - start);
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++lineNumber;

        const std::string_view clean = rosterbytes::withoutQuotes(line, unquoted_);
        size_t commas[3] = {clean.find(','), kNone, kNone};
        if (commas[0] != kNone)
            commas[1] = clean.find(',', commas[0] + 1);
        if (commas[1] != kNone)
            commas[2] = clean.find(',', commas[1] + 1);
        if (rosterbytes::trimBlanks(clean).empty() || clean.front() == '!')
            continue;
        if (commas[1] == kNone) {
            shortNumbers.append(lineNumber);
            shortLines.append(rosterbytes::decode(line));
            continue;
        }
        const size_t idEnd = std::min(commas[2], clean.size());
        const std::string_view last = rosterbytes::trimBlanks(clean.substr(0, commas[0]));
        const std::string_view first = rosterbytes::trimBlanks(clean.substr(commas[0] + 1, commas[1] - commas[0] - 1));
        std::string_view id = rosterbytes::trimBlanks(clean.substr(commas[1] + 1, idEnd - commas[1] - 1));
        const bool idIsLast = id.empty();
        if (idIsLast)
            id = last;
        if (id.empty())
            continue; // neither an ID nor a last name: nothing to store
        PendingStudent& student = students_.emplace_back();
        student.lastName = keep(last, plain);
        student.firstName = keep(first, plain);
        student.studentId = idIsLast ? student.lastName : keep(id, plain);
        student.key.start = keys_.size();
        student.ownKey = !rosterbytes::appendCompareKey(id, keys_);
        student.key.size = keys_.size() - student.key.start;
    }
    for (PendingStudent& student : students_)
        student.hash = foundation::TextKeyHash{}(keyOf(student));

    if (const QStringList duplicates = pendingDuplicates(); !duplicates.isEmpty()) {
        if (hooks_.showDuplicateIds)
            hooks_.showDuplicateIds(duplicates);
        return 0;
    }

    int count = 0;
    int leftOut = 0;
    for (PendingStudent& student : students_) {
        const RosterTable::IdKey key{keyOf(student), student.hash};
        if (roster_.rosterCount() >= foundation::kRosterCapacity && roster_.findRosterStudent(key) < 0) {
            ++leftOut;
            continue;
        }
        roster_.setRosterNames(textOf(student.studentId), textOf(student.firstName), textOf(student.lastName), key);
        ++count;
    }
    students_.clear();
    if (!shortNumbers.isEmpty())
        messages_.inform(shortLinesText(path, shortNumbers, shortLines), kMessageTitle, platform::MsgIcon::Exclamation);
    if (leftOut > 0)
        messages_.inform(studentsLeftOutText(path, leftOut), kMessageTitle, platform::MsgIcon::Exclamation);
    return count;
}

QStringView GeneralRosterReader::keyOf(const PendingStudent& student) const
{
    if (student.ownKey)
        return textOf(student.studentId);
    return QStringView(keys_.data() + student.key.start, qsizetype(student.key.size));
}

QStringList GeneralRosterReader::pendingDuplicates()
{
    // The students by key in an open-addressed table of their numbers (linear probing, at most
    // half full), the table kept from read to read; the first student of each key counts them.
    size_t buckets = 16;
    while (buckets < 2 * students_.size())
        buckets *= 2;
    const size_t mask = buckets - 1;
    keyTable_.assign(buckets, -1);
    bool any = false;
    for (size_t i = 0; i < students_.size(); ++i) {
        PendingStudent& student = students_[i];
        const QStringView key = keyOf(student);
        size_t pos = student.hash & mask;
        for (; keyTable_[pos] >= 0; pos = (pos + 1) & mask) {
            PendingStudent& first = students_[size_t(keyTable_[pos])];
            if (first.hash == student.hash && keyOf(first) == key)
                break;
        }
        if (keyTable_[pos] >= 0) {
            ++students_[size_t(keyTable_[pos])].times;
            any = true;
        } else {
            keyTable_[pos] = int(i);
        }
    }
    QStringList duplicates;
    if (!any)
        return duplicates;
    for (const PendingStudent& student : students_) {
        if (student.times > 1)
            duplicates.append(textOf(student.studentId).toString());
    }
    std::stable_sort(duplicates.begin(), duplicates.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return duplicates;
}

} // namespace gradebook
