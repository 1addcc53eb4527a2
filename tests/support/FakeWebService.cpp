/*
 * Answers a web service's requests from memory, so that tests can script its replies, inject
 * faults and look at what was asked. The listener hands each request head to respond(), which
 * parses it, records it, picks a queued fault and has replyBody() encode either a scripted text or
 * what answer() computes. answer() works on courses, sessions, votes and registrations that tests
 * also fill and read, so mutex_ guards this state, and the private helpers expect their caller to
 * hold it. Separately, a set of throwaway certificates is made once per process with the openssl
 * program for TLS tests.
 */
#include "tests/support/FakeWebService.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace testsupport {

namespace {

// The codec is looked up by name, so the Qt build that runs the tests must provide windows-1252
// beside its built-in UTF and Latin-1 converters.
QString fromCp1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}

QByteArray toCp1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder(text);
}

// The service's Base64 reading: CR LF pairs are skipped, anything else must be Base64.
QByteArray decodeBase64(QByteArray text, bool& ok)
{
    // Only the pair is dropped: a lone LF stays in the text and makes the strict decoding below
    // fail.
    text.replace("\r\n", "");
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (result)
        return *result;
    // ok is only ever lowered here, so the caller sets it beforehand and one flag can gather
    // several decodings. The lenient second pass skips the bad characters and still gives the test
    // something to look at.
    ok = false;
    return QByteArray::fromBase64(text);
}

// One name or value of a query: "+" is a blank, then "%" escapes are decoded.
QByteArray queryDecoded(QByteArray text)
{
    // This must come before the percent decoding, or an escaped plus would turn into a blank too:
    // "a+b%2Bc" becomes "a b+c". Base64 sent with a bare "+" therefore arrives with a blank, which
    // decodeBase64() reports.
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

// The quoted form's value without its quotes.
QByteArray unquoted(const QByteArray& value)
{
    // At most one quote goes from each end, and a missing one is accepted. A value that is a
    // single quote becomes empty, as the second test sees the already shortened text.
    QByteArray text = value;
    if (text.startsWith('\''))
        text.remove(0, 1);
    if (text.endsWith('\''))
        text.chop(1);
    return text;
}

// Functions whose parameter travels as plain text. parseTarget() asks this after decoding the
// function name; the registration calls still carry Base64 inside single fields, which answer()
// decodes itself.
bool sentUnencoded(const QString& function)
{
    return function == u"Votes" || function == u"InstRegister" || function == u"InstRegisterRemote";
}

// A field beyond the end reads as empty, so answer() can ask for any position of a short request
// and let its own checks turn it down.
QString field(const FakeRequest& request, int index)
{
    return index < request.fields.size() ? request.fields.at(index) : QString();
}

// Builds one INI section with CR LF after each line, the last included: "Vote" with Status TRUE
// gives "[Vote]", then "Status=TRUE". Keys keep the order given and values are written without
// escaping.
QString section(const QString& name, const QList<QPair<QString, QString>>& values)
{
    QString text = u'[' + name + QStringLiteral("]\r\n");
    for (const auto& [key, value] : values)
        text += key + u'=' + value + QStringLiteral("\r\n");
    return text;
}

QString status(bool ok)
{
    return ok ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Turns an answer number from 1 to 5 into A to E, so 3 gives "C". Other numbers, including the 0
// that toInt() returns for text that is no number, give an empty string.
QString letter(int code)
{
    return code >= 1 && code <= 5 ? QString(QChar(u'A' + code - 1)) : QString();
}

// Holds the reason outside the certificates object, because instance() destroys that object when
// making it fails.
QString& certificateError()
{
    static QString text;
    return text;
}

// Runs one openssl command inside the folder, so that file names in the arguments can be relative.
// On failure, why receives the command, its output and the process error; on success it is left
// alone.
bool runOpenssl(const QString& folder, const QStringList& arguments, QString& why)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // openssl reports its errors on stderr; merging puts them into the readAll() below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // The exit status is tested before the exit code, which means something only after a normal
    // exit. A program that cannot be started fails at the wait, and then errorString() carries the
    // reason.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        why = QStringLiteral("openssl ") + arguments.join(u' ') + QStringLiteral(": ") +
              QString::fromLocal8Bit(process.readAll()) + process.errorString();
        return false;
    }
    return true;
}

} // namespace

// ---- certificates ----

const TestCertificates* TestCertificates::instance()
{
    // The static makes this run once, with other threads waiting for it. A failure is kept as
    // well: later calls return null without trying again.
    static const std::unique_ptr<TestCertificates> made = [] {
        std::unique_ptr<TestCertificates> certificates(new TestCertificates);
        QString why;
        if (!certificates->make(why)) {
            certificateError() = why;
            certificates.reset();
        }
        return certificates;
    }();
    return made.get();
}

// Empty until instance() has been called and has failed, so ask for the instance first.
QString TestCertificates::error()
{
    return certificateError();
}

// Only builds the path; whether such a file was made is not checked.
QString TestCertificates::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

// Fills the folder with two authorities, one server key and three certificates for that key. The
// steps form one chain of && that stops at the first failure, and their order matters: signing
// needs ca.pem, ca.key and server.csr from the earlier steps.
bool TestCertificates::make(QString& why)
{
    if (!dir_.isValid()) {
        why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = dir_.path();
    // -nodes leaves the keys without a passphrase; otherwise openssl would ask for one and the
    // unattended run could not go on.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Makes a self-signed authority: the stem "ca" gives ca.key and ca.pem. The second one,
    // other-ca, signs nothing here, so a client that trusts only it has to reject the server.
    auto authority = [&](const QString& stem, const QString& name) {
        return runOpenssl(folder,
                          QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                              QStringList{QStringLiteral("-keyout"), stem + QStringLiteral(".key"), QStringLiteral("-out"),
                                          stem + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("3650"),
                                          QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                          why);
    };
    // Signs the one server.csr with the test authority. Since the certificates share a key,
    // server.key fits each of them and they differ only in names, lifetime and serial number. A
    // lifetime of "-1" days puts the end before the moment of signing, which gives the expired
    // one.
    auto sign = [&](const QString& out, const QString& altNames, const QString& days, int serial) {
        const QString ext = out + QStringLiteral(".ext");
        QFile extFile(QDir(folder).filePath(ext));
        if (!extFile.open(QIODevice::WriteOnly))
            return false;
        // The alternative names come from this file because "x509 -req" does not take extensions
        // over from the request by default. Clients match the host against these names.
        extFile.write("subjectAltName=" + altNames.toLatin1() +
                      "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing writes out the buffered text before openssl, a separate process, reads the file.
        extFile.close();
        return runOpenssl(folder,
                          {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                           QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                           QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-set_serial"),
                           QString::number(serial), QStringLiteral("-days"), days, QStringLiteral("-extfile"), ext,
                           QStringLiteral("-out"), out},
                          why);
    };
    return authority(QStringLiteral("ca"), QStringLiteral("Zantavox Test CA")) &&
           authority(QStringLiteral("other-ca"), QStringLiteral("Unrelated Test CA")) &&
           runOpenssl(folder,
                      QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.pkcs8"), QStringLiteral("-out"),
                                      QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=127.0.0.1")},
                      why) &&
           // The traditional EC key form, which every TLS backend reads.
           runOpenssl(folder,
                      {QStringLiteral("ec"), QStringLiteral("-in"), QStringLiteral("server.pkcs8"),
                       QStringLiteral("-out"), QStringLiteral("server.key")},
                      why) &&
           sign(QStringLiteral("server.pem"), QStringLiteral("IP:127.0.0.1,DNS:localhost"), QStringLiteral("3650"), 2) &&
           sign(QStringLiteral("wrongname.pem"), QStringLiteral("DNS:wrong.example"), QStringLiteral("3650"), 3) &&
           sign(QStringLiteral("expired.pem"), QStringLiteral("IP:127.0.0.1,DNS:localhost"), QStringLiteral("-1"), 4);
}

// ---- the service ----

FakeWebService::FakeWebService(Transport transport, QString certificate)
    : transport_(transport), certificate_(std::move(certificate)),
      listener_(transport == Transport::Tls ? HttpListener::Transport::Tls : HttpListener::Transport::Http,
                [this](const QByteArray& head) { return respond(head); }, certificate_)
{
}

FakeWebService::~FakeWebService() = default;

// Builds the service address with the scheme of the transport and the listener's current port. The
// host name is the caller's choice, so a TLS test can use one that the certificate does or does
// not cover.
QString FakeWebService::wsHost(const QString& host) const
{
    const QString scheme = transport_ == Transport::Tls ? QStringLiteral("https://") : QStringLiteral("http://");
    return scheme + host + u':' + QString::number(listener_.port()) + QStringLiteral("/nimbuvo/service.php");
}

void FakeWebService::refuseConnections()
{
    listener_.refuseConnections();
}

bool FakeWebService::acceptConnections()
{
    return listener_.acceptConnections();
}

// Keyed by the decoded function name with its exact case; a second text for the same function
// replaces the first. A scripted function skips answer(), so its requests change no courses,
// sessions or votes. Faults still apply to it.
void FakeWebService::scriptReply(const QString& function, const QString& iniText)
{
    QMutexLocker lock(&mutex_);
    scripted_.insert(function, iniText);
}

void FakeWebService::clearScriptedReplies()
{
    QMutexLocker lock(&mutex_);
    scripted_.clear();
}

// These faults are for requests of whatever function, one per request. A count of zero or less
// queues nothing.
void FakeWebService::queueFault(Fault fault, int requests)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < requests; ++i)
        faults_.push_back(fault);
}

// A function's own queue is used up before the general one. With Slow queued for Votes and
// NotFound queued generally, the first Votes request is slow and the second gets the 404, unless
// another function's request has taken it in between.
void FakeWebService::queueFault(Fault fault, int requests, const QString& function)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < requests; ++i)
        functionFaults_[function].push_back(fault);
}

// Empties both kinds of queue. A request that has already taken its fault keeps it.
void FakeWebService::clearFaults()
{
    QMutexLocker lock(&mutex_);
    faults_.clear();
    functionFaults_.clear();
}

// The hook runs before the request is recorded and without the mutex, so it may call back into
// this class. An empty function removes it.
void FakeWebService::onRequest(std::function<void(const FakeRequest&)> hook)
{
    QMutexLocker lock(&mutex_);
    onRequest_ = std::move(hook);
}

// The function may answer a request itself, and its response goes out unchanged, with no account
// check and no queued fault used. Returning no value leaves the request to the normal handling.
void FakeWebService::answerWith(std::function<std::optional<HttpResponse>(const FakeRequest&)> answer)
{
    QMutexLocker lock(&mutex_);
    answerWith_ = std::move(answer);
}

// Decides when a delayed request takes effect: in strict mode its body is computed only when the
// answer goes out, otherwise as soon as the request arrives.
void FakeWebService::setStrict(bool strict)
{
    QMutexLocker lock(&mutex_);
    strict_ = strict;
}

void FakeWebService::setSlowDelayMs(int ms)
{
    QMutexLocker lock(&mutex_);
    slowDelayMs_ = ms;
}

void FakeWebService::setRedirectTarget(const QString& url)
{
    QMutexLocker lock(&mutex_);
    redirectTarget_ = url;
}

// Sets the account for HTTP Basic authentication, which is separate from the instructor accounts
// inside the parameters. An empty user turns the check off.
void FakeWebService::requireAccount(const QString& user, const QString& password)
{
    QMutexLocker lock(&mutex_);
    requiredUser_ = user;
    requiredPassword_ = password;
}

// Addresses are stored in lower case, which makes look-ups ignore case. For a known address only
// these three values change and the rest of the entry stays.
void FakeWebService::addInstructor(const QString& email, const QString& password, const QString& firstName,
                                   const QString& lastName)
{
    QMutexLocker lock(&mutex_);
    Instructor& instructor = instructors_[email.toLower()];
    instructor.password = password;
    instructor.firstName = firstName;
    instructor.lastName = lastName;
}

// Course and session ids draw on the same counter, so a session started right after course C7 is
// WS8. The instructor need not exist, and a course of the same name is not looked for.
QString FakeWebService::addCourse(const QString& instructorEmail, const QString& name, const QString& university,
                                  const QString& zip)
{
    QMutexLocker lock(&mutex_);
    Course course{QStringLiteral("C%1").arg(nextId_++), name, instructorEmail.toLower(), university, zip};
    courses_ << course;
    return course.id;
}

// The clock stands still between calls. getservertime reports this value, and StartPolling stores
// it as the start of the poll.
void FakeWebService::setServerTime(qint32 time)
{
    QMutexLocker lock(&mutex_);
    serverTime_ = time;
}

// Adds a vote in the form the Votes reply uses: voter "R7", 2 attempts, answer "B" and question 3
// give "R7,2,B,3". Unlike AcceptVotes it does not ask for an open poll. An unknown session is
// ignored.
void FakeWebService::addWebVote(const QString& sessionId, const QString& voterId, int attempts, const QString& answer,
                                int question)
{
    QMutexLocker lock(&mutex_);
    if (Session* session = findSession(sessionId))
        session->votes << QStringLiteral("%1,%2,%3,%4").arg(voterId).arg(attempts).arg(answer).arg(question);
}

// The remote id is kept in upper case, as WEBSYNC looks it up; registering the same id again
// replaces the entry. The three values are read back there by position.
void FakeWebService::addWebRegistration(const QString& remoteId, const QString& firstName, const QString& lastName,
                                        const QString& studentId)
{
    QMutexLocker lock(&mutex_);
    registrations_.insert(remoteId.toUpper(), {firstName, lastName, studentId});
}

// Returns a copy taken under the mutex, so the test can go through it while the listener records
// more.
QList<FakeRequest> FakeWebService::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

int FakeWebService::requestCount() const
{
    QMutexLocker lock(&mutex_);
    return static_cast<int>(requests_.size());
}

// Compares like findCourse(), ignoring the case of address and name, but takes the mutex itself
// because tests call it from outside.
QString FakeWebService::courseIdOf(const QString& instructorEmail, const QString& name) const
{
    QMutexLocker lock(&mutex_);
    for (const Course& course : courses_) {
        if (course.instructor == instructorEmail.toLower() && course.name.compare(name, Qt::CaseInsensitive) == 0)
            return course.id;
    }
    return {};
}

// Gives the course's earliest session that is still open, the same one CheckStartSession reports;
// empty after EndSession.
QString FakeWebService::sessionOf(const QString& courseId) const
{
    QMutexLocker lock(&mutex_);
    for (const Session& session : sessions_) {
        if (session.courseId == courseId)
            return session.id;
    }
    return {};
}

// coursesOf() compares the address as it stands, hence the lower case. Skipping empty parts makes
// an instructor without courses yield an empty list instead of one empty name.
QStringList FakeWebService::courseNames(const QString& instructorEmail) const
{
    QMutexLocker lock(&mutex_);
    return coursesOf(instructorEmail.toLower()).split(u'|', Qt::SkipEmptyParts);
}

// EndSession removes the session along with its votes, so an empty list can mean no votes or no
// such session. Read the votes before the session ends.
QStringList FakeWebService::votes(const QString& sessionId) const
{
    QMutexLocker lock(&mutex_);
    for (const Session& session : sessions_) {
        if (session.id == sessionId)
            return session.votes;
    }
    return {};
}

QStringList FakeWebService::postedTotals() const
{
    QMutexLocker lock(&mutex_);
    return totals_;
}

// Needs no state and no lock. Splitting comes before decoding, so an escaped "&" or "=" stays part
// of its value. Without a function name the result holds just the target and the path.
FakeRequest FakeWebService::parseTarget(const QByteArray& target)
{
    FakeRequest request;
    request.target = target;
    const qsizetype mark = target.indexOf('?');
    request.path = mark < 0 ? target : target.left(mark);
    // The query as a server that decodes it reads it: split at "&", each pair at its first
    // "=", then "+" read as a blank and percent escapes decoded. A later pair of the same name
    // wins.
    std::optional<QByteArray> function;
    // Optional, so that a parameter that is absent can be told from one that is present but empty.
    std::optional<QByteArray> parameter;
    const QByteArray query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    for (const QByteArray& pair : query.split('&')) {
        // Only the first "=" separates, which keeps the padding at the end of a Base64 value.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = queryDecoded(equals < 0 ? pair : pair.left(equals));
        const QByteArray value = equals < 0 ? QByteArray() : queryDecoded(pair.mid(equals + 1));
        if (name == "fnc")
            function = value;
        else if (name == "param")
            parameter = value;
    }
    if (!function)
        return request;
    request.quotedForm = function->startsWith('\'');
    request.rawFunction = request.quotedForm ? unquoted(*function) : *function;
    // Once the function is quoted, the parameter counts only if it starts with a quote too;
    // otherwise the request is treated as having none.
    if (parameter && (!request.quotedForm || parameter->startsWith('\''))) {
        request.hasParameter = true;
        request.rawParameter = request.quotedForm ? unquoted(*parameter) : *parameter;
    }
    // The function has to be decoded first, because its name decides whether the parameter is
    // Base64 and which separator splits it.
    request.function = fromCp1252(decodeBase64(request.rawFunction, request.base64Ok));
    if (!request.hasParameter)
        return request;
    request.parameterText = sentUnencoded(request.function)
                                ? fromCp1252(request.rawParameter)
                                : fromCp1252(decodeBase64(request.rawParameter, request.base64Ok));
    // StartPolling separates its fields with commas, the others with "|". An empty parameter still
    // gives one empty field.
    request.fields = request.parameterText.split(request.function == u"StartPolling" ? u',' : u'|');
    return request;
}

// Breaks the Base64 into lines of 76 characters with CR LF between them and none after the last. A
// text of 60 bytes becomes 80 characters: one line of 76 and one of 4.
QByteArray FakeWebService::encodeReply(const QString& iniText)
{
    const QByteArray base64 = toCp1252(iniText).toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += base64.mid(i, 76);
    }
    return out;
}

// The order is hook, record, answerWith_, choice of fault, account check, fault, normal reply.
// Parsing uses only local data; from the first lock on, the mutex is held except while a test's
// function runs.
FakeWebService::Response FakeWebService::respond(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray requestLine = lines.value(0).trimmed();
    // In "GET /path HTTP/1.1" the target is the second part. value() gives an empty target for a
    // malformed line instead of reading past the end.
    const QList<QByteArray> parts = requestLine.split(' ');
    FakeRequest request = parseTarget(parts.value(1));
    request.requestLine = requestLine;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The first colon ends the name, so a value such as "localhost:80" stays whole. Lines
        // without a name before a colon, like the blank one that ends the head, are passed over.
        // Names are stored in lower case because HTTP ignores their case.
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const QByteArray authorization = request.headers.value("authorization");
    if (authorization.startsWith("Basic ")) {
        const QString account = fromCp1252(QByteArray::fromBase64(authorization.mid(6)));
        request.basicUser = account.section(u':', 0, 0);
        // Takes everything after the first colon, as a password may contain colons: "ann:a:b"
        // gives user "ann" and password "a:b".
        request.basicPassword = account.section(u':', 1);
    }

    QMutexLocker lock(&mutex_);
    if (onRequest_) {
        // Copied because onRequest() may replace the hook while the mutex is free. It is free so
        // that the hook can call methods that lock it; holding it here would deadlock.
        const std::function<void(const FakeRequest&)> hook = onRequest_;
        lock.unlock();
        hook(request);
        lock.relock();
    }
    // Recorded before faults and account are looked at, so refused and unanswered requests count
    // too. A hook does not yet see its own request in the list.
    requests_ << request;
    if (answerWith_) {
        const auto answer = answerWith_;
        lock.unlock();
        std::optional<Response> given = answer(request);
        lock.relock();
        if (given)
            return *given;
    }
    // Taken off the queue before the account check, so a request refused there has still used up
    // its fault.
    std::optional<Fault> fault;
    if (const auto own = functionFaults_.find(request.function); own != functionFaults_.end() && !own->empty()) {
        fault = own->front();
        own->pop_front();
    } else if (!faults_.empty()) {
        fault = faults_.front();
        faults_.pop_front();
    }
    const QByteArray html = "<html><body>Error</body></html>";
    Response response;
    if (!requiredUser_.isEmpty() && (request.basicUser != requiredUser_ || request.basicPassword != requiredPassword_)) {
        response.status = 401;
        response.extraHeaders = "WWW-Authenticate: Basic realm=\"Nimbuvo\"\r\n";
        response.body = "<html><body>401 Authorization Required</body></html>";
        return response;
    }
    if (fault) {
        switch (*fault) {
        // Only sets the delay; the body is made as usual after the switch.
        case Fault::Slow:
            response.delayMs = slowDelayMs_;
            break;
        case Fault::Silent:
            response.held = true;
            return response;
        case Fault::Unauthorized:
            response.status = 401;
            response.extraHeaders = "WWW-Authenticate: Basic realm=\"Nimbuvo\"\r\n";
            response.body = "<html><body>401 Authorization Required</body></html>";
            return response;
        case Fault::ProxyAuth:
            response.status = 407;
            response.extraHeaders = "Proxy-Authenticate: Basic realm=\"proxy\"\r\n";
            response.body = "<html><body>407 Proxy Authentication Required</body></html>";
            return response;
        case Fault::NotFound:
            response.status = 404;
            response.body = html;
            return response;
        case Fault::ServerError:
            response.status = 500;
            response.body = html;
            return response;
        case Fault::EmptyBody:
            return response;
        case Fault::Redirect:
            response.status = 302;
            response.extraHeaders = "Location: " + redirectTarget_.toLatin1() + "\r\n";
            response.body = "<html><body>Moved</body></html>";
            return response;
        // The body holds characters such as "<" and "!" that are outside the Base64 alphabet, so a
        // strict decoder rejects it.
        case Fault::NotBase64:
            response.body = "<html><body>Warning: service unavailable!</body></html>";
            return response;
        // Goes on to build the whole body, so without a scripted text the request still takes
        // effect: a StartSession opens its session although its reply is marked to break off.
        case Fault::CutShort:
            response.breakOff = HttpResponse::Break::Close;
            break;
        // Sends the right text without the Base64 layer. answer() runs unless a text is scripted,
        // so the request is carried out.
        case Fault::NotEncoded: {
            const QString text = scripted_.contains(request.function) ? scripted_.value(request.function)
                                                                       : answer(request);
            response.body = toCp1252(text);
            return response;
        }
        // Refuses without calling answer(), so nothing changes. The map names the section that
        // each function's reply uses; functions not listed get [Session].
        case Fault::StatusFalse: {
            static const QMap<QString, QString> sections = {
                {QStringLiteral("Votes"), QStringLiteral("Vote")},         {QStringLiteral("AcceptVotes"), QStringLiteral("Vote")},
                {QStringLiteral("StartPolling"), QStringLiteral("Polling")}, {QStringLiteral("EndPolling"), QStringLiteral("Polling")},
                {QStringLiteral("PostTotal"), QStringLiteral("Total")},    {QStringLiteral("EndSession"), QStringLiteral("Session")},
            };
            response.body = encodeReply(section(sections.value(request.function, QStringLiteral("Session")),
                                                {{QStringLiteral("Status"), status(false)}}));
            return response;
        }
        case Fault::ProxyUnavailable:
            response.status = 503;
            response.body = "<html><head><title>503 Service Unavailable</title></head><body><h1>Service Unavailable</h1>"
                            "<p>The proxy could not reach the server.</p></body></html>";
            return response;
        // These alter the text or its encoding, which replyBody() does once the normal answer
        // exists.
        case Fault::StatusMissing:
        case Fault::StatusLower:
        case Fault::StatusPadded:
        case Fault::TrailingLineEnd:
            break;
        }
    }
    if (strict_ && response.delayMs > 0) {
        // Done only once the answer goes out to a caller that still waits for it.
        response.bodyOnAnswer = [this, request, fault] {
            QMutexLocker later(&mutex_);
            return replyBody(request, fault);
        };
        return response;
    }
    // Without strict mode a slow request is carried out here, on arrival, even if its caller gives
    // up during the delay.
    response.body = replyBody(request, fault);
    return response;
}

// The caller holds the mutex, since answer() reads and changes the shared state. A scripted text
// goes through the same fault changes as a computed one.
QByteArray FakeWebService::replyBody(const FakeRequest& request, std::optional<Fault> fault)
{
    QString text = scripted_.contains(request.function) ? scripted_.value(request.function) : answer(request);
    if (fault == Fault::StatusMissing || fault == Fault::StatusLower || fault == Fault::StatusPadded) {
        QStringList kept;
        // Rewrites each Status line and keeps the others in place. StatusMissing matches neither
        // branch below, so the line is simply left out. The new value is "true" whatever the
        // status was.
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(QStringLiteral("Status="), Qt::CaseInsensitive))
                kept << line;
            else if (fault == Fault::StatusLower)
                kept << QStringLiteral("Status=true");
            else if (fault == Fault::StatusPadded)
                kept << QStringLiteral("Status=\" TRUE \"");
        }
        text = kept.join(QStringLiteral("\r\n"));
    }
    // Added after the encoding, so the LF stands outside the Base64 text.
    if (fault == Fault::TrailingLineEnd)
        return encodeReply(text) + '\n';
    return encodeReply(text);
}

// The address is compared without regard to case, the password exactly. An unknown address fails
// like a wrong password.
bool FakeWebService::accountOk(const QString& email, const QString& password) const
{
    const auto found = instructors_.constFind(email.toLower());
    return found != instructors_.constEnd() && found->password == password;
}

// The pointer leads into courses_, so it must not be used after a course has been added or
// removed. The first match wins where names repeat.
FakeWebService::Course* FakeWebService::findCourse(const QString& instructor, const QString& name)
{
    for (Course& course : courses_) {
        if (course.instructor == instructor.toLower() && course.name.compare(name, Qt::CaseInsensitive) == 0)
            return &course;
    }
    return nullptr;
}

// An empty id finds nothing, so a request that lacks the field is refused. The pointer is valid
// only until sessions_ changes.
FakeWebService::Session* FakeWebService::findSession(const QString& id)
{
    for (Session& session : sessions_) {
        if (!id.isEmpty() && session.id == id)
            return &session;
    }
    return nullptr;
}

// Expects the address in lower case and does not lock, so that both courseNames() and answer() can
// call it under their lock.
QString FakeWebService::coursesOf(const QString& instructor) const
{
    QStringList names;
    for (const Course& course : courses_) {
        if (course.instructor == instructor)
            names << course.name;
    }
    return names.join(u'|');
}

// Carries out one decoded request and returns its INI text, with the mutex held by the caller.
// Function names are matched with their exact case, and fields are addressed by position.
QString FakeWebService::answer(const FakeRequest& r)
{
    const QString& f = r.function;
    // Both the course id and its exact name must match. A course without an open session gets the
    // same FALSE as an unknown course.
    if (f == u"CheckStartSession") {
        for (const Course& course : courses_) {
            if (course.id == field(r, 0) && course.name == field(r, 1)) {
                for (const Session& session : sessions_) {
                    if (session.courseId == course.id)
                        return section(QStringLiteral("Session"),
                                       {{QStringLiteral("Status"), status(true)}, {QStringLiteral("SessionID"), session.id}});
                }
            }
        }
        return section(QStringLiteral("Session"), {{QStringLiteral("Status"), status(false)}});
    }
    if (f == u"CheckStartPolling") {
        const Session* session = findSession(field(r, 0));
        // A poll is running exactly while pollIndex is not empty; EndPolling clears it.
        if (session && !session->pollIndex.isEmpty())
            return section(QStringLiteral("Polling"), {{QStringLiteral("Status"), status(true)},
                                                       {QStringLiteral("Idx"), session->pollIndex},
                                                       {QStringLiteral("ServerTimeStart"), QString::number(session->pollStart)},
                                                       {QStringLiteral("TimerMode"), session->timerMode},
                                                       {QStringLiteral("AnonFlag"), status(session->anonymous)}});
        return section(QStringLiteral("Polling"),
                       {{QStringLiteral("Status"), status(false)}, {QStringLiteral("AnonFlag"), status(false)}});
    }
    if (f == u"StartSession" || f == u"EndSession") {
        if (!accountOk(field(r, 0), field(r, 1)))
            return section(QStringLiteral("Session"), {{QStringLiteral("Status"), status(false)}});
        Course* course = findCourse(field(r, 0), field(r, 2));
        if (!course) {
            // An unknown course is created for either function, with no university and no zip
            // code. EndSession for such a course then removes nothing and still reports TRUE.
            courses_ << Course{QStringLiteral("C%1").arg(nextId_++), field(r, 2), field(r, 0).toLower(), {}, {}};
            course = &courses_.last();
        }
        const QString courseId = course->id;
        if (f == u"EndSession") {
            sessions_.removeIf([&](const Session& s) { return s.courseId == courseId; });
            return section(QStringLiteral("Session"), {{QStringLiteral("Status"), status(true)}});
        }
        Session session;
        session.id = QStringLiteral("WS%1").arg(nextId_++);
        session.courseId = courseId;
        sessions_ << session;
        // The position of the address among the known instructors, counted from 1, so the first is
        // I1. accountOk() has already passed, so the address is found. The number is not stored
        // and may shift when instructors are added.
        const int instructor = static_cast<int>(instructors_.keys().indexOf(field(r, 0).toLower())) + 1;
        return section(QStringLiteral("Session"), {{QStringLiteral("Status"), status(true)},
                                                   {QStringLiteral("SessionID"), session.id},
                                                   {QStringLiteral("InstID"), QStringLiteral("I%1").arg(instructor)}});
    }
    if (f == u"StartPolling" || f == u"EndPolling") {
        Session* session = findSession(field(r, 0));
        if (!session)
            return section(QStringLiteral("Polling"), {{QStringLiteral("Status"), status(false)}});
        if (f == u"EndPolling") {
            // The guard matters when EndPolling comes twice: the second call finds no running poll
            // and must not overwrite the index that late votes still refer to.
            if (!session->pollIndex.isEmpty())
                session->endedPollIndex = session->pollIndex;
            session->pollIndex.clear();
        } else {
            session->pollIndex = field(r, 1);
            // Starting a poll ends the time for late votes to the one before it.
            session->endedPollIndex.clear();
            session->pollStart = serverTime_;
            session->timerMode = field(r, 9);
            session->anonymous = field(r, 11) == u"TRUE";
        }
        return section(QStringLiteral("Polling"), {{QStringLiteral("Status"), status(true)}});
    }
    // Needs both an open session and a valid account. Reading does not remove votes, so each reply
    // carries the full list so far, joined with "|".
    if (f == u"Votes") {
        const Session* session = findSession(field(r, 2));
        if (!session || !accountOk(field(r, 0), field(r, 1)))
            return section(QStringLiteral("Vote"), {{QStringLiteral("Status"), status(false)}});
        return section(QStringLiteral("Vote"), {{QStringLiteral("Status"), status(true)},
                                                {QStringLiteral("ID"), session->id},
                                                {QStringLiteral("Data"), session->votes.join(u'|')}});
    }
    if (f == u"AcceptVotes") {
        Session* session = findSession(field(r, 0));
        const QString vote = field(r, 2);
        const QString poll = field(r, 1);
        // The poll that ended last still takes its satellites' late votes, which the host's
        // final-vote wait collects, until the next poll starts.
        const bool open = session != nullptr && !poll.isEmpty()
            && (poll == session->pollIndex || poll == session->endedPollIndex);
        if (!session || !open || !vote.contains(u','))
            return section(QStringLiteral("Vote"), {{QStringLiteral("Status"), status(false)}});
        // The vote "R7,3" for poll "12" is stored as "R7,1,C,12", with the attempts fixed at 1. A
        // number outside 1 to 5 leaves the letter empty: "R7,1,,12". Repeated votes are added, not
        // replaced.
        session->votes << vote.section(u',', 0, 0) + QStringLiteral(",1,") + letter(vote.section(u',', 1).toInt()) +
                              u',' + poll;
        return section(QStringLiteral("Vote"), {{QStringLiteral("Status"), status(true)}});
    }
    // Stores the whole parameter text for postedTotals(), without checking a session or an
    // account.
    if (f == u"PostTotal") {
        totals_ << r.parameterText;
        return section(QStringLiteral("Total"), {{QStringLiteral("Status"), status(true)}});
    }
    if (f == u"getservertime")
        return section(QStringLiteral("ServerTime"), {{QStringLiteral("Time"), QString::number(serverTime_)}});
    // Zip code and university must match exactly. Each record reads name, id, instructor, and no
    // match gives an empty Data value.
    if (f == u"GetUnivDetail") {
        QStringList records;
        for (const Course& course : courses_) {
            if (course.zip == field(r, 0) && course.university == field(r, 1))
                records << course.name + u',' + course.id + u',' + course.instructor;
        }
        return section(QStringLiteral("UnivCourseDetails"), {{QStringLiteral("Data"), records.join(u'|')}});
    }
    if (f == u"zip") {
        QStringList names;
        for (const Course& course : courses_) {
            // Several courses can share a university; each name is listed once, in the order the
            // courses were added.
            if (course.zip == field(r, 0) && !names.contains(course.university))
                names << course.university;
        }
        return section(QStringLiteral("UnivData"), {{QStringLiteral("UnivName"), names.join(u'|')}});
    }
    // The four functions share the account check and answer with the course list as it stands
    // after the change. A refused account gets an empty list, the same reply as an instructor
    // without courses.
    if (f == u"GETCOURSEDETAIL" || f == u"courselist" || f == u"delc" || f == u"renc") {
        const QString email = field(r, 0).toLower();
        const QString sectionName = f == u"GETCOURSEDETAIL" ? QStringLiteral("CourseDetails")
                                                             : QStringLiteral("UnivCourseDetails");
        if (!accountOk(email, field(r, 1)))
            return section(sectionName, {{QStringLiteral("Data"), QString()}});
        // Deleting compares the name exactly, while renaming goes through findCourse() and ignores
        // case. An unknown name leaves the list as it was.
        if (f == u"delc")
            courses_.removeIf([&](const Course& c) { return c.instructor == email && c.name == field(r, 2); });
        if (f == u"renc") {
            if (Course* course = findCourse(email, field(r, 2)))
                course->name = field(r, 3);
        }
        return section(sectionName, {{QStringLiteral("Data"), coursesOf(email)}});
    }
    if (f == u"InstRegister" || f == u"InstRegisterRemote") {
        // One flag covers both decodings below, since decodeBase64() only lowers it.
        bool ok = true;
        const QString email = fromCp1252(decodeBase64(field(r, 3).toLatin1(), ok)).toLower();
        const QString password = fromCp1252(decodeBase64(field(r, 4).toLatin1(), ok));
        // The field count must be exactly 11; a missing or an extra "|" refuses the request before
        // anything is stored.
        if (!ok || r.fields.size() != 11 || email.isEmpty())
            return section(QStringLiteral("SaveStatus"), {{QStringLiteral("Status"), status(false)},
                                                          {QStringLiteral("Message"), QStringLiteral("Bad request")}});
        // A known address can be saved again only with its present password, so this call cannot
        // change a password.
        if (instructors_.contains(email) && instructors_.value(email).password != password)
            return section(QStringLiteral("SaveStatus"),
                           {{QStringLiteral("Status"), status(false)},
                            {QStringLiteral("Message"), QStringLiteral("The password does not match this e-mail address")}});
        Instructor& instructor = instructors_[email];
        // Replaces the entire entry. Field 8 is the university and field 9 the zip code, which
        // Course below takes in the opposite order.
        instructor = {password, field(r, 0), field(r, 1), field(r, 2), field(r, 9), field(r, 8)};
        // A course the instructor already has keeps its id, university and zip code, even if the
        // request brings new ones.
        if (!findCourse(email, field(r, 5)))
            courses_ << Course{QStringLiteral("C%1").arg(nextId_++), field(r, 5), email, field(r, 8), field(r, 9)};
        return section(QStringLiteral("SaveStatus"),
                       {{QStringLiteral("Status"), status(true)}, {QStringLiteral("Message"), QStringLiteral("Saved")}});
    }
    if (f == u"GetInstDetail") {
        if (!accountOk(field(r, 0), field(r, 1)))
            return section(QStringLiteral("InstCourseDetails"), {{QStringLiteral("FirstName"), QString()}});
        const Instructor instructor = instructors_.value(field(r, 0).toLower());
        QStringList universities;
        for (const Course& course : courses_) {
            // Collects universities from the courses of all instructors in this zip code, each
            // once, not just from the caller's own.
            if (course.zip == instructor.zip && !universities.contains(course.university))
                universities << course.university;
        }
        return section(QStringLiteral("InstCourseDetails"), {{QStringLiteral("FirstName"), instructor.firstName},
                                                             {QStringLiteral("LastName"), instructor.lastName},
                                                             {QStringLiteral("MiddleName"), instructor.middleName},
                                                             {QStringLiteral("ZipCode"), instructor.zip},
                                                             {QStringLiteral("UnivAll"), universities.join(u'|')},
                                                             {QStringLiteral("Univ"), instructor.university}});
    }
    // The remote id is put in upper case to match how addWebRegistration() stores it, so "a1b2"
    // finds "A1B2".
    if (f == u"WEBSYNC") {
        const auto found = registrations_.constFind(field(r, 0).toUpper());
        if (found == registrations_.constEnd())
            return section(QStringLiteral("StudentEnrol"), {{QStringLiteral("Status"), status(false)}});
        return section(QStringLiteral("StudentEnrol"), {{QStringLiteral("Status"), status(true)},
                                                        {QStringLiteral("FirstName"), found->value(0)},
                                                        {QStringLiteral("LastName"), found->value(1)},
                                                        {QStringLiteral("StudentID"), found->value(2)}});
    }
    // Reached by function names not handled above, including the empty one of a request that named
    // no function.
    return section(QStringLiteral("Error"), {{QStringLiteral("Status"), status(false)}});
}

} // namespace testsupport
