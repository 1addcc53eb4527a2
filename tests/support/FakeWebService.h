#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/HttpListener.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>


namespace testsupport {

// Certificates made at test time with the openssl command-line tool: a test authority, a
// server certificate it signed for 127.0.0.1 and localhost, one for another name, one that
// has expired, and a second authority that signed none of them. Made once per test program.
class TestCertificates {
public:
    // Null when openssl is missing or failed; the reason is error().
    [[nodiscard]] static const TestCertificates* instance();

    [[nodiscard]] QString caFile() const { return file(QStringLiteral("ca.pem")); }
    [[nodiscard]] QString otherCaFile() const { return file(QStringLiteral("other-ca.pem")); }
    [[nodiscard]] QString serverCert() const { return file(QStringLiteral("server.pem")); }
    [[nodiscard]] QString serverKey() const { return file(QStringLiteral("server.key")); }
    [[nodiscard]] QString wrongNameCert() const { return file(QStringLiteral("wrongname.pem")); }
    [[nodiscard]] QString expiredCert() const { return file(QStringLiteral("expired.pem")); }
    [[nodiscard]] static QString error();

private:
    TestCertificates() = default;
    bool make(QString& why);
    [[nodiscard]] QString file(const QString& name) const;

    QTemporaryDir dir_;
};

// One request as the fake service saw it.
struct FakeRequest {
    QByteArray requestLine;
    QByteArray target; // as on the wire
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    bool quotedForm = false;
    bool hasParameter = false;
    // The function and parameter texts as a query-decoding server reads them ("+" a blank,
    // percent escapes decoded, the quoted form's quotes taken off), before Base64 decoding.
    QByteArray rawFunction;
    QByteArray rawParameter;
    QString function;
    // Decoded from Base64 (or taken as it is for the three unencoded functions), Windows-1252.
    QString parameterText;
    QStringList fields;
    // Whether the Base64 texts decoded cleanly (CR LF pairs aside).
    bool base64Ok = true;
    QString basicUser;
    QString basicPassword;
};

// The web service on 127.0.0.1, over HTTP/1.0 or TLS, in a thread of its own so that the
// client's blocking GET can be answered. It understands both URL forms, answers every
// function of the service table from a small model of courses, sessions, polls and votes,
// and can be scripted to answer otherwise or to fail.
class FakeWebService {
public:
    enum class Transport { Http, Tls };
    enum class Fault {
        Slow,           // the reply comes after slowDelayMs
        Silent,         // the request is held open, never answered and never acted on
        Unauthorized,   // 401 with a Basic challenge, unless the required account came
        ProxyAuth,      // 407 with a Basic proxy challenge
        NotFound,       // 404 with an HTML body
        ServerError,    // 500 with an HTML body
        EmptyBody,      // 200 without a body
        NotBase64,      // 200 with a body that is no Base64
        StatusMissing,  // the reply without its Status line
        StatusLower,    // Status=true
        StatusPadded,   // Status=" TRUE " (blanks inside quotes)
        Redirect,       // 302 to the redirect target
        CutShort,       // the reply's body breaks off halfway, under its whole length (its work done)
        NotEncoded,     // 200 with the reply's INI text as it is, not in Base64 (its work done)
        StatusFalse,    // the service's own reply, its Status FALSE (its work not done)
        ProxyUnavailable, // 503 with a proxy's HTML page (the service never saw it)
        TrailingLineEnd,  // the reply with a lone LF after its Base64 (its work done)
    };

    // The certificate is the server's PEM file; its key is the test certificates' key.
    explicit FakeWebService(Transport transport = Transport::Http, QString certificate = {});
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    [[nodiscard]] bool isListening() const { return listener_.port() != 0; }
    [[nodiscard]] quint16 port() const { return listener_.port(); }
    // "http://127.0.0.1:<port>/nimbuvo/service.php" (https for TLS).
    [[nodiscard]] QString wsHost(const QString& host = QStringLiteral("127.0.0.1")) const;
    // Stops listening: from now on every connection is refused.
    void refuseConnections();
    // The service is back on its port after refuseConnections: true when it listens.
    bool acceptConnections();

    // Scripting. A scripted reply (INI text) answers every request for the function until
    // cleared; faults apply to the next requests, one each, in order.
    void scriptReply(const QString& function, const QString& iniText);
    void clearScriptedReplies();
    void queueFault(Fault fault, int requests = 1);
    // Faults for the next requests of one function only; they come before the queue above.
    void queueFault(Fault fault, int requests, const QString& function);
    // Drops every queued fault: the service answers again.
    void clearFaults();
    void setSlowDelayMs(int ms);
    // Strict, as many web servers are: a slow request does its work (a vote taken, a poll
    // started) only as its answer goes out, and not at all when its caller has hung up by then.
    // Otherwise it is done on arrival and finished whoever still waits.
    void setStrict(bool strict);
    void setRedirectTarget(const QString& url);
    // 401 answers stop once a request brings this account (Basic).
    void requireAccount(const QString& user, const QString& password);
    // Runs on the service's thread as each request arrives, before it is answered.
    void onRequest(std::function<void(const FakeRequest&)> hook);
    // Runs on the service's thread after onRequest: a response it gives answers the request in
    // place of the service, which does none of the request's work; none: the service answers.
    void answerWith(std::function<std::optional<HttpResponse>(const FakeRequest&)> answer);

    // The model.
    void addInstructor(const QString& email, const QString& password, const QString& firstName = {},
                       const QString& lastName = {});
    // Returns the course's ID.
    QString addCourse(const QString& instructorEmail, const QString& name, const QString& university = {},
                      const QString& zip = {});
    void setServerTime(qint32 time);
    void addWebVote(const QString& sessionId, const QString& voterId, int attempts, const QString& answer,
                    int question);
    void addWebRegistration(const QString& remoteId, const QString& firstName, const QString& lastName,
                            const QString& studentId);

    [[nodiscard]] QList<FakeRequest> requests() const;
    [[nodiscard]] int requestCount() const;
    [[nodiscard]] QString courseIdOf(const QString& instructorEmail, const QString& name) const;
    // The running session of a course, empty when none.
    [[nodiscard]] QString sessionOf(const QString& courseId) const;
    [[nodiscard]] QStringList courseNames(const QString& instructorEmail) const;
    // The vote records a host received through AcceptVotes or web voting: "voter,attempts,letter,question".
    [[nodiscard]] QStringList votes(const QString& sessionId) const;
    [[nodiscard]] QStringList postedTotals() const;

    // Parses one request target the way the service does; exposed for tests of the fake.
    [[nodiscard]] static FakeRequest parseTarget(const QByteArray& target);
    // The body the service sends for an INI text: Base64 of its Windows-1252 bytes in lines of 76.
    [[nodiscard]] static QByteArray encodeReply(const QString& iniText);

    using Response = HttpResponse;
    // Called on the service's thread for each request.
    [[nodiscard]] Response respond(const QByteArray& head);

private:
    struct Course {
        QString id;
        QString name;
        QString instructor;
        QString university;
        QString zip;
    };
    struct Session {
        QString id;
        QString courseId;
        QString pollIndex; // empty when no poll runs
        QString endedPollIndex; // the poll that ended last, until the next starts
        qint32 pollStart = 0;
        QString timerMode;
        bool anonymous = false;
        QStringList votes;
    };
    struct Instructor {
        QString password;
        QString firstName;
        QString middleName;
        QString lastName;
        QString zip;
        QString university;
    };

    [[nodiscard]] QString answer(const FakeRequest& request);
    // What the request does, and the reply's body; called with the mutex held.
    [[nodiscard]] QByteArray replyBody(const FakeRequest& request, std::optional<Fault> fault);
    [[nodiscard]] bool accountOk(const QString& email, const QString& password) const;
    [[nodiscard]] Course* findCourse(const QString& instructor, const QString& name);
    [[nodiscard]] Session* findSession(const QString& id);
    [[nodiscard]] QString coursesOf(const QString& instructor) const;

    Transport transport_;
    QString certificate_;

    mutable QMutex mutex_;
    QList<FakeRequest> requests_;
    QMap<QString, QString> scripted_;
    std::deque<Fault> faults_;
    QMap<QString, std::deque<Fault>> functionFaults_;
    int slowDelayMs_ = 1000;
    bool strict_ = false;
    QString redirectTarget_;
    QString requiredUser_;
    QString requiredPassword_;
    std::function<void(const FakeRequest&)> onRequest_;
    std::function<std::optional<HttpResponse>(const FakeRequest&)> answerWith_;
    QMap<QString, Instructor> instructors_;
    QList<Course> courses_;
    QList<Session> sessions_;
    QMap<QString, QStringList> registrations_; // remote ID -> first, last, student ID
    QStringList totals_;
    qint32 serverTime_ = 1000000;
    int nextId_ = 1;
    HttpListener listener_; // last: it stops before the rest goes
};

} // namespace testsupport
