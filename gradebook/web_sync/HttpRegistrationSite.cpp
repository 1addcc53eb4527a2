/*
 * Carries look-ups to the registration site through openUrlReply and reads the site's address from
 * the help index file, where an unusable address becomes an empty one.
 */
#include "gradebook/web_sync/HttpRegistrationSite.h"

#include "gradebook/course_data/IniRead.h"
#include "gradebook/course_data/WebLookup.h"

#include "foundation/Text.h"

namespace gradebook {

SiteReply HttpRegistrationSite::get(const QString& url)
{
    const UrlReply reply = openUrlReply(http_, url);
    // The abandoned field keeps its default here, as a plain get has no waiting callback that
    // could give the request up.
    return {reply.text, reply.answered, reply.failure, reply.status};
}

SiteReply HttpRegistrationSite::getWaiting(const QString& url, const std::function<bool()>& waiting)
{
    const UrlReply reply = openUrlReply(http_, url, waiting);
    return {reply.text, reply.answered, reply.failure, reply.status, reply.abandoned};
}

QString registrationServiceHost(const QString& helpIndexPath)
{
    QString host = foundation::trimBlanks(
        readIniString(QStringLiteral("AppSettings"), QStringLiteral("RegistrationServiceHost"), helpIndexPath));
    // The literal text NULL, in capitals, counts as no address.
    if (host == QStringLiteral("NULL"))
        return {};
    while (host.endsWith(u'/'))
        host.chop(1);
    // Removing the slashes can bare a blank that stood before them, hence a second trim.
    host = foundation::trimBlanks(host);
    const bool web = host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
                     host.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
    // A scheme alone names no host.
    if (!web || host.endsWith(QStringLiteral("//")) || host.endsWith(u':'))
        return {};
    return host;
}

} // namespace gradebook
