/*
 * Rebuilds a file's text from the lines WindowsLineReader yields, adding CR LF after each, so a
 * last line without an end gains one.
 */
#include "gradebook/course_data/TextFile.h"

#include "foundation/LineReader.h"
#include "foundation/Paths.h"

#include <QFile>

namespace gradebook {

QString readTextFile(const QString& path)
{
    QFile file(foundation::resolvePath(path));
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    foundation::WindowsLineReader reader(file);
    QString text;
    QString line;
    while (reader.readLine(line)) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace gradebook
