/*
 * Fills the class roster from the file that fits the course's management system, and renames
 * roster files saved with a doubled extension. loadRoster reads the remote bindings, settles
 * whether roster problems may still be reported and calls readRoster, which empties the roster,
 * picks one of two readers, then strips quotes and sorts. Both readers use readCourseFile and
 * store, and share rosterMessageShown_, which limits the messages sent through showOnce.
 * fixRosterFileNames works on the disk alone and leaves the loaded roster as it is.
 */
#include "polling/courses/RosterLoader.h"

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/ClassRosterEdits.h"
#include "polling/courses/RosterMessages.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace polling {

// A roster passed in is used but not owned, so it must outlive the loader; with null the loader
// makes its own. roster_ is taken from ownRoster_, which must therefore be declared before it in
// the class.
RosterLoader::RosterLoader(platform::MessageBoxes& boxes, const foundation::OpenCourse& course,
                           const SessionPaths& paths, Registrations& registrations, const CourseConfig* settings,
                           ClassRoster* roster, std::function<bool()> lectorbridgeInstalled)
    : boxes_(boxes),
      course_(course),
      paths_(paths),
      registrations_(registrations),
      settings_(settings),
      ownRoster_(roster ? nullptr : std::make_unique<ClassRoster>()),
      roster_(roster ? roster : ownRoster_.get()),
      lectorbridgeInstalled_(std::move(lectorbridgeInstalled))
{
}

QString RosterLoader::cmsType() const
{
    return settings_ ? settings_->settings().registrationAndExport.cms : QString();
}

void RosterLoader::loadRoster()
{
    // The file the bindings are read from is the one the roll call and the dialog write back.
    registrations_.setRemoteIdFilePath(paths_.remoteIdFilePath);
    registrations_.loadRemoteIdFile(paths_.remoteIdFilePath);
    if (!course_.folder.isEmpty()) {
        // The once-only rule: a missing roster is reported at the first load after the
        // course's system changed, in this run or a later one.
        QString previous = foundation::readIniString(kScreenSection, kPreviousCmsKey,
                                                     foundation::screenMasterPath(course_.folder));
        previous.remove(QChar(0));
        // The same system as last time silences showOnce before anything is read. A new one is
        // written down at once, so the next load finds the two equal.
        if (foundation::compareKey(previous) == foundation::compareKey(cmsType()))
            rosterMessageShown_ = true;
        else
            foundation::setScreenSetting(course_.folder, kScreenSection, kPreviousCmsKey, cmsType());
    }
    readRoster();
}

void RosterLoader::readRoster()
{
    // Emptied first, so that a missing file leaves no students of an earlier load behind.
    clearRoster(*roster_);
    roster_->count = 0;
    bool known = false;
    const RosterFormat format = rosterFormatFor(cmsType(), &known);
    if (format == RosterFormat::General)
        readGeneralRoster(known ? foundation::joinPath(course_.folder, QStringLiteral("Roster.txt"))
                                : paths_.defaultRosterPath);
    else
        readCourseManagementRoster(format);
    // Quotes go before the sort, or a leading quote would take part in the order.
    stripRosterQuotes(*roster_);
    sortRoster(*roster_, rosterOrderFor(settings_ ? settings_->settings().registrationAndExport.classRegistration
                                                  : QString()));
}

namespace {

// The bytes of a roster file of the course; nothing when it is not a readable file of the
// course itself (a link out of the course counts as missing).
std::optional<QByteArray> readCourseFile(const QString& path, const QString& courseFolder)
{
    if (path.isEmpty() || courseFolder.isEmpty())
        return std::nullopt;
    const QString resolved = foundation::resolvePath(path);
    if (!foundation::isCourseFile(resolved, courseFolder))
        return std::nullopt;
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, not nullopt, so callers can tell it from a missing one.
    return file.readAll();
}

} // namespace

void RosterLoader::store(RosterRead& read)
{
    // Entries are numbered from 1: three students fill slots 1 to 3 and slot 0 stays untouched.
    // The records are moved out but the vector keeps its length, so callers may still test
    // students.empty() afterwards.
    qint16 slot = 0;
    for (ClassRosterRecord& student : read.students)
        roster_->entries[static_cast<size_t>(++slot)] = std::move(student);
    roster_->count = slot;
}

void RosterLoader::readGeneralRoster(const QString& path)
{
    // Lets a later read in a course management format report again. Here a missing file passes
    // quietly, while left-out lines are reported at each read.
    rosterMessageShown_ = false;
    const std::optional<QByteArray> bytes = readCourseFile(path, course_.folder);
    if (!bytes)
        return;
    RosterRead read = readRosterBytes(RosterFormat::General, *bytes);
    store(read);
    if (read.skippedRows > 0)
        (void)boxes_.show(RosterMessages::generalLinesLeftOut(path, read.skippedRows));
}

void RosterLoader::showOnce(const platform::MessageRequest& request)
{
    if (rosterMessageShown_)
        return;
    (void)boxes_.show(request);
    rosterMessageShown_ = true;
}

void RosterLoader::readCourseManagementRoster(RosterFormat format)
{
    const QString path = foundation::joinPath(course_.folder, rosterFileName(format));
    const std::optional<QByteArray> bytes = readCourseFile(path, course_.folder);
    if (!bytes) {
        // The callback may be empty, and calling an empty std::function throws, hence the test
        // before the call.
        showOnce(RosterMessages::notFound(format, course_.folder, lectorbridgeInstalled_ && lectorbridgeInstalled_()));
        return;
    }
    RosterRead read = readRosterBytes(format, *bytes);
    store(read);
    const bool campusEdition = format == RosterFormat::WebCtCe || format == RosterFormat::WebCtCe6;
    // Comes before the skipped-rows test, so a class list that yields no student is called
    // unreadable even when rows were skipped, and at every read.
    if (read.students.empty() && campusEdition) {
        (void)boxes_.show(RosterMessages::unreadableClassList());
        return;
    }
    if (read.skippedRows > 0) {
        showOnce(RosterMessages::rowsLeftOut(format, foundation::resolvePath(path), read));
        return;
    }
    // The Vista and ANGEL readers have always let an empty file pass quietly.
    if (read.students.empty() && format != RosterFormat::WebCtVista && format != RosterFormat::Angel)
        showOnce(RosterMessages::noStudents(format, foundation::resolvePath(path)));
}

QString RosterLoader::twoRosterFilesText()
{
    return QStringLiteral("It seems you already have a roster file in your MyCourse folder. This may have happened "
                          "because you have \r\n two roster files saved with different file extensions (e.g. "
                          "\"roster.txt\" and \"roster.txt.txt\").\r\n Please review your two class roster files and "
                          "remote one of them and then restart Zantavox.");
}

void RosterLoader::fixRosterFileNames()
{
    if (course_.folder.isEmpty())
        return;
    // False means the user has already been shown a box, so the second name is not tried; true
    // also covers having nothing to rename.
    if (!fixFileName(QStringLiteral("Roster.txt.txt"), QStringLiteral("Roster.txt")))
        return;
    (void)fixFileName(QStringLiteral("class.txt.txt"), QStringLiteral("class.txt"));
}

bool RosterLoader::fixFileName(const QString& doubled, const QString& proper)
{
    const QString source = foundation::resolvePath(foundation::joinPath(course_.folder, doubled));
    const QFileInfo sourceInfo(source);
    // A link is left alone: renaming it would bring a file from elsewhere into the course.
    if (sourceInfo.isSymLink() || !sourceInfo.isFile())
        return true;
    const QString target = foundation::resolvePath(foundation::joinPath(course_.folder, proper));
    const QFileInfo targetInfo(target);
    // exists() is false for a link whose target is gone, so links are asked for separately.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        boxes_.inform(twoRosterFilesText(), kWarningTitle, platform::MsgIcon::Critical);
        return false;
    }
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Never over a file that appeared meanwhile; a file system without that guard gets the
    // plain rename after the check above.
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
        result = std::rename(from.constData(), to.constData());
    if (result == 0)
        return true;
    // Copied at once, because the calls that build and show the box may change errno.
    const int error = errno;
    if (error == EEXIST) {
        boxes_.inform(twoRosterFilesText(), kWarningTitle, platform::MsgIcon::Critical);
        return false;
    }
    boxes_.inform(QString::fromLocal8Bit(std::strerror(error)), kRenameErrorTitle + QString::number(error),
                  platform::MsgIcon::Critical);
    return false;
}

} // namespace polling
