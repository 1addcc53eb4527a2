/*
 * Answers each complete request head with a 407 challenge and then hangs up. A Listener, created
 * through the factory given to the server thread, gathers each connection's bytes and passes the
 * finished head to record(). As record() runs on the proxy's thread while heads() may be called
 * from another, both take the mutex.
 */
#include "tests/support/ChallengingProxy.h"

#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace testsupport {

namespace {

class Listener final : public QTcpServer {
public:
    explicit Listener(ChallengingProxy& proxy) : proxy_(proxy) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // One buffer per connection, kept alive by the readyRead lambda that shares it.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // An error and a disconnect can both come for one socket; a repeated deleteLater() does no
        // harm. A plain delete would destroy the socket while it is still emitting.
        connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A head may arrive in several pieces, so nothing is answered before its blank line is
            // in.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            proxy_.record(buffer->left(end));
            // Drops the head and its four terminator bytes: "GET / HTTP/1.0" ends at 14, so 18
            // bytes go.
            buffer->remove(0, end + 4);
            const auto challenge = [socket] {
                static const QByteArray body = "<html><body>407 Proxy Authentication Required</body></html>";
                socket->write("HTTP/1.0 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: Basic realm=\"proxy\"\r\n"
                              "Content-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the pending bytes are written, so the challenge is not cut
                // off.
                socket->disconnectFromHost();
            };
            // With the socket as the timer's context, a client that leaves during the delay
            // cancels the challenge.
            if (proxy_.delayMs() > 0)
                QTimer::singleShot(proxy_.delayMs(), socket, challenge);
            else
                challenge();
        });
    }

private:
    ChallengingProxy& proxy_;
};

} // namespace

ChallengingProxy::ChallengingProxy(const QHostAddress& address) : address_(address)
{
    // A null address, as outsideAddress() returns when it finds none, starts no server.
    if (!address_.isNull())
        server_.listen([this] { return new Listener(*this); }, address_);
}

ChallengingProxy::~ChallengingProxy() = default;

QString ChallengingProxy::url() const
{
    const QString host = address_.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address_.toString() + u']'
                             : address_.toString();
    return QStringLiteral("http://") + host + u':' + QString::number(server_.port());
}

QList<QByteArray> ChallengingProxy::heads() const
{
    const QMutexLocker lock(&mutex_);
    return heads_;
}

void ChallengingProxy::record(const QByteArray& head)
{
    const QMutexLocker lock(&mutex_);
    heads_.append(head);
}

QHostAddress ChallengingProxy::outsideAddress()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    return {};
}

} // namespace testsupport
