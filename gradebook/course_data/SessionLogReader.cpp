#include "gradebook/course_data/SessionLogReader.h"

#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/SpaceTrim.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/PlainDecimal.h"
#include "foundation/Text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace gradebook {

namespace {

// A log is read from its bytes: lines are split in place and numbers and answer letters are
// read from the bytes; only what stays text (remotes, IDs, titles, times) is decoded from
// Windows-1252. The same steps also run on Qt text for callers that hold a decoded line. A
// field the byte readers cannot take whole (an exponent, "&H", a byte above 0x7F ...) is
// decoded and handed to the foundation's readers, so the results are theirs in every case.

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

QString textOf(QStringView text)
{
    return text.toString();
}

QString textOf(QByteArrayView bytes)
{
    return foundation::fromAnsi(bytes.data(), bytes.size());
}

// Spaces only: the blanks a field of the course files is trimmed of.
template <typename View>
View trimSpaces(View text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && unitAt(text, first) == u' ')
        ++first;
    while (last > first && unitAt(text, last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

// Leading `c` removed, never the last character.
template <typename View>
View stripLeading(View text, char16_t c)
{
    qsizetype first = 0;
    while (first < text.size() - 1 && unitAt(text, first) == c)
        ++first;
    return text.sliced(first);
}

// The fields of one split line; missing fields read as empty.
template <typename View>
struct SplitLine {
    std::vector<View> fields;
    int lastIndex = -1;

    [[nodiscard]] View at(int i) const
    {
        if (i < 0 || i > lastIndex)
            return {};
        return fields[static_cast<size_t>(i)];
    }
};

// The field's leading number, read as val reads a text: 0 when none.
template <typename View>
double leadingNumber(View field)
{
    double value = 0.0;
    if (foundation::plainDecimal(trimSpaces(field), value))
        return value;
    return foundation::val(textOf(field));
}

// True and the value when the field, blanks aside, is one number.
template <typename View>
bool numericValue(View field, double& value)
{
    if (foundation::plainDecimal(trimSpaces(field), value))
        return true;
    const QString text = textOf(field);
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
template <typename View>
bool scoringValue(const SplitLine<View>& line, int i, double& value)
{
    View text = line.at(i);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (unitAt(text, at) == u'=') {
            text = text.sliced(at + 1);
            break;
        }
    }
    return numericValue(text, value);
}

QString fileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return foundation::trimBlanks(path.mid(cut + 1));
}

// A column of a voter line read as a number: an empty column is 0, one that is not a number
// keeps the element as it was.
template <typename View>
void readColumn(View field, double& element)
{
    const View trimmed = trimSpaces(field);
    if (trimmed.isEmpty()) {
        element = 0.0;
        return;
    }
    // A plain decimal is always finite; only the foundation's readers can give infinity.
    double value = 0.0;
    if (foundation::plainDecimal(trimmed, value)) {
        element = value;
        return;
    }
    if (numericValue(trimmed, value) && std::isfinite(value))
        element = value;
}

template <typename View>
void readAttempts(View field, qint16& element)
{
    const View trimmed = trimSpaces(field);
    if (trimmed.isEmpty()) {
        element = 0;
        return;
    }
    double value = 0.0;
    qint16 whole = 0;
    if (numericValue(trimmed, value) && toInt16(value, whole))
        element = whole;
}

// The answer letters a field holds anywhere in it, in either case: the mark X wins, else the
// last letter of A..E; none is no answer.
class AnswerLetters {
public:
    void note(char16_t c)
    {
        switch (c) {
        case u'A': case u'a': seen_[0] = true; break;
        case u'B': case u'b': seen_[1] = true; break;
        case u'C': case u'c': seen_[2] = true; break;
        case u'D': case u'd': seen_[3] = true; break;
        case u'E': case u'e': seen_[4] = true; break;
        case u'X': case u'x': seen_[5] = true; break;
        default: break;
        }
    }

    [[nodiscard]] AnswerCode code() const
    {
        if (seen_[5])
            return kAnonymous;
        for (int letter = 4; letter >= 0; --letter) {
            if (seen_[letter])
                return static_cast<AnswerCode>(letter + 1);
        }
        return kNoAnswer;
    }

private:
    bool seen_[6] = {}; // A..E, X
};

AnswerCode answerCode(QStringView text)
{
    return answerCodeFromText(text);
}

// Plain ASCII is read from the bytes; a letter field with any other byte is decoded first,
// so that the rules for other characters stay answerCodeFromText's.
AnswerCode answerCode(QByteArrayView bytes)
{
    if (bytes.size() == 1) {
        const auto c = static_cast<unsigned char>(bytes[0]);
        if (c < 0x80) {
            const unsigned upper = c & ~0x20u;
            if (upper >= 'A' && upper <= 'E')
                return static_cast<AnswerCode>(upper - 'A' + 1);
            return upper == 'X' ? kAnonymous : kNoAnswer;
        }
    }
    AnswerLetters letters;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80)
            return answerCodeFromText(textOf(bytes));
        letters.note(c);
    }
    return letters.code();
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
template <typename View>
void readScoringLine(LoadedSession& session, const SplitLine<View>& line)
{
    SessionScoringSettings& rules = session.scoringSettings;
    double value = 0.0;
    rules.performance = -1;
    if (scoringValue(line, 1, value)) {
        requireFinite(value);
        rules.performance = value;
    }
    rules.participation = 1;
    if (scoringValue(line, 2, value)) {
        requireFinite(value);
        rules.participation = value;
    }
    rules.minReply = 1;
    if (scoringValue(line, 3, value))
        rules.minReply = requireInt16(value);
    rules.minCorrect = 1;
    if (scoringValue(line, 4, value))
        rules.minCorrect = requireInt16(value);

    QuestionRecord& sessionRow = session.question(0);
    sessionRow.title.clear();
    if (line.lastIndex >= 5) {
        sessionRow.title = textOf(trimSpaces(line.at(5)));
        sessionRow.deleted = sessionRow.title.contains(QStringLiteral("|Y"), Qt::CaseInsensitive);
        if (sessionRow.deleted)
            sessionRow.title = removeExclusionMarks(sessionRow.title);
    }
}

// The correct-answer field of line 5.
template <typename View>
void readCorrectAnswer(QuestionRecord& row, View field)
{
    const QString upper = textOf(trimSpaces(field)).toUpper();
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

// One voter line into the slot. Returns the number of question groups read; 0 for a line that
// is not a voter.
template <typename View>
int parseVoterFields(LoadedSession& session, const RegistrationTable& registrations, const SplitLine<View>& line,
                     int slot)
{
    const int lastIndex = line.lastIndex;
    if (lastIndex < 0)
        return 0;

    VoterRecord& voter = session.prepareVoter(slot);
    const View remoteField = trimSpaces(line.at(0));
    voter.remote = textOf(stripLeading(stripLeading(remoteField, u'#'), u'0'));

    // The remote without its "#" characters: its length and first character.
    qsizetype bareSize = 0;
    char16_t bareFirst = 0;
    for (qsizetype i = 0; i < remoteField.size(); ++i) {
        const char16_t c = unitAt(remoteField, i);
        if (c == u'#')
            continue;
        if (bareSize++ == 0)
            bareFirst = c;
    }
    if (bareSize != 12 && bareSize != 0) {
        if (bareFirst == u'2' || bareFirst == u'3' || bareFirst == u'4' || bareFirst == u'8' || bareFirst == u'9')
            session.retryRemotePrefixes = false;
    }

    if (lastIndex >= 1)
        voter.id = textOf(trimSpaces(line.at(1)));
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
    voter.questions[0].points = leadingNumber(line.at(2));

    int k = 1;
    for (int r = 3; r < lastIndex; r += 6, ++k) {
        if (k > session.questionCount)
            continue; // columns of questions the header does not name
        VoterQuestion& cell = voter.questions[static_cast<size_t>(k)];
        cell.answer = answerCode(line.at(r));
        readColumn(line.at(r + 1), cell.points);
        readColumn(line.at(r + 2), cell.finalAnswerTime);
        readAttempts(line.at(r + 3), cell.attempts);
        cell.firstResponse = answerCode(line.at(r + 4));
        readColumn(line.at(r + 5), cell.firstResponseTime);
    }
    return k - 1;
}

// The reader's lines as bytes, split in place.
class ByteLines {
public:
    explicit ByteLines(foundation::WindowsLineReader& file) : file_(file) {}

    // False at the end of the input.
    bool next()
    {
        QByteArrayView bytes;
        if (!file_.readLine(bytes))
            return false;
        line.lastIndex = splitCsvBytes(bytes, line.fields, scratch_);
        return true;
    }

    SplitLine<QByteArrayView> line;

private:
    foundation::WindowsLineReader& file_;
    QByteArray scratch_;
};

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
    AnswerLetters letters;
    for (const QChar c : text)
        letters.note(c.unicode());
    return letters.code();
}

bool loadQuestion(foundation::WindowsLineReader& file, LoadedSession& session, const QString& path)
{
    SessionScoringSettings& rules = session.scoringSettings;
    rules = SessionScoringSettings{};
    session.questionCount = 0;

    ByteLines lines(file);
    const SplitLine<QByteArrayView>& line = lines.line;
    try {
        if (!lines.next())
            throw HeaderFailure{};
        readScoringLine(session, line);

        if (!lines.next())
            return true;
        const int titles = line.lastIndex >= 3 ? (line.lastIndex - 3) / 6 + 1 : 0;
        if (titles > LoadedSession::kMaxQuestions)
            throw HeaderFailure{};
        const QString logFileName = foundation::trimBlanks(path).isEmpty() ? QString() : fileNameOf(path);
        for (int q = 1; q <= titles; ++q) {
            QuestionRecord& row = session.question(q);
            row.title = textOf(trimSpaces(line.at(3 + 6 * (q - 1))));
            row.deleted = row.title.contains(QStringLiteral("|Y"), Qt::CaseInsensitive);
            if (row.deleted)
                row.title = removeExclusionMarks(row.title);
            if (!logFileName.isEmpty())
                row.logFileName = logFileName;
        }
        session.questionCount = titles;

        // Lines 3 to 10 fill the columns of the questions named in line 2; a log that ends
        // among them keeps what it gave.
        const auto eachQuestion = [&](auto&& read) {
            for (int q = 1; q <= titles && 3 + 6 * (q - 1) <= line.lastIndex; ++q)
                read(session.question(q), 3 + 6 * (q - 1));
        };
        if (!lines.next())
            return true;
        eachQuestion([&](QuestionRecord& row, int f) { row.startTime = textOf(line.at(f)); });

        if (!lines.next())
            return true;
        eachQuestion([&](QuestionRecord& row, int f) { row.stopTime = textOf(line.at(f)); });

        if (!lines.next())
            return true;
        eachQuestion([&](QuestionRecord& row, int f) { readCorrectAnswer(row, line.at(f)); });

        for (int letter = 1; letter <= 5; ++letter) {
            if (!lines.next())
                return true;
            eachQuestion([&](QuestionRecord& row, int f) {
                if (letter == 1)
                    row.count[0] = 0;
                const double count = leadingNumber(line.at(f));
                requireFinite(count);
                row.count[static_cast<size_t>(letter)] = requireInt16(count);
                const double points = leadingNumber(line.at(f + 1));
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

int parseVoterLine(LoadedSession& session, const RegistrationTable& registrations, const QString& line, int slot)
{
    if (slot < 1)
        return 0;
    QStringList texts;
    SplitLine<QStringView> split;
    split.lastIndex = splitCsvLine(line, texts);
    split.fields.assign(texts.cbegin(), texts.cbegin() + std::max(split.lastIndex + 1, 0));
    return parseVoterFields(session, registrations, split, slot);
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
        ByteLines lines(file);
        while (lines.next()) {
            if (parseVoterFields(session, registrations, lines.line, session.voterCount + 1) > 0)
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
    // The line reader keeps its own buffer: a second one in the file would only copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        session.clear();
        return foundation::FileResult::failure(file.errorString());
    }
    loadSessionFile(session, registrations, file, path);
    return foundation::FileResult::success();
}

} // namespace gradebook
