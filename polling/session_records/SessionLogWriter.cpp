#include "polling/session_records/SessionLogWriter.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/RecordText.h"
#include "polling/session_records/Registrations.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QHash>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace polling {

using foundation::appendFileNumber;
using foundation::appendFixedText;
using foundation::FileResult;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

constexpr int kHeadWidth = 23; // the total's leading blank is the 24th character
constexpr qsizetype kChunkBytes = 1 << 20;

// A title or name goes between double quotes on one line, so that the line always splits as
// written.
QByteArray quotedText(const QString& text)
{
    return '"' + foundation::toAnsi(foundation::fieldText(text)) + '"';
}

bool isAnonymous(const SessionQuestionRecord& question)
{
    return question.anonymous != 0;
}

char answerLetter(qint16 code)
{
    if (code >= AnswerCode::A && code <= AnswerCode::E)
        return static_cast<char>('A' + code - 1);
    return code == AnswerCode::Anonymous ? 'X' : ' ';
}

double numericSetting(const QString& text)
{
    return foundation::isNumeric(text) ? foundation::val(text) : 0.0;
}

// Collects the file in chunks, so a large session never sits in memory twice.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice& device) : device_(device) { buffer_.reserve(kChunkBytes + 65536); }

    QByteArray& buffer() { return buffer_; }
    bool lineDone()
    {
        if (buffer_.size() >= kChunkBytes)
            return flush();
        return result_.ok;
    }
    bool flush()
    {
        if (result_.ok && !buffer_.isEmpty())
            result_ = foundation::writeAll(device_, buffer_);
        buffer_.clear();
        return result_.ok;
    }
    [[nodiscard]] const FileResult& result() const { return result_; }

private:
    QIODevice& device_;
    QByteArray buffer_;
    FileResult result_;
};

// The six cells per question of the voter lines. A voter's cells are written straight into one
// buffer with room for the widest cells of every question, then appended at once: with 4000
// voters and 1000 questions these are millions of cells, so the texts that most cells repeat
// (each question's answer points, the small attempt counts) are made once per write.
class QuestionCells {
public:
    QuestionCells(const SessionModel& model, int questions)
        : model_(model),
          questions_(questions),
          anonymous_(static_cast<std::size_t>(questions) + 1, false),
          pointTexts_(static_cast<std::size_t>(questions) + 1),
          lineBuffer_(static_cast<std::size_t>(questions) * kGroupRoom + 1)
    {
        for (int q = 1; q <= questions; ++q) {
            const SessionQuestionRecord& question = model.sessionQuestions(q);
            anonymous_[static_cast<std::size_t>(q)] = isAnonymous(question);
            for (int letter = 1; letter <= 5; ++letter)
                appendFileNumber(pointTexts_[static_cast<std::size_t>(q)][static_cast<std::size_t>(letter)],
                                 question.answerPoints[static_cast<std::size_t>(letter)]);
        }
        for (int n = 0; n < 100; ++n)
            appendFileNumber(smallNumbers_[static_cast<std::size_t>(n)], n);
    }

    // Appends the voter's cells of questions 1..questions.
    void append(QByteArray& out, const SessionVoterRecord& voter) const
    {
        char* const start = lineBuffer_.data();
        char* p = start;
        for (int q = 1; q <= questions_; ++q)
            p = writeQuestion(p, q, voter.question(q));
        out.append(start, p - start);
    }

private:
    static constexpr std::size_t kGroupRoom = 2 * foundation::kFixedTextRoom + 3 * foundation::kFileNumberRoom + 8;

    static char* copy(char* p, const QByteArray& text)
    {
        std::memcpy(p, text.constData(), static_cast<std::size_t>(text.size()));
        return p + text.size();
    }

    char* writeQuestion(char* p, int q, const VoterQuestionEntry& entry) const
    {
        const bool anonymous = anonymous_[static_cast<std::size_t>(q)];
        const bool answered = (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E)
            || entry.answer == AnswerCode::Anonymous;
        if (anonymous && !answered) {
            std::memcpy(p, ",,,,,,", 6);
            return p + 6;
        }
        *p++ = anonymous ? 'X' : answerLetter(entry.answer);
        *p++ = ',';
        p = writePoints(p, q, entry);
        *p++ = ',';
        p = foundation::writeFixedText(p, entry.finalAnswerTime, 3);
        *p++ = ',';
        p = writeAttempts(p, entry.attempts);
        *p++ = ',';
        *p++ = anonymous ? 'X' : answerLetter(entry.firstResponse);
        *p++ = ',';
        p = foundation::writeFixedText(p, entry.firstResponseTime, 3);
        *p++ = ',';
        return p;
    }

    char* writePoints(char* p, int q, const VoterQuestionEntry& entry) const
    {
        if (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E
            && entry.points == model_.sessionQuestions(q).answerPoints[static_cast<std::size_t>(entry.answer)])
            return copy(p, pointTexts_[static_cast<std::size_t>(q)][static_cast<std::size_t>(entry.answer)]);
        if (entry.points == 0)
            return copy(p, smallNumbers_[0]);
        return foundation::writeFileNumber(p, entry.points);
    }

    char* writeAttempts(char* p, qint16 attempts) const
    {
        if (attempts >= 0 && attempts < 100)
            return copy(p, smallNumbers_[static_cast<std::size_t>(attempts)]);
        return foundation::writeFileNumber(p, attempts);
    }

    const SessionModel& model_;
    int questions_;
    std::vector<bool> anonymous_;
    std::vector<std::array<QByteArray, 6>> pointTexts_;
    std::array<QByteArray, 100> smallNumbers_;
    mutable std::vector<char> lineBuffer_;
};

} // namespace

// Who a remote's line names: getStudentForRemote's answer, looked up once per write instead of
// once per voter. A remote registered for the term is written without a name (the gradebook
// finds it through RemoteID.csv); a session-only pair (a loan, a name read back from a log)
// gives its student.
class SessionNames {
public:
    explicit SessionNames(const Registrations& registrations)
    {
        const QList<RegistrationPair>& pairs = registrations.registrationPairs();
        for (int slot = 1; slot <= registrations.registrationCount() && slot < pairs.size(); ++slot)
            permanent_.insert(compareKey(pairs[slot].remoteId));
        for (const RegistrationPair& pair : registrations.sessionRegistrationPairs()) {
            if (trimBlanks(pair.remoteId).isEmpty())
                continue;
            const QString key = compareKey(pair.remoteId);
            if (!sessionStudent_.contains(key))
                sessionStudent_.insert(key, pair.student);
        }
    }

    // The name to write for the remote text, if any.
    [[nodiscard]] std::optional<QString> nameFor(const QString& remoteText) const
    {
        if (sessionStudent_.isEmpty() || permanent_.contains(remoteText))
            return {};
        const auto found = sessionStudent_.constFind(remoteText);
        if (found == sessionStudent_.cend() || compareKey(*found) == remoteText)
            return {};
        return *found;
    }

private:
    QSet<QString> permanent_;
    QHash<QString, QString> sessionStudent_;
};

SessionLogWriter::SessionLogWriter(Services services) : services_(std::move(services))
{
    if (!services_.saver)
        services_.saver = foundation::defaultWholeFileSaver();
}

QString SessionLogWriter::sessionLogPath() const
{
    return foundation::joinPath(services_.openCourse.folder, services_.state.sessionLogName);
}

QString SessionLogWriter::timingFilePath() const
{
    // The session log's name without its four-character extension; a shorter name leaves nothing.
    const QString& name = services_.state.sessionLogName;
    const QString stem = name.left(std::max<qsizetype>(name.size() - 4, 0));
    return foundation::joinPath(services_.openCourse.folder, stem) + QStringLiteral("_Q")
        + QString::number(services_.model.runningQuestion()) + QStringLiteral(".txt");
}

QString SessionLogWriter::failureText(const QString& sessionLogName)
{
    return QStringLiteral("Unable to open file ") + sessionLogName + QStringLiteral(". Session data not updated.")
        + QStringLiteral("\r\nBe sure the file is not being used by another program such as excel, and that you "
                         "have write privileges.")
        + QStringLiteral("\r\nZantavox will continue to try and update the log file after every question, and "
                         "when you exit the program.");
}

int SessionLogWriter::minReply(int questions) const
{
    const QString rule = services_.course.settings().scoring.participationRequirement;
    // A rule that is not a number takes the default rule's three quarters.
    const double number = foundation::isNumeric(rule) ? foundation::roundHalfEven(foundation::val(rule)) : -1.0;
    int result = 0;
    if (number == 0)
        result = questions - 1;
    else if (number == 2)
        result = questions / 2;
    else if (number == 3)
        result = questions;
    else if (number == 4)
        result = 1;
    else
        result = static_cast<int>(std::floor(0.75 * questions));
    return result == 0 ? 1 : result;
}

FileResult SessionLogWriter::writeSessionLog()
{
    SessionModel& model = services_.model;
    if (model.questionCounter <= 1)
        return {};

    // The correct-answer table is the authority: the chart's answer strip and the question
    // dialogs write it.
    for (int q = 0; q <= SessionModel::kQuestions; ++q) {
        SessionQuestionRecord& question = model.question(q);
        if (trimBlanks(question.title).isEmpty())
            continue;
        const qint16 answer = services_.correctAnswers.getCorrectAnswer(question.title);
        question.correctAnswer = answer >= 1 ? answer : qint16(0);
    }

    writeTimingFile();
    services_.web.getFromServer(false);

    if (hooks_.setExitAndMinimiseEnabled)
        hooks_.setExitAndMinimiseEnabled(false);
    scoreSession();
    const FileResult result =
        services_.saver(sessionLogPath(), [this](QIODevice& device) { return writeLog(device); });
    if (result.ok) {
        services_.web.postQuestionTotals();
    } else {
        (void)services_.messages.show(platform::MessageRequest{failureText(services_.state.sessionLogName),
                                                               QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                                               platform::MsgIcon::None});
    }
    if (hooks_.setExitAndMinimiseEnabled)
        hooks_.setExitAndMinimiseEnabled(true);
    if (hooks_.endAnonymousQuestion)
        hooks_.endAnonymousQuestion();
    return result;
}

void SessionLogWriter::scoreSession()
{
    SessionModel& model = services_.model;
    const int questions = std::min<int>(model.questionCounter - 1, SessionModel::kQuestions);
    const CourseSettings::ScoringGroup& scoring = services_.course.settings().scoring;
    const double anyPoints = numericSetting(scoring.performanceAnyChoice);
    const double correctPoints = numericSetting(scoring.performanceCorrectChoice);
    const double participation = foundation::val(scoring.participationPoints);

    // Counts of every question in one pass over the voters in use (index q * 8 + answer).
    std::vector<qint16> counts(static_cast<std::size_t>(questions + 1) * 8, 0);
    for (int slot = 1; slot <= model.voterCount && slot <= SessionModel::kVoterSlots; ++slot) {
        const SessionVoterRecord& voter = model.sessionVoters(slot);
        const int stored = std::min(questions, voter.storedQuestions() - 1);
        for (int q = 1; q <= stored; ++q) {
            const qint16 answer = voter.question(q).answer;
            if (answer >= AnswerCode::None && answer <= AnswerCode::Anonymous)
                ++counts[static_cast<std::size_t>(q) * 8 + static_cast<std::size_t>(answer)];
        }
    }

    for (int q = 1; q <= questions; ++q) {
        SessionQuestionRecord& question = model.question(q);
        const qint16* counted = &counts[static_cast<std::size_t>(q) * 8];
        if (!isAnonymous(question)) {
            for (int letter = 1; letter <= 5; ++letter) {
                question.counts[static_cast<std::size_t>(letter)] = counted[letter];
                question.answerPoints[static_cast<std::size_t>(letter)] =
                    question.correctAnswer == letter ? anyPoints + correctPoints : anyPoints;
            }
        } else if (counted[AnswerCode::Anonymous] == 0) {
            // An anonymous question read back from a log keeps its counts: the answers behind
            // them are gone.
            for (int letter = 1; letter <= 5; ++letter)
                question.counts[static_cast<std::size_t>(letter)] = counted[letter];
        }
    }

    for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
        SessionVoterRecord& voter = model.voter(slot);
        if (voter.remoteId() <= 0)
            continue;
        double total = 0;
        const int stored = std::min(questions, voter.storedQuestions() - 1);
        for (int q = 1; q <= stored; ++q) {
            VoterQuestionEntry& entry = voter.editQuestion(q);
            if (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E) {
                entry.points = model.sessionQuestions(q).answerPoints[static_cast<std::size_t>(entry.answer)];
                total += entry.points;
            } else if (entry.answer == AnswerCode::Anonymous) {
                total += participation;
            }
        }
        voter.editQuestion(0).points = total;
    }
}

FileResult SessionLogWriter::writeLog(QIODevice& device)
{
    const SessionModel& model = services_.model;
    const int questions = std::min<int>(model.questionCounter - 1, SessionModel::kQuestions);
    ChunkedOutput output(device);
    QByteArray& out = output.buffer();

    appendHeaderLines(out, questions);
    if (!output.lineDone())
        return output.result();

    const QuestionCells cells(model, questions);
    const SessionNames names(services_.registrations);
    for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
        const SessionVoterRecord& voter = model.sessionVoters(slot);
        if (voter.remoteId() <= 0)
            continue;
        appendVoterHead(out, voter, names);
        cells.append(out, voter);
        if (!output.lineDone())
            return output.result();
    }
    output.flush();
    return output.result();
}

void SessionLogWriter::appendHeaderLines(QByteArray& out, int questions) const
{
    const SessionModel& model = services_.model;
    const CourseSettings::ScoringGroup& scoring = services_.course.settings().scoring;
    // The two settings are typed texts inside the line's comma-separated fields; the session
    // title is found by its field number.
    out += "Scoring,  Performance = " + foundation::toAnsi(foundation::fieldText(scoring.performanceMaxPoints, u','))
        + ", Participation = " + foundation::toAnsi(foundation::fieldText(scoring.participationPoints, u','))
        + ", Min Reply = ";
    appendFileNumber(out, minReply(questions));
    out += ", Min Correct = ";
    appendFileNumber(out, 0);
    out += ',' + quotedText(model.sessionQuestions(0).title);

    out += "\r\nQuestion, ,";
    for (int q = 1; q <= questions; ++q)
        out += ',' + quotedText(model.sessionQuestions(q).title)
            + ",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";

    out += "\r\nStart Time,,";
    for (int q = 1; q <= questions; ++q)
        out += ',' + foundation::toAnsi(model.sessionQuestions(q).startTime.left(15)) + ",,,,,";
    out += "\r\nStop Time,,";
    for (int q = 1; q <= questions; ++q)
        out += ',' + foundation::toAnsi(model.sessionQuestions(q).stopTime.left(15)) + ",,,,,";

    out += "\r\nCorrect Answer,,";
    for (int q = 1; q <= questions; ++q) {
        const SessionQuestionRecord& question = model.sessionQuestions(q);
        out += ',';
        if (question.anonymous == -1)
            out += '0';
        else
            out += QByteArray::number(question.correctAnswer);
        out += ",,,,,";
    }

    for (int letter = 1; letter <= 5; ++letter) {
        out += "\r\nResponse ";
        out += static_cast<char>('A' + letter - 1);
        out += ",,,";
        for (int q = 1; q <= questions; ++q) {
            const SessionQuestionRecord& question = model.sessionQuestions(q);
            appendFileNumber(out, question.counts[static_cast<std::size_t>(letter)]);
            out += ',';
            appendFileNumber(out, question.answerPoints[static_cast<std::size_t>(letter)]);
            out += ",,,,,";
        }
    }
}

void SessionLogWriter::appendVoterHead(QByteArray& out, const SessionVoterRecord& voter,
                                       const SessionNames& names) const
{
    const qsizetype lineStart = out.size() + 2;
    out += "\r\n#";
    std::optional<QString> name;
    if (voter.isWebVoter()) {
        // Every web voter keeps its own ID, whatever its length: a resumed log holds the IDs
        // that gave no remote as web voters.
        out += foundation::toAnsi(record_text::voterIdText(voter.webVoterId()));
    } else {
        const QString remote = foundation::formatRemoteId(voter.remoteId(), services_.logs);
        out += remote.toLatin1();
        name = names.nameFor(remote);
    }
    if (name) {
        out += ',' + quotedText(*name) + ',';
    } else {
        out += ",,";
        const qsizetype used = out.size() - lineStart;
        if (used < kHeadWidth)
            out.append(QByteArray(kHeadWidth - used, ' '));
    }
    appendFileNumber(out, foundation::roundHalfEven(voter.question(0).points * 100) / 100);
    out += ',';
}

void SessionLogWriter::writeTimingFile()
{
    TickStatistics& ticks = services_.tickStatistics;
    const QString setting = services_.parameters.getParameter(QStringLiteral("WriteTimingInfo"), QStringLiteral("FALSE"));
    // A later write of the same poll finds no entries; it leaves the poll's file as it is.
    if (setting.contains(QLatin1String("TRUE")) && ticks.count > 0) {
        QByteArray text;
        for (int i = 1; i <= ticks.count; ++i) {
            const float seconds = ticks.tickTime[static_cast<std::size_t>(i)] - ticks.tickTime[0];
            appendFileNumber(text, seconds, foundation::Precision::Single);
            text += " ,  ";
            appendFileNumber(text, ticks.tickVotes[static_cast<std::size_t>(i)]);
            text += "   ,   ";
            appendFileNumber(text, ticks.tickNewVotes[static_cast<std::size_t>(i)]);
            text += "\r\n";
        }
        const QString path = timingFilePath();
        const FileResult result = services_.saver(
            path, [&text](QIODevice& device) { return foundation::writeAll(device, text); });
        if (!result.ok && services_.logs)
            services_.logs->debugAbove(foundation::Logs::kErrors, QStringLiteral("Unable to write timing file ") + path
                                                                      + QStringLiteral(" timing information not stored."));
    }
    ticks.count = 0;
}

} // namespace polling
