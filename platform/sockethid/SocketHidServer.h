#pragma once

#include "platform/Hid.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace platform {

// Serves the devices of any HID seam over a local socket, for the socket backend of the
// program (SocketHidClient.h): a listing answers with the seam's devices, an opening opens one
// for that connection, client writes go to the device in order, and the device's input
// reports go out as they come. Closing a connection closes its device (unplugging it); a
// device that is no longer present closes its connection. Only the user who started the
// server may connect. Lives on one thread with an event loop.
class SocketHidServer final : public QObject {
    Q_OBJECT

public:
    // How often open devices are asked for reports between client requests.
    static constexpr int kPumpIntervalMs = 10;

    // The seam must outlive the server.
    explicit SocketHidServer(HidEnumerator& devices, QObject* parent = nullptr);
    ~SocketHidServer() override;
    Q_DISABLE_COPY_MOVE(SocketHidServer)

    // Listens on the name (a path, or a name in the temporary folder). A socket file left by a
    // server that has ended is replaced; a live server, or anything that is not a socket of
    // this user, is left alone and listening fails.
    [[nodiscard]] bool listen(const QString& name);
    [[nodiscard]] QString errorString() const;
    [[nodiscard]] QString fullServerName() const;
    [[nodiscard]] int openDevices() const;

    // Sends every open device's waiting reports and closes the connections of devices that
    // have gone. Runs on a short timer while a device is open.
    void pump();

Q_SIGNALS:
    // A client wrote a report to its device; written is the device's answer.
    void reportWritten(const QByteArray& report, bool written);
    void deviceOpened();
    void deviceClosed();

private:
    struct Connection;
    using Connections = std::vector<std::unique_ptr<Connection>>;

    void accept();
    void receive(Connection& connection);
    void handle(Connection& connection, int type, const QByteArray& payload);
    void sendReports(Connection& connection);
    void finish(Connection& connection, bool flushFirst);
    void forget(QLocalSocket* socket);
    void updatePumpTimer();
    Connections::iterator position(QLocalSocket* socket);
    Connection* find(QLocalSocket* socket);

    HidEnumerator& devices_;
    QLocalServer* server_;
    QTimer* pumpTimer_;
    QString error_;
    Connections connections_;
};

} // namespace platform
