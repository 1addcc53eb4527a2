#include "gradebook/course_data/WebLookup.h"

#include "foundation/Ansi.h"
#include "foundation/Text.h"

#include "platform/Http.h"

#include <QUrl>

#include <optional>

namespace gradebook {

namespace {

// An error page's declaration ends the reply: "" when the page begins with it, else the
// trimmed text before it. Any other reply is kept as received, blanks included.
QString withoutErrorPage(const QByteArray& bytes)
{
    const QString body = foundation::fromAnsi(bytes);
    const QString trimmed = foundation::trimBlanks(body);
    const QString declaration = QStringLiteral("<!DOCTYPE");
    const qsizetype at = trimmed.indexOf(declaration, 0, Qt::CaseInsensitive);
    if (trimmed.isEmpty() || at < 0)
        return body;
    if (at == 0)
        return {};
    return foundation::trimBlanks(foundation::trimBlanks(trimmed.left(at)));
}

// One GET of the address; nullopt when it is not a usable http(s) address.
std::optional<platform::HttpResult> getAddress(platform::Http& http, const QString& url,
                                               const platform::HttpWaiting& waiting = {})
{
    const QString text = foundation::trimBlanks(url);
    const QUrl address(text, QUrl::TolerantMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return std::nullopt;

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
    return waiting ? http.getWaiting(request, waiting) : http.get(request);
}

} // namespace

QString openUrl(platform::Http& http, const QString& url)
{
    const std::optional<platform::HttpResult> reply = getAddress(http, url);
    if (!reply || reply->failed())
        return {};
    return withoutErrorPage(reply->body);
}

UrlReply openUrlReply(platform::Http& http, const QString& url)
{
    return openUrlReply(http, url, {});
}

UrlReply openUrlReply(platform::Http& http, const QString& url, const platform::HttpWaiting& waiting)
{
    const std::optional<platform::HttpResult> reply = getAddress(http, url, waiting);
    if (!reply || reply->failed()) {
        UrlReply failed;
        failed.abandoned = reply && reply->abandoned;
        if (reply && !reply->refused) {
            switch (reply->errorCode) {
            case platform::HttpError::kCertificateDateInvalid:
            case platform::HttpError::kCertificateNameInvalid:
            case platform::HttpError::kInvalidCertificateAuthority:
            case platform::HttpError::kCertificateRevoked:
                failed.failure = UrlFailure::UntrustedCertificate;
                break;
            default:
                break;
            }
        }
        return failed;
    }
    if (reply->status < 200 || reply->status > 299)
        return {QString(), false, UrlFailure::ErrorStatus, reply->status};
    return {withoutErrorPage(reply->body), true};
}

} // namespace gradebook
