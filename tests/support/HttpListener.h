#pragma once

#include "tests/support/ServerThread.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

// One answer of a test server.
struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders; // whole header lines, each ending in CR LF
    int delayMs = 0;
    // How the body breaks off: only its first half goes out, under the whole body's
    // Content-Length, and then the connection is closed, reset, or held open and silent.
    enum class Break { None, Close, Reset, Hold };
    Break breakOff = Break::None;
    // Never answered: the connection is held open until the caller hangs up.
    bool held = false;
    // A strict server's answer after the delay: the request's work is done, and its body made,
    // only as the answer goes out, on the listener's thread; a caller that has hung up by then
    // gets nothing done, as a web server that drops such a request does nothing of it.
    std::function<QByteArray()> bodyOnAnswer;
};

// Called on the listener's thread with a request's head (request line and headers, without
// the blank line that ends them).
using HttpResponder = std::function<HttpResponse(const QByteArray& head)>;

// An HTTP/1.0 server on 127.0.0.1, plain or TLS, on a thread of its own so that a client's
// blocking GET is answered: one request per connection, answered and closed. The test
// servers (the web service, the registration site) build on it.
class HttpListener {
public:
    enum class Transport { Http, Tls };

    // For TLS the certificate is a PEM file signed by the test authority (the server
    // certificate of TestCertificates when empty); its key is TestCertificates' key.
    HttpListener(Transport transport, HttpResponder responder, const QString& certificate = {});
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    [[nodiscard]] bool isListening() const { return server_.port() != 0; }
    [[nodiscard]] quint16 port() const { return server_.port(); }
    [[nodiscard]] bool isSecure() const { return transport_ == Transport::Tls; }
    // "http://127.0.0.1:<port>" ("https://" for TLS; another host name when given).
    [[nodiscard]] QString origin(const QString& host = QStringLiteral("127.0.0.1")) const;
    // Stops listening: from now on every connection is refused.
    void refuseConnections();
    // Listens again on the same port after refuseConnections: true when it does.
    bool acceptConnections();

private:
    Transport transport_;
    HttpResponder responder_;
    ServerThread server_; // last: it stops before the responder goes
};

} // namespace testsupport
