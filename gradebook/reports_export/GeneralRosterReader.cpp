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
#include <QHash>

#include <algorithm>

namespace gradebook {

const QString GeneralRosterReader::kMessageTitle = QStringLiteral("Markolin");

GeneralRosterReader::GeneralRosterReader(RosterTable& roster, const CourseContext& context,
                                         platform::MessageBoxes& messages, Hooks hooks)
    : roster_(roster), context_(context), messages_(messages), hooks_(std::move(hooks))
{
}

GeneralRosterLine GeneralRosterReader::parseLine(const QString& line)
{
    const QString clean = QString(line).remove(u'"');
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

QStringList GeneralRosterReader::splitLines(const QString& text)
{
    QStringList lines;
    for (const QStringView line : foundation::rosterLines(text, true))
        lines.append(line.toString());
    return lines;
}

QStringList GeneralRosterReader::duplicateIds(const std::vector<GeneralRosterLine>& lines)
{
    QHash<QString, int> seen; // ID key -> index into `listed`, or -1 once met
    QStringList firstSpelling;
    QList<int> counts;
    for (const GeneralRosterLine& line : lines) {
        if (line.kind != GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
            continue;
        const QString key = foundation::compareKey(line.studentId);
        const auto found = seen.constFind(key);
        if (found == seen.constEnd()) {
            seen.insert(key, int(firstSpelling.size()));
            firstSpelling.append(line.studentId);
            counts.append(1);
        } else {
            ++counts[*found];
        }
    }
    QStringList duplicates;
    for (qsizetype i = 0; i < firstSpelling.size(); ++i) {
        if (counts.at(i) > 1)
            duplicates.append(firstSpelling.at(i));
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

    const QStringList lines = splitLines(foundation::fromAnsi(bytes));
    std::vector<GeneralRosterLine> parsed;
    parsed.reserve(size_t(lines.size()));
    for (const QString& line : lines)
        parsed.push_back(parseLine(line));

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
        const GeneralRosterLine& line = parsed[size_t(i)];
        if (line.kind == GeneralRosterLine::Kind::Short) {
            shortNumbers.append(int(i + 1));
            shortLines.append(lines.at(i));
            continue;
        }
        if (line.kind != GeneralRosterLine::Kind::Student || line.studentId.isEmpty())
            continue;
        if (roster_.rosterCount() >= foundation::kRosterCapacity && roster_.findRosterStudent(line.studentId, false) < 0) {
            ++leftOut;
            continue;
        }
        roster_.setRosterNames(line.studentId, line.firstName, line.lastName);
        ++count;
    }
    if (!shortNumbers.isEmpty())
        messages_.inform(shortLinesText(path, shortNumbers, shortLines), kMessageTitle, platform::MsgIcon::Exclamation);
    if (leftOut > 0)
        messages_.inform(studentsLeftOutText(path, leftOut), kMessageTitle, platform::MsgIcon::Exclamation);
    return count;
}

} // namespace gradebook
