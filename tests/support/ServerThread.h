#pragma once

#include <QHostAddress>

#include <functional>
#include <memory>

class QObject;
class QTcpServer;
class QThread;

namespace testsupport {

// A TCP listener that lives on a thread of its own, so that a client blocked in a request on
// the test's thread is still answered. The test doubles that play servers build on it.
class ServerThread {
public:
    ServerThread();
    ~ServerThread(); // closes the listener and its sockets on their thread, then ends the thread
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Makes the listener on the thread and listens on the address, on a free port: true when it
    // listens. Called once.
    bool listen(const std::function<QTcpServer*()>& makeListener, const QHostAddress& address);
    [[nodiscard]] quint16 port() const { return port_; }
    // Runs the work on the listener's thread and waits for it; nothing when it never listened.
    void onListener(const std::function<void(QTcpServer&)>& work);

private:
    std::unique_ptr<QThread> thread_;
    QObject* anchor_ = nullptr; // lives on the thread; the listener and its sockets hang below it
    QTcpServer* listener_ = nullptr;
    quint16 port_ = 0;
};

} // namespace testsupport
