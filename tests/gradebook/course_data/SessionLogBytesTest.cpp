// The session-log reader parses a log's bytes. These tests hold it to the reader it replaced,
// which decoded every line to a QString and split and converted the text: the reference below
// is that reader, kept here only as the measure (it is not part of the program). Each row's log
// is loaded both ways and the whole loaded session must be the same, bit for bit.

#include "gradebook/course_data/SessionLogReader.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/NamedRows.h"

#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/SpaceTrim.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

using gradebook::LoadedSession;
using gradebooktest::joinCrLf;

namespace {

// ---- the reference: the reader as it was before it parsed bytes ---------------------------

namespace reference {

using namespace gradebook;

// Strips U+0020 alone. A tab or a no-break space stays, so " \t4" comes out as "\t4", fails
// plainDecimal and goes on to the general conversion. Text made up of spaces gives an empty view.
QStringView trimSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

// An index outside 0..lastIndex reads as an empty field, which lets the callers walk a whole group
// of columns on a line that ends early. The view points into `fields`, so it must not be used
// after the list is split into again.
QStringView fieldAt(const QStringList& fields, int lastIndex, int i)
{
    if (i < 0 || i > lastIndex)
        return {};
    return fields.at(i);
}

// Every power of ten up to 1e22 is exact in a double, and 1e23 is not. The index is the number of
// digits after the point, so plainDecimal has to refuse more than 22 of them.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads sign, digits and one point as a whole number divided by a power of ten. "12.5" becomes
// mantissa 125 with fraction 1, then 125 / 10. Both operands are exact doubles, so the single
// division gives the correctly rounded value. A false return leaves `value` untouched and means
// only that this short way does not apply; the callers then try the general conversion.
bool plainDecimal(QStringView trimmed, double& value)
{
    const qsizetype size = trimmed.size();
    if (size == 0 || size > 40)
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (trimmed[0] == u'-' || trimmed[0] == u'+') {
        negative = trimmed[0] == u'-';
        i = 1;
    }
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < size; ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            // Leading zeros do not use up the digit allowance, but after the point they still move
            // the scale: "0.05" ends with mantissa 5 and fraction 2, which is 5 / 100. An all-zero
            // number such as "0.000" keeps mantissa 0 and just counts three fraction digits.
            if (mantissa == 0 && c == u'0') {
                if (point)
                    ++fraction;
                continue;
            }
            // Fifteen digits always stay below 2^53, so the mantissa converts to a double without
            // rounding. Zeros after the first nonzero digit count too, which is why
            // "1.00000000000000000000000" leaves here although its value is simply 1.
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + (c - u'0');
            if (point)
                ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "+", "-" and "." reach this point without a digit and are refused. The fraction limit also
    // keeps the index below inside kPowersOfTen.
    if (!anyDigit || fraction > 22)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    // Negating the double rather than the integer keeps the sign of zero: "-0" yields -0.0, and
    // the bit patterns compared by these tests tell that from 0.0.
    value = negative ? -magnitude : magnitude;
    return true;
}

// Unlike numericValue this has no way to report failure: text that is not a plain decimal yields
// whatever val makes of it. The fallback gets the field as it stood, spaces included.
double leadingNumber(QStringView field)
{
    double value = 0.0;
    if (plainDecimal(trimSpaces(field), value))
        return value;
    return foundation::val(field.toString());
}

// On false `value` keeps what it held, so callers may use it only after a true return. The
// isNumeric check comes before val because val itself signals no error.
bool numericValue(QStringView field, double& value)
{
    if (plainDecimal(trimSpaces(field), value))
        return true;
    const QString text = field.toString();
    if (!foundation::isNumeric(text))
        return false;
    value = foundation::val(text);
    return true;
}

// The range is tested on the rounded value, not on the input, so 32767.5 is judged by the whole
// number it rounds to. `out` changes only on success, which lets readAttempts keep the old value
// on a false return.
bool toInt16(double value, qint16& out)
{
    const double rounded = value == std::floor(value) ? value : foundation::roundHalfEven(value);
    // This has to come before the cast, since converting a NaN, an infinity or an out-of-range
    // double to an integer is undefined. Infinity equals its own floor and so arrives here
    // unrounded.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return false;
    out = static_cast<qint16>(rounded);
    return true;
}

// Takes the text after the first equals sign, or the whole field if there is none, so "Performance
// = 2" and a bare "2" both give 2. With "Min Correct== 3" the second sign stays in the text handed
// to numericValue. A missing field arrives as empty text.
bool scoringValue(const QStringList& fields, int lastIndex, int i, double& value)
{
    QStringView text = fieldAt(fields, lastIndex, i);
    if (const qsizetype equals = text.indexOf(u'='); equals >= 0)
        text = text.sliced(equals + 1);
    return numericValue(text, value);
}

QString fileNameOf(const QString& path)
{
    // Accepts either kind of slash. Without one both searches give -1, so mid(0) below keeps the
    // whole path.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return foundation::trimBlanks(path.mid(cut + 1));
}

// Blank and unreadable cells differ: a blank one sets the element to 0, while text that is no
// number, or a value that is not finite, leaves the element as it was. The result therefore
// depends on what the slot held before the line was parsed.
void readColumn(QStringView field, double& element)
{
    const QStringView trimmed = trimSpaces(field);
    if (trimmed.isEmpty()) {
        element = 0.0;
        return;
    }
    double value = 0.0;
    if (plainDecimal(trimmed, value) || numericValue(trimmed, value)) {
        if (std::isfinite(value))
            element = value;
    }
}

// Follows the same rule as readColumn: blank gives 0, and text or a number that does not fit 16
// bits leaves the old count. "99999" therefore changes nothing, and a fraction is rounded first.
void readAttempts(QStringView field, qint16& element)
{
    const QStringView trimmed = trimSpaces(field);
    if (trimmed.isEmpty()) {
        element = 0;
        return;
    }
    double value = 0.0;
    qint16 whole = 0;
    if (numericValue(trimmed, value) && toInt16(value, whole))
        element = whole;
}

// A to E become 1 to 5 in either case. In longer text an X anywhere wins, otherwise the highest
// letter present does: "ab" gives 2, "EA" gives 5 and "xe" gives kAnonymous. Other characters are
// ignored, so "  c  " reads as C.
AnswerCode answerCodeFromText(QStringView text)
{
    if (text.size() == 1) {
        // Clearing bit 0x20 folds ASCII lower case onto upper case: 'a' is 0x61 and becomes 0x41.
        const char16_t c = text[0].unicode() & ~0x20;
        if (c >= u'A' && c <= u'E')
            return static_cast<AnswerCode>(c - u'A' + 1);
        if (c == u'X')
            return kAnonymous;
        // A single ASCII character that got this far matches no letter, so the scan below could
        // only come to the same result.
        if (text[0].unicode() < 0x80)
            return kNoAnswer;
    }
    bool seen[6] = {};
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'A': case u'a': seen[0] = true; break;
        case u'B': case u'b': seen[1] = true; break;
        case u'C': case u'c': seen[2] = true; break;
        case u'D': case u'd': seen[3] = true; break;
        case u'E': case u'e': seen[4] = true; break;
        case u'X': case u'x': seen[5] = true; break;
        default: break;
        }
    }
    if (seen[5])
        return kAnonymous;
    // Going down from E makes the highest letter win, whatever its place in the text.
    for (int letter = 4; letter >= 0; --letter) {
        if (seen[letter])
            return static_cast<AnswerCode>(letter + 1);
    }
    return kNoAnswer;
}

// Thrown from the number checks below and caught in loadQuestion, where one unusable header number
// gives up the whole header. It carries no detail because the catch needs none. Voter lines never
// throw it; their cells keep their old value instead.
class HeaderFailure {};

void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw HeaderFailure{};
}

qint16 requireInt16(double value)
{
    qint16 out = 0;
    if (!toInt16(value, out))
        throw HeaderFailure{};
    return out;
}

// Each setting gets its default first and is replaced only if its field reads as a number, so a
// short line or a word leaves -1, 1, 1 and 1. A field that is a number but is infinite, or too
// large for the two 16-bit settings, fails the header instead.
void readScoringLine(LoadedSession& session, const QStringList& fields, int lastIndex)
{
    SessionScoringSettings& rules = session.scoringSettings;
    double value = 0.0;
    rules.performance = -1;
    if (scoringValue(fields, lastIndex, 1, value)) {
        requireFinite(value);
        rules.performance = value;
    }
    rules.participation = 1;
    if (scoringValue(fields, lastIndex, 2, value)) {
        requireFinite(value);
        rules.participation = value;
    }
    rules.minReply = 1;
    if (scoringValue(fields, lastIndex, 3, value))
        rules.minReply = requireInt16(value);
    rules.minCorrect = 1;
    if (scoringValue(fields, lastIndex, 4, value))
        rules.minCorrect = requireInt16(value);

    // Row 0 stands for the session itself; the questions start at row 1. Its title is the sixth
    // field, and the "|Y" mark in it works as it does for a question.
    QuestionRecord& sessionRow = session.question(0);
    sessionRow.title.clear();
    if (lastIndex >= 5) {
        sessionRow.title = foundation::trimBlanks(fields.at(5));
        sessionRow.deleted = sessionRow.title.contains(QStringLiteral("|Y"), Qt::CaseInsensitive);
        if (sessionRow.deleted)
            sessionRow.title = removeExclusionMarks(sessionRow.title);
    }
}

// Must run after the titles are read, because a deleted question has its title rewritten here. The
// answer is then taken as a number if the field is one, otherwise as a letter: "Deleted_b" marks
// the row, loses its prefix and gives "B", which is 2.
void readCorrectAnswer(QuestionRecord& row, QStringView field)
{
    const QString upper = foundation::trimBlanks(field.toString()).toUpper();
    if (upper.left(7) == QLatin1String("DELETED")) {
        row.deleted = true;
        // Taking the old mark off before adding one keeps a title that already carried "|Y" from
        // ending up with two.
        row.title = removeExclusionMarks(row.title) + QStringLiteral("|Y");
    }
    double value = 0.0;
    if (numericValue(field, value)) {
        row.correctAnswer = requireInt16(value);
        return;
    }
    QString letter = upper;
    letter.remove(QStringLiteral("DELETED_"));
    // The empty check matters because searching for an empty string finds it at index 0, which
    // would turn a blank field into answer 1. Text not found gives -1 + 1 = 0, as for plain
    // "DELETED", which has no underscore to remove.
    row.correctAnswer = letter.isEmpty() ? 0 : static_cast<qint16>(QStringLiteral("ABCDE").indexOf(letter) + 1);
}

// Reads ten lines in a fixed order: scoring, titles, start times, stop times, correct answers,
// then one line for each letter A to E. Only a missing first line or a HeaderFailure returns
// false. A file that ends after any later line still returns true with what was read so far.
bool loadQuestion(foundation::WindowsLineReader& file, LoadedSession& session, const QString& path)
{
    SessionScoringSettings& rules = session.scoringSettings;
    rules = SessionScoringSettings{};
    session.questionCount = 0;

    QString line;
    QStringList fields;
    try {
        if (!file.readLine(line))
            throw HeaderFailure{};
        int lastIndex = splitCsvLine(line, fields);
        readScoringLine(session, fields, lastIndex);

        if (!file.readLine(line))
            return true;
        lastIndex = splitCsvLine(line, fields);
        // Question groups are six fields wide and start at field 3, and a group counts as soon as
        // its title field exists. A lastIndex of 3 or 8 gives one question, 9 gives two, and the
        // two-question header used here ends at 14 and also gives two.
        const int titles = lastIndex >= 3 ? (lastIndex - 3) / 6 + 1 : 0;
        // Checked before any row is touched, so the loop below cannot ask for a question past the
        // maximum.
        if (titles > LoadedSession::kMaxQuestions)
            throw HeaderFailure{};
        const QString logFileName = foundation::trimBlanks(path).isEmpty() ? QString() : fileNameOf(path);
        for (int q = 1; q <= titles; ++q) {
            QuestionRecord& row = session.question(q);
            row.title = foundation::trimBlanks(fields.at(3 + 6 * (q - 1)));
            row.deleted = row.title.contains(QStringLiteral("|Y"), Qt::CaseInsensitive);
            if (row.deleted)
                row.title = removeExclusionMarks(row.title);
            if (!logFileName.isEmpty())
                row.logFileName = logFileName;
        }
        // Set only once every title is in place, so a failure before this point leaves the count
        // at 0.
        session.questionCount = titles;

        // Visits the questions whose first field exists on the current line; question 2, for
        // example, starts at field 9. A short line leaves the later questions alone. The field
        // passed on is within the list, so fields.at(f) is valid, but f + 1 may not be, hence
        // fieldAt for the points.
        const auto eachQuestion = [&](int lastField, auto&& read) {
            for (int q = 1; q <= titles && 3 + 6 * (q - 1) <= lastField; ++q)
                read(session.question(q), 3 + 6 * (q - 1));
        };
        if (!file.readLine(line))
            return true;
        lastIndex = splitCsvLine(line, fields);
        // Times are stored with their leading spaces here; trimQuestionFields takes those off at
        // the end of the load.
        eachQuestion(lastIndex, [&](QuestionRecord& row, int f) { row.startTime = fields.at(f); });

        if (!file.readLine(line))
            return true;
        lastIndex = splitCsvLine(line, fields);
        eachQuestion(lastIndex, [&](QuestionRecord& row, int f) { row.stopTime = fields.at(f); });

        if (!file.readLine(line))
            return true;
        lastIndex = splitCsvLine(line, fields);
        eachQuestion(lastIndex, [&](QuestionRecord& row, int f) { readCorrectAnswer(row, fields.at(f)); });

        for (int letter = 1; letter <= 5; ++letter) {
            if (!file.readLine(line))
                return true;
            lastIndex = splitCsvLine(line, fields);
            eachQuestion(lastIndex, [&](QuestionRecord& row, int f) {
                // Element 0 is the running total of the five letters, so it starts again from zero
                // with the first letter.
                if (letter == 1)
                    row.count[0] = 0;
                const double count = leadingNumber(fieldAt(fields, lastIndex, f));
                requireFinite(count);
                // A count such as 1e9 does not fit 16 bits and gives up the whole header, not just
                // this cell.
                row.count[static_cast<size_t>(letter)] = requireInt16(count);
                const double points = leadingNumber(fieldAt(fields, lastIndex, f + 1));
                requireFinite(points);
                row.points[static_cast<size_t>(letter)] = points;
                row.count[0] += row.count[static_cast<size_t>(letter)];
                row.points[6] = 0;
            });
        }
    } catch (const HeaderFailure&) {
        // A count of 0 also makes loadSessionFile skip the voter lines. Titles and times already
        // written stay in their rows.
        session.questionCount = 0;
        return false;
    }
    return true;
}

// Returns how many question groups the line holds, counting those beyond the session's questions.
// "#1A2B3C,S1,1,A,1,1,1,A,1," has lastIndex 9 and returns 1. Zero tells loadSessionFile not to
// count the voter, though the slot may have been filled in by then.
int parseVoterLine(LoadedSession& session, const RegistrationTable& registrations, const QString& line, int slot)
{
    QStringList fields;
    const int lastIndex = splitCsvLine(line, fields);
    if (lastIndex < 0)
        return 0;

    VoterRecord& voter = session.prepareVoter(slot);
    const QString remoteField = foundation::trimBlanks(fields.at(0));
    // The hash has to go first, because the zeros in "#00A1B2C3" lead the text only once it is
    // gone.
    voter.remote = stripLeadingZeros(stripLeadingHash(remoteField));

    QString bare = remoteField;
    bare.remove(u'#');
    // Looks at the remote with its zeros still on, so a remote written "02..." does not count as
    // starting with 2. One remote that is not 12 characters long and starts with 2, 3, 4, 8 or 9
    // switches the retry off for the whole session; nothing here switches it on again. This
    // happens even on lines rejected further down.
    if (bare.size() != 12 && !bare.isEmpty()) {
        const QChar first = bare.at(0);
        if (first == u'2' || first == u'3' || first == u'4' || first == u'8' || first == u'9')
            session.retryRemotePrefixes = false;
    }

    // The id comes from the line, else from the registrations by remote, else it is the remote
    // behind a hash. The lookup needs voter.remote already stripped.
    voter.id = lastIndex >= 1 ? foundation::trimBlanks(fields.at(1)) : QString();
    if (voter.id.isEmpty())
        voter.id = registrations.getStudentOfRemote(voter.remote);
    if (voter.id.isEmpty())
        voter.id = u'#' + voter.remote;

    // Remote and id are already in the slot at this point. The caller does not advance its count,
    // so the next line is parsed into the same slot.
    if (lastIndex < 2)
        return 0;

    // Rounds up to match the loop below: a lastIndex of 9 gives 11 / 6 = 1 group and 10 gives 12 /
    // 6 = 2. The cells are limited to the session's questions, plus cell 0 for the line's own
    // score in field 2.
    const int groups = lastIndex > 3 ? (lastIndex - 3 + 5) / 6 : 0;
    voter.questions.resize(static_cast<size_t>(std::min(groups, session.questionCount)) + 1);
    voter.questions[0].points = leadingNumber(fields.at(2));

    int k = 1;
    // The strict comparison keeps the empty field after a trailing comma from starting another
    // group: with lastIndex 9 the loop runs for r = 3 and stops at 9.
    for (int r = 3; r < lastIndex; r += 6, ++k) {
        // There is no cell for such a group, but k still advances so that the return value counts
        // it. Four groups on a two-question session return 4.
        if (k > session.questionCount)
            continue;
        VoterQuestion& cell = voter.questions[static_cast<size_t>(k)];
        cell.answer = answerCodeFromText(fieldAt(fields, lastIndex, r));
        readColumn(fieldAt(fields, lastIndex, r + 1), cell.points);
        readColumn(fieldAt(fields, lastIndex, r + 2), cell.finalAnswerTime);
        readAttempts(fieldAt(fields, lastIndex, r + 3), cell.attempts);
        cell.firstResponse = answerCodeFromText(fieldAt(fields, lastIndex, r + 4));
        readColumn(fieldAt(fields, lastIndex, r + 5), cell.firstResponseTime);
    }
    return k - 1;
}

void trimQuestionFields(LoadedSession& session)
{
    // Row 0 is left out, as its title was already trimmed when the scoring line was read.
    for (int q = 1; q <= session.questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        row.startTime = trimLeftSpaces(row.startTime);
        row.stopTime = trimLeftSpaces(row.stopTime);
        row.title = trimLeftSpaces(row.title);
    }
}

void loadSessionFile(LoadedSession& session, const RegistrationTable& registrations, QIODevice& device,
                     const QString& logFileName)
{
    // The header reader writes only the fields it finds, so a session used before has to be
    // emptied first.
    session.clear();
    foundation::WindowsLineReader file(device);
    // A header without questions ends the load here, since no voter cell could be stored.
    if (reference::loadQuestion(file, session, logFileName) && session.questionCount > 0) {
        QString line;
        while (file.readLine(line)) {
            // The qualified name matters: the LoadedSession argument brings gradebook's own
            // parseVoterLine into the lookup, and this must call the reference. The slot is always
            // one past the voters kept, so a rejected line is overwritten by the next.
            if (reference::parseVoterLine(session, registrations, line, session.voterCount + 1) > 0)
                ++session.voterCount;
        }
    }
    reference::trimQuestionFields(session);
}

} // namespace reference

// ---- the whole session as text, doubles as their bit patterns --------------------------------

QString bits(double value)
{
    // The decimal form is there to make a failure readable; the 16 hex digits do the comparing.
    // They separate 0.0 from -0.0 and show a difference in the last bit that the decimal hides.
    return QStringLiteral("%1[%2]").arg(value).arg(std::bit_cast<quint64>(value), 16, 16, QLatin1Char('0'));
}

QString text(const QString& value)
{
    QString out = value.isNull() ? QStringLiteral("null") : QStringLiteral("\"");
    for (const QChar c : value)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return value.isNull() ? out : out + u'"';
}

// Null and empty texts are told apart too, though nothing reads the difference.
QStringList describe(const LoadedSession& s)
{
    QStringList out;
    const auto& rules = s.scoringSettings;
    out << QStringLiteral("questions %1 voters %2 retry %3 rules %4 %5 %6 %7")
               .arg(s.questionCount)
               .arg(s.voterCount)
               .arg(s.retryRemotePrefixes)
               .arg(bits(rules.performance), bits(rules.participation))
               .arg(rules.minReply)
               .arg(rules.minCorrect);
    // Goes through every row up to the maximum rather than up to questionCount, so values left
    // behind in unused rows show up in the comparison.
    for (int q = 0; q <= LoadedSession::kMaxQuestions; ++q) {
        const gradebook::QuestionRecord& row = s.question(q);
        // QString's == treats null and empty as equal, so a row can equal a fresh one and still
        // hold an empty text that is not null. The isNull checks keep such a row in the output.
        if (row == gradebook::QuestionRecord{} && row.title.isNull() && row.startTime.isNull() && row.stopTime.isNull() &&
            row.logFileName.isNull())
            continue;
        QString line = QStringLiteral("q%1 %2 start %3 stop %4 correct %5 deleted %6 log %7 counts")
                           .arg(q)
                           .arg(text(row.title), text(row.startTime), text(row.stopTime))
                           .arg(row.correctAnswer)
                           .arg(row.deleted)
                           .arg(text(row.logFileName));
        for (const qint32 count : row.count)
            line += QStringLiteral(" %1").arg(count);
        line += QStringLiteral(" points");
        for (const double points : row.points)
            line += u' ' + bits(points);
        out << line;
    }
    out << QStringLiteral("slots %1").arg(s.voterTable.size());
    // Covers the whole table, not just voterCount, so a slot filled by a rejected line is compared
    // too.
    for (size_t v = 1; v < s.voterTable.size(); ++v) {
        const gradebook::VoterRecord& voter = s.voterTable[v];
        QString line = QStringLiteral("v%1 id %2 remote %3 cells %4:").arg(v).arg(text(voter.id), text(voter.remote)).arg(voter.questions.size());
        for (const gradebook::VoterQuestion& cell : voter.questions) {
            line += QStringLiteral(" [%1 %2 %3 %4 %5 %6]")
                        .arg(cell.answer)
                        .arg(bits(cell.points), bits(cell.finalAnswerTime))
                        .arg(cell.attempts)
                        .arg(cell.firstResponse)
                        .arg(bits(cell.firstResponseTime));
        }
        out << line;
    }
    return out;
}

// ---- the rows --------------------------------------------------------------------------------

const QByteArray kTitles = "Question, ,,\"Q1\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time "
                           ",\"Q2\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
// The position in this list is the line's position in the file, and logOf replaces lines by it: 0
// is scoring, 1 titles, 2 and 3 the times, 4 the correct answers, 5 to 9 the letters A to E.
const QList<QByteArray> kHeader = {
    "Scoring,  Performance = 2, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"",
    kTitles,
    "Start Time,,,09:30:05,,,,,,09:32:00,,,,,",
    "Stop Time,,,09:31:10,,,,,,09:33:00,,,,,",
    "Correct Answer,,,2,,,,,,1,,,,,",
    "Response A,,, 0 , .5 ,,,,, 1 , 1 ,,,,,",
    "Response B,,, 2 , 1.5 ,,,,, 0 , 0 ,,,,,",
    "Response C,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
    "Response D,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
    "Response E,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
};

// The two-question header with some lines replaced, then the voter lines.
QByteArray logOf(const QList<QByteArray>& voters, const QList<std::pair<int, QByteArray>>& headerLines = {})
{
    QList<QByteArray> lines = kHeader;
    for (const auto& [index, line] : headerLines)
        lines[index] = line;
    return joinCrLf(lines + voters);
}

// A voter line of two question groups, one cell replaced by `cell` in each group's column
// `column` (0 answer .. 5 first-response time).
QByteArray cellsWith(int column, const QByteArray& cell)
{
    // The trailing comma added below makes 16 fields, so lastIndex is 15 and the groups at 3 and 9
    // are both read. Putting the cell in both tries it in the middle of the line and near its end.
    QList<QByteArray> group = {"A", "1", "2.5", "1", "B", "3.25"};
    group[column] = cell;
    return "#1A2B3C,S1,3," + group.join(',') + ',' + group.join(',') + ',';
}

QByteArray thousandQuestionLog()
{
    // The \xE9 puts a byte above 127 into every title, so decoding is exercised along the whole
    // line.
    QByteArray titles = "Question, ,";
    QByteArray counts = "Response A,,,";
    QByteArray voter = "#1A2B3C,,1,";
    for (int q = 1; q <= 1000; ++q) {
        titles += ",\"T\xE9" + QByteArray::number(q) + "\",a,b,c,d,e";
        counts += " " + QByteArray::number(q % 7) + " , " + QByteArray::number(q) + ".25 ,,,,,";
        // Mixes quoted, padded and plain cells and both letter cases, so that neighbouring groups
        // differ in form as well as in value.
        voter += QByteArray(q % 3 == 0 ? "e" : "A") + ", " + QByteArray::number(q % 5) + " ," + QByteArray::number(q) +
                 ".125, 1 ,\"x\"," + QByteArray::number(q * 3) + ",";
    }
    // The one-letter lines have no field 3, so they leave every question alone. The second voter
    // line gains one field: its lastIndex goes from 6003 to 6004, which starts a group at 6003 and
    // makes 1001 groups for 1000 questions.
    return joinCrLf({"Scoring,1,2,3,4,\"Long\"", titles, "S", "S", "C", counts, "B", "C", "D", "E", voter, voter + "5,"});
}

// The name becomes part of the GoogleTest test name, so it must be unique and hold only letters,
// digits and underscores.
struct LogRow {
    const char* name;
    QByteArray bytes;
};

// The order matters to the reuse test, which loads these one after another into the same sessions.
// Where a hex escape is followed by a character that is itself a hex digit, the literal is split,
// as in "\xA0" "2"; joined, the escape would swallow that character too.
const LogRow kLogRows[] = {
    {"PlainLog", logOf({"#00A1B2C3,,3,B,1,12.5,2,A,4.25,", "#D4E5F6,\" S2002 \",3,B,1,12.5,2,A,4.25,C,2,3,1,C,1,"})},
    {"QuotesInsideFields", logOf({"\"#1A\"\"2B3C\",\"S 1\",\"3\",\"A\",1,\"1,5\",2,\"B\",4.\"25\",\"\"", "#1A2B3C,S\"2,x\",1,A,1,1,1,A,1,"})},
    {"EmptyFields", logOf({"#1A2B3C,,,,,,,,,,,,,,,", ",,,,,,,,,", ",S9,1,A,1,1,1,A,1,", "   ,,1,A,1,1,1,A,1,"})},
    {"LineFeedInsideALine", logOf({"#1A2B3C,S1,1,A\n1,1,1,A,1,", "#D4E5F6,\"S\n2\",1,A,1,1,1,A,1,"})},
    {"BlanksAroundNumbers", logOf({cellsWith(1, " 1 "), cellsWith(2, "   2.5"), cellsWith(3, " 2 "), cellsWith(5, "\t3"),
                                   cellsWith(2, "1 2"), cellsWith(3, " \t4"), cellsWith(1, "\xA0" "2")})},
    {"SignsAndPoints", logOf({cellsWith(1, "+1"), cellsWith(1, "-0"), cellsWith(2, ".5"), cellsWith(2, "5."),
                              cellsWith(5, "-.5"), cellsWith(1, "+"), cellsWith(1, "-"), cellsWith(2, "."),
                              cellsWith(3, "-3"), cellsWith(3, "+2.5"), cellsWith(3, "3.5"), cellsWith(5, "0.000"),
                              cellsWith(1, "1..2"), cellsWith(1, "--1"), cellsWith(1, "12abc")})},
    {"ExponentsAndHex", logOf({cellsWith(1, "1e3"), cellsWith(2, "1E-3"), cellsWith(5, "2.5D2"), cellsWith(1, "&H10"),
                               cellsWith(3, "&H10"), cellsWith(2, "&O17"), cellsWith(1, "1e"), cellsWith(5, "e5"),
                               "#1A2B3C,S1, 1e2 ,A,1,1,1,A,1,", "#1A2B3C,S1,&H1F,A,1,1,1,A,1,", "#1A2B3C,S1,abc,A,1,1,1,A,1,"})},
    {"CommaInQuotesAsANumber", logOf({cellsWith(1, "\"1,5\""), cellsWith(3, "\"1,5\""), "#1A2B3C,S1,\"1,5\",A,1,1,1,A,1,"})},
    {"LongNumbers", logOf({cellsWith(1, "1234567890123456"), cellsWith(2, "123456789012345"),
                           cellsWith(5, "12345678901234567890.5"), cellsWith(1, "0.0000000000000000000000001"),
                           cellsWith(2, "0.1234567890123456789012"), cellsWith(2, "1.00000000000000000000000"),
                           cellsWith(5, "000000000000000000000000000000000000000001"), cellsWith(1, "9007199254740993"),
                           // Sixteen digits beyond 2^53: rounded twice they may miss the value.
                           cellsWith(2, "0.9007199254740993"), cellsWith(2, "9007199254.740993"),
                           cellsWith(5, "0.9999999999999999"), cellsWith(5, "1.999999999999999"),
                           cellsWith(2, "0.9007199254740995"), cellsWith(5, "90071992.54740997"),
                           cellsWith(1, "0.000000009876543210987654"), cellsWith(2, "98765432109876.57"),
                           "#1A2B3C,S1,123456789012345678901234567890,A,1,1,1,A,1,"})},
    {"HugeValues", logOf({cellsWith(1, "1e400"), cellsWith(2, "-1e400"), cellsWith(3, "99999"), cellsWith(3, "32767.5"),
                          cellsWith(3, "-32768.5"), cellsWith(3, "32766.5"), cellsWith(3, "1e400"), cellsWith(5, "1e-400"),
                          "#1A2B3C,S1,1e400,A,1,1,1,A,1,"})},
    {"BytesAbove127", logOf({"#1A2B3C,\xC9tudiant \x80\x9F,1,\xC1,1,1,1,\x80,1,a\xE0,1,1,1,\xFF,1,",
                             "#\xE9" "1A2B,,1,\xD7,1\xB2,1,1,x\xE9,1,\xE8,\xA0,\xB9,1,\x8A,1,",
                             cellsWith(0, "\x9A"), cellsWith(4, "\xE1" "b"), cellsWith(0, "\xC0X"), cellsWith(2, "2\xA0"),
                             cellsWith(1, "\x96" "1")})},
    {"AnswerTexts", logOf({cellsWith(0, "ab"), cellsWith(0, "EA"), cellsWith(0, "xe"), cellsWith(0, " "), cellsWith(0, ""),
                           cellsWith(0, "?"), cellsWith(4, "  c  "), cellsWith(4, "Z"), cellsWith(0, "a")})},
    {"FewerFields", logOf({"#1A2B3C,S1", "#1A2B3C", "#1A2B3C,S1,5", "#1A2B3C,S1,5,A", "#1A2B3C,S1,5,A,1",
                           "#1A2B3C,S1,5,A,1,2,3,B,4,C", "#1A2B3C,S1,5,A,1,2,3,B,4,C,", ""})},
    {"MoreGroupsThanQuestions", logOf({"#1A2B3C,S1,1,A,1,1,1,A,1,B,2,2,2,B,2,C,3,3,3,C,3,D,4,4,4,D,4,"})},
    {"IdsAndRemotes", logOf({"#,,1,A,1,1,1,A,1,", "##,,1,A,1,1,1,A,1,", "#0,,1,A,1,1,1,A,1,", "000,,1,A,1,1,1,A,1,",
                             "#00#1,,1,A,1,1,1,A,1,", " #0A1B2C3 ,  ,1,A,1,1,1,A,1,", "#2F0A1B3C,,1,A,1,1,1,A,1,",
                             "#21234567890A,,1,A,1,1,1,A,1,", "9ABCDE,,1,A,1,1,1,A,1,", "#D4E5F6,,1,A,1,1,1,A,1,",
                             "#d4e5f6,,1,A,1,1,1,A,1,"})},
    {"HeaderNumbers", logOf({"#1A2B3C,S1,1,A,1,1,1,A,1,"},
                            {{0, "Scoring,Performance = 1e1,Participation=&H2,Min Reply = 2.5 ,Min Correct== 3,\" T\xEEtle|y \""},
                             {4, "Correct Answer,,,\" 2 \",,,,,,DELETED_\xC1,,,,,"},
                             {5, "Response A,,, 1e1 , &H3 ,,,,, 1 , \xA0 2 ,,,,,"},
                             {6, "Response B,,,+2,-0,,,,,\"1,5\",5.,,,,,"}})},
    {"HeaderTexts", logOf({"#1A2B3C,S1,1,A,1,1,1,A,1,"},
                          {{1, "Question, ,,\"  Qu\x9Cstion\",a,b,c,d,e,\" Q\n2|Y\",a,b,c,d,e"},
                           {2, "Start Time,,,  09:30\x85,,,,,,\"0,9\""},
                           {3, "Stop Time,,,\xA0 09:31,,,,,,"},
                           {4, "Correct Answer,,,\xE1,,,,,,1e0,,,,,"}})},
    {"CorrectAnswerForms", logOf({}, {{4, "Correct Answer,,,deleted,,,,,,Deleted_b,,,,,"}})},
    {"HeaderFailsOnACount", logOf({"#1A2B3C,S1,1,A,1,1,1,A,1,"}, {{7, "Response C,,, 1e9 , 1 ,"}})},
    {"HeaderFailsOnMinReply", logOf({"#1A2B3C,S1,1,A,1,1,1,A,1,"}, {{0, "Scoring,1,1,&HFFFFF,1"}})},
    {"ThousandQuestions", thousandQuestionLog()},
};

class ByteReader : public ::testing::TestWithParam<LogRow> {
protected:
    ByteReader()
    {
        // Gives the lookup by remote something to find: the first voter in PlainLog has a blank id
        // and a remote written with leading zeros. Both readers use this same table, so a
        // differing id comes from the parsing.
        fx.registerRemotes("#A1B2C3,\"S1001\"\r\n#D4E5F6,\"S1002\"\r\n#1,\"S\xC9\"\r\n");
    }

    gradebooktest::CourseFixture fx;
};

TEST_P(ByteReader, LoadsTheSessionTheTextReaderLoaded)
{
    QByteArray bytes = GetParam().bytes;
    const QString name = QStringLiteral("L1009281430.csv");

    auto expected = std::make_unique<LoadedSession>();
    QBuffer referenceInput(&bytes);
    ASSERT_TRUE(referenceInput.open(QIODevice::ReadOnly));
    reference::loadSessionFile(*expected, fx.registrations, referenceInput, name);

    auto loaded = std::make_unique<LoadedSession>();
    // Each reader gets its own buffer over the same bytes, because reading moves the device's
    // position and the second reader would otherwise start at the end.
    QBuffer input(&bytes);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    gradebook::loadSessionFile(*loaded, fx.registrations, input, name);

    EXPECT_EQ(describe(*loaded), describe(*expected));
}

// The line parser that callers with a decoded line use gives the same slot.
TEST_P(ByteReader, ParsesEachDecodedLineAsTheTextReader)
{
    // Header lines go through the voter parser here as well, which gives it lines that do not look
    // like voters at all.
    const QList<QByteArray> lines = foundation::splitWindowsLines(GetParam().bytes);
    auto expected = std::make_unique<LoadedSession>();
    auto loaded = std::make_unique<LoadedSession>();
    // No header is loaded in this test, so the count is set by hand; at 0 no group would get a
    // cell.
    expected->questionCount = loaded->questionCount = 2;
    int slot = 0;
    for (const QByteArray& bytes : lines) {
        // A CR inside a line reaches this parser only from a caller's own text.
        const QString line = foundation::fromAnsi(bytes) + QStringLiteral("\r,A");
        // Moves on even when a line is rejected, unlike the load itself, so every line keeps its
        // own slot and can be compared at the end.
        ++slot;
        EXPECT_EQ(gradebook::parseVoterLine(*loaded, fx.registrations, line, slot),
                  reference::parseVoterLine(*expected, fx.registrations, line, slot));
    }
    EXPECT_EQ(describe(*loaded), describe(*expected));
}

INSTANTIATE_TEST_SUITE_P(Logs, ByteReader, ::testing::ValuesIn(kLogRows),
                         [](const ::testing::TestParamInfo<LogRow>& row) { return std::string(row.param.name); });

// A reused session: what one log leaves must not show through the next, whichever path read it.
TEST(ByteReaderReuse, ALaterShorterLogLeavesNothingOfTheEarlier)
{
    gradebooktest::CourseFixture fx;
    auto expected = std::make_unique<LoadedSession>();
    auto loaded = std::make_unique<LoadedSession>();
    // The same two sessions take every log in turn and are compared after each, so the row name in
    // the message is the first log at which they part.
    for (const LogRow& row : kLogRows) {
        QByteArray bytes = row.bytes;
        QBuffer referenceInput(&bytes);
        ASSERT_TRUE(referenceInput.open(QIODevice::ReadOnly));
        reference::loadSessionFile(*expected, fx.registrations, referenceInput, QStringLiteral("L1.csv"));
        QBuffer input(&bytes);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        gradebook::loadSessionFile(*loaded, fx.registrations, input, QStringLiteral("L1.csv"));
        EXPECT_EQ(describe(*loaded), describe(*expected)) << row.name;
    }
}

} // namespace
