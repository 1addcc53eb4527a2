#pragma once

#include "tests/support/TempCourse.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// The texts of a debug log's records, without their quotes, date and time; empty when the log
// does not exist.
inline QStringList debugLogTexts(const TempCourse& course,
                                 const QString& relative = QStringLiteral("SessionData/L2609140930.log"))
{
    QStringList texts;
    if (!course.exists(relative))
        return texts;
    const QString all = QString::fromLatin1(course.read(relative));
    for (QString line : all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        line = line.mid(1, line.size() - 2); // the record's quotes
        texts.append(line.mid(line.indexOf(QStringLiteral(" , ")) + 3));
    }
    return texts;
}

} // namespace testsupport
