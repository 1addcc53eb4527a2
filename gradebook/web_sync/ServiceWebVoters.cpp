/*
 * Sends one web-voter ID to the web-voting service and turns the INI-style text of the reply into
 * a WebVoterReply, whose answered and known flags tell a caller whether the names and the student
 * ID mean anything.
 */
#include "gradebook/web_sync/ServiceWebVoters.h"

#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "gradebook/course_data/IniRead.h"

namespace gradebook {

namespace {

const QString kSection = QStringLiteral("StudentEnrol");
const QString kStatusKey = QStringLiteral("Status");
const QString kFirstNameKey = QStringLiteral("FirstName");
const QString kLastNameKey = QStringLiteral("LastName");
const QString kStudentIdKey = QStringLiteral("StudentID");

} // namespace

WebVoterReply ServiceWebVoters::webSync(const QString& webVoterId)
{
    const foundation::ServiceReply reply = client_.send(foundation::webSyncRequest(webVoterId));
    WebVoterReply result;
    // Read right after send, before another request can go through the shared client.
    result.answered = client_.lastAnswered();
    const QString& text = reply.text();
    const auto read = [&text](const QString& key) {
        return foundation::trimBlanks(readIniStringFromText(kSection, key, text));
    };
    // These are filled in whatever the status says, so a reply that is not known may still carry
    // names.
    result.firstName = read(kFirstNameKey);
    result.lastName = read(kLastNameKey);
    result.studentId = read(kStudentIdKey);
    // A blank reply knows no one, whatever its keys would read.
    result.known = result.answered && !foundation::trimBlanks(text).isEmpty() &&
                   read(kStatusKey).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
    return result;
}

} // namespace gradebook
