#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

// The steps of a request as the web-service messages name them. The connection is only
// made when the request is sent, so a host that cannot be reached fails at Send.
enum class HttpStep { None, Open, Connect, OpenRequest, Send };

// Error codes of the failing step, in the numbering the service's users already know from
// the messages of the Windows client.
namespace HttpError {
constexpr quint32 kOutOfHandles = 12001;
constexpr quint32 kTimeout = 12002;
constexpr quint32 kInternal = 12004;
constexpr quint32 kInvalidUrl = 12005;
// An account is asked for that may not be given (a proxy elsewhere asking in the clear).
constexpr quint32 kIncorrectPassword = 12014;
constexpr quint32 kNameNotResolved = 12007;
constexpr quint32 kCannotConnect = 12029;
constexpr quint32 kConnectionAborted = 12030;
constexpr quint32 kConnectionReset = 12031;
constexpr quint32 kCertificateDateInvalid = 12037;
constexpr quint32 kCertificateNameInvalid = 12038;
constexpr quint32 kInvalidCertificateAuthority = 12045;
constexpr quint32 kInvalidServerResponse = 12152;
constexpr quint32 kSecurityChannelError = 12157;
constexpr quint32 kCertificateRevoked = 12170;
} // namespace HttpError

// An account offered to a server or a proxy, as Windows-1252 bytes.
struct HttpAccount {
    QByteArray user;
    QByteArray password;

    [[nodiscard]] bool isSet() const { return !user.isEmpty(); }
    bool operator==(const HttpAccount&) const = default;
};

struct HttpRequest {
    bool secure = false;
    // A host name or an address; an IPv6 address may stand in brackets.
    QString host;
    // 0 takes the scheme's port: 443 when secure, 80 otherwise.
    quint16 port = 0;
    // The path and query as Windows-1252 bytes; "/" when empty. Bytes that may not stand
    // in a request line (blanks, controls, bytes above 127, '#' and the like) travel
    // percent-encoded; a '%' already in the text is sent as it is.
    QByteArray target;
    // Given to the connection from the first send on.
    HttpAccount connection;
    // Offered when the server (401) or a proxy (407) asks for authentication: to the server
    // under the rule of mayCarryAccount, to a proxy only when it runs on this computer. A proxy
    // elsewhere that asks for it makes the request fail with kIncorrectPassword at Send.
    HttpAccount challenge;
    // The request may take this share of the transport's time-outs (1 = all of them, 2 = half):
    // two requests that must both go out within one time-out split it.
    int timeOutShare = 1;
    // At most this long in all, when shorter than the share (0: no limit of its own): requests
    // that share one time-out take what is left of it.
    int timeOutMs = 0;

    bool operator==(const HttpRequest&) const = default;
};

struct HttpResult {
    // The step that failed, with its code; None when a status line and the whole body arrived.
    // A body that broke off fails at Send, its status kept.
    HttpStep failedStep = HttpStep::None;
    quint32 errorCode = 0;
    // Set when the request was not sent because it would have handed an account to a host
    // that may not have it (plain HTTP to another computer).
    bool refused = false;
    // The caller gave the request up while it waited (failing at Send, connection aborted).
    bool abandoned = false;
    // The status line's code; also set when the body then broke off.
    int status = 0;
    // How often the request went out: the first send and each answered challenge.
    int sends = 0;
    // The whole body, also with a 4xx or 5xx status; empty when the request failed.
    QByteArray body;
    // The request's bytes went out on a connection: the server may have acted on it even when
    // no answer came back. False when no connection could be made.
    bool delivered = false;

    [[nodiscard]] bool failed() const { return failedStep != HttpStep::None || refused; }
};

// Called on the requesting thread every few milliseconds while a request waits for its
// answer; it may let window events run. True gives the request up at once.
using HttpWaiting = std::function<bool()>;

struct HttpOptions {
    // A PEM file of the authorities to trust instead of the system's; empty: the system's.
    QString caFile;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    // Answers to 401 and 407 per request; the same account is offered each time, so a
    // server that keeps refusing it cannot hold the program.
    int maxChallengeAnswers = 2;
};

// One blocking GET. Certificate and host-name checks are always on; redirects are never
// followed, so an account only ever reaches the host it was meant for.
class Http {
public:
    virtual ~Http() = default;
    [[nodiscard]] virtual HttpResult get(const HttpRequest& request) = 0;
    // How long one request may take in all.
    [[nodiscard]] virtual int totalTimeoutMs() const { return HttpOptions{}.totalTimeoutMs; }
    // The same GET, the same bytes on the wire, with `waiting` called while the answer is
    // awaited; when it returns true the connection is dropped and the result is `abandoned`.
    // A seam that cannot wait that way blocks as get() does.
    [[nodiscard]] virtual HttpResult getWaiting(const HttpRequest& request, const HttpWaiting& waiting)
    {
        (void)waiting;
        return get(request);
    }
};

// True for "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
[[nodiscard]] bool isLoopbackHost(const QString& host);

// An account may travel over HTTPS, or in the clear to this computer only.
[[nodiscard]] bool mayCarryAccount(bool secure, const QString& host);

// True for a host name made of letters, digits, '-' and '.', or an IP address.
[[nodiscard]] bool isValidHostName(const QString& host);

// The request target as it goes on the wire (see HttpRequest::target).
[[nodiscard]] QByteArray wireTarget(const QByteArray& target);

class CurlHttp final : public Http {
public:
    explicit CurlHttp(HttpOptions options = {});
    Q_DISABLE_COPY_MOVE(CurlHttp)
    [[nodiscard]] HttpResult get(const HttpRequest& request) override;
    [[nodiscard]] HttpResult getWaiting(const HttpRequest& request, const HttpWaiting& waiting) override;

    [[nodiscard]] const HttpOptions& options() const { return options_; }
    [[nodiscard]] int totalTimeoutMs() const override { return options_.totalTimeoutMs; }

private:
    HttpOptions options_;
};

} // namespace platform
