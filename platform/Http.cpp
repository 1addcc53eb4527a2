#include "platform/Http.h"

#include "platform/SharedLibrary.h"

#include <QElapsedTimer>
#include <QStringList>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// X509 verification results that tell an expired or revoked certificate from one whose
// authority is unknown (OpenSSL's numbering).
constexpr long kX509Ok = 0;
constexpr long kX509Unspecified = 1; // what libcurl leaves when its own name check fails
constexpr long kX509NotYetValid = 9;
constexpr long kX509Expired = 10;
constexpr long kX509Revoked = 23;
constexpr long kX509HostnameMismatch = 62;
constexpr long kX509IpAddressMismatch = 64;

// Opened at the first request (it brings two dozen libraries: TLS, Kerberos, LDAP, SSH ...);
// without it every request fails at its first step.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    // For a request whose caller waits on it; without them such a request blocks as any other.
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

    [[nodiscard]] bool complete() const
    {
        return globalInit && easyInit && easySetopt && easyPerform && easyGetinfo && easyCleanup && slistAppend
               && slistFreeAll;
    }
    [[nodiscard]] bool canWait() const
    {
        return multiInit && multiAddHandle && multiRemoveHandle && multiPerform && multiPoll && multiInfoRead &&
               multiCleanup;
    }
};

// The library, opened and set up once; null when it cannot be loaded.
const CurlLibrary* curlLibrary()
{
    static const CurlLibrary* const library = []() -> const CurlLibrary* {
        void* handle = openSharedLibrary({"libcurl.so.4", "libcurl.so"});
        if (handle == nullptr)
            return nullptr;
        static CurlLibrary found;
        findSymbol(handle, found.globalInit, "curl_global_init");
        findSymbol(handle, found.easyInit, "curl_easy_init");
        findSymbol(handle, found.easySetopt, "curl_easy_setopt");
        findSymbol(handle, found.easyPerform, "curl_easy_perform");
        findSymbol(handle, found.easyGetinfo, "curl_easy_getinfo");
        findSymbol(handle, found.easyCleanup, "curl_easy_cleanup");
        findSymbol(handle, found.slistAppend, "curl_slist_append");
        findSymbol(handle, found.slistFreeAll, "curl_slist_free_all");
        findSymbol(handle, found.multiInit, "curl_multi_init");
        findSymbol(handle, found.multiAddHandle, "curl_multi_add_handle");
        findSymbol(handle, found.multiRemoveHandle, "curl_multi_remove_handle");
        findSymbol(handle, found.multiPerform, "curl_multi_perform");
        findSymbol(handle, found.multiPoll, "curl_multi_poll");
        findSymbol(handle, found.multiInfoRead, "curl_multi_info_read");
        findSymbol(handle, found.multiCleanup, "curl_multi_cleanup");
        if (!found.complete() || found.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &found;
    }();
    return library;
}

// Every caller below runs after get() has found the library.
const CurlLibrary& curl()
{
    return *curlLibrary();
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl().easyCleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl().slistFreeAll(list); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl().multiCleanup(multi); }
};

// How long the caller's waiting goes uncalled while a request waits: short enough that a click
// answered in it shows at once.
constexpr int kWaitSliceMs = 10;

// One transfer of the handle while the caller waits: the same transfer as curl_easy_perform,
// driven in slices through `multi` with `waiting` called between them. The multi handle keeps
// the connection between the sends of one request, as the handle itself does otherwise. When
// `waiting` gives the request up, the transfer is dropped and its connection closed.
CURLcode performWaiting(CURLM* multi, CURL* h, const HttpWaiting& waiting, bool& abandoned)
{
    if (curl().multiAddHandle(multi, h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_FAILED_INIT;
    for (;;) {
        int running = 0;
        if (curl().multiPerform(multi, &running) != CURLM_OK)
            break;
        bool done = false;
        int left = 0;
        while (CURLMsg* message = curl().multiInfoRead(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                rc = message->data.result;
                done = true;
            }
        }
        if (done || running == 0)
            break;
        if (waiting()) {
            abandoned = true;
            break;
        }
        if (curl().multiPoll(multi, nullptr, 0, kWaitSliceMs, nullptr) != CURLM_OK)
            break;
    }
    curl().multiRemoveHandle(multi, h);
    return rc;
}

struct Exchange {
    QByteArray body;
    QByteArray serverChallenge;
    QByteArray proxyChallenge;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    exchange->body.append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "www-authenticate" && exchange->serverChallenge.isEmpty())
            exchange->serverChallenge = value;
        else if (name == "proxy-authenticate" && exchange->proxyChallenge.isEmpty())
            exchange->proxyChallenge = value;
    }
    return size * count;
}

// The scheme the challenge asks for; anything else is answered with Basic, which only ever
// travels over HTTPS or to this computer.
long authScheme(const QByteArray& challenge)
{
    return challenge.toLower().startsWith("digest") ? CURLAUTH_DIGEST : CURLAUTH_BASIC;
}

// Whether the connection that brought a proxy's challenge ends on this computer: the address
// connected to, not the name the settings give, decides.
bool proxyOnLoopback(CURL* h)
{
    const char* address = nullptr;
    if (curl().easyGetinfo(h, CURLINFO_PRIMARY_IP, &address) != CURLE_OK || !address)
        return false;
    return isLoopbackHost(QString::fromLatin1(address));
}

struct Failure {
    HttpStep step;
    quint32 code;
};

Failure mapCurlError(CURLcode rc, long verifyResult)
{
    switch (rc) {
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return {HttpStep::Open, HttpError::kOutOfHandles};
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {HttpStep::Connect, HttpError::kInvalidUrl};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {HttpStep::Send, HttpError::kNameNotResolved};
    case CURLE_COULDNT_CONNECT:
        return {HttpStep::Send, HttpError::kCannotConnect};
    case CURLE_OPERATION_TIMEDOUT:
        return {HttpStep::Send, HttpError::kTimeout};
    case CURLE_PEER_FAILED_VERIFICATION:
        switch (verifyResult) {
        case kX509NotYetValid:
        case kX509Expired:
            return {HttpStep::Send, HttpError::kCertificateDateInvalid};
        case kX509Revoked:
            return {HttpStep::Send, HttpError::kCertificateRevoked};
        case kX509Ok: // the chain is good: the name check failed
        case kX509Unspecified:
        case kX509HostnameMismatch:
        case kX509IpAddressMismatch:
            return {HttpStep::Send, HttpError::kCertificateNameInvalid};
        default:
            return {HttpStep::Send, HttpError::kInvalidCertificateAuthority};
        }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return {HttpStep::Send, HttpError::kSecurityChannelError};
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return {HttpStep::Send, HttpError::kInvalidServerResponse};
    case CURLE_SEND_ERROR:
        return {HttpStep::Send, HttpError::kConnectionReset};
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return {HttpStep::Send, HttpError::kConnectionAborted};
    default:
        return {HttpStep::Send, HttpError::kInternal};
    }
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool isIpv4(const QString& host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (!isDigits(part) || part.size() > 3 || part.toInt() > 255)
            return false;
    }
    return true;
}

QString bareIpv6(const QString& host)
{
    if (host.startsWith(u'[') && host.endsWith(u']'))
        return host.mid(1, host.size() - 2);
    return host;
}

bool isIpv6(const QString& host)
{
    const QString bare = bareIpv6(host);
    if (!bare.contains(u':') || bare.size() > 45)
        return false;
    for (const QChar c : bare) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex && c != u':' && c != u'.')
            return false;
    }
    return true;
}

} // namespace

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (isIpv4(host))
        return host.section(u'.', 0, 0).toInt() == 127;
    if (isIpv6(host)) {
        const QString bare = bareIpv6(host);
        return bare == QStringLiteral("::1") || bare == QStringLiteral("0:0:0:0:0:0:0:1");
    }
    return false;
}

bool mayCarryAccount(bool secure, const QString& host)
{
    return secure || isLoopbackHost(host);
}

bool isValidHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (isIpv6(host))
        return true;
    for (const QChar c : host) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'-' || c == u'.' || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QByteArray wireTarget(const QByteArray& target)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(target.size() + 1);
    if (!target.startsWith('/'))
        out += '/';
    for (const char ch : target) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F || b == '#') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

CurlHttp::CurlHttp(HttpOptions options) : options_(std::move(options)) {}

HttpResult CurlHttp::get(const HttpRequest& request)
{
    return getWaiting(request, {});
}

HttpResult CurlHttp::getWaiting(const HttpRequest& request, const HttpWaiting& waiting)
{
    HttpResult result;
    const bool mayCarry = mayCarryAccount(request.secure, request.host);
    if (request.connection.isSet() && !mayCarry) {
        result.refused = true;
        return result;
    }
    if (!isValidHostName(request.host)) {
        // What the name service would say about such a name.
        result.failedStep = HttpStep::Send;
        result.errorCode = HttpError::kNameNotResolved;
        return result;
    }

    if (curlLibrary() == nullptr) {
        result.failedStep = HttpStep::Open;
        result.errorCode = HttpError::kOutOfHandles;
        return result;
    }
    std::unique_ptr<CURL, CurlDeleter> curlHandle(curl().easyInit());
    if (!curlHandle) {
        result.failedStep = HttpStep::Open;
        result.errorCode = HttpError::kOutOfHandles;
        return result;
    }
    CURL* h = curlHandle.get();
    // A caller that waits has the transfers driven in slices; without the library's multi
    // interface the request blocks as any other.
    std::unique_ptr<CURLM, MultiDeleter> multi;
    if (waiting && curl().canWait()) {
        multi.reset(curl().multiInit());
        if (!multi) {
            result.failedStep = HttpStep::Open;
            result.errorCode = HttpError::kOutOfHandles;
            return result;
        }
    }

    QString host = request.host;
    if (isIpv6(host) && !host.startsWith(u'['))
        host = u'[' + host + u']';
    const quint16 port = request.port != 0 ? request.port : (request.secure ? 443 : 80);
    const QByteArray url = (request.secure ? QByteArray("https://") : QByteArray("http://")) + host.toLatin1() + ':' +
                           QByteArray::number(port) + wireTarget(request.target);

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    {
        curl_slist* list = curl().slistAppend(nullptr, "Accept-Language: en");
        list = list ? curl().slistAppend(list, "Connection: Keep-Alive") : nullptr;
        headers.reset(list);
    }
    if (!headers) {
        result.failedStep = HttpStep::OpenRequest;
        result.errorCode = HttpError::kOutOfHandles;
        return result;
    }

    Exchange exchange;
    curl().easySetopt(h, CURLOPT_URL, url.constData());
    curl().easySetopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl().easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easySetopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl().easySetopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl().easySetopt(h, CURLOPT_USERAGENT, "http sample");
    curl().easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    const int share = std::max(request.timeOutShare, 1);
    const int limit = request.timeOutMs > 0 ? request.timeOutMs : options_.totalTimeoutMs;
    const int connectLimitMs = std::max(std::min(options_.connectTimeoutMs / share, limit), 1);
    const int totalLimitMs = std::max(std::min(options_.totalTimeoutMs / share, limit), 1);
    curl().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = options_.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        curl().easySetopt(h, CURLOPT_CAINFO, caFile.constData());
        curl().easySetopt(h, CURLOPT_CAPATH, nullptr);
    }
    // A service on this computer is never reached through a proxy.
    if (isLoopbackHost(request.host))
        curl().easySetopt(h, CURLOPT_NOPROXY, "*");
    curl().easySetopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl().easySetopt(h, CURLOPT_WRITEDATA, &exchange);
    curl().easySetopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easySetopt(h, CURLOPT_HEADERDATA, &exchange);

    // The account strings must outlive the transfer that uses them.
    QByteArray serverUser;
    QByteArray serverPassword;
    QByteArray proxyUser;
    QByteArray proxyPassword;
    if (request.connection.isSet()) {
        serverUser = request.connection.user;
        serverPassword = request.connection.password;
        curl().easySetopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl().easySetopt(h, CURLOPT_USERNAME, serverUser.constData());
        curl().easySetopt(h, CURLOPT_PASSWORD, serverPassword.constData());
    }

    // One deadline for the request's whole life: its connect, every send and every answer to a
    // challenge share the time-out, so a challenging server or proxy cannot stretch a request
    // past it. Each send is given what is left.
    QElapsedTimer life;
    life.start();
    int answers = 0;
    for (;;) {
        const qint64 leftMs = totalLimitMs - life.elapsed();
        if (leftMs <= 0) {
            // Spent while the last challenge was answered: the request ends as one that timed out.
            result.failedStep = HttpStep::Send;
            result.errorCode = HttpError::kTimeout;
            result.status = 0;
            result.body.clear();
            return result;
        }
        curl().easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<qint64>(connectLimitMs, leftMs)));
        curl().easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(leftMs));
        exchange = Exchange{};
        bool abandoned = false;
        const CURLcode rc = multi ? performWaiting(multi.get(), h, waiting, abandoned) : curl().easyPerform(h);
        ++result.sends;
        long requestBytes = 0;
        if (curl().easyGetinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes) == CURLE_OK && requestBytes > 0)
            result.delivered = true;
        if (abandoned) {
            result.abandoned = true;
            result.failedStep = HttpStep::Send;
            result.errorCode = HttpError::kConnectionAborted;
            return result;
        }
        long status = 0;
        curl().easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            long connectStatus = 0;
            curl().easyGetinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
            if (connectStatus == 407) {
                status = 407;
            } else {
                // A body that broke off (shorter than its length, or cut by a time-out or a
                // reset) is no answer, whatever its status line said: the request failed
                // after it reached the server.
                long verify = 0;
                curl().easyGetinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
                const Failure failure = mapCurlError(rc, verify);
                result.failedStep = failure.step;
                result.errorCode = failure.code;
                result.status = static_cast<int>(status);
                // Not the body of an earlier send's challenge either.
                result.body.clear();
                return result;
            }
        }
        result.status = static_cast<int>(status);
        result.body = exchange.body;

        const bool challenged = status == 401 || status == 407;
        if (!challenged || !request.challenge.isSet())
            return result;
        // The way to a proxy is plain HTTP whatever the service's scheme: only a proxy on
        // this computer may have the account. Any other fails before the account is sent.
        if (status == 407 && !proxyOnLoopback(h)) {
            result.failedStep = HttpStep::Send;
            result.errorCode = HttpError::kIncorrectPassword;
            result.body.clear();
            return result;
        }
        if ((status == 401 && !mayCarry) || answers >= options_.maxChallengeAnswers)
            return result;
        ++answers;
        if (status == 401) {
            serverUser = request.challenge.user;
            serverPassword = request.challenge.password;
            curl().easySetopt(h, CURLOPT_HTTPAUTH, authScheme(exchange.serverChallenge));
            curl().easySetopt(h, CURLOPT_USERNAME, serverUser.constData());
            curl().easySetopt(h, CURLOPT_PASSWORD, serverPassword.constData());
        } else {
            proxyUser = request.challenge.user;
            proxyPassword = request.challenge.password;
            curl().easySetopt(h, CURLOPT_PROXYAUTH, authScheme(exchange.proxyChallenge));
            curl().easySetopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl().easySetopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }
}

} // namespace platform
