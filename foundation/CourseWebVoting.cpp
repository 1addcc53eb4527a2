/*
 * Reads one switch from a course's configuration file, line by line, without loading the whole
 * parameter table.
 */
#include "foundation/CourseWebVoting.h"

#include "foundation/LineReader.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QStringList>

namespace foundation {

bool isWebVotingEnabled(const QString& courseFolder)
{
    const QString path = resolvePath(ParameterTable::configPath(courseFolder));
    QStringList lines;
    if (!isCourseFile(path, courseFolder) || !readTextLines(path, lines))
        return false;
    for (QString line : std::as_const(lines)) {
        // Quotes go before the split, so "ENABLEWEBVOTING","TRUE" in quotes reads like the bare
        // form.
        line.remove(u'"');
        const QStringList fields = line.split(u',');
        if (fields.size() < 2)
            continue;
        // The first line with this key decides; a later duplicate is not looked at.
        if (compareKey(fields[0]) == u"ENABLEWEBVOTING")
            return compareKey(fields[1]) == u"TRUE";
    }
    return false;
}

} // namespace foundation
