#pragma once

#include <QChar>
#include <QString>

namespace foundation {

// A free text (a course name, a title, a student, a typed value) bound for one field of a
// line-based file or of a service parameter. The readers on the other side cannot unescape
// anything, so the text is made to stand in its field as it is: a double quote becomes a
// single quote, and CR, LF and every other control character a blank. A field that is not
// quoted but separated (the service's "," and "|" lists) also gets its separator as a blank:
// a changed character is better than a shifted field.
[[nodiscard]] inline QString fieldText(const QString& text, QChar separator = QChar())
{
    QString clean = text;
    for (QChar& c : clean) {
        if (c == u'"')
            c = u'\'';
        else if (c.category() == QChar::Other_Control || (!separator.isNull() && c == separator))
            c = u' ';
    }
    return clean;
}

} // namespace foundation
