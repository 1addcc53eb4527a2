/*
 * Collects the remotes of a course's unregistered rows into comma-joined packets, asks the
 * registration site about each packet and binds the rows whose registered student is in the
 * roster. buildUploadPackets must run first: lookUpPackets walks packets_ and leaves one reply per
 * packet in replies_, which bindReplies then reads. Rows and replies meet through one normalized
 * spelling of the remote, used for sending, for the row index and for reading records. stopped_ is
 * tested again after progress calls, since the callback may call stop(), and nothing here clears
 * it.
 */
#include "gradebook/web_sync/BulkSync.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncServices.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace gradebook {

const QString BulkSync::kGeneratingText = QStringLiteral("Generating Data to upload...");
const QString BulkSync::kUploadingPacketsText =
    QStringLiteral("Uploading Packets.. This might take several minutes patience requested!");
const QString BulkSync::kUploadingDataText =
    QStringLiteral("Uploading Data to the server. This may take several minutes depending on your connection speed "
                   "and the amount of data.");
const QString BulkSync::kSynchronizingText = QStringLiteral("Synchronizing web registrations....!");
const QString BulkSync::kNoMatchText =
    QStringLiteral("No matching students found in web registrations, Please click on the eye glass button to view "
                   "still un-registered students (if any).");
const QString BulkSync::kUpdatedText =
    QStringLiteral(" students were successfully updated. Select the eye glass icon (at the top of the first column) "
                   "to view any remaining unregistered students.");
const QString BulkSync::kRequestPath = QStringLiteral("/registration/GetRegisteredBulk.aspx?c=");

namespace {

constexpr int kPaddedLength = 8;
const QChar kHash = QLatin1Char('#');

// The ID of an unregistered row: trimmed, not blank, beginning with "#".
bool isUnregisteredId(QStringView trimmedId)
{
    // Expects trimmed text: a blank before the "#" would make the row count as registered.
    return trimmedId.startsWith(kHash);
}

} // namespace

BulkSync::BulkSync(WebSyncServices& services, SyncBinder& binder, Progress progress)
    : services_(services), binder_(binder), progress_(std::move(progress))
{
}

// Neither trims nor changes case; normalizedRemote does both before the padding. "#12AB" leaves 4
// characters and gets 4 zeros: "000012AB".
QString BulkSync::padPacketRemote(const QString& text)
{
    QString remote = text;
    remote.remove(kHash);
    if (remote.size() < kPaddedLength)
        remote.prepend(QString(kPaddedLength - remote.size(), QLatin1Char('0')));
    return remote;
}

namespace {

using RemoteBuffer = QVarLengthArray<QChar, 32>;

// BulkSync::normalizedRemote as a view: one pass into `buffer` for the ASCII remotes every
// packet and reply holds; anything else the long way into `fallback`, as upper-casing may
// change its length. The view is valid while both live.
QStringView normalizedRemoteView(QStringView text, RemoteBuffer& buffer, QString& fallback)
{
    // At least 8 places even for a short text, so the padded result fits in the same buffer
    // without a second allocation.
    buffer.resize(std::max<qsizetype>(text.size(), kPaddedLength));
    QChar* out = buffer.data();
    qsizetype length = 0;
    for (const QChar c : text) {
        // One such character sends the whole text the long way; what the loop has already written
        // to the buffer is dropped.
        if (c.unicode() >= 0x80) {
            QString slow = text.toString();
            slow.remove(kHash);
            fallback = BulkSync::padPacketRemote(slow.trimmed().toUpper());
            return fallback;
        }
        if (c != kHash)
            out[length++] = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 0x20) : c;
    }
    // The blanks are trimmed after the "#" is gone, as on the long way, so "# 12AB" and "#12AB"
    // give the same remote.
    qsizetype first = 0;
    while (first < length && out[first].isSpace())
        ++first;
    while (length > first && out[length - 1].isSpace())
        --length;
    const qsizetype kept = length - first;
    const qsizetype zeros = std::max<qsizetype>(kPaddedLength - kept, 0);
    // The text moves right before the zeros go in, otherwise they would overwrite its start.
    // "#1a2b3" keeps 5 characters, so zeros is 3: "1A2B3" moves to places 3 to 7 and the result is
    // "0001A2B3". Source and target overlap, hence memmove rather than memcpy.
    std::memmove(static_cast<void*>(out + zeros), out + first, static_cast<size_t>(kept) * sizeof(QChar));
    std::fill(out, out + zeros, QLatin1Char('0'));
    return QStringView(out, zeros + kept);
}

} // namespace

QString BulkSync::normalizedRemote(QStringView text)
{
    RemoteBuffer buffer;
    QString fallback;
    const QStringView remote = normalizedRemoteView(text, buffer, fallback);
    // Equal pointers mean the long way was taken, and its string is returned as it is. Otherwise
    // the view points into the local buffer and has to be copied before that goes.
    return remote.data() == fallback.constData() ? fallback : remote.toString();
}

void BulkSync::show(const QString& detail, const QString& counter) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (progress_)
        progress_(detail, counter);
}

QString BulkSync::counterText(int packet) const
{
    return QString::number(packet) + QStringLiteral(" Of ") + QString::number(packets_.size());
}

void BulkSync::buildUploadPackets()
{
    show(kGeneratingText, QString());
    packets_.clear();
    QString packet;
    int inPacket = 0;
    const CourseData& course = services_.course;
    for (int row = 1; row <= course.studentCount; ++row) {
        const QString id = course.row(row).id.trimmed();
        // The same two tests as in indexUnregisteredRows, so that a remote sent to the site is
        // also one the index can find.
        if (!isUnregisteredId(id) || !isQueryableRemote(id))
            continue;
        // A full packet is closed only when a further remote turns up: 10 remotes make one packet,
        // 23 make packets of 10, 10 and 3. Two rows with the same remote take two places.
        if (inPacket == kPacketSize) {
            packets_.append(packet);
            packet.clear();
            inPacket = 0;
        }
        if (inPacket > 0)
            packet += QLatin1Char(',');
        packet += normalizedRemote(id);
        ++inPacket;
    }
    // The last packet, full or not, is still open after the loop; with no unregistered rows there
    // is none to add.
    if (!packet.isEmpty())
        packets_.append(packet);
    show(QString(), QString());
}

void BulkSync::syncRegistrationPackets()
{
    lookUpPackets();
    // Only a stop skips the binding. When the look-up ended because the site was down, the replies
    // that came before are still bound.
    if (!stopped_)
        bindReplies(replies_);
}

void BulkSync::lookUpPackets()
{
    show(kUploadingPacketsText, QString());
    // A packet that was never asked about keeps an empty reply, never its own text.
    replies_ = QStringList(packets_.size(), QString());
    for (qsizetype k = 0; k < packets_.size(); ++k) {
        // Returning here leaves the replies of the remaining packets empty, and bindReplies passes
        // over them.
        if (stopped_ || failures_.siteDown())
            return;
        show(kUploadingDataText, counterText(static_cast<int>(k) + 1));
        // The progress call just made may have run stop(); without this second test one more
        // request would go out.
        if (stopped_)
            return;
        // Noted for resultText, which tells a site that is not set up from one that did not
        // answer.
        if (services_.registrationServiceHost.isEmpty()) {
            siteNotSetUp_ = true;
            continue;
        }
        const SiteReply reply = services_.site.get(services_.registrationServiceHost + kRequestPath + packets_[k]);
        if (reply.answered)
            failures_.answered();
        else
            failures_.unanswered(reply.failure, reply.status);
        replies_[k] = reply.text;
    }
}

void BulkSync::indexUnregisteredRows()
{
    const CourseData& course = services_.course;
    firstRowOf_.clear();
    firstRowOf_.reserve(static_cast<size_t>(course.studentCount));
    // Rows count from 1, so the table has one entry more than there are students and 0 is free to
    // mean the end of a chain.
    nextRowOf_.assign(static_cast<size_t>(course.studentCount) + 1, 0);
    // From the last row up, so that each remote's chain runs in row order.
    for (int row = course.studentCount; row >= 1; --row) {
        const QString id = course.row(row).id.trimmed();
        if (!isUnregisteredId(id) || !isQueryableRemote(id))
            continue;
        // A remote met for the first time is inserted with 0, which ends its chain. With rows 3, 7
        // and 9 on one remote, 9 gets 0, 7 gets 9, 3 gets 7, and firstRowOf_ ends up at 3.
        int& first = firstRowOf_[normalizedRemote(id)];
        nextRowOf_[static_cast<size_t>(row)] = first;
        first = row;
    }
}

void BulkSync::bindReplies(const QStringList& replies)
{
    show(kSynchronizingText, QString());
    updatedStudentCount_ = 0;
    // Built anew from the rows as they stand at this call, since bindRecord uses the chains up as
    // it binds.
    indexUnregisteredRows();
    for (qsizetype k = 0; k < replies.size(); ++k) {
        if (stopped_)
            return;
        show(kSynchronizingText, counterText(static_cast<int>(k) + 1));
        if (stopped_)
            return;
        QString reply = replies[k];
        // Line breaks are removed rather than taken as separators, so a record broken across two
        // lines is read as one; only "|" ends a record.
        reply.remove(QLatin1Char('\r'));
        reply.remove(QLatin1Char('\n'));
        if (reply.trimmed().isEmpty())
            continue;
        for (QStringView record : QStringView(reply).tokenize(QLatin1Char('|')))
            if (!record.trimmed().isEmpty())
                bindRecord(record);
    }
    show(QString(), QString());
}

void BulkSync::bindRecord(QStringView record)
{
    QStringView fields[5];
    qsizetype count = 0;
    for (QStringView field : record.tokenize(QLatin1Char(','))) {
        fields[count] = field;
        // Later fields are ignored, and leaving here keeps the write inside the array. Empty
        // fields count: "a,0001A2B3,,,s1040" has five, with the remote in fields[1] and the
        // student ID in fields[4].
        if (++count == 5)
            break;
    }
    if (count < 5)
        return; // a record too short to name a student
    const QString siteId = fields[4].trimmed().toString();
    // A blank ID is turned away before the search, so it cannot match a roster entry without a
    // student.
    const int slot = siteId.isEmpty() ? -1 : services_.roster.findRosterStudent(siteId, false);
    if (slot < 0)
        return;
    // The site may spell the ID in other letters (s1040 for S1040); the course matches IDs by
    // their exact letters, so the binding takes the roster's spelling, as Accept does.
    const QString studentId = services_.roster.at(slot).studentId;
    RemoteBuffer buffer;
    QString fallback;
    const auto first = firstRowOf_.find(normalizedRemoteView(fields[1], buffer, fallback));
    // Either no unregistered row holds the remote, or each one that did has been bound by earlier
    // records.
    if (first == firstRowOf_.end() || first->second == 0)
        return;
    // The first unregistered row holding the remote; the pair takes the row's own remote, never
    // a text from the reply.
    const int row = first->second;
    const QString remote = services_.course.row(row).id.trimmed().mid(1);
    // A row that could not be bound stays at the head of its chain, so a later record with the
    // same remote tries it again.
    if (!binder_.bindRow(row, studentId, remote).bound())
        return;
    // Moves on to the next row with this remote, so a second record for it binds another row
    // instead of the same one.
    first->second = nextRowOf_[static_cast<size_t>(row)];
    ++updatedStudentCount_;
}

QString BulkSync::resultText() const
{
    const QString text =
        updatedStudentCount_ < 1 ? kNoMatchText : QString::number(updatedStudentCount_) + kUpdatedText;
    // The notes draw on three sources: the missing site address, the failed look-ups and the
    // binder's own counts.
    SyncEndCounts counts;
    counts.siteNotSetUp = siteNotSetUp_;
    failures_.addCountsTo(counts);
    binder_.addCountsTo(counts);
    return withSyncEndNotes(text, counts);
}

} // namespace gradebook
