#include "gradebook/course_data/SessionLogReader.h"

#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/SpaceTrim.h"

#include "foundation/LineReader.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gradebook {

namespace {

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

// Field i of a split line; missing fields read as empty.
QStringView fieldAt(const QStringList& fields, int lastIndex, int i)
{
    if (i < 0 || i > lastIndex)
        return {};
    return fields.at(i);
}

// A log holds hundreds of thousands of number fields, nearly all of them short decimals
// ("12.500", " 3 "). Those are read here without building a QString; anything else goes to
// the foundation's readers, so the results are theirs in every case. A decimal of at most 15
// digits is an exact integer over an exact power of ten, and their quotient is the correctly
// rounded value, the same double a full decimal conversion gives.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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
    int digits = 0;      // significant digits taken into the mantissa
    int fraction = 0;    // digits after the point
    bool anyDigit = false;
    bool point = false;
    for (; i < size; ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (mantissa == 0 && c == u'0') {
                if (point)
                    ++fraction;
                continue;
            }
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
    if (!anyDigit || fraction > 22)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The runtime's Val of the field: its leading number, 0 when none.
double leadingNumber(QStringView field)
{
    double value = 0.0;
    if (plainDecimal(trimSpaces(field), value))
        return value;
    return foundation::val(field.toString());
}

// True and the value when the field, blanks aside, is one number.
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

// A whole number of a 16-bit field, rounded halves to even; false when out of range.
bool toInt16(double value, qint16& out)
{
    const double rounded = value == std::floor(value) ? value : foundation::roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        return false;
    out = static_cast<qint16>(rounded);
    return true;
}

// The value after a field's first "=" (the whole field without one), when it is a number.
bool scoringValue(const QStringList& fields, int lastIndex, int i, double& value)
{
    QStringView text = fieldAt(fields, lastIndex, i);
    if (const qsizetype equals = text.indexOf(u'='); equals >= 0)
        text = text.sliced(equals + 1);
    return numericValue(text, value);
}

QString fileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return foundation::trimBlanks(path.mid(cut + 1));
}

// A column of a voter line read as a number: an empty column is 0, one that is not a number
// keeps the element as it was.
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

// Line 1: the scoring rules and the session title.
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

    QuestionRecord& sessionRow = session.question(0);
    sessionRow.title.clear();
    if (lastIndex >= 5) {
        sessionRow.title = foundation::trimBlanks(fields.at(5));
        sessionRow.deleted = sessionRow.title.contains(QStringLiteral("|Y"), Qt::CaseInsensitive);
        if (sessionRow.deleted)
            sessionRow.title = removeExclusionMarks(sessionRow.title);
    }
}

// The correct-answer field of line 5.
void readCorrectAnswer(QuestionRecord& row, QStringView field)
{
    const QString upper = foundation::trimBlanks(field.toString()).toUpper();
    if (upper.left(7) == QLatin1String("DELETED")) {
        row.deleted = true;
        row.title = removeExclusionMarks(row.title) + QStringLiteral("|Y");
    }
    double value = 0.0;
    if (numericValue(field, value)) {
        row.correctAnswer = requireInt16(value);
        return;
    }
    QString letter = upper;
    letter.remove(QStringLiteral("DELETED_"));
    // An empty answer means none was marked; "A" would be a guess.
    row.correctAnswer = letter.isEmpty() ? 0 : static_cast<qint16>(QStringLiteral("ABCDE").indexOf(letter) + 1);
}

} // namespace

QString removeExclusionMarks(const QString& title)
{
    QString out = title;
    out.remove(QStringLiteral("|Y"), Qt::CaseInsensitive);
    return out;
}

AnswerCode answerCodeFromText(QStringView text)
{
    if (text.size() == 1) {
        const char16_t c = text[0].unicode() & ~0x20; // upper case for letters
        if (c >= u'A' && c <= u'E')
            return static_cast<AnswerCode>(c - u'A' + 1);
        if (c == u'X')
            return kAnonymous;
        if (text[0].unicode() < 0x80)
            return kNoAnswer;
    }
    bool seen[6] = {}; // A..E, X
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
    for (int letter = 4; letter >= 0; --letter) {
        if (seen[letter])
            return static_cast<AnswerCode>(letter + 1);
    }
    return kNoAnswer;
}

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
        const int titles = lastIndex >= 3 ? (lastIndex - 3) / 6 + 1 : 0;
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
        session.questionCount = titles;

        // Lines 3 to 10 fill the columns of the questions named in line 2; a log that ends
        // among them keeps what it gave.
        const auto eachQuestion = [&](int lastField, auto&& read) {
            for (int q = 1; q <= titles && 3 + 6 * (q - 1) <= lastField; ++q)
                read(session.question(q), 3 + 6 * (q - 1));
        };
        if (!file.readLine(line))
            return true;
        lastIndex = splitCsvLine(line, fields);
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
                if (letter == 1)
                    row.count[0] = 0;
                const double count = leadingNumber(fieldAt(fields, lastIndex, f));
                requireFinite(count);
                row.count[static_cast<size_t>(letter)] = requireInt16(count);
                const double points = leadingNumber(fieldAt(fields, lastIndex, f + 1));
                requireFinite(points);
                row.points[static_cast<size_t>(letter)] = points;
                row.count[0] += row.count[static_cast<size_t>(letter)];
                row.points[6] = 0;
            });
        }
    } catch (const HeaderFailure&) {
        session.questionCount = 0;
        return false;
    }
    return true;
}

namespace {

// parseVoterLine into the caller's field list, whose buffers serve line after line.
int parseVoterLineInto(LoadedSession& session, const RegistrationTable& registrations, const QString& line, int slot,
                       QStringList& fields)
{
    const int lastIndex = splitCsvLine(line, fields);
    if (lastIndex < 0)
        return 0;

    VoterRecord& voter = session.prepareVoter(slot);
    const QString remoteField = foundation::trimBlanks(fields.at(0));
    voter.remote = stripLeadingZeros(stripLeadingHash(remoteField));

    QString bare = remoteField;
    bare.remove(u'#');
    if (bare.size() != 12 && !bare.isEmpty()) {
        const QChar first = bare.at(0);
        if (first == u'2' || first == u'3' || first == u'4' || first == u'8' || first == u'9')
            session.retryRemotePrefixes = false;
    }

    voter.id = lastIndex >= 1 ? foundation::trimBlanks(fields.at(1)) : QString();
    if (voter.id.isEmpty())
        voter.id = registrations.getStudentOfRemote(voter.remote);
    if (voter.id.isEmpty())
        voter.id = u'#' + voter.remote;

    if (lastIndex < 2)
        return 0;

    // One element for the total and one for each group the line holds, up to the questions the
    // header names; the groups beyond them are counted but not kept.
    const int groups = lastIndex > 3 ? (lastIndex - 3 + 5) / 6 : 0;
    voter.questions.resize(static_cast<size_t>(std::min(groups, session.questionCount)) + 1);
    voter.questions[0].points = leadingNumber(fields.at(2));

    int k = 1;
    for (int r = 3; r < lastIndex; r += 6, ++k) {
        if (k > session.questionCount)
            continue; // columns of questions the header does not name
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

} // namespace

int parseVoterLine(LoadedSession& session, const RegistrationTable& registrations, const QString& line, int slot)
{
    if (slot < 1)
        return 0;
    QStringList fields;
    return parseVoterLineInto(session, registrations, line, slot, fields);
}

void trimQuestionFields(LoadedSession& session)
{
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
    session.clear();
    foundation::WindowsLineReader file(device);
    if (loadQuestion(file, session, logFileName) && session.questionCount > 0) {
        QString line;
        QStringList fields;
        while (file.readLine(line)) {
            if (parseVoterLineInto(session, registrations, line, session.voterCount + 1, fields) > 0)
                ++session.voterCount;
        }
    }
    trimQuestionFields(session);
}

foundation::FileResult loadSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                       const QString& path)
{
    session.voterCount = 0;
    if (path.isEmpty())
        return foundation::FileResult::success();
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        session.clear();
        return foundation::FileResult::failure(file.errorString());
    }
    loadSessionFile(session, registrations, file, path);
    return foundation::FileResult::success();
}

} // namespace gradebook
