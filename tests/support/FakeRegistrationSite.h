#pragma once

#include "tests/support/HttpListener.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <deque>

namespace testsupport {

// The registration site on 127.0.0.1 (HTTP or TLS) with its three plain-text look-ups:
//   /zantavoxregistration/GetRegistered.aspx?c=<remote>   one remote's registrations
//   /WebReg/<code>                                        a school's flat list
//   /registration/GetRegisteredBulk.aspx?c=<packet>       a packet of remotes
// Each answers with the text scripted for its query value (taken as it came on the wire),
// or with an empty 200 reply when none is. Every request is recorded.
class FakeRegistrationSite {
public:
    using Transport = HttpListener::Transport;
    enum class Fault {
        NotFound,     // 404 with an HTML body
        ServerError,  // 500 with an HTML body
        ErrorPage,    // 200 with an HTML page that begins with its DOCTYPE
        Slow,         // the reply comes after slowDelayMs
    };
    enum class Endpoint { Registered, SchoolList, Bulk, Unknown };

    struct Request {
        Endpoint endpoint = Endpoint::Unknown;
        QByteArray target; // as on the wire
        QByteArray query;  // the remote, the packet or the school code, as on the wire
    };

    explicit FakeRegistrationSite(Transport transport = Transport::Http, const QString& certificate = {});

    [[nodiscard]] bool isListening() const { return listener_.isListening(); }
    // "http://127.0.0.1:<port>" (https for TLS): what RegistrationServiceHost holds.
    [[nodiscard]] QString host(const QString& hostName = QStringLiteral("127.0.0.1")) const
    {
        return listener_.origin(hostName);
    }
    // Stops listening: from now on every connection is refused.
    void refuseConnections() { listener_.refuseConnections(); }

    // Replies, as Windows-1252 text, per query value.
    void scriptRegistered(const QString& remote, const QString& text);
    void scriptSchoolList(const QString& code, const QString& text);
    void scriptBulk(const QString& packet, const QString& text);
    // Faults for the next requests, one each, in order, before any scripted reply.
    void queueFault(Fault fault, int requests = 1);
    void setSlowDelayMs(int ms);
    // A site that takes the connection and never answers: every request about this remote
    // gets no reply for as long as the site lives.
    void holdRegistered(const QString& remote);

    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] int requestCount() const;

    // The answer to one request head; called on the listener's thread.
    [[nodiscard]] HttpResponse respond(const QByteArray& head);

private:
    void script(Endpoint endpoint, const QString& query, const QString& text);

    mutable QMutex mutex_;
    QMap<QPair<int, QByteArray>, QByteArray> replies_;
    std::deque<Fault> faults_;
    int slowDelayMs_ = 1000;
    QList<QByteArray> held_;
    QList<Request> requests_;
    HttpListener listener_; // last: it stops before the rest goes
};

} // namespace testsupport
