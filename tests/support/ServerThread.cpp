#include "tests/support/ServerThread.h"

#include <QTcpServer>
#include <QThread>

namespace testsupport {

ServerThread::ServerThread() : thread_(std::make_unique<QThread>()) {}

ServerThread::~ServerThread()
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

bool ServerThread::listen(const std::function<QTcpServer*()>& makeListener, const QHostAddress& address)
{
    thread_->start();
    anchor_ = new QObject;
    anchor_->moveToThread(thread_.get());
    QMetaObject::invokeMethod(
        anchor_,
        [this, &makeListener, &address] {
            listener_ = makeListener();
            listener_->setParent(anchor_);
            // A web server queues far more connections than QTcpServer's default of 50: a
            // companion that opens one per vote must not lose some to a short queue on a busy
            // computer, which a real service would have taken.
            listener_->setListenBacklogSize(1024);
            if (listener_->listen(address, 0))
                port_ = listener_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return port_ != 0;
}

void ServerThread::onListener(const std::function<void(QTcpServer&)>& work)
{
    if (!anchor_)
        return;
    QMetaObject::invokeMethod(
        anchor_, [this, &work] { work(*listener_); }, Qt::BlockingQueuedConnection);
}

} // namespace testsupport
