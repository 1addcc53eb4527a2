/*
 * Builds one exported line: csvLine passes each field through csvCell, which guards formula starts
 * before it quotes, and converts the joined text to bytes once at the end.
 */
#include "gradebook/course_data/CsvCell.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"

#include <QStringList>

namespace gradebook {

namespace {

bool startsLikeFormula(const QString& text)
{
    // front() and back() below need at least one character.
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'\t':
    case u'\r':
        return true;
    case u'=':
    case u'+':
    case u'-':
    case u'@':
        // A signed number ("-2.5") is data, not a formula.
        return !foundation::isNumeric(text) || text.back().isSpace();
    default:
        return false;
    }
}

bool needsQuotes(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace

QString csvCell(const QString& text)
{
    // The apostrophe goes on before the quoting test, so it ends up inside the quotes: =A1,B1
    // becomes "'=A1,B1".
    QString cell = startsLikeFormula(text) ? u'\'' + text : text;
    if (!needsQuotes(cell))
        return cell;
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QByteArray csvLine(const QStringList& fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += csvCell(fields[i]);
    }
    return foundation::toAnsi(line);
}

} // namespace gradebook
