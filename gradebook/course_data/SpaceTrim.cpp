/*
 * Strips space characters from one end of a string by counting past them; a tab or other character
 * stops the count.
 */
#include "gradebook/course_data/SpaceTrim.h"

namespace gradebook {

QString trimLeftSpaces(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    return text.mid(first);
}

QString trimRightSpaces(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && text.at(last - 1) == u' ')
        --last;
    return text.left(last);
}

} // namespace gradebook
