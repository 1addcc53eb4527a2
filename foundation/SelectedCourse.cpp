#include "foundation/SelectedCourse.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/Text.h"

#include <QStringList>

namespace foundation {

namespace {

const QString kOptionsKey = QStringLiteral("SelectedClass");

} // namespace

QString readSelectedCourse(const QString& optionsPath)
{
    QStringList lines;
    if (!fileExists(optionsPath) || !readTextLines(optionsPath, lines))
        return {};
    for (QString line : std::as_const(lines)) {
        line.remove(u'"');
        const QStringList fields = line.split(u',');
        if (fields.size() < 2)
            continue;
        if (compareKey(fields.at(0)) == kOptionsKey.toUpper())
            return trimBlanks(fields.at(1));
    }
    return {};
}

QByteArray selectedCourseLine(const QString& item)
{
    return toAnsi(u'"' + kOptionsKey + QStringLiteral("\",\"") + fieldText(item) + u'"') + "\r\n";
}

} // namespace foundation
