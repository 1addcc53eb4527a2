/*
 * Looks up one value in INI text by scanning it line by line from the top. The file read only
 * loads and decodes the bytes, then hands them to the text read, so both follow the same matching
 * rules. Nothing is kept between calls, so each look-up scans afresh.
 */
#include "gradebook/course_data/IniRead.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"

#include <QFile>

namespace gradebook {

namespace {

constexpr qsizetype kIniValueLimit = 9999;

QString trimIniBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text.at(first) == u' ' || text.at(first) == u'\t'))
        ++first;
    while (last > first && (text.at(last - 1) == u' ' || text.at(last - 1) == u'\t'))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString readIniString(const QString& section, const QString& key, const QString& file)
{
    const QString missing = QStringLiteral("NULL");
    QFile in(foundation::resolvePath(file));
    // A failed open gives the same answer as a missing key, so callers cannot tell the two apart.
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return missing;
    return readIniStringFromText(section, key, foundation::fromAnsi(in.readAll()));
}

QString readIniStringFromText(const QString& section, const QString& key, const QString& text)
{
    const QString missing = QStringLiteral("NULL");
    const QString wantedSection = trimIniBlanks(section);
    const QString wantedKey = trimIniBlanks(key);
    bool inSection = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = trimIniBlanks(line);
        if (trimmed.startsWith(u'[')) {
            if (inSection)
                break; // only the first section of that name counts
            const qsizetype close = trimmed.indexOf(u']');
            // A header without "]" takes the rest of the line as its name, since a length of -1
            // means up to the end; "[ Main ]" gives "Main".
            const QString name = trimIniBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
            inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.startsWith(u';'))
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0)
            continue;
        if (trimIniBlanks(trimmed.left(equals)).compare(wantedKey, Qt::CaseInsensitive) != 0)
            continue;
        QString value = trimIniBlanks(trimmed.mid(equals + 1));
        // The two quotes must match and be separate characters, so a lone quote stays. Blanks
        // inside the quotes survive, since nothing is trimmed afterwards.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.left(kIniValueLimit);
    }
    return missing;
}

} // namespace gradebook
