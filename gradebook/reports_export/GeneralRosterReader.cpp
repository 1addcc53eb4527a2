#include "gradebook/reports_export/GeneralRosterReader.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/RosterTable.h"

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
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return 0;
    file.close();

    // A lone line feed ends a line too (see the header).
    const QString text = foundation::fromAnsi(bytes);
    const QList<QStringView> lines = foundation::rosterLines(text, true);
    std::vector<GeneralRosterLine> parsed;
    parsed.reserve(size_t(lines.size()));
    QString scratch;
    for (const QStringView line : lines)
        parsed.push_back(parseLine(line, scratch));

    if (const QStringList duplicates = duplicateIds(parsed); !duplicates.isEmpty()) {
        if (hooks_.showDuplicateIds)
            hooks_.showDuplicateIds(duplicates);
        return 0;
    }

    int count = 0;
    int leftOut = 0;
    QList<int> shortNumbers;
    QStringList shortLines;
    for (qsizetype i = 0; i < qsizetype(parsed.size()); ++i) {
        GeneralRosterLine& line = parsed[size_t(i)];
        if (line.kind == GeneralRosterLine::Kind::Short) {
            shortNumbers.append(int(i + 1));
            shortLines.append(lines.at(i).toString());
            continue;
        }
        if (line.kind != GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
            continue;
        if (roster_.rosterCount() >= foundation::kRosterCapacity && roster_.findRosterStudent(line.studentId, false) < 0) {
            ++leftOut;
            continue;
        }
        roster_.setRosterNames(std::move(line.studentId), std::move(line.firstName),
                               std::move(line.lastName));
        ++count;
    }
    if (!shortNumbers.isEmpty())
        messages_.inform(shortLinesText(path, shortNumbers, shortLines), kMessageTitle, platform::MsgIcon::Exclamation);
    if (leftOut > 0)
        messages_.inform(studentsLeftOutText(path, leftOut), kMessageTitle, platform::MsgIcon::Exclamation);
    return count;
}

} // namespace gradebook
