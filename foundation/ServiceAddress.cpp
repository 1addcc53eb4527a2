/*
 * Splits a service address into scheme, host, port and path, and joins them with a query into a
 * request. fromUrl takes off the scheme and leaves the rest to fromHostAndPath, which cuts at the
 * first "/" and has splitHostPort look for a port in the part before it. request uses the stored
 * parts directly when there is a path, and otherwise joins host and query and splits them anew.
 */
#include "foundation/ServiceAddress.h"

#include "foundation/Ansi.h"

#include "platform/Http.h"

namespace foundation {

namespace {

// The query as the end of a URL that is read trimmed.
QString withoutTrailingSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString getHostPart(const QString& hostAndPath)
{
    const qsizetype slash = hostAndPath.indexOf(u'/');
    return slash < 0 ? hostAndPath : hostAndPath.left(slash);
}

QString getPathPart(const QString& hostAndPath)
{
    const qsizetype slash = hostAndPath.indexOf(u'/');
    return slash < 0 ? QString() : hostAndPath.mid(slash);
}

HostAndPort splitHostPort(const QString& hostPart)
{
    qsizetype colon = -1;
    if (hostPart.startsWith(u'[')) {
        const qsizetype close = hostPart.indexOf(u']');
        // The port colon must follow the bracket at once: "[::1]:8080" gives the name "[::1]",
        // brackets kept, and port 8080.
        if (close > 0 && close + 1 < hostPart.size() && hostPart.at(close + 1) == u':')
            colon = close + 1;
    } else if (hostPart.count(u':') == 1) {
        // Two or more colons without brackets are taken as an IPv6 address, which has no port
        // here.
        colon = hostPart.indexOf(u':');
    }
    if (colon < 0)
        return {hostPart, 0};
    const QString digits = hostPart.mid(colon + 1);
    bool ok = !digits.isEmpty();
    // Checked digit by digit because toInt would also accept a sign, as in "+80".
    for (const QChar c : digits)
        ok = ok && c >= u'0' && c <= u'9';
    // More than five digits count as no port, even with leading zeros: "00080" gives 80, "000080"
    // gives 0.
    const int port = ok && digits.size() <= 5 ? digits.toInt() : 0;
    if (port < 1 || port > 65535)
        return {hostPart, 0};
    return {hostPart.left(colon), static_cast<quint16>(port)};
}

ServiceAddress ServiceAddress::fromUrl(const QString& url)
{
    QString rest = url.trimmed();
    const bool secure = rest.left(5).toUpper() == QStringLiteral("HTTPS");
    const QString scheme = secure ? QStringLiteral("https://") : QStringLiteral("http://");
    if (rest.startsWith(scheme, Qt::CaseInsensitive))
        rest.remove(0, scheme.size());
    return fromHostAndPath(rest, secure);
}

ServiceAddress ServiceAddress::fromHostAndPath(const QString& hostAndPath, bool secure)
{
    const QString text = hostAndPath.trimmed();
    const HostAndPort host = splitHostPort(getHostPart(text));
    return {secure, host.name, host.port, getPathPart(text)};
}

platform::HttpRequest ServiceAddress::request(const QString& query) const
{
    platform::HttpRequest request;
    request.secure = secure;
    if (!path.isEmpty() || query.isEmpty()) {
        request.host = host;
        request.port = port;
        request.target = toAnsi(path + withoutTrailingSpace(query));
        return request;
    }
    // With host "example.org", port 8080 and query "?fnc=a/b", the joined text splits into the
    // host part "example.org:8080?fnc=a" and the path "/b". What follows the colon is no longer
    // all digits, so the whole host part becomes the name and the port is 0.
    const QString hostPart = port == 0 ? host : host + u':' + QString::number(port);
    const ServiceAddress joined = fromHostAndPath(hostPart + query, secure);
    request.host = joined.host;
    request.port = joined.port;
    request.target = toAnsi(joined.path);
    return request;
}

} // namespace foundation
