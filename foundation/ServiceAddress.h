#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {
struct HttpRequest;
}

namespace foundation {

// The text before the first "/" of a host-and-path text (all of it when there is none), and
// the text from that "/" on (empty when there is none).
[[nodiscard]] QString getHostPart(const QString& hostAndPath);
[[nodiscard]] QString getPathPart(const QString& hostAndPath);

// A host part "name:port" split; without a port, or with one that is not 1..65535, the
// whole text is the name and the port is 0 (the scheme's own).
struct HostAndPort {
    QString name;
    quint16 port = 0;
    bool operator==(const HostAndPort&) const = default;
};
[[nodiscard]] HostAndPort splitHostPort(const QString& hostPart);

// Where the web service's requests go, read once from its address (the settings' "wsHost")
// or from a whole URL: the scheme, the host and its port, and the path of the service script.
// A request adds its query to the path.
struct ServiceAddress {
    bool secure = false;
    QString host;     // a name or an address; an IPv6 address may stand in brackets
    quint16 port = 0; // 0: the scheme's own
    QString path;     // from the first "/" on; empty when the text has none

    // A URL, trimmed. It is secure when it begins with "HTTPS" in any letter case; its
    // scheme, "http://" or "https://" in any letter case, is taken off.
    [[nodiscard]] static ServiceAddress fromUrl(const QString& url);
    // A host-and-path text without a scheme, trimmed.
    [[nodiscard]] static ServiceAddress fromHostAndPath(const QString& hostAndPath, bool secure);

    // The GET of the path followed by the query ("?fnc=..."), in Windows-1252; white space at
    // the query's end goes, as from any URL that is read trimmed. An address
    // without a path has its host part run on into the query up to the query's first "/",
    // as when the two texts are one URL: a host name that no computer has, so that such an
    // address fails as it always did instead of reaching a server it never named.
    [[nodiscard]] platform::HttpRequest request(const QString& query = {}) const;

    bool operator==(const ServiceAddress&) const = default;
};

} // namespace foundation
