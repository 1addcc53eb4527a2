/*
 * Cuts a roster text into lines and fields, matches header words and strips quotes or marks. The
 * pieces are views, so the text they were cut from must outlive them; the cleaning functions with
 * a scratch parameter return either the input view or a view of that buffer.
 */
#include "foundation/RosterRows.h"

#include "foundation/Text.h"

namespace foundation {

// With loneLineFeedEnds false, "a\nb\r\nc" gives "a\nb" and "c"; with true it gives "a", "b" and
// "c".
QList<QStringView> rosterLines(QStringView text, bool loneLineFeedEnds)
{
    QList<QStringView> result;
    qsizetype start = 0;
    const qsizetype size = text.size();
    if (!loneLineFeedEnds) {
        for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', start)) {
            result.append(text.sliced(start, i - start));
            start = i + 1 < size && text.at(i + 1) == u'\n' ? i + 2 : i + 1;
        }
        // A closing line end adds no empty last line, while empty lines in between are kept so
        // that indexes still match the file.
        if (start < size)
            result.append(text.sliced(start));
        return result;
    }
    qsizetype nextCr = text.indexOf(u'\r');
    qsizetype nextLf = text.indexOf(u'\n');
    while (nextCr >= 0 || nextLf >= 0) {
        if (nextCr >= 0 && (nextLf < 0 || nextCr < nextLf)) {
            result.append(text.sliced(start, nextCr - start));
            start = nextCr + 1 < size && text.at(nextCr + 1) == u'\n' ? nextCr + 2 : nextCr + 1;
        } else {
            result.append(text.sliced(start, nextLf - start));
            start = nextLf + 1;
        }
        // Each position is searched again only once passed. A CR LF pair passes both, and a stale
        // line feed position would make the next length negative.
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(u'\r', start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(u'\n', start);
    }
    if (start < size)
        result.append(text.sliced(start));
    return result;
}

QStringView firstRosterLine(QStringView text)
{
    const qsizetype end = text.indexOf(u'\r');
    return end < 0 ? text : text.first(end);
}

// N separators give N + 1 fields, so the result is not empty even for an empty text; ",a," gives
// "", "a" and "".
RosterFields cutRosterRow(QStringView text, QChar separator)
{
    RosterFields fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator) {
            fields.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.sliced(start));
    return fields;
}

bool isBlankRow(QStringView text)
{
    return trimBlanks(text).isEmpty();
}

bool headerFieldIs(QStringView field, const char* word)
{
    return trimBlanks(field).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool headerFieldHas(QStringView field, const char* word)
{
    return trimBlanks(field).contains(QLatin1String(word), Qt::CaseInsensitive);
}

QStringView rosterField(const RosterFields& fields, qsizetype column)
{
    return column >= 0 && column < fields.size() ? fields.at(column) : QStringView();
}

bool rowReaches(const RosterFields& fields, qsizetype column)
{
    // A negative column counts as reached, so callers must read it through rosterField.
    return column < fields.size();
}

QString withoutQuotes(QStringView text)
{
    QString result = text.toString();
    if (text.contains(u'"'))
        result.remove(u'"');
    return result;
}

// The text must not be a view into scratch, because the resize may move the buffer.
QStringView withoutQuotes(QStringView text, QString& scratch)
{
    const qsizetype quote = findInRow(text, u'"');
    if (quote < 0)
        return text;
    // Copied character by character into the reused buffer: rows are short, and hold a few
    // quotes each.
    scratch.resize(text.size());
    QChar* out = scratch.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            *out++ = text[i];
    }
    scratch.truncate(out - scratch.constData());
    return scratch;
}

QStringView withoutMark(QStringView text, const QString& mark, QString& scratch)
{
    // The mark's last character is looked for first: a quick search that most rows fail.
    if (!text.contains(mark.back()) || !text.contains(mark))
        return text;
    // Built apart from scratch, so that the text is fully read before the buffer is replaced.
    QString copy = text.toString();
    copy.remove(mark);
    scratch = std::move(copy);
    return scratch;
}

QString withoutText(QString text, const QString& what, Qt::CaseSensitivity cs)
{
    if (text.contains(what, cs))
        text.remove(what, cs);
    return text;
}

} // namespace foundation
