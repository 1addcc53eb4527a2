#include "gradebook/course_data/WebLookup.h"

#include "foundation/Ansi.h"
#include "foundation/Text.h"

#include "platform/Http.h"

#include <QUrl>

namespace gradebook {

QString openUrl(platform::Http& http, const QString& url)
{
    const QString text = foundation::trimBlanks(url);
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
    target.truncate(target.indexOf(u'#') < 0 ? target.size() : target.indexOf(u'#'));
    if (!target.startsWith(u'/'))
        target.prepend(u'/');
    request.target = foundation::toAnsi(target);
    const platform::HttpResult reply = http.get(request);
    if (reply.failed())
        return {};

    const QString body = foundation::fromAnsi(reply.body);
    const QString trimmed = foundation::trimBlanks(body);
    const QString declaration = QStringLiteral("<!DOCTYPE");
    const qsizetype at = trimmed.indexOf(declaration, 0, Qt::CaseInsensitive);
    if (trimmed.isEmpty() || at < 0)
        return body;
    if (at == 0)
        return {};
    return foundation::trimBlanks(foundation::trimBlanks(trimmed.left(at)));
}

} // namespace gradebook
