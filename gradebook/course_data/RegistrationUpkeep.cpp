/*
 * Tidies the remote ID file in two separate passes, one dropping students who left the roster and
 * one adding alias registrations. Each pass clears the shared work list, reads the file into it
 * through a callback, marks or adds entries, and then writes the filled entries back after a
 * backup copy. Entries are stored through setEntry, which keeps the count of filled remotes in
 * step with the list; the look-up for duplicates relies on that count.
 */
#include "gradebook/course_data/RegistrationUpkeep.h"

#include "foundation/Companions.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/FileMoves.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/Ansi.h"
#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <QFile>

#include <optional>

namespace gradebook {

namespace {

// The blanks are trimmed after "#" is removed, so "# 3a12bc" and "3A12BC" give the same key.
QString remoteKey(const QString& remote)
{
    QString text = remote;
    text.remove(u'#');
    return foundation::trimBlanks(text.toUpper());
}

bool isFilled(const RegistrationWorkRecord& record)
{
    return !foundation::trimBlanks(record.student).isEmpty() && !foundation::trimBlanks(record.remote).isEmpty();
}

// Free for a new entry: a half-filled entry is neither filled nor free.
bool isEmpty(const RegistrationWorkRecord& record)
{
    return foundation::trimBlanks(record.student).isEmpty() && foundation::trimBlanks(record.remote).isEmpty();
}

} // namespace

QString remoteIdBackupPath(const QString& remoteIdPath, const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The test comes first because a format that already has "yyyy" would otherwise grow to eight
    // letters. "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QString text = locale.toString(date, format);
    for (const QChar c : {QChar(u'/'), QChar(u' '), QChar(u':')})
        text.replace(c, u'_');
    // The path must contain the file name replaced here, since without it the result would be the
    // path itself.
    QString path = remoteIdPath;
    path.replace(QStringLiteral("RemoteID.csv"), QStringLiteral("RemoteID_Copy_") + text + QStringLiteral(".csv"),
                 Qt::CaseInsensitive);
    return path;
}

// The list gets its full size here and is never resized, so a reference to an entry stays valid
// while other entries are filled.
RegistrationUpkeep::RegistrationUpkeep(platform::MessageBoxes& messages, platform::Clock& clock,
                                       const RosterTable& roster, const CourseContext& context)
    : messages_(messages), clock_(clock), roster_(roster), context_(context),
      work_(static_cast<size_t>(kWorkListSlots))
{
}

int RegistrationUpkeep::nextFree(int from) const
{
    int entry = from;
    while (entry < kWorkListSlots && !isEmpty(work_[static_cast<size_t>(entry)]))
        ++entry;
    return entry;
}

// Takes the old remote out of the count before overwriting the entry, then counts the new one.
// With two entries holding the same remote the count is 2, and overwriting one leaves 1, so the
// remote is still found. firstFree_ and inRoster are left to the callers.
void RegistrationUpkeep::setEntry(int entry, const QString& student, const QString& remote)
{
    RegistrationWorkRecord& record = work_[static_cast<size_t>(entry)];
    if (isFilled(record)) {
        auto it = filledRemotes_.find(remoteKey(record.remote));
        // The key has to go when its count reaches zero, because isRemoteInWorkList asks only
        // whether the key is there.
        if (it != filledRemotes_.end() && --it.value() == 0)
            filledRemotes_.erase(it);
    }
    record.student = student;
    record.remote = remote;
    if (isFilled(record))
        ++filledRemotes_[remoteKey(record.remote)];
}

// A blank ID counts as not in the roster. The flag is only ever raised here, so after a run of
// calls it tells whether at least one student was missing; the two passes lower it before they
// read.
bool RegistrationUpkeep::isStudentInRoster(const QString& studentId)
{
    if (!foundation::trimBlanks(studentId).isEmpty() && roster_.getRosterRecord(studentId).studentId.size() > 0)
        return true;
    rosterChanged_ = true;
    return false;
}

void RegistrationUpkeep::clearRegistrationWorkList()
{
    for (RegistrationWorkRecord& record : work_) {
        record.student.clear();
        record.remote.clear();
    }
    // The loop above bypasses setEntry, so the counts must be emptied here as well.
    filledRemotes_.clear();
    firstFree_ = 0;
    // Lets the "list is full" message appear again for the next pass.
    fullReported_ = false;
}

bool RegistrationUpkeep::isRemoteInWorkList(const QString& remote) const
{
    return filledRemotes_.contains(remoteKey(remote));
}

bool RegistrationUpkeep::addToWorkList(const QString& student, const QString& remote)
{
    const int entry = nextFree(firstFree_);
    if (entry >= kWorkListSlots) {
        // Remembered so that later calls find the list full without searching it again.
        firstFree_ = kWorkListSlots;
        if (!fullReported_) {
            messages_.inform(QStringLiteral("The list of registrations is full (%1 entries). The alias ID %2 of "
                                            "student %3, and any further ones, were not added.")
                                 .arg(kWorkListSlots)
                                 .arg(remote, foundation::trimBlanks(student)),
                             QString(), platform::MsgIcon::Exclamation);
            fullReported_ = true;
        }
        return false;
    }
    QString bare = remote;
    bare.remove(u'#');
    setEntry(entry, foundation::trimBlanks(student), u'#' + foundation::trimBlanks(bare));
    // Keeps the rule that no entry below firstFree_ is free, since the search passed over taken
    // entries only.
    firstFree_ = entry + 1;
    return true;
}

// Stores usable lines from entry 0 on, so the list must be cleared beforehand, and `fill` must
// store through setEntry to keep the counts right. A missing or unreadable file gives false
// without a message. The file is closed by the time this returns, before a rewrite replaces it.
template <typename Fill>
bool RegistrationUpkeep::readIntoWorkList(const QString& path, Fill fill)
{
    // A file that is no course file is left alone, as a missing one is.
    QFile file(foundation::resolvePath(path));
    if (!mayReadCourseFile(path, context_.courseFolder) || !file.open(QIODevice::ReadOnly))
        return false;
    foundation::WindowsLineReader reader(file);
    QString line;
    int entry = 0;
    while (reader.readLine(line)) {
        // With the quotes gone before the split, a comma inside a quoted field separates fields
        // too.
        line.remove(u'"');
        const QStringList fields = line.split(u',');
        // Such a line takes no entry, so it is not among the lines a later rewrite puts back.
        if (fields.size() < 2)
            continue;
        if (entry >= kWorkListSlots) {
            // More lines than the list holds: leave the file exactly as it is.
            messages_.inform(QStringLiteral("The remote ID file %1 holds more than %2 registrations, more than "
                                            "Markolin can check when a course opens. The file was left as it was.")
                                 .arg(path)
                                 .arg(kWorkListSlots),
                             QString(), platform::MsgIcon::Exclamation);
            return false;
        }
        fill(entry, fields.at(0), fields.at(1));
        ++entry;
    }
    // A line with two blank fields can leave its entry free, so the search starts at 0 and not
    // behind the last line read.
    firstFree_ = nextFree(0);
    return true;
}

// The backup comes first, and a failed backup ends the rewrite before the file is touched. False
// means that the user has already been told.
template <typename Keep>
bool RegistrationUpkeep::rewrite(const QString& path, Keep keep)
{
    const QString backup = remoteIdBackupPath(path, clock_.now().date());
    // Neither the copy nor the rewrite may follow a link out of the course (the file may have
    // become one while the question was open).
    const QString& folder = context_.courseFolder;
    if (foundation::FileResult copied = mayRewriteCourseFile(backup, folder)
                                            ? copyFileIfMissing(path, backup)
                                            : foundation::FileResult::failure(kNotACourseFile);
        !copied) {
        messages_.inform(QStringLiteral("Unable to back up the remote id file ") + path + QStringLiteral(" to ") +
                             backup + QStringLiteral(". The file was left as it was."),
                         QString(), platform::MsgIcon::Exclamation);
        return false;
    }

    // The whole new content is built in memory before saving starts. Half-filled entries are left
    // out whatever `keep` says.
    QByteArray bytes;
    for (const RegistrationWorkRecord& record : work_) {
        if (!isFilled(record) || !keep(record))
            continue;
        QString remote = record.remote;
        remote.remove(u'#');
        bytes += "\"#" + foundation::toAnsi(remote) + "\",\"" + foundation::toAnsi(record.student) + "\"\r\n";
    }
    if (foundation::FileResult written = mayRewriteCourseFile(path, folder)
                                             ? foundation::saveWholeFile(path, bytes)
                                             : foundation::FileResult::failure(kNotACourseFile);
        !written) {
        messages_.inform(QStringLiteral("Unable to write remote id file ") + path +
                             QStringLiteral(". The file was left as it was."),
                         QString(), platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void RegistrationUpkeep::pruneRemovedStudents(const QString& path)
{
    rosterChanged_ = false;
    if (!foundation::fileExists(path) || !roster_.hasStudents())
        return;

    // Entries of an earlier course must not reach this course's file.
    clearRegistrationWorkList();
    // Clearing the list leaves these marks as they were, so marks from an earlier pass are reset
    // here.
    for (RegistrationWorkRecord& record : work_)
        record.inRoster = false;
    const bool read = readIntoWorkList(path, [this](int entry, const QString& remote, const QString& student) {
        const QString id = foundation::trimBlanks(student);
        // The call also raises rosterChanged_ for a missing student, which decides below whether
        // to ask at all.
        work_[static_cast<size_t>(entry)].inRoster = isStudentInRoster(id);
        setEntry(entry, id, foundation::trimBlanks(remote));
    });
    if (!read || !rosterChanged_)
        return;

    const platform::MsgAnswer answer = messages_.show(platform::MessageRequest{
        QStringLiteral("Your class roster has changed. This may have happened if students recently dropped your "
                       "class. \r\nWould you like to remove the students that no longer appear in your course "
                       "roster from Markolin?"),
        QString(), platform::MsgButtons::YesNo, platform::MsgIcon::Question, platform::MsgAnswer::No});
    // Any answer other than Yes leaves the file as it is, with no backup made.
    if (answer != platform::MsgAnswer::Yes)
        return;

    if (!rewrite(path, [](const RegistrationWorkRecord& record) { return record.inRoster; }))
        return;
    messages_.inform(QStringLiteral("Students have been removed from your course roster. You can now click the "
                                    "missing students' remote(ID)s in the Markolin main screen to remove them. "
                                    "\r\nOr, you can assign the ID(s) to a different student."));
}

void RegistrationUpkeep::addAliasRegistrations(const QString& path)
{
    // Cleared before the installation check, so the list is empty after an early return as well.
    clearRegistrationWorkList();
    if (!foundation::isLectorbridgeInstalled(context_.appFolder))
        return;
    rosterChanged_ = false;
    if (!foundation::fileExists(path))
        return;

    const bool read = readIntoWorkList(path, [this](int entry, const QString& remote, const QString& student) {
        // Brought into one form while reading, because the loop below tests the character right
        // after "#" and the length.
        QString bare = foundation::trimBlanks(remote).toUpper();
        bare.remove(u'#');
        setEntry(entry, foundation::trimBlanks(student), u'#' + foundation::padRemoteId(bare));
    });
    if (!read)
        return;

    bool eligibleSeen = false;
    // Entries added by this loop are visited too, as they come up.
    for (int entry = 0; entry < kWorkListSlots; ++entry) {
        const RegistrationWorkRecord& record = work_[static_cast<size_t>(entry)];
        if (!isFilled(record))
            continue;
        QString bare = record.remote;
        bare.remove(u'#');
        if (bare.size() == 12)
            continue; // a web voter's ID has no alias
        if (!record.remote.startsWith(QStringLiteral("#3")) && !record.remote.startsWith(QStringLiteral("#9")))
            continue;
        // Set before the alias is worked out, so one eligible remote is enough for a rewrite, even
        // when its alias is already listed.
        eligibleSeen = true;
        // The first character is exchanged for 1: "3A12BC" is parsed as "1A12BC". A text that does
        // not parse gets no alias.
        const std::optional<qint32> id = foundation::parseRemoteId(u'1' + bare.mid(1));
        if (!id)
            continue;
        const QString alias = foundation::formatRemoteId(*id);
        // The check ignores whose remote it is. If one student has 3A12BC and a later one 9A12BC,
        // both lead to 1A12BC and only the first gets it. Added aliases begin with 1, so the loop
        // makes no further alias from them.
        if (!isRemoteInWorkList(alias))
            (void)addToWorkList(foundation::trimBlanks(record.student), foundation::trimBlanks(alias));
    }
    if (!eligibleSeen)
        return;

    (void)rewrite(path, [](const RegistrationWorkRecord&) { return true; });
}

} // namespace gradebook
