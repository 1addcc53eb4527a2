#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

namespace foundation {

// Both programs keep at most this many students of a roster file.
inline constexpr int kRosterCapacity = 4000;

// One student as a roster file gives it: each text trimmed of blanks, double quotes left as
// the file's cleaning left them (each program takes them out where it always has).
struct RosterStudent {
    QString studentId;
    QString firstName;
    QString lastName;
    bool operator==(const RosterStudent&) const = default;
};

// What one reading of a roster file's text gave.
struct RosterRows {
    // In file order, at most kRosterCapacity.
    std::vector<RosterStudent> students;
    // Rows that could not be read (too few fields, no "(" in a combined name, past the
    // capacity): left out, the others kept. What a program does about them is its own rule.
    int skippedRows = 0;
    int firstSkippedLine = 0;        // 1-based line (or line-feed piece) of the first one
    QString firstSkippedRow;
    int studentsBeforeFirstSkip = 0; // how many students came before it
};

// The 0-based columns a header gave; -1 for a column the header did not name.
struct RosterColumns {
    qsizetype lastName = -1;
    qsizetype firstName = -1;
    qsizetype studentId = -1;
};

// A row's fields: few enough to live on the stack.
using RosterFields = QVarLengthArray<QStringView, 16>;

// The UTF-16 and UTF-8 byte-order marks as their bytes read in Windows-1252.
inline const QString kUtf16MarkText = QStringLiteral(u"\u00ff\u00fe");
inline const QString kUtf8MarkText = QStringLiteral(u"\u00ef\u00bb\u00bf");

// The first `c` at or after `from`; -1 when none. A plain loop: roster rows are short, and a
// library search costs more to call than to run on them.
[[nodiscard]] inline qsizetype findInRow(QStringView text, char16_t c, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i).unicode() == c)
            return i;
    }
    return -1;
}

// The text line by line: a line ends at CR or CR LF; a lone LF stays inside the line unless
// `loneLineFeedEnds`. A last line without an ending counts; an empty text has no lines.
[[nodiscard]] QList<QStringView> rosterLines(QStringView text, bool loneLineFeedEnds = false);
// What one line read of the file gives: everything up to the first CR. A file of line feeds
// thus arrives whole.
[[nodiscard]] QStringView firstRosterLine(QStringView text);
// Cut at every separator, quotes or not, keeping empty fields: n separators give n + 1 fields.
[[nodiscard]] RosterFields cutRosterRow(QStringView text, QChar separator);
// Empty once its blanks are trimmed.
[[nodiscard]] bool isBlankRow(QStringView text);
// The field, trimmed, equals / holds the word, without regard to letter case.
[[nodiscard]] bool headerFieldIs(QStringView field, const char* word);
[[nodiscard]] bool headerFieldHas(QStringView field, const char* word);
// A column's field; an empty view for a column not named or past the row's end.
[[nodiscard]] QStringView rosterField(const RosterFields& fields, qsizetype column);
// Whether the row reaches the column (-1, a column not named, reads nothing and needs nothing).
[[nodiscard]] bool rowReaches(const RosterFields& fields, qsizetype column);

// Texts without their double quotes. The view forms give the text itself when it has none,
// else a copy made in `scratch`, whose buffer is reused from row to row.
[[nodiscard]] QString withoutQuotes(QStringView text);
[[nodiscard]] QStringView withoutQuotes(QStringView text, QString& scratch);
// `text` without every `mark` (in any letter case when asked), in `scratch` when there was one.
[[nodiscard]] QStringView withoutMark(QStringView text, const QString& mark, QString& scratch);
[[nodiscard]] QString withoutText(QString text, const QString& what, Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace foundation
