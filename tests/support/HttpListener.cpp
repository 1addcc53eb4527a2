/*
 * Answers one HTTP request per connection on the loopback address, plain or over TLS, with
 * whatever a responder callback returns. The constructor loads the certificate and key if TLS is
 * wanted, then hands server_ a factory for the listener. Each accepted connection collects bytes
 * up to the blank line that ends the request head, passes that head to the responder, and writes
 * the response at once or after its delay. The response also decides whether the connection is
 * held unanswered, cut short or reset. refuseConnections and acceptConnections close and reopen
 * the same listener, so the port has to stay the same between them.
 */
#include "tests/support/HttpListener.h"

#include "tests/support/FakeWebService.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>

namespace testsupport {

namespace {

// Codes without a case get the filler phrase "Status": 503 goes out as "HTTP/1.0 503 Status".
// Clients act on the number, not the phrase.
QByteArray reason(int statusCode)
{
    switch (statusCode) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The listening side: plain or TLS connections, one request each, answered and closed.
class Listener final : public QTcpServer {
public:
    Listener(const HttpResponder& responder, bool tls, QSslCertificate certificate, QSslKey key)
        : responder_(responder), tls_(tls), certificate_(std::move(certificate)), key_(std::move(key))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (tls_) {
            auto* secure = new QSslSocket(this);
            if (!secure->setSocketDescriptor(descriptor)) {
                delete secure;
                return;
            }
            // Certificate, key and protocol have to be set before startServerEncryption, since the
            // handshake uses them.
            secure->setLocalCertificate(certificate_);
            secure->setPrivateKey(key_);
            secure->setProtocol(QSsl::TlsV1_2OrLater);
            // A client that refuses the certificate just goes away.
            connect(secure, &QSslSocket::sslErrors, secure, [secure] { secure->abort(); });
            secure->startServerEncryption();
            socket = secure;
        } else {
            socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
        }
        // Shared pointers, because the readyRead lambda outlives this call and needs the same
        // buffer and flag each time it runs.
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            buffer->append(socket->readAll());
            // A head may arrive in several pieces, so the search runs over all the bytes so far.
            // Once a request is answered, further bytes on the connection are ignored.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (*answered || end < 0)
                return;
            *answered = true;
            const HttpResponse response = responder_(buffer->left(end));
            // Nothing is written and the socket stays open, so the client waits until it gives up.
            if (response.held)
                return;
            // A socket whose caller hung up is gone before this runs (disconnected, deleteLater),
            // and its timer with it.
            auto send = [socket, response] {
                QByteArray body = response.body;
                // The body is made only now, at sending time, so work done inside bodyOnAnswer
                // never happens for a caller that has already left.
                if (response.bodyOnAnswer) {
                    if (socket->state() != QAbstractSocket::ConnectedState) {
                        socket->abort();
                        return;
                    }
                    body = response.bodyOnAnswer();
                }
                using Break = HttpResponse::Break;
                const QByteArray sent = response.breakOff == Break::None ? body : body.left(body.size() / 2);
                // Content-Length gives the whole body even when half is sent: for 101 bytes it
                // says 101 while 50 follow, which lets the client notice the break. Each line in
                // extraHeaders must bring its own CR LF, as the blank line follows directly.
                socket->write("HTTP/1.0 " + QByteArray::number(response.status) + ' ' + reason(response.status) +
                              "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\n" + response.extraHeaders + "\r\n" + sent);
                switch (response.breakOff) {
                case Break::None:
                case Break::Close:
                    // Bytes still waiting to be written go out before the connection closes, which
                    // abort would not ensure.
                    socket->disconnectFromHost();
                    break;
                case Break::Reset: {
                    // What was written goes out first; closing with no linger then resets.
                    socket->flush();
                    const linger now{1, 0};
                    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                                 sizeof now);
                    socket->abort();
                    break;
                }
                case Break::Hold:
                    break; // the caller's time-out ends it
                }
            };
            if (response.delayMs > 0)
                QTimer::singleShot(response.delayMs, socket, send);
            else
                send();
        });
    }

private:
    // A reference, not a copy: the responder has to outlive this listener.
    const HttpResponder& responder_;
    bool tls_;
    QSslCertificate certificate_;
    QSslKey key_;
};

} // namespace

HttpListener::HttpListener(Transport transport, HttpResponder responder, const QString& certificate)
    : transport_(transport), responder_(std::move(responder))
{
    QSslCertificate cert;
    QSslKey key;
    const bool tls = transport_ == Transport::Tls;
    if (tls) {
        const TestCertificates* certificates = TestCertificates::instance();
        if (!certificates)
            return;
        QFile certFile(certificate.isEmpty() ? certificates->serverCert() : certificate);
        QFile keyFile(certificates->serverKey());
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return;
        cert = QSslCertificate(certFile.readAll(), QSsl::Pem);
        // Read as an elliptic-curve key; an RSA key file would give a null key and end the
        // constructor below without listening.
        key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        if (cert.isNull() || key.isNull())
            return;
    }
    server_.listen([this, tls, cert, key] { return new Listener(responder_, tls, cert, key); },
                   QHostAddress::LocalHost);
}

HttpListener::~HttpListener() = default;

QString HttpListener::origin(const QString& host) const
{
    const QString scheme = isSecure() ? QStringLiteral("https://") : QStringLiteral("http://");
    return scheme + host + u':' + QString::number(server_.port());
}

void HttpListener::refuseConnections()
{
    // Only the listening socket closes; connections already accepted carry on.
    server_.onListener([](QTcpServer& listener) { listener.close(); });
}

bool HttpListener::acceptConnections()
{
    bool listening = false;
    const quint16 port = server_.port();
    // The lambda writes to a local through a reference, so it must have run before onListener
    // returns. A listener that is still open counts as success and is left as it is.
    server_.onListener([&listening, port](QTcpServer& listener) {
        listening = listener.isListening() || listener.listen(QHostAddress::LocalHost, port);
    });
    return listening;
}

} // namespace testsupport
