/*
 * Fills a fixed table of question texts from a course's comma-separated list and hands entries out
 * by number. The folder overload settles which file is read and passes the opened file to the
 * device overload, which does all the parsing. Entries are overwritten in place and nothing is
 * cleared first, so a second load lies over the first.
 */
#include "polling/session_window/PredefinedQuestionTable.h"

#include "foundation/FileHelpers.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "polling/session_window/QuestionListFile.h"

#include <QFile>

namespace polling {

PredefinedQuestionTable::PredefinedQuestionTable() : entries_(kEntries) {}

foundation::FileResult PredefinedQuestionTable::loadQuestionList(const QString& courseFolder)
{
    const QString path =
        foundation::resolvePath(foundation::joinPath(courseFolder, QString::fromLatin1(kQuestionListName)));
    if (!foundation::fileExists(path))
        return foundation::FileResult::success();
    if (!foundation::isCourseFile(path, courseFolder))
        return foundation::FileResult::failure(QStringLiteral("%1 is not a file of the course").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return foundation::FileResult::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return loadQuestionList(file);
}

foundation::FileResult PredefinedQuestionTable::loadQuestionList(QIODevice& device)
{
    foundation::WindowsLineReader reader(device);
    QString line;
    for (int k = 0; k < kEntries && reader.readLine(line); ++k) {
        line.remove(u'"');
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u',');
        if (fields.size() > 3)
            continue;
        for (QString& field : fields)
            field = foundation::trimBlanks(field);
        PredefinedQuestionEntry& entry = entries_[k];
        entry.title = fields[0];
        // A line with one column replaces only the title; the other two texts keep what an earlier
        // load gave them. "Q1, B" gives the answer "B" and the question text "Q1".
        if (fields.size() >= 2) {
            entry.answerText = fields[1];
            entry.questionText = fields.size() == 3 ? fields[2] : fields[0];
        }
    }
    // The loop does not tell a read error from the end of the data, so a file is asked for its
    // error state afterwards.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->error() != QFileDevice::NoError)
        return foundation::FileResult::failure(QStringLiteral("%1: %2").arg(file->fileName(), file->errorString()));
    return foundation::FileResult::success();
}

const PredefinedQuestionEntry& PredefinedQuestionTable::entry(int k) const
{
    static const PredefinedQuestionEntry kNone;
    return k >= 0 && k < kEntries ? entries_[k] : kNone;
}

} // namespace polling
