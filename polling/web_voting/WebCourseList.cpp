/*
 * Lists an instructor's courses from the web service and turns web voting off for the ones ticked.
 * load() fills items_, and disable() takes row numbers into that same list, so rows must come from
 * the list last loaded. Each confirmed course takes two independent steps: a delete request to the
 * service, then a settings write in the local folder that bears the course's name. Neither step
 * removes the row from items_, so the list stays as fetched until the next load().
 */
#include "polling/web_voting/WebCourseList.h"

#include "foundation/Encodings.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"
#include "polling/session_records/CourseConfig.h"

#include <QDir>
#include <QFileInfo>

namespace polling {

namespace {

using foundation::compareKey;
using foundation::trimBlanks;

const QString kCoursesSection = QStringLiteral("UnivCourseDetails");
const QString kCourseEnd = QStringLiteral("$%");

bool hasAccount(const foundation::InstructorAccount& account)
{
    return !trimBlanks(account.email).isEmpty() && !trimBlanks(account.password).isEmpty();
}

} // namespace

WebCourseList::WebCourseList(Services services) : s_(std::move(services))
{
    // The default reader captures the web client itself rather than this object, so the lambda
    // does not depend on where the list lives.
    if (!s_.readAccount) {
        foundation::WebServiceClient& web = s_.web;
        s_.readAccount = [&web] { return web.instructorAccount(); };
    }
}

void WebCourseList::load()
{
    // Cleared before the account check, so a missing account or an empty reply leaves an empty
    // list and not the previous one.
    items_.clear();
    account_ = s_.readAccount();
    if (!hasAccount(account_))
        return;
    const foundation::ServiceReply reply =
        s_.web.send(foundation::courseListRequest(trimBlanks(account_.email), trimBlanks(account_.password)));
    const QString data = trimBlanks(reply.value(kCoursesSection, QStringLiteral("Data")));
    if (data.isEmpty())
        return;
    // Splitting comes before decoding, so a bar that an entity decodes to stays inside its name.
    // For example, "Art &amp; Design$%7|NULL|Biology" yields "Art & Design" and "Biology".
    for (const QString& element : data.split(u'|')) {
        if (compareKey(element) == u"NULL")
            continue;
        // An element without the end mark is a whole name.
        const QString decoded = foundation::decodeHtmlEntities(element);
        const qsizetype end = decoded.indexOf(kCourseEnd);
        items_ << (end < 0 ? decoded : decoded.left(end));
    }
}

bool WebCourseList::disable(const QList<int>& ticked)
{
    QList<int> rows;
    // Rows outside the list are dropped before the count picks the wording: with 3 items, ticked
    // rows 0 and 5 leave one row and the single-course question.
    for (int row : ticked) {
        if (row >= 0 && row < items_.size())
            rows << row;
    }
    if (rows.isEmpty()) {
        s_.boxes.inform(kNoneTickedText, kTitle);
        return false;
    }
    const platform::MsgAnswer answer = s_.boxes.show(
        {rows.size() == 1 ? kConfirmOneText : kConfirmManyText, kTitle, platform::MsgButtons::YesNo,
         platform::MsgIcon::None, platform::MsgAnswer::No});
    if (answer != platform::MsgAnswer::Yes)
        return false;
    for (int row : rows) {
        // The service gets the trimmed name, while the folder lookup gets the name as listed. The
        // local step runs whatever the service answered.
        disableWebCourse(trimBlanks(items_.at(row)));
        disableLocalCourse(items_.at(row));
    }
    return true;
}

void WebCourseList::disableWebCourse(const QString& name)
{
    // The account is read again for each course, as every request of the service reads it.
    const foundation::InstructorAccount account = s_.readAccount();
    if (!hasAccount(account))
        return;
    (void)s_.web.send(
        foundation::deleteCourseRequest(trimBlanks(account.email), trimBlanks(account.password), name));
}

void WebCourseList::disableLocalCourse(const QString& name)
{
    const QString classesFolder = QFileInfo(s_.course.courseFolder()).absolutePath();
    const QString folder = localCourseFolder(classesFolder, name);
    if (folder.isEmpty())
        return;
    const QString path = foundation::resolvePath(foundation::joinPath(folder, QStringLiteral("SessionData/Config.Csv")));
    // The path is checked against the course folder after it is resolved and before anything is
    // written.
    if (foundation::isCourseFile(path, folder))
        (void)s_.course.saveVotingModes(path, false, false);
}

QString WebCourseList::localCourseFolder(const QString& classesFolder, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return {};
    const QStringList folders =
        QDir(classesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    QString found;
    // An exact match wins at once; otherwise the first match in name order that differs by letter
    // case is kept. For "bio", a folder "bio" is returned even if "Bio" was met earlier. The
    // result uses the folder's own spelling.
    for (const QString& folder : folders) {
        if (folder == name)
            return QDir(classesFolder).filePath(folder);
        if (found.isEmpty() && folder.compare(name, Qt::CaseInsensitive) == 0)
            found = QDir(classesFolder).filePath(folder);
    }
    return found;
}

} // namespace polling
