/*
 * Writes and reads the one-line record of the last course and finds that course again in a list.
 * Writing and reading share a single parser, so rememberedCourseOf can predict what a written line
 * will give back by running the item through both in memory. The list search relies on this when
 * the plain text does not match.
 */
#include "foundation/SelectedCourse.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/Text.h"

#include <QStringList>

#include <optional>

namespace foundation {

namespace {

const QString kOptionsKey = QStringLiteral("SelectedClass");

// The remembered course of one line; nothing when the line is not the SelectedClass line.
std::optional<QString> selectedCourseOfLine(QString line)
{
    // The quotes go before the split, so a comma inside a quoted field also cuts: "Math, A" comes
    // back as Math.
    line.remove(u'"');
    const QStringList fields = line.split(u',');
    if (fields.size() < 2 || compareKey(fields.at(0)) != kOptionsKey.toUpper())
        return std::nullopt;
    return trimBlanks(fields.at(1));
}

} // namespace

QString readSelectedCourse(const QString& optionsPath)
{
    QStringList lines;
    if (!fileExists(optionsPath) || !readTextLines(optionsPath, lines))
        return {};
    for (const QString& line : std::as_const(lines)) {
        // The first SelectedClass line ends the search even when its course is empty, since the
        // optional then holds an empty text.
        if (std::optional<QString> course = selectedCourseOfLine(line))
            return *course;
    }
    return {};
}

QByteArray selectedCourseLine(const QString& item)
{
    return toAnsi(u'"' + kOptionsKey + QStringLiteral("\",\"") + fieldText(item) + u'"') + "\r\n";
}

QString rememberedCourseOf(const QString& item)
{
    QByteArray line = selectedCourseLine(item);
    line.chop(2); // CR LF
    return selectedCourseOfLine(fromAnsi(line)).value_or(QString());
}

int rememberedCourseIndex(const QStringList& items, const QString& remembered)
{
    const QString key = compareKey(remembered);
    // Without this, an item whose own key is empty would match an empty memory.
    if (key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (compareKey(items.at(i)) == key)
            return static_cast<int>(i);
    }
    // A separate pass, so that an exact match late in the list wins over an earlier item that only
    // matches as written.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (compareKey(rememberedCourseOf(items.at(i))) == key)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace foundation
