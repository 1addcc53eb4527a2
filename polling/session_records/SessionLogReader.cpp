#include "polling/session_records/SessionLogReader.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/PlainDecimal.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/RecordText.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace polling {

using foundation::isNumeric;
using foundation::plainDecimal;
using foundation::roundHalfEven;
using foundation::val;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

// Field index of question q's first column.
constexpr int groupStart(int q)
{
    return 3 + 6 * (q - 1);
}

// A whole number that fits a 16-bit field, or none.
std::optional<qint16> toInt16(double value)
{
    // Nearly every value is already whole and in range (attempts, counts): rounding leaves it.
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        const auto truncated = static_cast<qint16>(value);
        if (truncated == value)
            return truncated;
    }
    const double whole = roundHalfEven(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(whole);
}

// What stays text (titles, times, IDs, names) and any cell that is not plainly a number.
QString decoded(QByteArrayView bytes)
{
    return foundation::fromAnsi(bytes.data(), bytes.size());
}

QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    return CsvByteSplitter::trimBlanks(bytes);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The cell as a number, or none when it is not one.
std::optional<double> cellNumber(const QString& cell)
{
    if (!isNumeric(cell))
        return std::nullopt;
    const double value = val(cell);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

[[gnu::noinline, gnu::cold]] std::optional<double> cellNumberOfText(QByteArrayView cell)
{
    return cellNumber(decoded(cell));
}

// Sets `element` to the cell's number; a cell that is not one leaves it as it was.
inline void readCell(QByteArrayView cell, double& element)
{
    const QByteArrayView trimmed = trimmedBytes(cell);
    if (trimmed.isEmpty())
        return;
    if (plainDecimal(trimmed, element))
        return;
    if (const std::optional<double> number = cellNumberOfText(cell))
        element = *number;
}

// The cell's leading number, read as val reads a text.
double cellValue(QByteArrayView cell)
{
    const QByteArrayView trimmed = trimmedBytes(cell);
    if (trimmed.isEmpty())
        return 0;
    double value = 0;
    if (plainDecimal(trimmed, value))
        return value;
    return val(decoded(cell));
}

[[gnu::noinline, gnu::cold]] qint16 answerCodeOfText(QByteArrayView cell)
{
    return SessionLogReader::answerCodeFromText(decoded(cell));
}

// answerCodeFromText of the cell's text.
inline qint16 answerCode(QByteArrayView cell)
{
    qint16 code = 0;
    for (const char c : cell) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return answerCodeOfText(cell);
        const unsigned upper = byte & ~0x20u;
        if (upper == 'X')
            code = AnswerCode::Anonymous;
        else if (upper >= 'A' && upper <= 'E' && code != AnswerCode::Anonymous)
            code = std::max<qint16>(code, static_cast<qint16>(upper - 'A' + 1));
    }
    return code == 0 ? AnswerCode::SixthKey : code;
}

// Whether the cell, blanks around it aside, is "X" in either case.
bool isAnonymousMark(QByteArrayView cell)
{
    const QByteArrayView trimmed = trimmedBytes(cell);
    if (!isAscii(trimmed))
        return compareKey(decoded(cell)) == QLatin1String("X");
    return trimmed.size() == 1 && (static_cast<unsigned char>(trimmed[0]) & ~0x20u) == 'X';
}

// A line of blanks only (or none).
bool isBlank(QByteArrayView line)
{
    return trimmedBytes(line).isEmpty();
}

// Thrown inside the header read for a value that does not fit its field or a question beyond
// the model's last record; the read then gives up as a whole.
struct HeaderError {};

} // namespace

SessionLogReader::SessionLogReader(Services services) : services_(std::move(services)) {}

qint16 SessionLogReader::answerCodeFromText(const QString& text)
{
    if (text.contains(u'X', Qt::CaseInsensitive))
        return AnswerCode::Anonymous;
    for (qint16 code = AnswerCode::E; code >= AnswerCode::A; --code) {
        if (text.contains(QChar(u'A' + code - 1), Qt::CaseInsensitive))
            return code;
    }
    return AnswerCode::SixthKey;
}

bool SessionLogReader::splitNextLine(foundation::WindowsLineReader& file, int& lastIndex)
{
    QByteArrayView line;
    if (!file.readLine(line))
        return false;
    lastIndex = splitter_.split(line);
    return true;
}

void SessionLogReader::debug(const QString& text) const
{
    if (services_.logs)
        services_.logs->debugAbove(foundation::Logs::kErrors, text);
}

void SessionLogReader::loadSessionLog(const QString& fileName)
{
    SessionModel& model = services_.model;
    model.voterCount = 0;

    if (!fileName.isEmpty()) {
        model.questionCounter = 0;
        for (int q = 0; q <= SessionModel::kQuestions; ++q)
            model.question(q).anonymous = 0;

        const QString path = foundation::resolvePath(foundation::joinPath(services_.openCourse.folder, fileName));
        const bool courseFile = foundation::isCourseFile(path, services_.openCourse.folder);
        if (!courseFile && QFileInfo::exists(path))
            debug(record_text::notACourseFileText(path));
        QFile file(path);
        if (courseFile && file.open(QIODevice::ReadOnly)) {
            foundation::WindowsLineReader reader(file);
            qint16 questionCount = 0;
            readSessionLogHeader(reader, questionCount);
            model.questionCounter = questionCount;
            if (model.questionCounter > 0) {
                int slot = 1;
                QByteArrayView line;
                while (reader.readLine(line)) {
                    if (slot > SessionModel::kVoterSlots) {
                        if (isBlank(line))
                            continue;
                        debug(QStringLiteral("More than 4000 voters in the session log; the lines after voter "
                                             "4000 are not read"));
                        break;
                    }
                    int questionsRead = 0;
                    const int lineSlot = slot;
                    readSessionLogRemote(line, slot, questionsRead);
                    // A line that keeps its slot holds a voter, also one without answer cells:
                    // the count covers every slot written back, and a new voter goes after it.
                    if (slot == lineSlot)
                        ++model.voterCount;
                    ++slot;
                }
            }
        }

        for (int q = 0; q <= SessionModel::kQuestions; ++q) {
            SessionQuestionRecord& question = model.question(q);
            if (question.anonymous != 0)
                question.correctAnswer = 0;
            else
                services_.correctAnswers.setCorrectAnswer(question.title, question.correctAnswer);
        }
    }

    if (hooks_.setNextQuestionTitle)
        hooks_.setNextQuestionTitle(QStringLiteral("Question ") + QString::number(model.questionCounter + 1));
}

void SessionLogReader::readSessionLogHeader(foundation::WindowsLineReader& file, qint16& questionCount)
{
    try {
        if (!readHeader(file, questionCount))
            questionCount = 0;
    } catch (const HeaderError&) {
        questionCount = 0;
    }
}

bool SessionLogReader::readHeader(foundation::WindowsLineReader& file, qint16& questionCount)
{
    SessionModel& model = services_.model;
    int lastIndex = -1;
    if (!splitNextLine(file, lastIndex))
        return false;
    model.question(0).title = decoded(splitter_.field(5));

    // Runs `apply` for the question groups of the line just split, up to its last field.
    const auto eachGroup = [&](const auto& apply) {
        for (int q = 1; groupStart(q) <= lastIndex; ++q) {
            if (q > SessionModel::kQuestions)
                throw HeaderError{};
            apply(q, groupStart(q));
        }
    };
    const auto nextLine = [&](const char* errorLine) {
        if (!splitNextLine(file, lastIndex)) {
            debug(QStringLiteral("Error reading log file on line ") + QLatin1String(errorLine));
            return false;
        }
        return true;
    };

    if (!nextLine("2"))
        return false;
    int titles = 0;
    eachGroup([&](int q, int f) {
        model.question(q).title = decoded(splitter_.field(f));
        titles = q;
    });
    questionCount = static_cast<qint16>(titles);

    if (!nextLine("3"))
        return false;
    eachGroup([&](int q, int f) { model.question(q).startTime = decoded(splitter_.field(f)); });
    if (!nextLine("4"))
        return false;
    eachGroup([&](int q, int f) { model.question(q).stopTime = decoded(splitter_.field(f)); });

    if (!nextLine("5"))
        return false;
    eachGroup([&](int q, int f) {
        const QByteArrayView bytes = trimmedBytes(splitter_.field(f));
        double value = 0;
        const bool plain = plainDecimal(bytes, value);
        const QString cell = plain ? QString() : decoded(bytes);
        qint16 answer = 0;
        if (plain || isNumeric(cell)) {
            const std::optional<qint16> number = toInt16(plain ? value : val(cell));
            if (!number)
                throw HeaderError{};
            answer = *number;
        } else {
            answer = static_cast<qint16>(foundation::answerLetterToCode(cell));
        }
        model.question(q).correctAnswer = answer;
    });

    for (int letter = 1; letter <= 5; ++letter) {
        if (!nextLine("4-9"))
            return false;
        eachGroup([&](int q, int f) {
            SessionQuestionRecord& question = model.question(q);
            if (letter == 1)
                question.counts[0] = 0;
            const std::optional<qint16> count = toInt16(cellValue(splitter_.untrimmedField(f)));
            const double points = cellValue(splitter_.untrimmedField(f + 1));
            if (!count || !std::isfinite(points))
                throw HeaderError{};
            const std::optional<qint16> sum = toInt16(static_cast<double>(question.counts[0]) + *count);
            if (!sum)
                throw HeaderError{};
            question.counts[static_cast<std::size_t>(letter)] = *count;
            question.answerPoints[static_cast<std::size_t>(letter)] = points;
            question.counts[0] = *sum;
            question.answerPoints[6] = 0;
        });
    }
    return true;
}

void SessionLogReader::readSessionLogRemote(const QString& line, int& slot, int& questionsRead)
{
    const QByteArray bytes = foundation::toAnsi(line);
    readSessionLogRemote(QByteArrayView(bytes), slot, questionsRead);
}

void SessionLogReader::readSessionLogRemote(QByteArrayView line, int& slot, int& questionsRead)
{
    SessionModel& model = services_.model;
    questionsRead = 0;
    const int lastIndex = splitter_.split(line);
    if (lastIndex < 0) {
        --slot;
        return;
    }

    // A remote's ID text has at most 8 characters (its check digits are not verified). Any
    // other ID, also a short one that gives no remote, is a web voter's and is kept as such:
    // a slot without a remote would be counted in the header but never written back.
    const QString id = record_text::voterIdText(trimBlanks(decoded(splitter_.field(0))).mid(1));
    const std::optional<qint32> remote = id.size() <= 8 ? foundation::parseRemoteId(id) : std::nullopt;
    qint32 remoteId = 1;
    QString webVoterId = id;
    if (remote && *remote > 0) {
        remoteId = *remote;
        webVoterId = model.sessionVoters(slot).webVoterId();
    } else if (id.isEmpty()) {
        // A line without an ID names no voter.
        debug(QStringLiteral("Skipped ") + decoded(line));
        --slot;
        return;
    }

    const QString name = lastIndex >= 1 ? trimBlanks(decoded(splitter_.field(1))) : QString();
    if (!name.isEmpty())
        (void)services_.registrations.assignRemoteForSession(foundation::formatRemoteId(remoteId, services_.logs),
                                                             name);

    // A skipped line gives its slot back, so the slot takes the voter only once the line is
    // known to hold one: an identity left in it would be written back as a voter line that
    // the count does not hold, when no later voter line takes the slot.
    if (lastIndex < 2) {
        debug(QStringLiteral("Skipped ") + decoded(line));
        --slot;
        return;
    }
    model.setVoterIdentity(slot, remoteId, webVoterId);

    SessionVoterRecord& voter = model.voter(slot);
    // Only a number gives the voter storage for the total.
    double total = std::numeric_limits<double>::quiet_NaN();
    readCell(splitter_.untrimmedField(2), total);
    if (!std::isnan(total))
        voter.editQuestion(0).points = total;

    // Storage for every question the line holds, at once rather than one question at a time.
    const int groups = std::min((lastIndex - 3 + 5) / 6, SessionModel::kQuestions);
    if (groups > 0)
        (void)voter.editQuestion(groups);

    int q = 0;
    for (int f = 3; f < lastIndex && q < SessionModel::kQuestions; f += 6) {
        ++q;
        VoterQuestionEntry& entry = voter.editQuestion(q);
        const QByteArrayView answer = splitter_.untrimmedField(f);
        if (isAnonymousMark(answer)) {
            SessionQuestionRecord& question = model.question(q);
            question.anonymous = -1;
            question.correctAnswer = 0;
            entry.answer = AnswerCode::Anonymous;
        } else {
            entry.answer = answerCode(answer);
        }
        // Each cell stands alone: one that is not a number leaves its value as it was.
        readCell(splitter_.untrimmedField(f + 1), entry.points);
        readCell(splitter_.untrimmedField(f + 2), entry.finalAnswerTime);
        double attempts = std::numeric_limits<double>::quiet_NaN(); // no whole number: kept
        readCell(splitter_.untrimmedField(f + 3), attempts);
        if (const std::optional<qint16> whole = toInt16(attempts))
            entry.attempts = *whole;
        entry.firstResponse = answerCode(splitter_.untrimmedField(f + 4));
        readCell(splitter_.untrimmedField(f + 5), entry.firstResponseTime);
    }
    questionsRead = q;
}

} // namespace polling
