#include "polling/courses/CourseList.h"

#include "foundation/FileHelpers.h"
#include "foundation/OpenCourse.h"
#include "foundation/Paths.h"
#include "platform/MessageBoxes.h"

#include <QDir>

#include <algorithm>

namespace polling {

CourseList::CourseList(platform::MessageBoxes& boxes, QString dataRoot, foundation::OpenCourse& course, Hooks hooks)
    : boxes_(boxes), dataRoot_(std::move(dataRoot)), course_(course), hooks_(std::move(hooks))
{
}

QString CourseList::classesFolder() const
{
    return foundation::resolvePath(foundation::joinPath(dataRoot_, QStringLiteral("Classes")));
}

void CourseList::fillCourseList()
{
    items_.clear();
    const QStringList folders =
        QDir(classesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& folder : folders)
        items_ << folder.trimmed();
    std::stable_sort(items_.begin(), items_.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    selected_ = items_.isEmpty() ? -1 : 0;
}

void CourseList::setSelectedIndex(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : -1;
}

QString CourseList::courseNameOfItem(const QString& item)
{
    return QString(item).remove(QStringLiteral("(*)")).trimmed();
}

bool CourseList::choose()
{
    if (selected_ < 0) {
        boxes_.inform(kNoSelectionText, kNoSelectionTitle, platform::MsgIcon::Information);
        return false;
    }
    course_.folder = foundation::joinPath(classesFolder(), courseNameOfItem(items_.at(selected_)));
    // A folder that cannot be made shows up later, when its first file cannot be written.
    for (const QString& name : {QStringLiteral("SessionData"), QStringLiteral("Reports"), QStringLiteral("Images")})
        (void)foundation::ensureFolderExists(foundation::joinPath(course_.folder, name));
    if (hooks_.hideList)
        hooks_.hideList();
    if (hooks_.courseChosen)
        hooks_.courseChosen();
    return true;
}

} // namespace polling
