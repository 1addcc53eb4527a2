#include "foundation/ServiceRequests.h"

#include "foundation/Ansi.h"

#include "foundation/Encodings.h"
#include "foundation/IniFiles.h"
#include "foundation/NumberText.h"

namespace foundation {

namespace {

ServiceRequest plain(const QString& function, QStringList fields)
{
    ServiceRequest request;
    request.function = function;
    request.fields = std::move(fields);
    return request;
}

ServiceRequest quoted(const QString& function, QStringList fields)
{
    ServiceRequest request = plain(function, std::move(fields));
    request.form = UrlForm::Quoted;
    return request;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString answerLetter(int code)
{
    return code >= 1 && code <= 5 ? QString(QChar(u'A' + (code - 1))) : QString();
}

QString notNegative(const QString& setting)
{
    return val(setting) < 0 ? QStringLiteral("0") : setting;
}

ServiceRequest registration(const QString& function, const RegistrationFields& r, bool encodeCourse)
{
    QString course = r.courseItem.trimmed();
    course.remove(QStringLiteral("(*)"));
    course = course.trimmed();
    ServiceRequest request = plain(function, {r.firstName.trimmed(), r.middleName.trimmed(), r.lastName.trimmed(),
                                              encodeBase64(r.email.trimmed()), encodeBase64(r.password),
                                              encodeCourse ? urlEncode(course, false) : course,
                                              QStringLiteral("000000"), QStringLiteral("000000"),
                                              urlEncode(r.university.trimmed(), false), r.zipCode.trimmed(),
                                              trueFalse(r.enabled)});
    request.encodeParameter = false;
    return request;
}

} // namespace

bool carriesInstructorAccount(const QString& function)
{
    static const QStringList withAccount = {
        ServiceFunction::kStartSession,    ServiceFunction::kEndSession,   ServiceFunction::kVotes,
        ServiceFunction::kGetCourseDetail, ServiceFunction::kCourseList,   ServiceFunction::kDeleteCourse,
        ServiceFunction::kRenameCourse,    ServiceFunction::kInstRegister, ServiceFunction::kInstRegisterRemote,
        ServiceFunction::kGetInstDetail,
    };
    return withAccount.contains(function);
}

ServiceRequest checkStartSessionRequest(const QString& hostCourseId, const QString& hostCourseName)
{
    return plain(ServiceFunction::kCheckStartSession, {hostCourseId, hostCourseName});
}

ServiceRequest checkStartPollingRequest(const QString& hostSessionId)
{
    return plain(ServiceFunction::kCheckStartPolling, {hostSessionId});
}

ServiceRequest acceptVotesRequest(const QString& hostSessionId, const QString& hostPollIndex, const QString& remoteId,
                                  int answerCode)
{
    return plain(ServiceFunction::kAcceptVotes,
                 {hostSessionId, hostPollIndex, remoteId + u',' + QString::number(answerCode)});
}

ServiceRequest getServerTimeRequest()
{
    ServiceRequest request = quoted(ServiceFunction::kGetServerTime, {});
    request.hasParameter = false;
    return request;
}

ServiceRequest startSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::kStartSession, {email, password, courseName});
}

ServiceRequest endSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::kEndSession, {email, password, courseName});
}

ServiceRequest startPollingRequest(const StartPollingFields& poll)
{
    ServiceRequest request = plain(ServiceFunction::kStartPolling,
                                   {poll.webSessionId, QString::number(poll.questionNumber), poll.title,
                                    poll.participationPoints, poll.participationRequirement, poll.performanceAnyChoice,
                                    notNegative(poll.performanceMaxPoints), poll.performanceCorrectChoice,
                                    notNegative(poll.performanceMaxPoints), poll.pollTimer, poll.pollTimer,
                                    trueFalse(poll.anonymous), poll.questionText, answerLetter(poll.correctAnswer)});
    request.separator = u',';
    return request;
}

ServiceRequest endPollingRequest(const QString& webSessionId, int questionNumber)
{
    return plain(ServiceFunction::kEndPolling, {webSessionId, QString::number(questionNumber)});
}

ServiceRequest votesRequest(const QString& email, const QString& password, const QString& webSessionId)
{
    ServiceRequest request = plain(ServiceFunction::kVotes, {email, password, webSessionId});
    request.encodeParameter = false;
    return request;
}

ServiceRequest postTotalRequest(const PostTotalFields& total)
{
    QStringList fields = {total.webSessionId, QString::number(total.questionNumber), total.title};
    for (const int count : total.counts)
        fields << QString::number(count);
    fields << QString::number(total.correctAnswer);
    return plain(ServiceFunction::kPostTotal, fields);
}

ServiceRequest getUnivDetailRequest(const QString& zipCode, const QString& university)
{
    return plain(ServiceFunction::kGetUnivDetail, {zipCode, university});
}

ServiceRequest zipRequest(const QString& zipCode)
{
    return quoted(ServiceFunction::kZip, {zipCode});
}

ServiceRequest getCourseDetailRequest(const QString& email, const QString& password)
{
    return quoted(ServiceFunction::kGetCourseDetail, {email, password});
}

ServiceRequest courseListRequest(const QString& email, const QString& password)
{
    return quoted(ServiceFunction::kCourseList, {email, password});
}

ServiceRequest deleteCourseRequest(const QString& email, const QString& password, const QString& courseName)
{
    return quoted(ServiceFunction::kDeleteCourse, {email, password, courseName});
}

ServiceRequest renameCourseRequest(const QString& email, const QString& password, const QString& oldName,
                                   const QString& newName)
{
    return quoted(ServiceFunction::kRenameCourse, {email, password, oldName, newName});
}

ServiceRequest getInstDetailRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::kGetInstDetail, {email, password, courseName});
}

ServiceRequest instRegisterRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::kInstRegister, registrationFields, true);
}

ServiceRequest instRegisterRemoteRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::kInstRegisterRemote, registrationFields, false);
}

ServiceRequest webSyncRequest(const QString& remoteTableId)
{
    QString id = remoteTableId;
    if (id.startsWith(u'#'))
        id.remove(0, 1);
    return plain(ServiceFunction::kWebSync, {id});
}

ServiceReply ServiceReply::fromBody(const QString& body)
{
    return fromText(decodeBase64(body));
}

ServiceReply ServiceReply::fromText(const QString& iniText)
{
    ServiceReply reply;
    reply.text_ = iniText;
    reply.document_ = IniDocument::fromBytes(toAnsi(iniText));
    return reply;
}

QString ServiceReply::value(const QString& section, const QString& key) const
{
    return readIniString(document_, section, key);
}

QString ServiceReply::valueOrEmpty(const QString& section, const QString& key) const
{
    const QString found = value(section, key);
    return found == QStringLiteral("NULL") ? QString() : found;
}

bool ServiceReply::succeeded(const QString& section) const
{
    return value(section, QStringLiteral("Status")).trimmed().toUpper() == QStringLiteral("TRUE");
}

} // namespace foundation
