/*
 * Keeps the instructor's list of courses in step with the folders on disk and acts on the selected
 * one. Folders are read into display items, an index marks the selected item, and opening,
 * renaming or deleting turns that item back into a folder name and path. Renames and deletions
 * change the disk first, then tell the web service, then rebuild the list, because indexes from
 * before no longer fit. Opening a course hands its folder to the program through the shared
 * open-course object before the hooks run.
 */
#include "polling/courses/CourseList.h"

#include "foundation/Ansi.h"
#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/SelectedCourse.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/FolderMove.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace polling {

namespace {

const QString kRosterFile = QStringLiteral("Roster.txt");
const QString kSessionData = QStringLiteral("SessionData");

// The example student of the roster template: made up, the same in all three lines.
const QString kExampleFirstName = QStringLiteral("Jane");
const QString kExampleLastName = QStringLiteral("Sample");
const QString kExampleStudentId = QStringLiteral("S0000001");

// The course folders: real folders directly in Classes, links left out.
QStringList courseFolderNames(const QString& classesFolder)
{
    // Hidden is asked for so that a folder whose name starts with a dot is listed too. A Classes
    // folder that does not exist gives an empty list, not an error.
    return QDir(classesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                                         QDir::Name);
}

QString withReason(const QString& text, const QString& reason)
{
    return text + QStringLiteral("\n\n") + reason;
}

} // namespace

// Members are initialised in the order the header declares them, and this constructor relies on
// it: services_ takes over the parameter first, so the later lines read services_ and not the
// moved-from argument, and ownFolders_ must exist before folders_ can refer to it. The own mover
// is created only when the caller supplies none. The open course is held by reference and has to
// outlive this object.
CourseList::CourseList(Services services, QString dataRoot, foundation::OpenCourse& course, Hooks hooks)
    : services_(std::move(services)), dataRoot_(std::move(dataRoot)), course_(course), hooks_(std::move(hooks)),
      ownFolders_(services_.folders != nullptr ? nullptr : std::make_unique<platform::SystemFolderMove>()),
      folders_(services_.folders != nullptr ? *services_.folders : *ownFolders_)
{
}

// Defined here because the header only forward-declares FolderMove, and the unique_ptr needs the
// complete type to destroy it.
CourseList::~CourseList() = default;

QString CourseList::classesFolder() const
{
    return foundation::resolvePath(foundation::joinPath(dataRoot_, QStringLiteral("Classes")));
}

QString CourseList::optionsPath() const
{
    return foundation::resolvePath(foundation::joinPath(classesFolder(), QStringLiteral("Options.csv")));
}

QString CourseList::deletedClassesFolder() const
{
    return foundation::resolvePath(foundation::joinPath(dataRoot_, QStringLiteral("Resources/DeletedClasses")));
}

// Looks the name up through resolvePath, which suits a course that is already there. Names about
// to be created are joined with QDir::filePath instead, so that they keep the spelling they were
// given.
QString CourseList::coursePath(const QString& name) const
{
    return foundation::resolvePath(foundation::joinPath(classesFolder(), name));
}

// The order matters: filling resets the selection, and selecting searches the items just filled.
// The empty argument asks for the remembered course.
void CourseList::load()
{
    fillCourseList();
    selectCourseInList({});
    if (services_.satellite != nullptr)
        services_.satellite->hostCourseId.clear();
}

// The row selected earlier is not restored, since rows may have moved; load selects afresh from
// what Options.csv remembers.
void CourseList::refreshCourseList()
{
    items_.clear();
    selected_ = -1;
    load();
}

// "Biology 101 " becomes "Biology 101", or "Biology 101 (*)" with web voting. courseNameOfItem
// undoes this.
QString CourseList::courseItem(const QString& folderName, bool webVoting)
{
    const QString name = foundation::trimBlanks(folderName);
    return webVoting ? name + u' ' + kWebMark : name;
}

// Leaves nothing selected, so a caller that wants a selection follows this with
// selectCourseInList. The web mark comes from each folder's own settings, read again at every
// fill.
void CourseList::fillCourseList()
{
    items_.clear();
    selected_ = -1;
    const QString classes = classesFolder();
    for (const QString& folder : courseFolderNames(classes))
        items_ << courseItem(folder, CourseConfig::isWebVotingEnabled(QDir(classes).filePath(folder)));
    // Names that differ only in case compare as equal here; the stable sort then keeps them in the
    // order the folder listing gave.
    std::stable_sort(items_.begin(), items_.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// Options.csv is read only when no course is given. The first item is a fallback for an empty
// memory, not for a given course that is not found.
void CourseList::selectCourseInList(const QString& course)
{
    const QString given = foundation::trimBlanks(course);
    const QString wanted = given.isEmpty() ? readSelectedCourse() : given;
    selected_ = -1;
    if (!given.isEmpty()) {
        // The key is compared with the whole item, web mark included, so callers pass item text
        // such as courseItem returns. Without a match the selection stays -1.
        const QString key = foundation::compareKey(given);
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (foundation::compareKey(items_.at(i)) == key) {
                selected_ = static_cast<int>(i);
                break;
            }
        }
    } else if (!wanted.isEmpty()) {
        selected_ = foundation::rememberedCourseIndex(items_, wanted);
    } else if (!items_.isEmpty()) {
        selected_ = 0;
    }
}

// With three items, 2 is kept while 3 and -5 both become -1, so selected_ is either -1 or a valid
// index into items_.
void CourseList::setSelectedIndex(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : -1;
}

// Trimming comes after the removal because the mark leaves its space behind: "Biology 101 (*)"
// first becomes "Biology 101 " and then "Biology 101".
QString CourseList::courseNameOfItem(const QString& item)
{
    return foundation::trimBlanks(QString(item).remove(kWebMark));
}

QString CourseList::readSelectedCourse() const
{
    return foundation::readSelectedCourse(optionsPath());
}

QByteArray CourseList::selectedCourseLine(const QString& item)
{
    return foundation::selectedCourseLine(item);
}

// Having no selection returns false without a message; only a failed write is reported. The item
// is passed on as displayed, with its mark.
bool CourseList::saveSelectedCourse()
{
    if (selected_ < 0)
        return false;
    const QString path = optionsPath();
    const foundation::FileResult saved = foundation::saveWholeFile(path, selectedCourseLine(items_.at(selected_)));
    if (!saved) {
        reportError(kOptionsNotWrittenText + path + QStringLiteral(":\n") + saved.error);
        return false;
    }
    return true;
}

// The open course changes only after the three subfolders exist, so a failure leaves the previous
// open course in place. Subfolders already made and the remembered choice are not undone.
bool CourseList::choose()
{
    if (selected_ < 0 || items_.isEmpty()) {
        services_.boxes.inform(kNoSelectionText, kNoSelectionTitle, platform::MsgIcon::Information);
        return false;
    }
    // The remembered course is a convenience: the course opens even when it cannot be kept.
    (void)saveSelectedCourse();
    const QString folder = coursePath(courseNameOfItem(items_.at(selected_)));
    for (const QString& name : {kSessionData, QStringLiteral("Reports"), QStringLiteral("Images")}) {
        const QString sub = foundation::joinPath(folder, name);
        if (!foundation::ensureFolderExists(sub)) {
            reportError(withReason(kFolderNotMadeText + sub, kNotOpenedText));
            return false;
        }
    }
    // Set before the hooks run, so that courseChosen finds the new folder in the open course.
    course_.folder = folder;
    if (hooks_.hideList)
        hooks_.hideList();
    if (hooks_.courseChosen)
        hooks_.courseChosen();
    return true;
}

// A missing dialog hook counts as Cancel, which makes adding and editing end without changes.
std::optional<CourseNameParts> CourseList::askCourseName(const AddCourseForm::Texts& texts,
                                                         const CourseNameParts& parts)
{
    if (!hooks_.askCourseName)
        return std::nullopt;
    return hooks_.askCourseName(texts, parts);
}

// A cancelled dialog yields an empty name and ends here like a blank one. The list is refilled
// before the template is written, so a template that cannot be saved is reported but the course
// stays listed and selected.
void CourseList::addCourse()
{
    const std::optional<CourseNameParts> parts = askCourseName(AddCourseForm::addTexts(), {});
    const QString name = parts ? AddCourseForm::buildCourseFolderName(*parts) : QString();
    if (foundation::trimBlanks(name).isEmpty())
        return;
    // The dialog checked the name; it is checked again where it is used.
    if (!AddCourseForm::courseNameRefusal(name).isEmpty())
        return;
    const QString classes = classesFolder();
    if (!foundation::ensureFolderExists(classes)) {
        reportError(kFolderNotMadeText + classes);
        return;
    }
    // Made directly in Classes: an entry of that name, a link included, is never gone through.
    const QString folder = QDir(classes).filePath(name);
    // mkdir tests and creates in one step, and it fails with EEXIST on a link instead of following
    // it. The mode 0777 is narrowed by the process's umask.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        // Copied at once, because the lstat below may overwrite errno before the message is built.
        const int error = errno;
        struct stat status {};
        // A folder that is there already is used; a link or file of that name is not.
        if (error != EEXIST || ::lstat(QFile::encodeName(folder).constData(), &status) != 0 ||
            !S_ISDIR(status.st_mode)) {
            reportError(folder + QStringLiteral(": ") + qt_error_string(error));
            return;
        }
    }
    fillCourseList();
    selectCourseInList(courseItem(name, false));
    (void)writeRosterTemplate(folder);
}

// Works in stages: checks that change nothing, then the folder move, then the settings, then the
// web service. Failure of the move stops the rest; a failure after it is reported, but the folder
// keeps its new name.
void CourseList::editCourse()
{
    if (selected_ < 0 || items_.isEmpty()) {
        services_.boxes.inform(kNoSelectionText, kTitle, platform::MsgIcon::Information);
        return;
    }
    const QString oldName = courseNameOfItem(items_.at(selected_));
    const std::optional<CourseNameParts> parts =
        askCourseName(AddCourseForm::editTexts(), AddCourseForm::editPrefill(oldName));
    const QString newName = parts ? AddCourseForm::buildCourseFolderName(*parts) : QString();
    if (foundation::trimBlanks(newName).isEmpty())
        return;
    if (const QString refusal = AddCourseForm::courseNameRefusal(newName); !refusal.isEmpty()) {
        services_.boxes.inform(refusal, kTitle, platform::MsgIcon::Information);
        return;
    }
    // An unchanged name is refused here as well, since the course's own folder is found under it.
    if (foundation::isDirectory(coursePath(newName))) {
        services_.boxes.inform(AddCourseForm::kExistsText, kTitle, platform::MsgIcon::Information);
        return;
    }

    // The folder moves first: when it cannot, the settings and the service keep the old name.
    const QString oldFolder = coursePath(oldName);
    const QString newFolder = QDir(classesFolder()).filePath(newName);
    if (const platform::FolderMoveResult moved = folders_.moveFolder(oldFolder, newFolder); !moved) {
        reportError(withReason(kNotRenamedText, moved.error));
        refreshCourseList();
        return;
    }

    const QString sessionData = foundation::joinPath(newFolder, kSessionData);
    bool saved = foundation::ensureFolderExists(sessionData);
    if (!saved) {
        reportError(kFolderNotMadeText + sessionData);
    } else {
        CourseConfig config(services_.courseEnvironment, course_);
        const foundation::FileResult written =
            config.saveCourseName(foundation::resolvePath(foundation::ParameterTable::configPath(newFolder)), newName);
        if (!written) {
            reportError(written.error);
            saved = false;
        }
    }
    // The settings moved with the folder, so they are read at the new place. The service is told
    // even when saving the name above failed, because the folder has been renamed by then.
    if (CourseConfig::isWebVotingEnabled(newFolder))
        (void)renameWebCourse(oldName, newName);
    // The success message needs both the move and the settings; the service's answer plays no part
    // in it.
    if (saved)
        services_.boxes.inform(kRenamedText, kTitle);
    refreshCourseList();
}

// Deleting means moving the folder to DeletedClasses, so its contents are kept. The question comes
// first, with No as the default answer.
void CourseList::deleteCourse()
{
    if (services_.boxes.show({kDeleteQuestion, kTitle, platform::MsgButtons::YesNo, platform::MsgIcon::None,
                              platform::MsgAnswer::No}) !=
        platform::MsgAnswer::Yes)
        return;
    const QString target = selected_ >= 0 && selected_ < items_.size() ? QString(items_.at(selected_)).remove(kWebMark)
                                                                        : QString();
    const QString key = foundation::compareKey(target);
    const QString classes = classesFolder();
    // The folders are read from disk again instead of trusting the items. The loop does not stop
    // at the first match: each folder with the same key is handled, while a failure ends it.
    for (const QString& name : courseFolderNames(classes)) {
        if (foundation::compareKey(name) != key)
            continue;
        const QString folder = QDir(classes).filePath(name);
        // Read before the move, since afterwards the settings are no longer at this path.
        const bool webVoting = CourseConfig::isWebVotingEnabled(folder);
        const QString deleted = deletedClassesFolder();
        // Remembered so that a failed move removes DeletedClasses only if this call created it.
        // rmdir takes away empty folders only, so courses kept there earlier are not at risk.
        const bool deletedExisted = foundation::isDirectory(deleted);
        if (!foundation::ensureFolderExists(deleted)) {
            reportError(withReason(kFolderNotMadeText + deleted, kNotDeletedText));
            break;
        }
        const QString destination = QDir(deleted).filePath(name);
        struct stat status {};
        platform::FolderMoveResult moved;
        // lstat also notices a file or a dangling link under that name, so a plain move is tried
        // only when the name is free. Declining the merge leaves this course where it is.
        if (::lstat(QFile::encodeName(destination).constData(), &status) == 0) {
            if (services_.boxes.show({kMergeQuestionStart + name + kMergeQuestionEnd, kTitle,
                                      platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                      platform::MsgAnswer::No}) !=
                platform::MsgAnswer::Yes)
                continue;
            moved = folders_.mergeFolder(folder, destination);
        } else {
            moved = folders_.moveFolder(folder, destination);
        }
        if (!moved) {
            // A failed delete leaves the data root as it found it.
            if (!deletedExisted)
                (void)QDir().rmdir(deleted);
            reportError(withReason(kNotDeletedText, moved.error));
            break;
        }
        // The service hears of it only once the course is gone here.
        if (webVoting)
            (void)deleteWebCourse(foundation::trimBlanks(target));
    }
    refreshCourseList();
}

void CourseList::exitProgram()
{
    if (hooks_.exitProgram)
        hooks_.exitProgram();
}

// The last, empty entry adds a blank line after the example, so the text ends in "Sample, Jane,
// S0000001" and two CR LF pairs.
QByteArray CourseList::rosterTemplate()
{
    const QString name = kExampleFirstName + u' ' + kExampleLastName;
    const QStringList lines = {
        QStringLiteral("!"),
        QStringLiteral("! This file is used ONLY if you use the GENERAL CMS option."),
        QStringLiteral("! If you are using Angel, Blackboard or WebCT see instructions"),
        QStringLiteral("! for downloading your class roster."),
        QStringLiteral("! Lines beginning with ! are comments"),
        QStringLiteral("! There should be one student listed on each line with the format"),
        QStringLiteral("! Lastname, Firstname, StudentID"),
        QStringLiteral("! The StudentID is the unique student identifier used for grading"),
        QStringLiteral("! An example line is listed below for the student ") + name + QStringLiteral(" with"),
        QStringLiteral("! unique id ") + kExampleStudentId + u'.',
        QStringLiteral("!"),
        kExampleLastName + QStringLiteral(", ") + kExampleFirstName + QStringLiteral(", ") + kExampleStudentId,
        QString(),
    };
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += foundation::toAnsi(line) + "\r\n";
    return bytes;
}

// An existing roster is left untouched and counts as success; addCourse depends on this when it
// takes over a folder that was already there.
bool CourseList::writeRosterTemplate(const QString& courseFolder)
{
    const QString path = foundation::resolvePath(foundation::joinPath(courseFolder, kRosterFile));
    if (foundation::fileExists(path))
        return true;
    const foundation::FileResult written = foundation::saveWholeFile(path, rosterTemplate());
    if (!written)
        reportError(path + QStringLiteral(": ") + written.error);
    return written.ok;
}

// Nothing is sent without a client or its web-voting configuration. Both names are trimmed to
// match the form that list items use.
QString CourseList::renameWebCourse(const QString& oldName, const QString& newName)
{
    if (services_.web == nullptr || !services_.web->webVotingConfigExists())
        return {};
    const foundation::InstructorAccount account = services_.web->instructorAccount();
    const foundation::ServiceReply reply = services_.web->send(foundation::renameCourseRequest(
        account.email, account.password, foundation::trimBlanks(oldName), foundation::trimBlanks(newName)));
    return foundation::trimBlanks(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")));
}

// Has the same guard and reply handling as renameWebCourse. deleteCourse calls it after the local
// move has succeeded and ignores the returned text.
QString CourseList::deleteWebCourse(const QString& course)
{
    if (services_.web == nullptr || !services_.web->webVotingConfigExists())
        return {};
    const foundation::InstructorAccount account = services_.web->instructorAccount();
    const foundation::ServiceReply reply =
        services_.web->send(foundation::deleteCourseRequest(account.email, account.password, foundation::trimBlanks(course)));
    return foundation::trimBlanks(reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")));
}

void CourseList::reportError(const QString& text)
{
    services_.boxes.inform(text, kTitle);
}

} // namespace polling
