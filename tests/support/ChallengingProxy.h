#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

#include "tests/support/ServerThread.h"

namespace testsupport {

// An HTTP proxy that asks every request for an account (407 with a Basic challenge) and
// forwards nothing. It runs in a thread of its own, so that a blocking client can be answered,
// and keeps the head of every request it received, to show which account headers left.
class ChallengingProxy {
public:
    explicit ChallengingProxy(const QHostAddress& address = QHostAddress::LocalHost);
    ~ChallengingProxy();
    ChallengingProxy(const ChallengingProxy&) = delete;
    ChallengingProxy& operator=(const ChallengingProxy&) = delete;

    [[nodiscard]] bool isListening() const { return server_.port() != 0; }
    // "http://<address>:<port>", for the proxy variables of the environment.
    [[nodiscard]] QString url() const;
    // Request line and headers of each request, in order.
    [[nodiscard]] QList<QByteArray> heads() const;

    // The first address of this computer that is not a loopback address; null when it has none.
    [[nodiscard]] static QHostAddress outsideAddress();

    // Each challenge goes out this long after its request came (0: at once), as from a proxy
    // that is slow to answer.
    void setDelayMs(int ms) { delayMs_ = ms; }
    [[nodiscard]] int delayMs() const { return delayMs_; }

    // Called on the proxy's thread for each request.
    void record(const QByteArray& head);

private:
    QHostAddress address_;
    mutable QMutex mutex_;
    QList<QByteArray> heads_;
    std::atomic<int> delayMs_ = 0;
    ServerThread server_; // last: it stops before the rest goes
};

} // namespace testsupport
