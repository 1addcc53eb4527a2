#pragma once

#include "foundation/IniFiles.h"

#include <QString>
#include <QStringList>

namespace foundation {

// The names of the web service's functions, as the service spells them.
namespace ServiceFunction {
inline const QString kCheckStartSession = QStringLiteral("CheckStartSession");
inline const QString kCheckStartPolling = QStringLiteral("CheckStartPolling");
inline const QString kStartSession = QStringLiteral("StartSession");
inline const QString kEndSession = QStringLiteral("EndSession");
inline const QString kStartPolling = QStringLiteral("StartPolling");
inline const QString kEndPolling = QStringLiteral("EndPolling");
inline const QString kVotes = QStringLiteral("Votes");
inline const QString kAcceptVotes = QStringLiteral("AcceptVotes");
inline const QString kPostTotal = QStringLiteral("PostTotal");
inline const QString kGetServerTime = QStringLiteral("getservertime");
inline const QString kGetUnivDetail = QStringLiteral("GetUnivDetail");
inline const QString kZip = QStringLiteral("zip");
inline const QString kGetCourseDetail = QStringLiteral("GETCOURSEDETAIL");
inline const QString kCourseList = QStringLiteral("courselist");
inline const QString kDeleteCourse = QStringLiteral("delc");
inline const QString kRenameCourse = QStringLiteral("renc");
inline const QString kInstRegister = QStringLiteral("InstRegister");
inline const QString kInstRegisterRemote = QStringLiteral("InstRegisterRemote");
inline const QString kGetInstDetail = QStringLiteral("GetInstDetail");
inline const QString kWebSync = QStringLiteral("WEBSYNC");
} // namespace ServiceFunction

// The functions whose fields carry the instructor's e-mail address and password.
[[nodiscard]] bool carriesInstructorAccount(const QString& function);

// Form 1: "?fnc=<name>&param=<parameter>". Form 2 quotes both: "?fnc='<name>'&param='<parameter>'".
enum class UrlForm { Plain, Quoted };

// A value of the request's query, made so that a server that decodes its query ("+" as a
// blank, then percent escapes, split at "&" and "=") reads the text exactly: "%", "&", "+",
// "'" and "=" are percent-encoded. Blanks, controls, "#" and the bytes above 127 are left to
// the wire (platform::wireTarget), which escapes them.
[[nodiscard]] QString queryValue(const QString& text);
// A Base64 text as a query value: its CR LF pairs, "+", "/" and "=" percent-encoded, since a
// query decoder reads a raw "+" as a blank.
[[nodiscard]] QString base64QueryValue(const QString& base64);

// One row of the service table, filled: which function, its fields in order, and how they
// travel. Fields are joined without further escaping: the builders give every free text its
// separator and its control characters as blanks and its double quotes as single ones.
// Accounts and the service's own IDs keep every character, since a changed one would not be
// the same account. The fields of an unencoded parameter are query values already.
struct ServiceRequest {
    QString function;
    QStringList fields;
    QChar separator = u'|';
    UrlForm form = UrlForm::Plain;
    // False for the three functions whose parameter text goes into the URL as it is.
    bool encodeParameter = true;
    // False only for the server-time request, whose URL ends after the function name.
    bool hasParameter = true;

    [[nodiscard]] QString parameterText() const { return fields.join(separator); }
    bool operator==(const ServiceRequest&) const = default;
};

// Satellite.
[[nodiscard]] ServiceRequest checkStartSessionRequest(const QString& hostCourseId, const QString& hostCourseName);
[[nodiscard]] ServiceRequest checkStartPollingRequest(const QString& hostSessionId);
[[nodiscard]] ServiceRequest acceptVotesRequest(const QString& hostSessionId, const QString& hostPollIndex,
                                                const QString& remoteId, int answerCode);
[[nodiscard]] ServiceRequest getServerTimeRequest();

// Host with web voting. E-mail and password are the decoded values of the settings file.
[[nodiscard]] ServiceRequest startSessionRequest(const QString& email, const QString& password,
                                                 const QString& courseName);
[[nodiscard]] ServiceRequest endSessionRequest(const QString& email, const QString& password,
                                               const QString& courseName);

// The course settings and question details a poll start reports; settings are their texts.
struct StartPollingFields {
    QString webSessionId;
    int questionNumber = 0;
    QString title;
    QString participationPoints;
    QString participationRequirement;
    QString performanceAnyChoice;
    QString performanceMaxPoints;
    QString performanceCorrectChoice;
    QString pollTimer;
    bool anonymous = false;
    QString questionText;
    int correctAnswer = 0; // 0 none, 1..5 for A..E

    bool operator==(const StartPollingFields&) const = default;
};
[[nodiscard]] ServiceRequest startPollingRequest(const StartPollingFields& poll);
[[nodiscard]] ServiceRequest endPollingRequest(const QString& webSessionId, int questionNumber);
[[nodiscard]] ServiceRequest votesRequest(const QString& email, const QString& password, const QString& webSessionId);

struct PostTotalFields {
    QString webSessionId;
    int questionNumber = 0;
    QString title;
    int counts[5] = {0, 0, 0, 0, 0}; // votes for A..E
    int correctAnswer = 0;

    bool operator==(const PostTotalFields&) const = default;
};
[[nodiscard]] ServiceRequest postTotalRequest(const PostTotalFields& total);

// Course lists and the instructor's registration.
[[nodiscard]] ServiceRequest getUnivDetailRequest(const QString& zipCode, const QString& university);
[[nodiscard]] ServiceRequest zipRequest(const QString& zipCode);
[[nodiscard]] ServiceRequest getCourseDetailRequest(const QString& email, const QString& password);
[[nodiscard]] ServiceRequest courseListRequest(const QString& email, const QString& password);
[[nodiscard]] ServiceRequest deleteCourseRequest(const QString& email, const QString& password,
                                                 const QString& courseName);
[[nodiscard]] ServiceRequest renameCourseRequest(const QString& email, const QString& password,
                                                 const QString& oldName, const QString& newName);
[[nodiscard]] ServiceRequest getInstDetailRequest(const QString& email, const QString& password,
                                                  const QString& courseName);

// What the set-up window's fields hold; the builders trim and encode them.
struct RegistrationFields {
    QString firstName;
    QString middleName;
    QString lastName;
    QString email;
    QString password;
    QString courseItem; // the course list's item, web marker "(*)" and all
    QString university;
    QString zipCode;
    bool enabled = false; // the function's check box

    bool operator==(const RegistrationFields&) const = default;
};
[[nodiscard]] ServiceRequest instRegisterRequest(const RegistrationFields& registration);
[[nodiscard]] ServiceRequest instRegisterRemoteRequest(const RegistrationFields& registration);

// Gradebook: the remote's table ID; a leading "#" is dropped.
[[nodiscard]] ServiceRequest webSyncRequest(const QString& remoteTableId);

// The decoded reply of the service: an INI document held in memory. Missing sections and
// keys read "NULL", as they would from a file.
class ServiceReply {
public:
    ServiceReply() = default;
    // The response body is Base64 of the document.
    [[nodiscard]] static ServiceReply fromBody(const QString& body);
    [[nodiscard]] static ServiceReply fromText(const QString& iniText);

    // An empty or blank document means that no reply arrived.
    [[nodiscard]] bool arrived() const { return !text_.trimmed().isEmpty(); }
    // The body was whole Base64 text (isBase64Text), as every reply of the service is: an error
    // page or any other text is none, whatever it decodes to. A document given as text is; no reply is none.
    [[nodiscard]] bool base64Body() const { return base64Body_; }
    [[nodiscard]] QString value(const QString& section, const QString& key) const;
    [[nodiscard]] bool hasSection(const QString& section) const { return document_.hasSection(section); }
    // The value, or the empty text when it reads "NULL".
    [[nodiscard]] QString valueOrEmpty(const QString& section, const QString& key) const;
    // Status, trimmed and in any case, is "TRUE".
    [[nodiscard]] bool succeeded(const QString& section) const;
    [[nodiscard]] const QString& text() const { return text_; }

private:
    QString text_;
    bool base64Body_ = false;
    IniDocument document_; // the text parsed once; a reply is read key by key
};

} // namespace foundation
