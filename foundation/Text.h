#pragma once

#include <QString>

namespace foundation {

// The original runtime's Trim: spaces only; a tab or other white space is part of the text.
[[nodiscard]] inline QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

[[nodiscard]] inline QString trimBlanks(const QString& text)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// Names, keys, question titles, remote IDs and students are compared in this form, so that
// letter case and surrounding blanks never make two entries of one thing.
[[nodiscard]] inline QString compareKey(const QString& text)
{
    return trimBlanks(text).toUpper();
}

} // namespace foundation
