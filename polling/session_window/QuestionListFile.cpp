/*
 * Resolves the list's name inside the course folder and hands back the path only after a
 * membership check and a trial open both succeed.
 */
#include "polling/session_window/QuestionListFile.h"

#include "foundation/Paths.h"

#include <QFile>

namespace polling {

QString findQuestionListFile(const QString& courseFolder)
{
    const QString path =
        foundation::resolvePath(foundation::joinPath(courseFolder, QString::fromLatin1(kQuestionListName)));
    if (!foundation::isCourseFile(path, courseFolder))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return path;
}

} // namespace polling
