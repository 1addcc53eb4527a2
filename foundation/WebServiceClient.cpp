#include "foundation/WebServiceClient.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/FileHelpers.h"
#include "foundation/IniFiles.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>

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

// The request's query in its table form, function name and parameter encoded.
QString requestQuery(const ServiceRequest& request)
{
    const QString fnc = encodeBase64(request.function);
    const QString text = request.parameterText();
    const QString param = request.encodeParameter ? encodeBase64(text) : text;
    if (request.form == UrlForm::Plain)
        return plainQuery(fnc, param);
    QString query = QStringLiteral("?fnc='") + fnc + u'\'';
    if (request.hasParameter)
        query += QStringLiteral("&param='") + encodedForUrl(param) + u'\'';
    return query;
}

// The function a URL calls: the Base64 text after "fnc=", without its quotes, decoded.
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
    name.replace(kEncodedCrLf, kCrLf, Qt::CaseInsensitive);
    return decodeBase64(name);
}

// A text that can be a 32-bit whole number the way the runtime converted it: a decimal
// number, halves rounded to even.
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
    if (!settings.exists)
        return {};
    const bool giveAccount = settings.authFlag();
    const QString user = giveAccount ? decodeBase64(settings.authUser()).trimmed() : QString();
    const QString password = giveAccount ? decodeBase64(settings.authPassword()).trimmed() : QString();

    const qint64 t0 = static_cast<qint64>(clock_.tickCount()) % platform::kTickModulus;

    // Accounts travel over HTTPS, or in the clear to this computer only.
    const bool carriesAccount = carriesInstructorAccount(function) || !user.isEmpty();
    if (carriesAccount && !platform::mayCarryAccount(target.secure, target.host)) {
        debugLog(QStringLiteral("Web request not sent: it carries an account and the service address ") +
                 QStringLiteral("is neither https nor this computer: ") + urlWithoutParameter(url));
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
    request.connection = {toAnsi(user.trimmed()), toAnsi(password.trimmed())};
    const QString challengeUser = settings.challengeUser();
    if (!challengeUser.isEmpty())
        request.challenge = {toAnsi(challengeUser), toAnsi(settings.challengePassword())};

    const platform::HttpResult result = http_.get(request);
    if (result.refused) {
        debugLog(QStringLiteral("Web request not sent: it carries an account and the service address ") +
                 QStringLiteral("is neither https nor this computer"));
        return {};
    }
    if (result.failedStep != platform::HttpStep::None) {
        lastError_ = httpErrorText(result.failedStep, result.errorCode);
        if (result.errorCode == platform::HttpError::kInvalidCertificateAuthority)
            inform(QStringLiteral("Invalid CA"));
        if (!commandBarVisible_ || !commandBarVisible_())
            inform(QStringLiteral("Unable to connect to Nimbuvo server Error:'") + lastError_ + u'\'');
        return {};
    }
    return fromAnsi(result.body);
}

ServiceReply WebServiceClient::send(const ServiceRequest& request)
{
    const Settings settings = readSettings();
    if (!settings.exists)
        return {};
    // The address is read once from the settings and the request built from it; the URL
    // text is made for the web log only.
    const QString host = settings.host();
    const QString query = requestQuery(request);
    const platform::HttpRequest target = ServiceAddress::fromUrl(host).request(query);
    return ServiceReply::fromBody(fetch(settings, target, request.function, host + query));
}

bool WebServiceClient::checkStartSession(SatelliteState& state)
{
    state.hostSessionId.clear();
    if (state.satelliteMode && webVotingConfigExists() && !state.hostCourseId.trimmed().isEmpty() &&
        !state.hostCourseName.trimmed().isEmpty()) {
        const ServiceReply reply = send(checkStartSessionRequest(state.hostCourseId, state.hostCourseName));
        const QString section = QStringLiteral("Session");
        if (reply.succeeded(section))
            state.hostSessionId = reply.valueOrEmpty(section, QStringLiteral("SessionID")).trimmed();
    }
    return !state.hostSessionId.trimmed().isEmpty();
}

PollCheck WebServiceClient::checkStartPolling(SatelliteState& state)
{
    PollCheck check;
    state.hostPollIndex.clear();
    if (!checkStartSession(state))
        return check;
    if (!state.satelliteMode || !webVotingConfigExists() || state.hostSessionId.trimmed().isEmpty())
        return check;

    const ServiceReply reply = send(checkStartPollingRequest(state.hostSessionId));
    if (!reply.arrived())
        return check;
    const QString section = QStringLiteral("Polling");
    if (reply.succeeded(section)) {
        const QString index = reply.valueOrEmpty(section, QStringLiteral("Idx")).trimmed();
        const std::optional<qint32> start = toLong(reply.valueOrEmpty(section, QStringLiteral("ServerTimeStart")));
        // A poll without an index or a start time the satellite can use is no poll to follow.
        if (!index.isEmpty() && start) {
            state.hostPollIndex = index;
            state.hostPollStartTime = *start;
            const QString timer = reply.value(section, QStringLiteral("TimerMode")).trimmed().toUpper();
            check.timerMode = timer == kNull ? QStringLiteral("0") : timer;
        }
    }
    state.anonymousQuestion = reply.value(section, QStringLiteral("AnonFlag")).trimmed().toUpper() == u"TRUE";
    check.polling = !state.hostPollIndex.trimmed().isEmpty();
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

CheckAnswer WebServiceClient::checkSession(SatelliteState& state)
{
    // Told apart from a missing session by the satellite link's own work.
    return checkStartSession(state) ? CheckAnswer::Yes : CheckAnswer::NoAnswer;
}

CheckAnswer WebServiceClient::checkPolling(SatelliteState& state, PollCheck& check)
{
    check = checkStartPolling(state);
    return check.polling ? CheckAnswer::Yes : CheckAnswer::NoAnswer;
}

std::optional<qint32> WebServiceClient::serverTime()
{
    return std::nullopt;
}

InstructorAccount WebServiceClient::instructorAccount() const
{
    return {};
}

bool WebServiceClient::storeInstructorAccount(const QString& email, const QString& password)
{
    Q_UNUSED(email);
    Q_UNUSED(password);
    return false;
}

} // namespace foundation
