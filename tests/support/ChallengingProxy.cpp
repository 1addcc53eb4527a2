#include "tests/support/ChallengingProxy.h"

#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            proxy_.record(buffer->left(end));
            buffer->remove(0, end + 4);
            static const QByteArray body = "<html><body>407 Proxy Authentication Required</body></html>";
            socket->write("HTTP/1.0 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"proxy\"\r\n"
                          "Content-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

private:
    ChallengingProxy& proxy_;
};

} // namespace

ChallengingProxy::ChallengingProxy(const QHostAddress& address)
    : address_(address), thread_(std::make_unique<QThread>())
{
    if (address_.isNull())
        return;
    thread_->start();
    anchor_ = new QObject;
    anchor_->moveToThread(thread_.get());
    QMetaObject::invokeMethod(
        anchor_,
        [this] {
            listener_ = new Listener(*this);
            listener_->setParent(anchor_);
            if (listener_->listen(address_, 0))
                port_ = listener_->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ChallengingProxy::~ChallengingProxy()
{
    if (anchor_) {
        QMetaObject::invokeMethod(
            anchor_,
            [this] {
                delete listener_; // its sockets with it
                listener_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }
    thread_->quit();
    thread_->wait();
    delete anchor_;
}

QString ChallengingProxy::url() const
{
    const QString host = address_.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address_.toString() + u']'
                             : address_.toString();
    return QStringLiteral("http://") + host + u':' + QString::number(port_);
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
