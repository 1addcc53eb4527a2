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
    return Val(setting) < 0 ? QStringLiteral("0") : setting;
}

ServiceRequest registration(const QString& function, const RegistrationFields& r, bool encodeCourse)
{
    QString course = r.courseItem.trimmed();
    course.remove(QStringLiteral("(*)"));
    course = course.trimmed();
    ServiceRequest request = plain(function, {r.firstName.trimmed(), r.middleName.trimmed(), r.lastName.trimmed(),
                                              EncodeBase64(r.email.trimmed()), EncodeBase64(r.password),
                                              encodeCourse ? UrlEncode(course, false) : course,
                                              QStringLiteral("000000"), QStringLiteral("000000"),
                                              UrlEncode(r.university.trimmed(), false), r.zipCode.trimmed(),
                                              trueFalse(r.enabled)});
    request.encodeParameter = false;
    return request;
}

} // namespace

bool CarriesInstructorAccount(const QString& function)
{
    static const QStringList withAccount = {
        ServiceFunction::StartSession,    ServiceFunction::EndSession,   ServiceFunction::Votes,
        ServiceFunction::GetCourseDetail, ServiceFunction::CourseList,   ServiceFunction::DeleteCourse,
        ServiceFunction::RenameCourse,    ServiceFunction::InstRegister, ServiceFunction::InstRegisterRemote,
        ServiceFunction::GetInstDetail,
    };
    return withAccount.contains(function);
}

ServiceRequest CheckStartSessionRequest(const QString& hostCourseId, const QString& hostCourseName)
{
    return plain(ServiceFunction::CheckStartSession, {hostCourseId, hostCourseName});
}

ServiceRequest CheckStartPollingRequest(const QString& hostSessionId)
{
    return plain(ServiceFunction::CheckStartPolling, {hostSessionId});
}

ServiceRequest AcceptVotesRequest(const QString& hostSessionId, const QString& hostPollIndex, const QString& remoteId,
                                  int answerCode)
{
    return plain(ServiceFunction::AcceptVotes,
                 {hostSessionId, hostPollIndex, remoteId + u',' + QString::number(answerCode)});
}

ServiceRequest GetServerTimeRequest()
{
    ServiceRequest request = quoted(ServiceFunction::GetServerTime, {});
    request.hasParameter = false;
    return request;
}

ServiceRequest StartSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::StartSession, {email, password, courseName});
}

ServiceRequest EndSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::EndSession, {email, password, courseName});
}

ServiceRequest StartPollingRequest(const StartPollingFields& poll)
{
    ServiceRequest request = plain(ServiceFunction::StartPolling,
                                   {poll.WebSessionId, QString::number(poll.questionNumber), poll.title,
                                    poll.ParticipationPoints, poll.ParticipationRequirement, poll.PerformanceAnyChoice,
                                    notNegative(poll.PerformanceMaxPoints), poll.PerformanceCorrectChoice,
                                    notNegative(poll.PerformanceMaxPoints), poll.pollTimer, poll.pollTimer,
                                    trueFalse(poll.anonymous), poll.questionText, answerLetter(poll.correctAnswer)});
    request.separator = u',';
    return request;
}

ServiceRequest EndPollingRequest(const QString& webSessionId, int questionNumber)
{
    return plain(ServiceFunction::EndPolling, {webSessionId, QString::number(questionNumber)});
}

ServiceRequest VotesRequest(const QString& email, const QString& password, const QString& webSessionId)
{
    ServiceRequest request = plain(ServiceFunction::Votes, {email, password, webSessionId});
    request.encodeParameter = false;
    return request;
}

ServiceRequest PostTotalRequest(const PostTotalFields& total)
{
    QStringList fields = {total.WebSessionId, QString::number(total.questionNumber), total.title};
    for (const int count : total.counts)
        fields << QString::number(count);
    fields << QString::number(total.correctAnswer);
    return plain(ServiceFunction::PostTotal, fields);
}

ServiceRequest GetUnivDetailRequest(const QString& zipCode, const QString& university)
{
    return plain(ServiceFunction::GetUnivDetail, {zipCode, university});
}

ServiceRequest ZipRequest(const QString& zipCode)
{
    return quoted(ServiceFunction::Zip, {zipCode});
}

ServiceRequest GetCourseDetailRequest(const QString& email, const QString& password)
{
    return quoted(ServiceFunction::GetCourseDetail, {email, password});
}

ServiceRequest CourseListRequest(const QString& email, const QString& password)
{
    return quoted(ServiceFunction::CourseList, {email, password});
}

ServiceRequest DeleteCourseRequest(const QString& email, const QString& password, const QString& courseName)
{
    return quoted(ServiceFunction::DeleteCourse, {email, password, courseName});
}

ServiceRequest RenameCourseRequest(const QString& email, const QString& password, const QString& oldName,
                                   const QString& newName)
{
    return quoted(ServiceFunction::RenameCourse, {email, password, oldName, newName});
}

ServiceRequest GetInstDetailRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::GetInstDetail, {email, password, courseName});
}

ServiceRequest InstRegisterRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::InstRegister, registrationFields, true);
}

ServiceRequest InstRegisterRemoteRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::InstRegisterRemote, registrationFields, false);
}

ServiceRequest WebSyncRequest(const QString& remoteTableId)
{
    QString id = remoteTableId;
    if (id.startsWith(u'#'))
        id.remove(0, 1);
    return plain(ServiceFunction::WebSync, {id});
}

ServiceReply ServiceReply::fromBody(const QString& body)
{
    return fromText(DecodeBase64(body));
}

ServiceReply ServiceReply::fromText(const QString& iniText)
{
    ServiceReply reply;
    reply.text_ = iniText;
    reply.document_ = IniDocument::fromBytes(ToAnsi(iniText));
    return reply;
}

QString ServiceReply::value(const QString& section, const QString& key) const
{
    return ReadIniString(document_, section, key);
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
