/*
 * Reads settings and text from files and fetches text over HTTP. File content and replies are
 * taken in whole and returned as strings, and failures come back as a value instead of an error:
 * "NULL" for a setting, an empty string for the other two. An empty string can therefore also mean
 * an empty file or reply.
 */
#include "gradebook/course_data/Utilities.h"

#include "gradebook/course_data/TextHelpers.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/Http.h"

#include <QFile>
#include <QUrl>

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

// Scans line by line and returns at the first matching key, so a later duplicate in the section
// has no effect. Section and key names match without letter case.
QString ReadIniString(const QString& section, const QString& key, const QString& file)
{
    const QString missing = QStringLiteral("NULL");
    QFile in(foundation::ResolvePath(file));
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return missing;
    const QString text = foundation::FromAnsi(in.readAll());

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
            // Without a closing bracket the length is -1, which makes mid take the rest of the
            // line: "[Main" still names the section "Main".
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
        // One matching pair of quotes comes off after trimming, so blanks inside the quotes
        // survive. The size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.left(kIniValueLimit);
    }
    return missing;
}

QString ReadTextFile(const QString& path)
{
    QFile file(foundation::ResolvePath(path));
    // The path itself is tested because the file object holds the resolved one.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    foundation::WindowsLineReader reader(file);
    QString text;
    QString line;
    while (reader.readLine(line)) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString OpenUrl(platform::Http& http, const QString& url)
{
    const QString text = foundation::TrimBlanks(url);
    const QUrl address(text, QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};

    platform::HttpRequest request;
    request.secure = scheme == QStringLiteral("https");
    request.host = address.host();
    request.port = static_cast<quint16>(address.port(0));
    // The path and query go out as written (the look-ups build them already encoded); QUrl
    // would decode some escapes on the way.
    const qsizetype authority = text.indexOf(QStringLiteral("://")) + 3;
    qsizetype pathStart = text.size();
    for (const QChar c : {QChar(u'/'), QChar(u'?')}) {
        const qsizetype at = text.indexOf(c, authority);
        if (at >= 0 && at < pathStart)
            pathStart = at;
    }
    QString target = text.mid(pathStart);
    // The fragment is cut off, as it is not part of an HTTP request.
    target.truncate(target.indexOf(u'#') < 0 ? target.size() : target.indexOf(u'#'));
    if (!target.startsWith(u'/'))
        target.prepend(u'/');
    request.target = foundation::ToAnsi(target);
    const platform::HttpResult reply = http.get(request);
    if (reply.failed())
        return {};

    const QString body = foundation::FromAnsi(reply.body);
    const QString trimmed = foundation::TrimBlanks(body);
    const QString declaration = QStringLiteral("<!DOCTYPE");
    const qsizetype at = trimmed.indexOf(declaration, 0, Qt::CaseInsensitive);
    // A reply without a doctype is returned untouched, blanks included. One that starts with it is
    // a web page and gives an empty string; otherwise the text before it is the answer, so "OK
    // <!DOCTYPE html>" gives "OK".
    if (trimmed.isEmpty() || at < 0)
        return body;
    if (at == 0)
        return {};
    return foundation::TrimBlanks(foundation::TrimBlanks(trimmed.left(at)));
}

} // namespace gradebook
