/*
 * Builds the web service's requests, each a function name with a list of fields, and reads its
 * replies. The builders fit names and typed texts to the separator, then pass the fields to plain
 * or quoted, which differ only in the URL form. Registration and votes encode field by field and
 * switch off the encoding of the whole parameter. Nothing is sent from here. ServiceReply works
 * the other way: fromBody decodes a body, fromText parses the result as an INI document, and the
 * value methods read from that document.
 */
#include "foundation/ServiceRequests.h"

#include "foundation/Ansi.h"

#include "foundation/Encodings.h"
#include "foundation/FieldText.h"
#include "foundation/IniFiles.h"
#include "foundation/NumberText.h"

namespace foundation {

namespace {

// The service splits a parameter at its separator and cannot unescape anything, so each free
// text (names, titles, question texts, typed settings) is made to stand in its own field. The
// same text gives the same field in every function, so the service can match a course by name.
constexpr QChar kListSeparator = u'|';
// Must stay the separator that startPollingRequest sets, or a title with a comma would spill into
// the next field.
constexpr QChar kPollSeparator = u',';

QString listText(const QString& text)
{
    return fieldText(text, kListSeparator);
}

QString pollText(const QString& text)
{
    return fieldText(text, kPollSeparator);
}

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

// 1 gives "A" and 5 gives "E"; any other code gives an empty text, which still fills its place in
// the field list.
QString answerLetter(int code)
{
    return code >= 1 && code <= 5 ? QString(QChar(u'A' + (code - 1))) : QString();
}

// Only a negative number is replaced: "-3" becomes "0", while "5" goes on exactly as typed.
QString notNegative(const QString& setting)
{
    return val(setting) < 0 ? QStringLiteral("0") : setting;
}

// Both registrations send the password trimmed, as it is stored (untrimmed, every later request
// would carry another password), and URL-encode the course name, whose "&" or "#" would
// otherwise cut the request short. The parameter is no Base64 over the whole, so every other
// field is made a query value of its own.
ServiceRequest registration(const QString& function, const RegistrationFields& r)
{
    // Trimmed again after the mark is removed, because "Biology (*)" leaves "Biology " with a
    // blank at its end. The mark goes wherever it stands in the name, not only at the end.
    QString course = r.courseItem.trimmed();
    course.remove(QStringLiteral("(*)"));
    course = course.trimmed();
    course = listText(course);
    // listText has to run before the encoding, since queryValue leaves "|" as it is. The email and
    // password do without listText because Base64 has no "|" in its alphabet.
    ServiceRequest request = plain(
        function, {queryValue(listText(r.firstName.trimmed())), queryValue(listText(r.middleName.trimmed())),
                   queryValue(listText(r.lastName.trimmed())), base64QueryValue(encodeBase64(r.email.trimmed())),
                   base64QueryValue(encodeBase64(r.password.trimmed())), urlEncode(course, false),
                   QStringLiteral("000000"), QStringLiteral("000000"),
                   urlEncode(listText(r.university.trimmed()), false), queryValue(listText(r.zipCode.trimmed())),
                   trueFalse(r.enabled)});
    // The fields are already encoded one by one, so encoding the whole parameter again would
    // change them.
    request.encodeParameter = false;
    return request;
}

// Replaces each character found in `special` by "%" and two hex digits: "&" is 0x26 and gives
// "%26". One pass over the source keeps the "%" it writes from being encoded again. The characters
// in `special` must lie below U+0100, since a higher code would index past the end of kHex.
QString percentEncoded(const QString& text, QStringView special)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (special.contains(c)) {
            const char16_t code = c.unicode();
            out += u'%';
            out += QLatin1Char(kHex[code >> 4]);
            out += QLatin1Char(kHex[code & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString queryValue(const QString& text)
{
    // "%" is in the set so that one in the text is not read as the start of an escape: "50%"
    // becomes "50%25". "+" is there because a query commonly reads it as a blank.
    return percentEncoded(text, u"%&+'=");
}

QString base64QueryValue(const QString& base64)
{
    QString text = percentEncoded(base64, u"+/=");
    // Line breaks are replaced as whole CR LF pairs, after the other characters, so the "%" of
    // "%0D%0A" is not encoded in turn.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("%0D%0A"));
}

bool carriesInstructorAccount(const QString& function)
{
    // These are the functions whose builders below put an email and a password among the fields. A
    // new builder that does so needs its function added here, as nothing derives the list from the
    // fields. The comparison is exact, letter case included.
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
    return plain(ServiceFunction::kCheckStartSession, {hostCourseId, listText(hostCourseName)});
}

ServiceRequest checkStartPollingRequest(const QString& hostSessionId)
{
    return plain(ServiceFunction::kCheckStartPolling, {hostSessionId});
}

ServiceRequest acceptVotesRequest(const QString& hostSessionId, const QString& hostPollIndex, const QString& remoteId,
                                  int answerCode)
{
    // The remote and its answer share one field, joined by a comma: remote "1F2A" with answer 3
    // gives "1F2A,3".
    return plain(ServiceFunction::kAcceptVotes,
                 {hostSessionId, hostPollIndex, remoteId + u',' + QString::number(answerCode)});
}

ServiceRequest getServerTimeRequest()
{
    ServiceRequest request = quoted(ServiceFunction::kGetServerTime, {});
    // Without this flag, the empty field list would stand for a parameter that is merely empty.
    request.hasParameter = false;
    return request;
}

ServiceRequest startSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    // The course name passes through the same listText as in endSessionRequest, so both requests
    // name a course by the same text.
    return plain(ServiceFunction::kStartSession, {email, password, listText(courseName)});
}

ServiceRequest endSessionRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::kEndSession, {email, password, listText(courseName)});
}

ServiceRequest startPollingRequest(const StartPollingFields& poll)
{
    // The service tells these fourteen fields apart by position, so an empty setting must still
    // take its place. The maximum points stand both seventh and ninth, the timer both tenth and
    // eleventh.
    ServiceRequest request = plain(ServiceFunction::kStartPolling,
                                   {poll.webSessionId, QString::number(poll.questionNumber), pollText(poll.title),
                                    pollText(poll.participationPoints), pollText(poll.participationRequirement),
                                    pollText(poll.performanceAnyChoice), pollText(notNegative(poll.performanceMaxPoints)),
                                    pollText(poll.performanceCorrectChoice),
                                    pollText(notNegative(poll.performanceMaxPoints)), pollText(poll.pollTimer),
                                    pollText(poll.pollTimer), trueFalse(poll.anonymous), pollText(poll.questionText),
                                    answerLetter(poll.correctAnswer)});
    // The texts above were fitted to the comma by pollText, so the separator has to change with
    // them.
    request.separator = u',';
    return request;
}

ServiceRequest endPollingRequest(const QString& webSessionId, int questionNumber)
{
    return plain(ServiceFunction::kEndPolling, {webSessionId, QString::number(questionNumber)});
}

ServiceRequest votesRequest(const QString& email, const QString& password, const QString& webSessionId)
{
    ServiceRequest request =
        plain(ServiceFunction::kVotes, {queryValue(email), queryValue(password), queryValue(webSessionId)});
    // The three fields are query values already, as in registration.
    request.encodeParameter = false;
    return request;
}

ServiceRequest postTotalRequest(const PostTotalFields& total)
{
    QStringList fields = {total.webSessionId, QString::number(total.questionNumber), listText(total.title)};
    // The counts follow the title in their stored order, and the correct answer comes last as a
    // number, not as a letter as in startPollingRequest: counts 4, 0, 7 and answer 2 end the list
    // with 4, 0, 7, 2.
    for (const int count : total.counts)
        fields << QString::number(count);
    fields << QString::number(total.correctAnswer);
    return plain(ServiceFunction::kPostTotal, fields);
}

ServiceRequest getUnivDetailRequest(const QString& zipCode, const QString& university)
{
    return plain(ServiceFunction::kGetUnivDetail, {listText(zipCode), listText(university)});
}

ServiceRequest zipRequest(const QString& zipCode)
{
    return quoted(ServiceFunction::kZip, {listText(zipCode)});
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
    return quoted(ServiceFunction::kDeleteCourse, {email, password, listText(courseName)});
}

ServiceRequest renameCourseRequest(const QString& email, const QString& password, const QString& oldName,
                                   const QString& newName)
{
    // The old name comes before the new one; swapped, the request would ask for the opposite
    // renaming.
    return quoted(ServiceFunction::kRenameCourse, {email, password, listText(oldName), listText(newName)});
}

ServiceRequest getInstDetailRequest(const QString& email, const QString& password, const QString& courseName)
{
    return plain(ServiceFunction::kGetInstDetail, {email, password, listText(courseName)});
}

ServiceRequest instRegisterRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::kInstRegister, registrationFields);
}

ServiceRequest instRegisterRemoteRequest(const RegistrationFields& registrationFields)
{
    return registration(ServiceFunction::kInstRegisterRemote, registrationFields);
}

ServiceRequest webSyncRequest(const QString& remoteTableId)
{
    QString id = remoteTableId;
    // Only one "#" goes: "#12" gives "12", but "##12" gives "#12".
    if (id.startsWith(u'#'))
        id.remove(0, 1);
    return plain(ServiceFunction::kWebSync, {id});
}

ServiceReply ServiceReply::fromBody(const QString& body)
{
    // A line end or blanks after the Base64 text are the server's, not the reply's.
    ServiceReply reply = fromText(decodeBase64(body.left(base64TextLength(body))));
    // Set after fromText, which has marked the reply as Base64. The test looks at the whole body,
    // not just the part decoded above, so a caller can tell a reply from a page of another kind.
    reply.base64Body_ = isBase64Text(body);
    return reply;
}

ServiceReply ServiceReply::fromText(const QString& iniText)
{
    ServiceReply reply;
    reply.text_ = iniText;
    // A text handed over already decoded counts as a proper body.
    reply.base64Body_ = true;
    // The document is parsed from Windows-1252 bytes, while text_ keeps the text as it was given.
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
    // Only the exact word counts as no value; "null" or "NULL" with blanks around it would be
    // returned as found.
    return found == QStringLiteral("NULL") ? QString() : found;
}

bool ServiceReply::succeeded(const QString& section) const
{
    // Blanks and letter case do not matter, so " true" succeeds; any other status counts as
    // failure.
    return value(section, QStringLiteral("Status")).trimmed().toUpper() == QStringLiteral("TRUE");
}

} // namespace foundation
