#pragma once

#include "foundation/ServiceAddress.h"
#include "foundation/ServiceRequests.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {
class Clock;
class DataProtection;
class Http;
class MessageBoxes;
enum class HttpStep;
struct HttpRequest;
} // namespace platform

namespace foundation {

class Logs;

// "HttpSendRequest call failed; Error code: 12029." and its siblings.
[[nodiscard]] QString httpErrorText(platform::HttpStep step, quint32 code);

// The URL with everything from the text that introduces its parameter on cut off, so that
// no field of any request reaches a log.
[[nodiscard]] QString urlWithoutParameter(const QString& url);

// The error text of a request held back because its account may not travel to the address.
[[nodiscard]] QString accountRefusedText();

// lastPathElement trimmed: a course folder's course name.
[[nodiscard]] QString lastPathPart(const QString& path);

// The satellite's view of its host course. The join of a host course fills the first three;
// checkStartSession and checkStartPolling fill the rest from the service's answers.
struct SatelliteState {
    bool satelliteMode = false;
    QString hostCourseId;
    QString hostCourseName;
    QString hostSessionId;
    QString hostPollIndex;
    qint32 hostPollStartTime = 0; // the service's clock
    bool anonymousQuestion = false;

    bool operator==(const SatelliteState&) const = default;
};

// The instructor's account as stored in the settings file: the e-mail and the password in
// plain text, both trimmed; empty when none is stored.
struct InstructorAccount {
    QString email;
    QString password;
    bool operator==(const InstructorAccount&) const = default;
};

// A satellite check's outcome. Only an answer says whether the host's session or poll runs;
// NoAnswer (no reply, or one that does not say) leaves what the satellite knew as it was.
enum class CheckAnswer { Yes, No, NoAnswer };

struct PollCheck {
    bool polling = false;
    // The host's poll timer, for the course's poll-timer setting; set only when the host
    // is polling.
    std::optional<QString> timerMode;

    bool operator==(const PollCheck&) const = default;
};

// Both programs' one road to the web service: builds the request URLs, sends each as one
// blocking GET and reads the Base64 INI replies in memory. Every request reads the
// settings file anew; nothing is sent while it is missing.
class WebServiceClient {
public:
    // `resourcesFolder` holds web_voting_config.ini.
    WebServiceClient(platform::Http& http, platform::Clock& clock, QString resourcesFolder);
    Q_DISABLE_COPY_MOVE(WebServiceClient)

    // Without message boxes (the gradebook) failures are silent.
    void setMessageBoxes(platform::MessageBoxes* boxes) { boxes_ = boxes; }
    // Without logs (the gradebook) nothing is logged.
    void setLogs(Logs* logs) { logs_ = logs; }
    // While the command bar is on screen a class is running, and a failed connection must
    // not stop it with a message box.
    void setCommandBarVisible(std::function<bool()> visible) { commandBarVisible_ = std::move(visible); }

    [[nodiscard]] QString configFile() const;
    [[nodiscard]] bool webVotingConfigExists() const;

    // Trimmed; empty when the value reads "NULL". Base64 values are returned as stored.
    [[nodiscard]] QString getInstructorEmail() const;
    [[nodiscard]] QString getInstructorPassword() const;
    [[nodiscard]] QString getAuthFlag() const;
    [[nodiscard]] QString getAuthUser() const;
    [[nodiscard]] QString getAuthPassword() const;

    // Form 1 from a function name and a parameter already encoded as the table says. The
    // CR LF pairs of a Base64 parameter travel as %0D%0A.
    [[nodiscard]] QString buildServiceUrl(const QString& fnc, const QString& param) const;
    // The request's URL in its table form, function name and parameter encoded.
    [[nodiscard]] QString buildRequestUrl(const ServiceRequest& request) const;

    // The response body, or the empty text when the request failed or was not sent.
    [[nodiscard]] QString getWebResponse(const QString& url);
    // One GET of a host-and-path text; the error text of a failure is lastError().
    [[nodiscard]] QString secureGet(const QString& hostAndPath, const QString& user, const QString& password,
                                    bool secure);
    [[nodiscard]] const QString& lastError() const { return lastError_; }
    // Whether the last request got an answer: sent, every step done, the whole body and a 2xx
    // status. An empty 2xx body is an answer; a missing settings file, a failed step, a body
    // that broke off or a 4xx/5xx is not.
    [[nodiscard]] bool lastAnswered() const { return lastAnswered_; }
    // The HTTP status of the last request's answer, any status; 0 when no whole answer came (not
    // sent, a failed step, or a body that broke off).
    [[nodiscard]] int lastStatus() const { return lastStatus_; }
    // Whether the last request reached the service (its bytes went out on a connection),
    // answered or not; false when it was not sent or no connection could be made.
    [[nodiscard]] bool lastDelivered() const { return lastDelivered_; }
    // Whether the last request was held back because it would have carried an account in the
    // clear to another computer (plain http:// to a host that is not this one).
    [[nodiscard]] bool lastRefused() const { return lastRefused_; }
    // Whether the last request ran out of its time-out: no answer of any kind came back.
    [[nodiscard]] bool lastTimedOut() const { return lastTimedOut_; }

    // One request as every sender makes it; no reply when the settings file is missing. With a
    // time-out above 0 the request may take at most that long, when the transport's own is longer.
    [[nodiscard]] ServiceReply send(const ServiceRequest& request, int timeOutMs = 0);
    // How long one request may take in all: the transport's time-out.
    [[nodiscard]] int timeOutMs() const;

    // Satellite checks: is the host course's session running, and which poll is open?
    // checkStartPolling asks about the session first, so it costs two requests. These empty
    // the host's session (and poll) first, so that no answer reads as none.
    bool checkStartSession(SatelliteState& state);
    [[nodiscard]] PollCheck checkStartPolling(SatelliteState& state);
    // The same checks telling "no answer" from "no session" or "no poll": on NoAnswer the
    // state is left exactly as it was. An answer is a reply holding the section's Status; a
    // session or poll ID that is no service ID counts as none; a timer mode other than 0 to 16
    // reads "0"; a running poll without a whole-number start time is no answer. Nothing is
    // asked (NoAnswer) outside satellite mode, without the host course or the settings file.
    // `check` is reset, and filled only on Yes.
    [[nodiscard]] CheckAnswer checkSession(SatelliteState& state);
    [[nodiscard]] CheckAnswer checkPolling(SatelliteState& state, PollCheck& check);
    // The service's clock (getservertime); none when the reply holds no number or there is no
    // reply. The caller decides whether to ask (satellite mode).
    [[nodiscard]] std::optional<qint32> serverTime();

    // The password is kept sealed under the user's key; without protection none is stored.
    void setDataProtection(platform::DataProtection* protection) { protection_ = protection; }
    // The stored account, the password unsealed (a legacy value that does not authenticate is
    // read as plain Base64).
    [[nodiscard]] InstructorAccount instructorAccount() const;
    // Stores the trimmed e-mail and the sealed trimmed password, Base64 on one line, in one
    // write that keeps the file at mode 0600. False, and nothing stored, without protection,
    // when the password cannot be sealed, or when the settings file is missing (storing would
    // switch web voting on) or cannot be written.
    bool storeInstructorAccount(const QString& email, const QString& password);

private:
    // The settings file as one request reads it: opened once, so that every value the
    // request uses comes from one reading, and read again for the next request.
    struct Settings;
    [[nodiscard]] Settings readSettings() const;
    // The poll check proper, once the session check found the host's session: `next` changes
    // only on an answer.
    [[nodiscard]] CheckAnswer askPolling(SatelliteState& next, PollCheck& check);
    // Sends the GET with the account the settings give and writes the web log. The URL is
    // the request's text for the log; the function decides whether it carries an account.
    [[nodiscard]] QString fetch(const Settings& settings, const platform::HttpRequest& target,
                                const QString& function, const QString& url);
    [[nodiscard]] QString secureGet(const Settings& settings, platform::HttpRequest request, const QString& user,
                                    const QString& password);
    void debugLog(const QString& text) const;
    void inform(const QString& text) const;
    // A request held back for its account: told as a service that cannot be reached is told.
    void refuse(const QString& url);
    void reportFailure() const;

    platform::Http& http_;
    platform::Clock& clock_;
    QString resourcesFolder_;
    platform::MessageBoxes* boxes_ = nullptr;
    platform::DataProtection* protection_ = nullptr;
    Logs* logs_ = nullptr;
    std::function<bool()> commandBarVisible_;
    QString lastError_;
    bool lastAnswered_ = false;
    int lastStatus_ = 0;
    bool lastDelivered_ = false;
    bool lastRefused_ = false;
    bool lastTimedOut_ = false;
};

} // namespace foundation
