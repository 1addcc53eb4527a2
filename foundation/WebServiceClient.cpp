#include "foundation/WebServiceClient.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/ServiceIds.h"

#include "platform/Clock.h"
#include "platform/DataProtection.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace foundation {

namespace {

// web_voting_config.ini: its two sections and the keys the client reads.
const QString kWebVoting = QStringLiteral("WebVoting");
const QString kInstDetails = QStringLiteral("InstDetails");
const QString kHostKey = QStringLiteral("wsHost");
const QString kAuthFlagKey = QStringLiteral("AuthFlag");
const QString kAuthUserKey = QStringLiteral("AuthUser");
const QString kAuthPasswordKey = QStringLiteral("AuthPwd");
const QString kChallengeUserKey = QStringLiteral("ChallengeUser");
const QString kChallengePasswordKey = QStringLiteral("ChallengePwd");
const QString kEmailKey = QStringLiteral("Email");
const QString kPasswordKey = QStringLiteral("Pwd");
// The set-up window writes the password's key spelled so; keys match without letter case.
const QString kPasswordWriteKey = QStringLiteral("pwd");
const QString kSessionSection = QStringLiteral("Session");
const QString kSessionIdKey = QStringLiteral("SessionID");
const QString kPollingSection = QStringLiteral("Polling");
const QString kNull = QStringLiteral("NULL");
const QString kCrLf = QStringLiteral("\r\n");
const QString kEncodedCrLf = QStringLiteral("%0D%0A");

QString encodedForUrl(const QString& base64)
{
    QString text = base64;
    return text.replace(kCrLf, kEncodedCrLf);
}

// Form 1 of a request's query.
QString plainQuery(const QString& fnc, const QString& param)
{
    return QStringLiteral("?fnc=") + fnc + QStringLiteral("&param=") + encodedForUrl(param);
}

// The request's query in its table form, function name and parameter encoded. Base64 texts
// are query values too: a server that decodes its query would read their "+" as a blank.
QString requestQuery(const ServiceRequest& request)
{
    const QString fnc = base64QueryValue(encodeBase64(request.function));
    const QString text = request.parameterText();
    const QString param = request.encodeParameter ? base64QueryValue(encodeBase64(text)) : text;
    if (request.form == UrlForm::Plain)
        return plainQuery(fnc, param);
    QString query = QStringLiteral("?fnc='") + fnc + u'\'';
    if (request.hasParameter)
        query += QStringLiteral("&param='") + param + u'\'';
    return query;
}

// The function a URL calls: the Base64 text after "fnc=", without its quotes, percent-decoded
// and decoded.
QString functionOf(const QString& url)
{
    const qsizetype at = url.indexOf(QStringLiteral("fnc="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString name = url.mid(at + 4);
    const qsizetype end = name.indexOf(u'&');
    if (end >= 0)
        name.truncate(end);
    name.remove(u'\'');
    return decodeBase64(QString::fromLatin1(QByteArray::fromPercentEncoding(name.toLatin1())));
}

// A text that can be a 32-bit whole number: a decimal number, halves rounded to even, as the
// web service's counts are read.
std::optional<qint32> toLong(const QString& text)
{
    if (!isNumeric(text))
        return std::nullopt;
    const double value = roundHalfEven(val(text));
    if (value < static_cast<double>(std::numeric_limits<qint32>::min()) ||
        value > static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return static_cast<qint32>(value);
}

// The service answered about the section: a reply arrived and holds its Status. Anything else
// (no reply, an error page, a body that is no INI text) says nothing either way.
bool answers(const ServiceReply& reply, const QString& section)
{
    return reply.value(section, QStringLiteral("Status")) != kNull;
}

// The host's poll timer as the course's timer setting takes it: a mode from 0 to 16; any
// other text reads "0".
QString timerModeText(const QString& text)
{
    const QString mode = text.trimmed();
    bool digits = !mode.isEmpty() && mode.size() <= 2;
    for (const QChar c : mode)
        digits = digits && c >= u'0' && c <= u'9';
    const int value = digits ? mode.toInt() : -1;
    return value >= 0 && value <= 16 ? QString::number(value) : QStringLiteral("0");
}

// A stored Base64 value on one line: the CR LF pairs the encoder puts after every 76
// characters would become blanks in the file.
QString oneLine(QString base64)
{
    return base64.remove(kCrLf);
}

} // namespace

QString httpErrorText(platform::HttpStep step, quint32 code)
{
    QString literal;
    switch (step) {
    case platform::HttpStep::None:
        return {};
    case platform::HttpStep::Open:
        literal = QStringLiteral("InternetOpen call failed: Error code: ");
        break;
    case platform::HttpStep::Connect:
        literal = QStringLiteral("InternetConnect call failed; Error code: ");
        break;
    case platform::HttpStep::OpenRequest:
        literal = QStringLiteral("HttpOpenRequest call failed; Error code: ");
        break;
    case platform::HttpStep::Send:
        literal = QStringLiteral("HttpSendRequest call failed; Error code: ");
        break;
    }
    return literal + QString::number(code) + u'.';
}

QString accountRefusedText()
{
    return QStringLiteral("The service address is http:// on another computer; the account is sent only over "
                          "https:// or to this computer.");
}

QString urlWithoutParameter(const QString& url)
{
    qsizetype cut = url.indexOf(QStringLiteral("'&param="), 0, Qt::CaseInsensitive);
    if (cut < 0)
        cut = url.indexOf(QStringLiteral("&param="), 0, Qt::CaseInsensitive);
    return cut < 0 ? url : url.left(cut);
}

QString lastPathPart(const QString& path)
{
    return lastPathElement(path).trimmed();
}

struct WebServiceClient::Settings {
    bool exists = false;
    // The file, read once per request; nothing when it exists but cannot be read, so every
    // value reads "NULL".
    std::optional<IniDocument> document;

    // The profile read of the value: "NULL" when it is missing.
    [[nodiscard]] QString raw(const QString& section, const QString& key) const
    {
        return document ? readIniString(*document, section, key) : kNull;
    }

    // Trimmed; empty when the value reads "NULL".
    [[nodiscard]] QString value(const QString& section, const QString& key) const
    {
        const QString found = raw(section, key).trimmed();
        return found.toUpper() == kNull ? QString() : found;
    }

    // A missing "wsHost" reads "NULL" and makes a host that cannot be reached.
    [[nodiscard]] QString host() const { return raw(kWebVoting, kHostKey).trimmed(); }
    // The service wants the connection account: "TRUE" in any letter case.
    [[nodiscard]] bool authFlag() const { return authFlagText().toUpper() == QStringLiteral("TRUE"); }
    [[nodiscard]] QString authFlagText() const { return value(kWebVoting, kAuthFlagKey); }
    [[nodiscard]] QString authUser() const { return value(kWebVoting, kAuthUserKey); }
    [[nodiscard]] QString authPassword() const { return value(kWebVoting, kAuthPasswordKey); }
    [[nodiscard]] QString challengeUser() const { return value(kWebVoting, kChallengeUserKey); }
    [[nodiscard]] QString challengePassword() const { return value(kWebVoting, kChallengePasswordKey); }
    [[nodiscard]] QString instructorEmail() const { return value(kInstDetails, kEmailKey); }
    [[nodiscard]] QString instructorPassword() const { return value(kInstDetails, kPasswordKey); }
};

WebServiceClient::WebServiceClient(platform::Http& http, platform::Clock& clock, QString resourcesFolder)
    : http_(http), clock_(clock), resourcesFolder_(std::move(resourcesFolder))
{
}

QString WebServiceClient::configFile() const
{
    return resolvePath(joinPath(resourcesFolder_, QStringLiteral("web_voting_config.ini")));
}

bool WebServiceClient::webVotingConfigExists() const
{
    return fileExists(configFile());
}

WebServiceClient::Settings WebServiceClient::readSettings() const
{
    Settings settings;
    const QString path = configFile();
    settings.exists = fileExists(path);
    if (!settings.exists)
        return settings;
    QFile in(path);
    if (QFileInfo(path).isFile() && in.open(QIODevice::ReadOnly))
        settings.document = IniDocument::fromBytes(in.readAll());
    return settings;
}

QString WebServiceClient::getInstructorEmail() const
{
    return readSettings().instructorEmail();
}

QString WebServiceClient::getInstructorPassword() const
{
    return readSettings().instructorPassword();
}

QString WebServiceClient::getAuthFlag() const
{
    return readSettings().authFlagText();
}

QString WebServiceClient::getAuthUser() const
{
    return readSettings().authUser();
}

QString WebServiceClient::getAuthPassword() const
{
    return readSettings().authPassword();
}

QString WebServiceClient::buildServiceUrl(const QString& fnc, const QString& param) const
{
    return readSettings().host() + plainQuery(fnc, param);
}

QString WebServiceClient::buildRequestUrl(const ServiceRequest& request) const
{
    return readSettings().host() + requestQuery(request);
}

QString WebServiceClient::getWebResponse(const QString& url)
{
    return fetch(readSettings(), ServiceAddress::fromUrl(url).request(), functionOf(url), url);
}

QString WebServiceClient::fetch(const Settings& settings, const platform::HttpRequest& target,
                                const QString& function, const QString& url)
{
    lastError_.clear();
    lastAnswered_ = false;
    lastStatus_ = 0;
    lastDelivered_ = false;
    lastRefused_ = false;
    lastTimedOut_ = false;
    if (!settings.exists)
        return {};
    const bool giveAccount = settings.authFlag();
    const QString user = giveAccount ? decodeBase64(settings.authUser()).trimmed() : QString();
    const QString password = giveAccount ? decodeBase64(settings.authPassword()).trimmed() : QString();

    const qint64 t0 = static_cast<qint64>(clock_.tickCount()) % platform::kTickModulus;

    // Accounts travel over HTTPS, or in the clear to this computer only.
    const bool carriesAccount = carriesInstructorAccount(function) || !user.isEmpty();
    if (carriesAccount && !platform::mayCarryAccount(target.secure, target.host)) {
        refuse(urlWithoutParameter(url));
        return {};
    }

    const QString body = secureGet(settings, target, user, password);

    const qint64 t1 = static_cast<qint64>(clock_.tickCount()) % platform::kTickModulus;
    if (logs_) {
        logs_->writeWebLog(QStringLiteral("sUrl ") + urlWithoutParameter(url));
        logs_->writeWebLog(QStringLiteral("Round trip ") + QString::number(t0) + u' ' + QString::number(t1) + u' ' +
                           QString::number(t1 - t0) + QStringLiteral("ms"));
    }
    return body;
}

QString WebServiceClient::secureGet(const QString& hostAndPath, const QString& user, const QString& password,
                                    bool secure)
{
    return secureGet(readSettings(), ServiceAddress::fromHostAndPath(hostAndPath, secure).request(), user, password);
}

QString WebServiceClient::secureGet(const Settings& settings, platform::HttpRequest request, const QString& user,
                                    const QString& password)
{
    lastError_.clear();
    lastAnswered_ = false;
    lastStatus_ = 0;
    lastDelivered_ = false;
    lastRefused_ = false;
    lastTimedOut_ = false;
    request.connection = {toAnsi(user.trimmed()), toAnsi(password.trimmed())};
    const QString challengeUser = settings.challengeUser();
    if (!challengeUser.isEmpty())
        request.challenge = {toAnsi(challengeUser), toAnsi(settings.challengePassword())};

    const platform::HttpResult result = http_.get(request);
    lastDelivered_ = result.delivered || result.failedStep == platform::HttpStep::None;
    lastTimedOut_ = result.failedStep != platform::HttpStep::None
        && (result.errorCode == platform::HttpError::kTimeout || result.abandoned);
    if (result.refused) {
        refuse(QString());
        return {};
    }
    if (result.failedStep != platform::HttpStep::None) {
        lastError_ = httpErrorText(result.failedStep, result.errorCode);
        if (result.errorCode == platform::HttpError::kInvalidCertificateAuthority)
            inform(QStringLiteral("Invalid CA"));
        reportFailure();
        return {};
    }
    lastStatus_ = result.status;
    lastAnswered_ = result.status >= 200 && result.status < 300;
    return fromAnsi(result.body);
}

ServiceReply WebServiceClient::send(const ServiceRequest& request, int timeOutMs)
{
    lastAnswered_ = false;
    lastStatus_ = 0;
    lastDelivered_ = false;
    lastTimedOut_ = false;
    const Settings settings = readSettings();
    if (!settings.exists)
        return {};
    // The address is read once from the settings and the request built from it; the URL
    // text is made for the web log only.
    const QString host = settings.host();
    const QString query = requestQuery(request);
    platform::HttpRequest target = ServiceAddress::fromUrl(host).request(query);
    target.timeOutMs = std::max(timeOutMs, 0);
    return ServiceReply::fromBody(fetch(settings, target, request.function, host + query));
}

int WebServiceClient::timeOutMs() const
{
    return http_.totalTimeoutMs();
}

bool WebServiceClient::checkStartSession(SatelliteState& state)
{
    state.hostSessionId.clear();
    return checkSession(state) == CheckAnswer::Yes;
}

PollCheck WebServiceClient::checkStartPolling(SatelliteState& state)
{
    state.hostPollIndex.clear();
    PollCheck check;
    if (!checkStartSession(state))
        return check;
    SatelliteState next = state;
    if (askPolling(next, check) != CheckAnswer::NoAnswer)
        state = next;
    return check;
}

void WebServiceClient::debugLog(const QString& text) const
{
    if (logs_)
        logs_->debugAbove(Logs::kErrors, text);
}

void WebServiceClient::inform(const QString& text) const
{
    if (boxes_)
        boxes_->inform(text);
}

void WebServiceClient::reportFailure() const
{
    if (!commandBarVisible_ || !commandBarVisible_())
        inform(QStringLiteral("Unable to connect to Nimbuvo server Error:'") + lastError_ + u'\'');
}

void WebServiceClient::refuse(const QString& url)
{
    lastRefused_ = true;
    lastError_ = accountRefusedText();
    QString line = QStringLiteral("Web request not sent: it carries an account and the service address ") +
                   QStringLiteral("is neither https nor this computer");
    if (!url.isEmpty())
        line += QStringLiteral(": ") + url;
    debugLog(line);
    reportFailure();
}

CheckAnswer WebServiceClient::checkSession(SatelliteState& state)
{
    if (!state.satelliteMode || state.hostCourseId.trimmed().isEmpty() || state.hostCourseName.trimmed().isEmpty())
        return CheckAnswer::NoAnswer;
    const ServiceReply reply = send(checkStartSessionRequest(state.hostCourseId, state.hostCourseName));
    if (!answers(reply, kSessionSection))
        return CheckAnswer::NoAnswer;
    // An ID that is no service ID is no session: nothing odd goes on into later requests.
    QString id = reply.succeeded(kSessionSection) ? reply.valueOrEmpty(kSessionSection, kSessionIdKey).trimmed()
                                                  : QString();
    if (!isServiceId(id))
        id.clear();
    state.hostSessionId = id;
    return id.isEmpty() ? CheckAnswer::No : CheckAnswer::Yes;
}

CheckAnswer WebServiceClient::checkPolling(SatelliteState& state, PollCheck& check)
{
    check = {};
    // Worked on a copy and kept only when both checks were answered.
    SatelliteState next = state;
    const CheckAnswer session = checkSession(next);
    if (session == CheckAnswer::NoAnswer)
        return CheckAnswer::NoAnswer;
    if (session == CheckAnswer::No) {
        next.hostPollIndex.clear();
        state = next;
        return CheckAnswer::No;
    }

    const CheckAnswer poll = askPolling(next, check);
    if (poll != CheckAnswer::NoAnswer)
        state = next;
    return poll;
}

CheckAnswer WebServiceClient::askPolling(SatelliteState& next, PollCheck& check)
{
    check = {};
    const ServiceReply reply = send(checkStartPollingRequest(next.hostSessionId));
    if (!answers(reply, kPollingSection))
        return CheckAnswer::NoAnswer;
    QString index;
    std::optional<qint32> start;
    if (reply.succeeded(kPollingSection)) {
        index = reply.valueOrEmpty(kPollingSection, QStringLiteral("Idx")).trimmed();
        if (!isServiceId(index))
            index.clear();
        start = toLong(reply.valueOrEmpty(kPollingSection, QStringLiteral("ServerTimeStart")).trimmed());
        // A running poll without a start time says nothing the satellite could follow: not
        // an answer that the poll has ended.
        if (!index.isEmpty() && !start)
            return CheckAnswer::NoAnswer;
    }
    next.hostPollIndex = index;
    if (!index.isEmpty()) {
        next.hostPollStartTime = *start;
        check.timerMode = timerModeText(reply.value(kPollingSection, QStringLiteral("TimerMode")));
    }
    next.anonymousQuestion =
        reply.value(kPollingSection, QStringLiteral("AnonFlag")).trimmed().toUpper() == QStringLiteral("TRUE");
    check.polling = !index.isEmpty();
    return check.polling ? CheckAnswer::Yes : CheckAnswer::No;
}

std::optional<qint32> WebServiceClient::serverTime()
{
    const ServiceReply reply = send(getServerTimeRequest());
    return toLong(reply.valueOrEmpty(QStringLiteral("ServerTime"), QStringLiteral("Time")).trimmed());
}

InstructorAccount WebServiceClient::instructorAccount() const
{
    const Settings settings = readSettings();
    InstructorAccount account;
    account.email = decodeBase64(settings.instructorEmail()).trimmed();
    const QString stored = settings.instructorPassword();
    if (stored.isEmpty())
        return account;
    std::optional<QByteArray> plain;
    if (protection_)
        plain = protection_->unprotect(decodeBase64Bytes(stored));
    // A value that does not open under the user's key is the plain Base64 form that earlier
    // installations stored.
    account.password = plain ? QString::fromUtf8(*plain).trimmed() : decodeBase64(stored).trimmed();
    return account;
}

bool WebServiceClient::storeInstructorAccount(const QString& email, const QString& password)
{
    // Storing would make a missing settings file, and with it switch web voting on.
    if (!protection_ || !webVotingConfigExists())
        return false;
    const std::optional<QByteArray> sealed = protection_->protect(password.trimmed().toUtf8());
    if (!sealed)
        return false;
    const QString path = configFile();
    QByteArray old;
    {
        QFile in(path);
        if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly))
            return false;
        old = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return false;
    }
    // Both keys in one write, so that no e-mail is ever stored with another account's password.
    IniDocument document = IniDocument::fromBytes(old);
    document.setValue(kInstDetails, kEmailKey, oneLine(encodeBase64(email.trimmed())));
    document.setValue(kInstDetails, kPasswordWriteKey, oneLine(encodeBase64Bytes(*sealed)));
    const QByteArray bytes = document.toBytes();
    return saveWholeFile(path, [&bytes](QIODevice& device) {
               // Before any byte is written, so the file is never readable by others.
               auto* file = qobject_cast<QFileDevice*>(&device);
               if (!file || !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                   return FileResult::failure(QStringLiteral("Cannot make the file private"));
               return writeAll(device, bytes);
           })
        .ok;
}

} // namespace foundation
