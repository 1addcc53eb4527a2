#include "polling/session_records/SessionLogReader.h"

#include "foundation/LineReader.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/RecordText.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <optional>

namespace polling {

using foundation::isNumeric;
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
    const double whole = roundHalfEven(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(whole);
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

// Thrown inside the header read for a value that does not fit its field or a question beyond
// the model's last record; the read then gives up as a whole.
struct HeaderError {};

} // namespace

SessionLogReader::SessionLogReader(Services services) : services_(std::move(services)), fields_(kFields + 1) {}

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

QString SessionLogReader::field(int index, int lastIndex) const
{
    return index <= lastIndex ? fields_[index] : QString();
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
                QString line;
                while (reader.readLine(line)) {
                    if (slot > SessionModel::kVoterSlots) {
                        if (trimBlanks(line).isEmpty())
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
    QString line;
    if (!file.readLine(line))
        return false;
    int lastIndex = foundation::splitCsvLine(line, fields_);
    model.question(0).title = field(5, lastIndex);

    // Runs `apply` for the question groups of the line just split, up to its last field.
    const auto eachGroup = [&](const auto& apply) {
        for (int q = 1; groupStart(q) <= lastIndex; ++q) {
            if (q > SessionModel::kQuestions)
                throw HeaderError{};
            apply(q, groupStart(q));
        }
    };
    const auto nextLine = [&](const char* errorLine) {
        if (!file.readLine(line)) {
            debug(QStringLiteral("Error reading log file on line ") + QLatin1String(errorLine));
            return false;
        }
        lastIndex = foundation::splitCsvLine(line, fields_);
        return true;
    };

    if (!nextLine("2"))
        return false;
    int titles = 0;
    eachGroup([&](int q, int f) {
        model.question(q).title = fields_[f];
        titles = q;
    });
    questionCount = static_cast<qint16>(titles);

    if (!nextLine("3"))
        return false;
    eachGroup([&](int q, int f) { model.question(q).startTime = fields_[f]; });
    if (!nextLine("4"))
        return false;
    eachGroup([&](int q, int f) { model.question(q).stopTime = fields_[f]; });

    if (!nextLine("5"))
        return false;
    eachGroup([&](int q, int f) {
        const QString cell = trimBlanks(fields_[f]);
        qint16 answer = 0;
        if (isNumeric(cell)) {
            const std::optional<qint16> number = toInt16(val(cell));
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
            const std::optional<qint16> count = toInt16(val(trimBlanks(fields_[f])));
            const double points = val(trimBlanks(field(f + 1, lastIndex)));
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
    SessionModel& model = services_.model;
    questionsRead = 0;
    const int lastIndex = foundation::splitCsvLine(line, fields_);
    if (lastIndex < 0) {
        --slot;
        return;
    }

    // A remote's ID text has at most 8 characters (its check digits are not verified). Any
    // other ID, also a short one that gives no remote, is a web voter's and is kept as such:
    // a slot without a remote would be counted in the header but never written back.
    const QString id = record_text::voterIdText(trimBlanks(fields_[0]).mid(1));
    const std::optional<qint32> remote = id.size() <= 8 ? foundation::parseRemoteId(id) : std::nullopt;
    qint32 remoteId = 1;
    QString webVoterId = id;
    if (remote && *remote > 0) {
        remoteId = *remote;
        webVoterId = model.sessionVoters(slot).webVoterId();
    } else if (id.isEmpty()) {
        // A line without an ID names no voter.
        debug(QStringLiteral("Skipped ") + line);
        --slot;
        return;
    }

    const QString name = lastIndex >= 1 ? trimBlanks(fields_[1]) : QString();
    if (!name.isEmpty())
        (void)services_.registrations.assignRemoteForSession(foundation::formatRemoteId(remoteId, services_.logs),
                                                             name);

    // A skipped line gives its slot back, so the slot takes the voter only once the line is
    // known to hold one: an identity left in it would be written back as a voter line that
    // the count does not hold, when no later voter line takes the slot.
    if (lastIndex < 2) {
        debug(QStringLiteral("Skipped ") + line);
        --slot;
        return;
    }
    model.setVoterIdentity(slot, remoteId, webVoterId);

    SessionVoterRecord& voter = model.voter(slot);
    if (const std::optional<double> total = cellNumber(fields_[2]))
        voter.editQuestion(0).points = *total;

    int q = 0;
    for (int f = 3; f < lastIndex && q < SessionModel::kQuestions; f += 6) {
        ++q;
        SessionQuestionRecord& question = model.question(q);
        VoterQuestionEntry& entry = voter.editQuestion(q);
        const QString answer = fields_[f];
        if (compareKey(answer) == QLatin1String("X")) {
            question.anonymous = -1;
            question.correctAnswer = 0;
            entry.answer = AnswerCode::Anonymous;
        } else {
            entry.answer = answerCodeFromText(answer);
        }
        // Each cell stands alone: one that is not a number leaves its value as it was.
        if (const std::optional<double> points = cellNumber(field(f + 1, lastIndex)))
            entry.points = *points;
        if (const std::optional<double> time = cellNumber(field(f + 2, lastIndex)))
            entry.finalAnswerTime = *time;
        if (const std::optional<double> attempts = cellNumber(field(f + 3, lastIndex))) {
            if (const std::optional<qint16> whole = toInt16(*attempts))
                entry.attempts = *whole;
        }
        entry.firstResponse = answerCodeFromText(field(f + 4, lastIndex));
        if (const std::optional<double> time = cellNumber(field(f + 5, lastIndex)))
            entry.firstResponseTime = *time;
    }
    questionsRead = q;
}

} // namespace polling
