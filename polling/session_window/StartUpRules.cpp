/*
 * Turns start-up settings text into values, and names and finds the session log files. Only
 * newSessionLogName and latestSessionFile look at the disk; the other functions work from their
 * arguments alone. The padded stamp ties the two together: with fields of fixed width, names in
 * the same letter case sort by time.
 */
#include "polling/session_window/StartUpRules.h"

#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QStringList>

namespace polling {

namespace {
const QString kSessionFolder = QStringLiteral("SessionData");
constexpr int kSessionFileNameLength = 15; // L + yyMMddHHmm + .csv
} // namespace

int frequencyIndex(const QString& setting)
{
    // indexOf looks for the whole text, so "cd" gives 2 and "AC" gives -1.
    return static_cast<int>(QStringLiteral("ABCDE").indexOf(setting.trimmed().toUpper()));
}

QString withoutLeadingZeros(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u'0')
        ++first;
    return text.mid(first);
}

QString instructorIdFromSetting(const QString& setting)
{
    // Trimming comes first, or a blank in front would shield the zeros: " 00a1" gives "A1".
    return withoutLeadingZeros(setting.trimmed().toUpper());
}

QString sessionStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyMMddHHmm"));
}

QString sessionLogNameFor(const QString& stamp)
{
    return kSessionFolder + QStringLiteral("/L") + stamp + QStringLiteral(".csv");
}

QString newSessionLogName(const QString& courseFolder, const QDateTime& moment)
{
    // Seconds never count: the name is the minute's.
    QDateTime minute = moment;
    minute.setTime(QTime(moment.time().hour(), moment.time().minute()));
    QString name = sessionLogNameFor(sessionStamp(minute));
    while (foundation::fileExists(foundation::joinPath(courseFolder, name))) {
        // addSecs carries into the next hour, day or year, so 23:59 is followed by 0000 of the
        // next day.
        minute = minute.addSecs(60);
        name = sessionLogNameFor(sessionStamp(minute));
    }
    return name;
}

QString latestSessionFile(const QString& courseFolder)
{
    const QDir folder(foundation::resolvePath(foundation::joinPath(courseFolder, kSessionFolder)));
    QString latest;
    // A folder that does not exist lists no names, so the result is then empty.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.size() != kSessionFileNameLength || !name.startsWith(u'L', Qt::CaseInsensitive)
            || !name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            continue;
        if (latest.isEmpty() || name > latest)
            latest = name;
    }
    return latest;
}

int wholeNumberParameter(const QString& text, int defaultValue)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Empty text, "3.5" and numbers too large for an int give the default; "-2" passes as -2.
    return ok ? value : defaultValue;
}

} // namespace polling
