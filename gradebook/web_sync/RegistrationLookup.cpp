/*
 * Looks up one row's remote at a time in the web registrations and binds the student chosen for
 * it. startSync settles the mode for a run: one request per remote, or one flat list fetched once
 * and kept in services_.memory. In both modes lookupWebRegistration brings the reply to
 * tab-separated lines, keeps those about the row's remote and hands them to matching_. The
 * candidates and acceptWebRegistration rest on that latest look-up, so the calls must keep this
 * order. Requests go through fetch, which records failures and stops in the outcome.
 */
#include "gradebook/web_sync/RegistrationLookup.h"

#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/TextFile.h"
#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncLib.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <QUrl>

namespace gradebook {

namespace {

const QString kServicePath = QStringLiteral("/zantavoxregistration/");
const QString kServicePage = QStringLiteral("GetRegistered.aspx?c=");
const QString kSchoolListPath = QStringLiteral("/WebReg/");
const QString kLocalList = QStringLiteral("Resources/WebReg.dat");
const QString kRetryDigits = QStringLiteral("23489");

const QString kSchoolCodeText = QStringLiteral("Error: unable to download registrations. Check school code.");
const QString kLocalFileText = QStringLiteral("Error unable to open local data file WebReg.dat.");
const QString kConnectionText = QStringLiteral("Error: unable to download registrations. Check internet connection.");

// Nothing but blanks, CRs and LFs.
bool emptyReply(const QString& text)
{
    // A tab or any other character counts as content.
    for (const QChar c : text) {
        if (c != u' ' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

bool startsWithNoCase(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

enum class FlatSource { Address, Local, SchoolCode };

// Expects a trimmed code, as only its beginning is tested. Whatever is neither an address nor
// begins with "local" is taken as a school code.
FlatSource flatSource(QStringView code)
{
    if (startsWithNoCase(code, u"https://") || startsWithNoCase(code, u"http://"))
        return FlatSource::Address;
    return startsWithNoCase(code, u"local") ? FlatSource::Local : FlatSource::SchoolCode;
}

bool perRemoteCode(const QString& code)
{
    // Only the first three letters count, so "SQL" followed by an address is per-remote as well.
    return foundation::sameName(code.left(3), QStringLiteral("SQL"));
}

} // namespace

RegistrationLookup::RegistrationLookup(WebSyncServices& services, SyncBinder& binder)
    : services_(services),
      binder_(binder),
      matching_(services.roster)
{
}

void RegistrationLookup::startSync()
{
    services_.memory.openedConflictFile = false;
    // Makes the first flat look-up of the run fetch the list afresh instead of using the previous
    // run's text.
    services_.memory.gotFlatData = false;

    QString code = services_.parameters.getParameter(QStringLiteral("webcode"), QStringLiteral("SQL"));
    // A code of one character or none cannot name a source, so the built-in service is used.
    if (foundation::trimBlanks(code).size() <= 1)
        code = QStringLiteral("SQL");
    perRemoteMode_ = perRemoteCode(code);
    // "SQL" with at most two more characters has no room for an address and means the built-in
    // service; a longer code carries its own address from the fourth character on.
    // lookupWebRegistration draws the same line at 5.
    builtInService_ = perRemoteMode_ && foundation::trimBlanks(code).size() <= 5;
    if (builtInService_)
        hostUrl_ = services_.registrationServiceHost + kServicePath;
    else if (perRemoteMode_)
        hostUrl_ = foundation::trimBlanks(code.mid(3));
    else
        hostUrl_ = code;
}

QString RegistrationLookup::welcomeAddress() const
{
    // Only the host name of the built-in service is shown, without scheme or path.
    if (builtInService_)
        return QUrl(services_.registrationServiceHost).host();
    return hostUrl_;
}

QString RegistrationLookup::builtInAddress(const QString& remote) const
{
    return services_.registrationServiceHost + kServicePath + kServicePage + remote;
}

QString RegistrationLookup::fetch(const QString& url, LookupOutcome& outcome, bool& answered)
{
    // Nothing is sent and answered is false, so callers neither retry nor count a request.
    if (stopRequested()) {
        outcome.stopped = true;
        answered = false;
        return {};
    }
    ++outcome.requests;
    // The window stays at hand while the site is awaited: a Cancel given meanwhile gives the
    // request up at once instead of after the site's time-out.
    const SiteReply reply = services_.site.getWaiting(url, [this] {
        services_.clock.processEvents();
        return stopRequested();
    });
    answered = reply.answered;
    // Tested before the unanswered case, so that a look-up the user gave up is not counted as a
    // failure of the site.
    if (reply.abandoned) {
        outcome.stopped = true;
        return {};
    }
    if (!answered) {
        ++outcome.unanswered;
        outcome.failure = reply.failure;
        outcome.status = reply.status;
        return {};
    }
    return reply.text;
}

LookupOutcome RegistrationLookup::lookupWebRegistration(int row)
{
    LookupOutcome outcome;
    // Lets waiting events run first, so that a Cancel already given is seen by the stop test
    // below.
    services_.clock.processEvents();
    services_.clock.processEvents();
    webSyncCode_ = services_.parameters.getParameter(QStringLiteral("webcode"), QStringLiteral("SQL"));
    // A row outside the table leaves an empty remote instead of reading past the rows.
    queryRemote_ = row >= 0 && row <= CourseData::kRows ? queryRemoteOfRow(services_.course.row(row).id) : QString();
    // Cleared before the early returns, or a row that is passed over would still show the matches
    // of the row before.
    matching_.clearWebRegistrations();
    if (!isQueryableRemote(queryRemote_)) {
        outcome.passedOver = true;
        return outcome;
    }
    if (stopRequested()) {
        outcome.stopped = true;
        return outcome;
    }
    // Rows passed over or stopped above do not count as look-ups.
    ++services_.memory.registrationLookupCount;

    QString address;
    QString reply;
    // Stays true where nothing is fetched from here; the empty address then keeps the retry away.
    bool answered = true;
    if (perRemoteMode_) {
        const QString code = foundation::trimBlanks(webSyncCode_);
        if (code.size() > 5)
            address = foundation::trimBlanks(webSyncCode_.mid(3)) + queryRemote_;
        else if (!services_.registrationServiceHost.isEmpty())
            address = builtInAddress(queryRemote_);
        else
            outcome.siteNotSetUp = true;
        if (!address.isEmpty())
            reply = fetch(address, outcome, answered);
    } else {
        reply = getFlatRegistrations(queryRemote_, outcome);
    }

    // Only a per-remote request that was answered with a blank text is retried. In flat mode, and
    // without a site, address is empty.
    if (answered && !address.isEmpty() && emptyReply(reply))
        reply = retryWebRegistration(queryRemote_, QString(), address, outcome);

    reply = foundation::trimBlanks(reply);
    if (reply.isEmpty() || outcome.stopped)
        return outcome;
    reply.remove(u'\r');
    for (const QStringView piece : QStringView(reply).split(u'\n')) {
        if (foundation::trimBlanks(piece).isEmpty())
            continue;
        QString line = piece.toString();
        // Double quotes become single ones before the line reaches matching_.
        line.replace(u'"', u'\'');
        line = foundation::trimBlanks(line);
        // A line about another remote says nothing about this one.
        const qsizetype remoteStart = line.indexOf(u'\t');
        if (remoteStart < 0)
            continue;
        // The remote is the second tab-separated field. In "i", tab, "0001A2B3", tab, ... the tabs
        // are at 1 and 10, so 8 characters are taken from place 2. Without a second tab the rest
        // of the line is the remote.
        const qsizetype remoteEnd = line.indexOf(u'\t', remoteStart + 1);
        const QString remote = line.mid(remoteStart + 1, remoteEnd < 0 ? -1 : remoteEnd - remoteStart - 1);
        if (!sameRemoteId(remote, queryRemote_))
            continue;
        // The list is full; further lines are dropped.
        if (matching_.webRegistrations().size() >= size_t(StudentInfo::kListSize))
            break;
        matching_.addWebRegistration(line);
    }
    // Runs once after the loop, on all the lines kept for this remote.
    matching_.matchWebRegistrations(services_.context, services_.memory.openedConflictFile);
    outcome.matchedCount = matching_.matchedRegistrationCount();
    return outcome;
}

QString RegistrationLookup::retryWebRegistration(const QString& remote, const QString& fallback, const QString& address,
                                                 LookupOutcome& outcome)
{
    // The retry needs the session's switch, a remote and a web code that is actually set; here the
    // default is empty, not "SQL".
    if (!services_.session.retryRemotePrefixes || foundation::trimBlanks(remote).isEmpty() ||
        foundation::trimBlanks(services_.parameters.getParameter(QStringLiteral("WebCode"), QString())).isEmpty())
        return fallback;
    const QString padded = foundation::padRemoteId(QString(remote).remove(u'#'));
    const QString trimmed = foundation::trimBlanks(padded);
    // Only a leading zero is replaced, so a remote that fills all its places has nothing to retry.
    if (!trimmed.startsWith(u'0'))
        return fallback;

    QString reply;
    for (const QChar digit : kRetryDigits) {
        // Each digit takes the place of the first zero: "0012AB34" is tried as "2012AB34", then
        // "3012AB34" and so on. A text that parseRemoteId refuses costs no request.
        const std::optional<qint32> id = foundation::parseRemoteId(digit + trimmed.mid(1));
        if (!id)
            continue;
        const QString candidate = foundation::formatRemoteId(*id);
        bool answered = true;
        // Works on a copy of the address, so each try starts from the original remote and not from
        // the previous candidate.
        reply = fetch(QString(address).replace(padded, candidate, Qt::CaseInsensitive), outcome, answered);
        // An unanswered or stopped request ends the retries; the remaining digits would meet the
        // same trouble.
        if (!answered)
            return {};
        // The candidate is turned back into the row's own remote, otherwise lookupWebRegistration
        // would discard the line as being about another remote.
        if (!emptyReply(reply))
            return reply.replace(candidate, padded, Qt::CaseInsensitive);
    }
    // Each try came back blank, or no candidate could be formed; the caller treats both as no
    // registration.
    return reply;
}

bool RegistrationLookup::fetchFlatRegistrations(LookupOutcome& outcome)
{
    const QString code = foundation::trimBlanks(webSyncCode_);
    const FlatSource source = flatSource(code);
    QString text;
    bool answered = true;
    if (source == FlatSource::Address) {
        text = fetch(code, outcome, answered);
    } else if (source == FlatSource::Local) {
        // The program's own list, never one in whatever folder the process happens to be in.
        text = readTextFile(foundation::resolvePath(foundation::joinPath(services_.programFolder, kLocalList)));
    } else if (services_.registrationServiceHost.isEmpty()) {
        // Drops a list left from an earlier run, which the following rows would otherwise be
        // matched against.
        services_.memory.flatRegistrationText.clear();
        return false;
    } else {
        text = fetch(services_.registrationServiceHost + kSchoolListPath + code, outcome, answered);
    }
    // Stored before the checks below, so a text that draws an error message is kept as well and
    // later rows search it without a new request.
    services_.memory.flatRegistrationText = text;
    // A run the user stopped says nothing more.
    if (outcome.stopped)
        return false;

    QString error;
    // Tested before the length, so a "not found" page points to the school code. A text under 10
    // characters is too short for a list and is blamed on the file or the connection.
    if (text.contains(QStringLiteral("Object not found")))
        error = kSchoolCodeText;
    else if (text.size() < 10)
        error = source == FlatSource::Local ? kLocalFileText : kConnectionText;
    if (error.isEmpty())
        return true;
    services_.messages.inform(error, services_.programTitle);
    return false;
}

QString RegistrationLookup::getFlatRegistrations(const QString& remote, LookupOutcome& outcome)
{
    // Noted for every row, not just the first: the fetch runs once per run, while each row has its
    // own outcome.
    if (flatSource(foundation::trimBlanks(webSyncCode_)) == FlatSource::SchoolCode &&
        services_.registrationServiceHost.isEmpty())
        outcome.siteNotSetUp = true;
    if (!services_.memory.gotFlatData) {
        // Set before the fetch, so that a failed one is not repeated, with its message, for each
        // following row.
        services_.memory.gotFlatData = true;
        if (!fetchFlatRegistrations(outcome))
            return {};
    }
    const QString& text = services_.memory.flatRegistrationText;
    if (text.isEmpty())
        return {};

    QString lines;
    QStringList fields;
    for (const QStringView line : QStringView(text).split(QStringLiteral("\r\n"))) {
        const int last = splitCsvLine(line.toString(), fields);
        // A line with too few fields gives empty texts instead of an index past the end.
        const auto field = [&](int index) { return index <= last ? fields.at(index) : QString(); };
        if (!sameRemoteId(field(0), remote))
            continue;
        // Brings the list's order 0, 1, 2, 3 to that of a per-remote reply: "i", the remote, then
        // fields 2, 1 and 3. The remote is the one asked for, not the list's spelling, so the line
        // passes the later remote test.
        lines += QStringLiteral("i\t") + remote + u'\t' + field(2) + u'\t' + field(1) + u'\t' + field(3) +
                 QStringLiteral("\r\n");
    }
    return lines;
}

QStringList RegistrationLookup::webRegistrationEntries() const
{
    return matching_.webRegistrationEntries();
}

std::vector<RosterCandidate> RegistrationLookup::fillRosterCandidates(qint16& highestMatchScore)
{
    return matching_.fillRosterCandidates(highestMatchScore);
}

BindResult RegistrationLookup::acceptWebRegistration(int rosterIndex, int row)
{
    // Entry 4000 is a roster entry like any other; an entry without a student binds nothing.
    if (rosterIndex < 0 || rosterIndex >= RosterTable::kSlots)
        return {BindOutcome::InvalidRemote, {}};
    const QString student = services_.roster.at(rosterIndex).studentId;
    if (foundation::trimBlanks(student).isEmpty())
        return {BindOutcome::InvalidRemote, {}};
    // Binds the remote of the latest look-up, so row must be the row that look-up was made for.
    return binder_.bindRow(row, student, queryRemote_);
}

int RegistrationLookup::lookupCount() const
{
    return services_.memory.registrationLookupCount;
}

void RegistrationLookup::resetLookupCount()
{
    // The count lives in the shared memory and startSync leaves it alone, so it runs on across
    // syncs until this call.
    services_.memory.registrationLookupCount = 0;
}

} // namespace gradebook
