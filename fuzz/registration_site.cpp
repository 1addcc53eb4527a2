// The registration site's replies as the gradebook's web registration sync reads them: the
// per-remote look-up's reply, the replies of its retries under other first digits, the bulk
// look-up's reply, and the school's flat registration list. The input gives the site's
// answers in the order asked, split at 0xFF bytes. Any answer reads without harm; a look-up
// keeps only registrations of the remote it asked about and binds only roster students; the
// bulk sync binds a row only to a roster student.
//
// Round trip: a look-up in flat-list mode writes each line of the list that names the remote
// in the per-remote reply's line form and reads it back with that reply's reader; a line
// with fields (remote, last name, first name, student ID) reads back as the registration
// (student ID, the remote asked about, first name, last name). Differences the two forms allow:
// - the reply-line form has no room for a TAB or a line feed inside a field (they separate
//   fields and lines), and its CRs are ignored: a flat line whose fields hold one of them is not
//   compared;
// - the reply line is trimmed, so blanks at the end of the student ID (or of the last field
//   written) go.

#include "fuzz/GradebookCourse.h"

#include "foundation/Ansi.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/BulkSync.h"
#include "gradebook/web_sync/RegistrationLookup.h"
#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncLib.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "gradebook/web_sync/WebVoterService.h"

namespace {

// The site answers every request with the next prepared answer; an empty input part is an
// answer that never came.
class ScriptedSite final : public gradebook::RegistrationSite {
public:
    gradebook::SiteReply get(const QString&) override
    {
        if (answers.isEmpty())
            return {QString(), false};
        const QByteArray answer = answers.takeFirst();
        if (answer.isEmpty())
            return {QString(), false};
        return {foundation::fromAnsi(answer), true};
    }
    QList<QByteArray> answers;
};

class NoWebVoters final : public gradebook::WebVoterService {
public:
    gradebook::WebVoterReply webSync(const QString&) override { return {}; }
};

struct Sync {
    Sync(const QString& folder, QList<QByteArray> answers, const QString& webcode) : course(folder)
    {
        site.answers = std::move(answers);
        // The built-in site takes "SQL", a code that also lets the look-up retry other first digits.
        course.parameters.setParameter(QStringLiteral("webcode"), webcode.isNull() ? QStringLiteral("SQL") : webcode);
        course.session.retryRemotePrefixes = true;
        static const char* const kRoster[][3] = {{"al01", "Ann", "Lee"}, {"bk02", "Ben", "Kim"}, {"S003", "Cid", "Cole"}};
        for (const auto& student : kRoster)
            (void)course.roster.appendRosterEntry(QString::fromLatin1(student[0]), QString::fromLatin1(student[1]),
                                                  QString::fromLatin1(student[2]));
    }

    int row(const QString& id)
    {
        const int r = ++course.data.studentCount;
        course.data.row(r).id = id;
        return r;
    }

    fuzz::GradebookCourse course;
    ScriptedSite site;
    NoWebVoters webVoters;
    fuzz::StillClock clock;
    gradebook::WebSyncMemory memory;
    gradebook::WebSyncServices services{course.data,      course.roster,   course.registrations, course.context,
                                        course.parameters, course.session, memory,               site,
                                        webVoters,         course.boxes,   clock,
                                        QStringLiteral("https://registration.example.org"), course.context.courseFolder,
                                        QStringLiteral("Markolin")};
    gradebook::SyncBinder binder{services};
};

// Every pair the sync added binds a roster student, in the roster's spelling of the ID: the
// course matches IDs by their exact letters.
void checkPairs(Sync& sync, int before)
{
    for (int slot = before + 1; slot <= sync.course.registrations.registrationCount(); ++slot) {
        const QString student = sync.course.registrations.pairAt(slot).student;
        fuzz::check(sync.course.roster.findRosterStudent(student, false) >= 0, "a remote was bound to no roster student");
        bool spelled = false;
        for (int entry = 0; entry < gradebook::RosterTable::kSlots && !spelled; ++entry)
            spelled = sync.course.roster.at(entry).studentId == student;
        fuzz::check(spelled, "a remote was bound to an ID the roster spells otherwise");
    }
}

void lookUp(Sync& sync, const QString& rowId, bool flat)
{
    gradebook::RegistrationLookup lookup(sync.services, sync.binder);
    lookup.startSync();
    fuzz::check(lookup.perRemoteMode() == !flat, "the webcode chose the other mode");
    const int row = sync.row(rowId);
    const int before = sync.course.registrations.registrationCount();
    const gradebook::LookupOutcome outcome = lookup.lookupWebRegistration(row);
    fuzz::check(outcome.unanswered <= outcome.requests, "more requests unanswered than sent");
    const std::vector<gradebook::WebRegistrationRecord>& records = lookup.matching().webRegistrations();
    fuzz::check(records.size() <= static_cast<std::size_t>(gradebook::StudentInfo::kListSize),
                "a look-up keeps more registrations than its list");
    for (const gradebook::WebRegistrationRecord& record : records)
        fuzz::check(gradebook::sameRemoteId(record.remoteId, lookup.queryRemote()),
                    "a look-up kept a registration of another remote");
    (void)lookup.webRegistrationEntries();
    qint16 best = 0;
    const std::vector<gradebook::RosterCandidate> candidates = lookup.fillRosterCandidates(best);
    fuzz::check(best >= 0 && best <= 7, "a match score out of range");
    for (const gradebook::RosterCandidate& candidate : candidates)
        fuzz::check(candidate.rosterIndex >= 0 && candidate.rosterIndex < sync.course.roster.rosterCount(),
                    "a candidate that is no roster student");
    if (!candidates.empty())
        (void)lookup.acceptWebRegistration(candidates.front().rosterIndex, row);
    checkPairs(sync, before);

    // A list refused at its fetch (too short, or the site's "Object not found") gave nothing.
    const QString& list = sync.memory.flatRegistrationText;
    if (!flat || list.size() < 10 || list.contains(QStringLiteral("Object not found")))
        return;
    // The flat list's lines about the remote, read back through the reply-line form.
    std::vector<gradebook::WebRegistrationRecord> expected;
    QStringList fields;
    for (const QStringView line : QStringView(list).split(QStringLiteral("\r\n"))) {
        const int last = gradebook::splitCsvLine(line.toString(), fields);
        const auto field = [&](int index) { return index <= last ? fields.at(index) : QString(); };
        if (!gradebook::sameRemoteId(field(0), lookup.queryRemote()))
            continue;
        for (int i = 1; i <= 3; ++i) {
            if (field(i).contains(u'\t') || field(i).contains(u'\n') || field(i).contains(u'\r'))
                return;
        }
        expected.push_back({field(3), lookup.queryRemote(), field(2), field(1)});
    }
    if (expected.size() > static_cast<std::size_t>(gradebook::StudentInfo::kListSize))
        return;
    fuzz::check(expected.size() == records.size(), "a flat line about the remote was lost");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        gradebook::WebRegistrationRecord want = expected[i];
        // The line's end is trimmed: the student ID, written last, loses its end blanks.
        while (want.studentId.endsWith(u' '))
            want.studentId.chop(1);
        const gradebook::WebRegistrationRecord& got = records[i];
        if (!(want == got))
            fuzz::fail("a flat line reads back as another registration",
                       (want.studentId + u'|' + want.firstName + u'|' + want.lastName).toUtf8(),
                       (got.studentId + u'|' + got.firstName + u'|' + got.lastName).toUtf8());
    }
}

void bulk(Sync& sync)
{
    sync.row(QStringLiteral("#0ABCDE12"));
    sync.row(QStringLiteral("#A1B2C3D0"));
    sync.row(QStringLiteral("#WEBVOTER0001"));
    const int before = sync.course.registrations.registrationCount();
    gradebook::BulkSync bulkSync(sync.services, sync.binder);
    bulkSync.buildUploadPackets();
    bulkSync.lookUpPackets();
    bulkSync.bindReplies(bulkSync.replies());
    checkPairs(sync, before);
    for (int r = 1; r <= sync.course.data.studentCount; ++r) {
        const QString id = sync.course.data.row(r).id;
        fuzz::check(id.startsWith(u'#') || sync.course.roster.findRosterStudent(id, false) >= 0,
                    "a row was bound to no roster student");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    const QList<QByteArray> answers = fuzz::bytesOf(data, size).split('\xff');
    const QString folder = scratch.freshFolder(QStringLiteral("course"));
    {
        // The built-in per-remote site, its retries under other first digits.
        Sync sync(folder, answers, QString());
        lookUp(sync, QStringLiteral("#0ABCDE12"), false);
    }
    {
        // The school's flat list, fetched once for both look-ups.
        Sync sync(folder, answers, QStringLiteral("https://school.example/list.csv"));
        lookUp(sync, QStringLiteral("#0ABCDE12"), true);
        lookUp(sync, QStringLiteral("#WEBVOTER0001"), true);
    }
    {
        Sync sync(folder, answers, QString());
        bulk(sync);
    }
    return 0;
}
