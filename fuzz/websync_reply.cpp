// The web-voting service's WEBSYNC reply, as the gradebook's web-voter sync reads it: any
// body a server may send for each request (split at 0xFF bytes; the first byte of each chooses
// its HTTP status), read in a pass over a students table with three web-voter rows and an
// ordinary remote's row. Any reply reads without harm; a reply that did not come knows no
// one; the pass binds a row only to a roster student and counts each binding once.
//
// Round trip: the service's reply document is written here from three texts (first name, last
// name, student ID) and read back. Differences the INI form allows: a value is one line (a
// text holding CR or LF is not compared), it loses the blanks around it and one pair of
// enclosing double quotes, and the reader trims it again; values are stored in
// Windows-1252.

#include "fuzz/GradebookCourse.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/ServiceWebVoters.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "gradebook/web_sync/WebVoterPass.h"
#include "platform/Http.h"

namespace {

class NoSite final : public gradebook::RegistrationSite {
public:
    gradebook::SiteReply get(const QString&) override { return {}; }
};

// What the reader gives back for a value written after "Key=".
QString readBack(const QString& written)
{
    QString value = foundation::trimBlanks(foundation::fromAnsi(foundation::toAnsi(written)));
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return foundation::trimBlanks(value.left(9999));
}

void checkDocument(gradebook::ServiceWebVoters& voters, fuzz::ScriptedHttp& http, const QStringList& values)
{
    for (const QString& value : values) {
        if (value.contains(u'\r') || value.contains(u'\n'))
            return;
    }
    const QString document = QStringLiteral("[StudentEnrol]\r\nStatus=TRUE\r\nFirstName=") + values.at(0) +
                             QStringLiteral("\r\nLastName=") + values.at(1) + QStringLiteral("\r\nStudentID=") +
                             values.at(2) + QStringLiteral("\r\n");
    http.replies.prepend(QByteArray(1, '\0') + foundation::encodeBase64(document).toLatin1());
    const gradebook::WebVoterReply reply = voters.webSync(QStringLiteral("WEBVOTER0001"));
    fuzz::check(reply.answered && reply.known, "a written reply is not known");
    fuzz::checkEqual(readBack(values.at(0)), reply.firstName, "the first name reads back changed");
    fuzz::checkEqual(readBack(values.at(1)), reply.lastName, "the last name reads back changed");
    fuzz::checkEqual(readBack(values.at(2)), reply.studentId, "the student ID reads back changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    static const bool configured = (fuzz::writeWebVotingConfig(scratch, false), true);
    (void)configured;
    QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\xff');

    fuzz::ScriptedHttp http;
    fuzz::StillClock clock;
    foundation::WebServiceClient client(http, clock, scratch.path());
    gradebook::ServiceWebVoters voters(client);

    // The first three parts as the three values of a reply document.
    QStringList values;
    for (int i = 0; i < 3; ++i)
        values << foundation::fromAnsi(parts.isEmpty() ? QByteArray() : parts.takeFirst());
    checkDocument(voters, http, values);

    // The rest as the bodies of a pass's requests.
    http.replies = parts;
    fuzz::GradebookCourse course(scratch.freshFolder(QStringLiteral("course")));
    static const char* const kRoster[][3] = {{"al01", "Ann", "Lee"}, {"bk02", "Ben", "Lee"}, {"S003", "Cid", "Cole"}};
    for (const auto& student : kRoster)
        (void)course.roster.appendRosterEntry(QString::fromLatin1(student[0]), QString::fromLatin1(student[1]),
                                              QString::fromLatin1(student[2]));
    for (const char* id : {"#WEBVOTER0001", "#A1B2C3D0", "#abcdef123456", "#WEBVOTER0003"}) {
        const int r = ++course.data.studentCount;
        course.data.row(r).id = QString::fromLatin1(id);
    }
    NoSite site;
    gradebook::WebSyncMemory memory;
    gradebook::WebSyncServices services{course.data,       course.roster,  course.registrations, course.context,
                                        course.parameters, course.session, memory,               site,
                                        voters,            course.boxes,   clock,                QString(),
                                        course.context.courseFolder,       QStringLiteral("Markolin")};
    gradebook::SyncBinder binder(services);
    gradebook::WebVoterPass pass(services, binder);
    pass.start();
    for (int choice = 0; choice < 8 && pass.stage() == gradebook::WebVoterPass::Stage::Choosing; ++choice) {
        fuzz::check(!pass.candidates().empty(), "a choice without candidates");
        if (choice % 2 == 0)
            pass.accept(0);
        else
            pass.ignore();
    }
    fuzz::check(pass.stage() == gradebook::WebVoterPass::Stage::Finished, "the pass did not finish");
    int bound = 0;
    for (int r = 1; r <= course.data.studentCount; ++r) {
        const QString id = course.data.row(r).id;
        if (id.startsWith(u'#'))
            continue;
        ++bound;
        fuzz::check(course.roster.findRosterStudent(id, false) >= 0, "a web voter was bound to no roster student");
    }
    fuzz::check(bound == pass.recordsUpdated(), "the bindings counted differ from the rows bound");
    return 0;
}
