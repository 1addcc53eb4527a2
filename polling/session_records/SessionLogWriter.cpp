#include "polling/session_records/SessionLogWriter.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/PieceWriter.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/WorkerPool.h"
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
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace polling {

using foundation::appendFileNumber;
using foundation::appendFixedText;
using foundation::FileResult;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

constexpr int kHeadWidth = 23; // the total's leading blank is the 24th character
// The question groups of the voter lines built as one piece: about a megabyte.
constexpr qsizetype kPieceCells = 40000;
// A voter line's usual bytes: its head, and each question's cells.
constexpr qsizetype kUsualHeadSize = 48;
constexpr qsizetype kUsualGroupSize = 32;
// The scoring pass is bound by memory: a few cores take all it has. It is handed out in small
// ranges, so that the cores that wake late still take a share instead of leaving it all to
// the calling thread.
constexpr int kScoringParts = 8;
constexpr int kScoringChunk = 64;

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
    // The settings tab stores no larger value; one written by hand beyond it counts as no number.
    return foundation::typedNumber(text).value_or(0.0);
}

void countAnswer(std::vector<qint16>& counts, int q, qint16 answer)
{
    if (answer >= AnswerCode::None && answer <= AnswerCode::Anonymous)
        ++counts[static_cast<std::size_t>(q) * 8 + static_cast<std::size_t>(answer)];
}

// Adds the voter's final answers of questions 1..stored to the counts (index q * 8 + answer).
void countAnswers(const SessionVoterRecord& voter, int stored, std::vector<qint16>& counts)
{
    const std::span<const VoterQuestionEntry> entries = voter.storedEntries();
    for (int q = 1; q <= stored; ++q)
        countAnswer(counts, q, entries[static_cast<std::size_t>(q)].answer);
}

// The entries of the voter to come, fetched from memory while this voter's are at work: each
// voter's entries are a block of their own, which the processor's own look-ahead finds only
// after a few misses at its start.
class EntriesAhead {
public:
    EntriesAhead() = default;
    explicit EntriesAhead(const SessionVoterRecord& voter) : entries_(voter.storedEntries()) {}

    // Fetches the cache line of entry q, if the voter has it.
    void fetch(int q) const
    {
        if (static_cast<std::size_t>(q) < entries_.size())
            __builtin_prefetch(&entries_[static_cast<std::size_t>(q)]);
    }

private:
    std::span<const VoterQuestionEntry> entries_;
};

// Gives each answered question of the voter its answer's points and returns the total; an
// anonymous answer earns the participation points. With `counts` the answers are counted in
// the same pass. Questions 1..stored must have storage.
double scoreVoter(SessionVoterRecord& voter, int stored, const std::vector<std::array<double, 6>>& answerPoints,
                  double participation, std::vector<qint16>* counts, const EntriesAhead& ahead)
{
    const std::span<VoterQuestionEntry> entries = voter.editStoredEntries();
    double total = 0;
    for (int q = 1; q <= stored; ++q) {
        ahead.fetch(q);
        VoterQuestionEntry& entry = entries[static_cast<std::size_t>(q)];
        if (counts)
            countAnswer(*counts, q, entry.answer);
        if (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E) {
            const double points = answerPoints[static_cast<std::size_t>(q)][static_cast<std::size_t>(entry.answer)];
            // Stored only when it changes: the log is written again after each question, and a
            // cell that already holds its points stays clean instead of going back to memory.
            if (std::bit_cast<quint64>(entry.points) != std::bit_cast<quint64>(points))
                entry.points = points;
            total += points;
        } else if (entry.answer == AnswerCode::Anonymous) {
            total += participation;
        }
    }
    return total;
}

// A short text made once and copied many times: the cell loop copies all sixteen bytes with one
// move, then steps by the text's length. A longer text is not kept.
struct ShortText {
    static constexpr int kRoom = 15;
    std::array<char, kRoom> bytes{};
    qint8 size = -1; // -1: too long to keep

    [[nodiscard]] bool kept() const { return size >= 0; }

    // The text of the bytes from `begin` to `end`, when it fits.
    static ShortText of(const char* begin, const char* end)
    {
        ShortText text;
        const auto length = static_cast<int>(end - begin);
        if (length <= kRoom) {
            std::memcpy(text.bytes.data(), begin, static_cast<std::size_t>(length));
            text.size = static_cast<qint8>(length);
        }
        return text;
    }
    // Needs sizeof(ShortText) bytes of room at p.
    char* copyTo(char* p) const
    {
        std::memcpy(p, this, sizeof(ShortText));
        return p + size;
    }
};
static_assert(sizeof(ShortText) == 16 && std::is_trivially_copyable_v<ShortText>);

// How far the cells may write past their text: a short text is copied whole.
constexpr qsizetype kCopySlack = sizeof(ShortText);

char letterOf(qint16 code, bool anonymous)
{
    return anonymous ? 'X' : answerLetter(code);
}

// "<letter>,<number>,": the answer's cells, and (number first) the attempts and first response.
ShortText letterThenNumber(char letter, double number)
{
    std::array<char, foundation::kFileNumberRoom + 4> scratch{};
    scratch[0] = letter;
    scratch[1] = ',';
    char* end = foundation::writeFileNumber(scratch.data() + 2, number);
    *end++ = ',';
    return ShortText::of(scratch.data(), end);
}

ShortText numberThenLetter(double number, char letter)
{
    std::array<char, foundation::kFileNumberRoom + 4> scratch{};
    char* end = foundation::writeFileNumber(scratch.data(), number);
    *end++ = ',';
    *end++ = letter;
    *end++ = ',';
    return ShortText::of(scratch.data(), end);
}

// The answer codes that a cell's table covers: 0 to 7.
constexpr std::size_t kCodes = 8;
// The attempt counts whose cells come from a table, with the first response beside them.
constexpr std::size_t kTabledAttempts = 16;

// What the cells of one question need from its record, flat beside the other questions'.
struct QuestionColumn {
    bool anonymous = false;
    std::array<double, 6> answerPoints{};
    // By the answer's code, the points that most voters' cells hold: the answer's points for A
    // to E, 0 for the rest (NaN, which nothing equals, where the text is too long to keep and on
    // an anonymous question, whose cells go the long way); and the text of the answer's letter
    // and those points, with their commas.
    std::array<double, kCodes> leadPoints{};
    std::array<ShortText, kCodes> leadTexts{};
};

} // namespace

// The six cells per question of the voter lines. With 4000 voters and 1000 questions these are
// millions of cells, so the texts that most cells repeat (an answer's letter with its points,
// the attempt count with the first response's letter) are made once per write; a cell that
// holds one of them is a single copy, and the rest go the long way.
class QuestionCells {
public:
    // The most one question's cells take: two fixed texts, three file numbers, the letters and
    // the commas.
    static constexpr qsizetype kGroupRoom = 2 * foundation::kFixedTextRoom + 3 * foundation::kFileNumberRoom + 8;

    QuestionCells(const SessionModel& model, int questions)
        : questions_(questions), columns_(static_cast<std::size_t>(questions) + 1)
    {
        for (int q = 1; q <= questions; ++q) {
            const SessionQuestionRecord& question = model.sessionQuestions(q);
            QuestionColumn& column = columns_[static_cast<std::size_t>(q)];
            column.anonymous = isAnonymous(question);
            for (std::size_t code = 0; code < kCodes; ++code) {
                const bool lettered = code >= AnswerCode::A && code <= AnswerCode::E;
                if (lettered)
                    column.answerPoints[code] = question.answerPoints[code];
                const double points = lettered ? question.answerPoints[code] : 0.0;
                const ShortText text = letterThenNumber(answerLetter(static_cast<qint16>(code)), points);
                column.leadPoints[code] =
                    text.kept() && !column.anonymous ? points : std::numeric_limits<double>::quiet_NaN();
                column.leadTexts[code] = text;
            }
        }
        for (std::size_t n = 0; n < smallNumbers_.size(); ++n) {
            std::array<char, foundation::kFileNumberRoom> scratch{};
            smallNumbers_[n] = ShortText::of(scratch.data(),
                                             foundation::writeFileNumber(scratch.data(), static_cast<double>(n)));
        }
        for (std::size_t attempts = 0; attempts < kTabledAttempts; ++attempts) {
            for (std::size_t code = 0; code < kCodes; ++code)
                tails_[attempts * kCodes + code] = numberThenLetter(static_cast<double>(attempts),
                                                                    answerLetter(static_cast<qint16>(code)));
        }
    }

    [[nodiscard]] qsizetype lineRoom() const { return static_cast<qsizetype>(questions_) * kGroupRoom; }
    [[nodiscard]] int questions() const { return questions_; }

    // Writes the voter's cells of questions 1..questions at p, which has lineRoom() bytes and
    // kCopySlack more, while the entries of the voter `ahead` come from memory. A question the
    // voter has no storage for reads as zeros.
    char* write(char* p, const SessionVoterRecord& voter, const EntriesAhead& ahead = {}) const
    {
        const std::span<const VoterQuestionEntry> entries = voter.storedEntries();
        const int stored = std::min(questions_, static_cast<int>(entries.size()) - 1);
        int q = 1;
        for (; q <= stored; ++q) {
            ahead.fetch(q);
            p = writeQuestion(p, columns_[static_cast<std::size_t>(q)], entries[static_cast<std::size_t>(q)]);
        }
        const VoterQuestionEntry none{};
        for (; q <= questions_; ++q)
            p = writeQuestion(p, columns_[static_cast<std::size_t>(q)], none);
        return p;
    }

private:
    static bool isAnswered(qint16 answer)
    {
        return (answer >= AnswerCode::A && answer <= AnswerCode::E) || answer == AnswerCode::Anonymous;
    }

    char* writeQuestion(char* p, const QuestionColumn& column, const VoterQuestionEntry& entry) const
    {
        // A code outside the tables wraps to a large index and fails its test.
        const auto answer = static_cast<quint16>(entry.answer);
        const auto attempts = static_cast<quint16>(entry.attempts);
        const auto first = static_cast<quint16>(entry.firstResponse);
        if (answer >= kCodes || attempts >= kTabledAttempts || first >= kCodes
            || !(entry.points == column.leadPoints[answer]))
            return writeQuestionCellByCell(p, column, entry);
        p = column.leadTexts[answer].copyTo(p);
        std::uint64_t finalTime = 0;
        const int finalTimeSize = foundation::fixedThousandthsWord(entry.finalAnswerTime, finalTime);
        if (finalTimeSize == 0)
            return writeTailCells(p, attempts, first, entry);
        p = comma(storeWord(p, finalTime, finalTimeSize));
        p = tails_[attempts * kCodes + first].copyTo(p);
        // A voter who answered once has the same time twice.
        if (entry.firstResponseTime == entry.finalAnswerTime)
            return comma(storeWord(p, finalTime, finalTimeSize));
        return writeTimeCell(p, entry.firstResponseTime);
    }

    // The cells after the answer's letter and points, from a final answer time that goes the
    // long way.
    char* writeTailCells(char* p, quint16 attempts, quint16 first, const VoterQuestionEntry& entry) const
    {
        p = writeTimeCell(p, entry.finalAnswerTime);
        p = tails_[attempts * kCodes + first].copyTo(p);
        return writeTimeCell(p, entry.firstResponseTime);
    }

    // A time's word (fixedThousandthsWord) at p: its text, with bytes to spare past it.
    static char* storeWord(char* p, std::uint64_t word, int size)
    {
        std::memcpy(p, &word, sizeof word);
        return p + size;
    }

    // Every question and every value, one cell after the other.
    char* writeQuestionCellByCell(char* p, const QuestionColumn& column, const VoterQuestionEntry& entry) const
    {
        if (column.anonymous && !isAnswered(entry.answer)) {
            std::memcpy(p, ",,,,,,", 6);
            return p + 6;
        }
        p = writeLetterCell(p, column.anonymous, entry.answer);
        p = writePointsCell(p, column, entry);
        p = writeTimeCell(p, entry.finalAnswerTime);
        p = writeAttemptsCell(p, entry.attempts);
        p = writeLetterCell(p, column.anonymous, entry.firstResponse);
        return writeTimeCell(p, entry.firstResponseTime);
    }

    // An answer or first response: its letter, or X on an anonymous question.
    static char* writeLetterCell(char* p, bool anonymous, qint16 code)
    {
        *p++ = letterOf(code, anonymous);
        *p++ = ',';
        return p;
    }

    char* writePointsCell(char* p, const QuestionColumn& column, const VoterQuestionEntry& entry) const
    {
        if (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E) {
            const auto letter = static_cast<std::size_t>(entry.answer);
            const ShortText& lead = column.leadTexts[letter];
            // The lead's text without its letter and first comma.
            if (entry.points == column.answerPoints[letter] && lead.kept()) {
                std::memcpy(p, lead.bytes.data() + 2, ShortText::kRoom - 2);
                return p + lead.size - 2;
            }
        }
        if (entry.points == 0)
            return comma(smallNumbers_[0].copyTo(p));
        return comma(foundation::writeFileNumber(p, entry.points));
    }

    static char* writeTimeCell(char* p, double seconds) { return comma(foundation::writeFixedThousandths(p, seconds)); }

    char* writeAttemptsCell(char* p, qint16 attempts) const
    {
        if (attempts >= 0 && attempts < static_cast<qint16>(smallNumbers_.size()))
            return comma(smallNumbers_[static_cast<std::size_t>(attempts)].copyTo(p));
        return comma(foundation::writeFileNumber(p, attempts));
    }

    static char* comma(char* p)
    {
        *p++ = ',';
        return p;
    }

    int questions_;
    std::vector<QuestionColumn> columns_;
    std::array<ShortText, 100> smallNumbers_{};
    // By attempts * kCodes + first response: the attempts, the first response's letter and
    // their commas, for a question that is not anonymous.
    std::array<ShortText, kTabledAttempts * kCodes> tails_{};
};

// Who a remote's line names: getStudentForRemote's answer, looked up once per write instead of
// once per voter. A remote registered for the term is written without a name (the gradebook
// finds it through RemoteID.csv); a session-only pair (a loan, a name read back from a log)
// gives its student.
class SessionNames {
public:
    explicit SessionNames(const Registrations& registrations)
    {
        QSet<QString> permanent;
        const QList<RegistrationPair>& pairs = registrations.registrationPairs();
        for (int slot = 1; slot <= registrations.registrationCount() && slot < pairs.size(); ++slot)
            permanent.insert(compareKey(pairs[slot].remoteId));
        QHash<QString, QString> sessionStudent;
        for (const RegistrationPair& pair : registrations.sessionRegistrationPairs()) {
            if (trimBlanks(pair.remoteId).isEmpty())
                continue;
            const QString key = compareKey(pair.remoteId);
            if (!sessionStudent.contains(key))
                sessionStudent.insert(key, pair.student);
        }
        // A line's remote text is the text form of the voter's ID, so a pair is found by that
        // ID; a remote text of another form names no voter. A student named as the remote
        // itself is no name.
        for (auto pair = sessionStudent.cbegin(); pair != sessionStudent.cend(); ++pair) {
            const QString& key = pair.key();
            if (permanent.contains(key) || compareKey(pair.value()) == key)
                continue;
            const std::optional<qint32> id = foundation::parseRemoteId(key);
            if (id && foundation::formatRemoteId(*id) == key)
                byRemote_.insert(*id, pair.value());
        }
    }

    // The name to write for the remote, if any.
    [[nodiscard]] const QString* nameFor(qint32 remoteId) const
    {
        if (byRemote_.isEmpty())
            return nullptr;
        const auto found = byRemote_.constFind(remoteId);
        return found == byRemote_.cend() ? nullptr : &*found;
    }

private:
    QHash<qint32, QString> byRemote_;
};

namespace {

// The room of a plain head (writePlainHead): the line end, the head's width, the total and its
// comma.
constexpr qsizetype kPlainHeadRoom = 2 + kHeadWidth + foundation::kFileNumberRoom + 1;
static_assert(1 + foundation::kRemoteTextRoom + 2 <= kHeadWidth);

// Most lines are a remote's without a name: their heads are written straight into the piece.
bool hasPlainHead(const SessionVoterRecord& voter, const SessionNames& names)
{
    return !voter.isWebVoter() && names.nameFor(voter.remoteId()) == nullptr;
}

// A head without a name is filled with blanks to its width, counted from the line's start, so
// that the totals stand in one column.
char* padHead(char* p, const char* lineStart)
{
    const qsizetype used = p - lineStart;
    if (used >= kHeadWidth)
        return p;
    std::memset(p, ' ', static_cast<std::size_t>(kHeadWidth - used));
    return p + (kHeadWidth - used);
}

// The voter's total, rounded to hundredths, and its comma; needs kFileNumberRoom + 1 bytes.
char* writeHeadTotal(char* p, const SessionVoterRecord& voter)
{
    p = foundation::writeFileNumber(p, foundation::roundHalfEven(voter.question(0).points * 100) / 100);
    *p++ = ',';
    return p;
}

// The head of a remote's line without a name, at p, which has kPlainHeadRoom bytes.
char* writePlainHead(char* p, const SessionVoterRecord& voter, foundation::Logs* logs)
{
    *p++ = '\r';
    *p++ = '\n';
    const char* lineStart = p;
    *p++ = '#';
    p = foundation::writeRemoteId(p, voter.remoteId(), logs);
    *p++ = ',';
    *p++ = ',';
    return writeHeadTotal(padHead(p, lineStart), voter);
}

} // namespace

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

void SessionLogWriter::takeCorrectAnswers()
{
    // The correct-answer table is the authority: the chart's answer strip and the question
    // dialogs write it.
    SessionModel& model = services_.model;
    for (int q = 0; q <= SessionModel::kQuestions; ++q) {
        SessionQuestionRecord& question = model.question(q);
        if (trimBlanks(question.title).isEmpty())
            continue;
        const qint16 answer = services_.correctAnswers.getCorrectAnswer(question.title);
        question.correctAnswer = answer >= 1 ? answer : qint16(0);
    }
}

FileResult SessionLogWriter::saveLog()
{
    scoreSession();
    return services_.saver(sessionLogPath(), [this](QIODevice& device) { return writeLog(device); });
}

FileResult SessionLogWriter::writeSessionLog()
{
    SessionModel& model = services_.model;
    if (model.questionCounter <= 1)
        return {};

    takeCorrectAnswers();
    writeTimingFile();
    services_.web.getFromServer(false);

    if (hooks_.setExitAndMinimiseEnabled)
        hooks_.setExitAndMinimiseEnabled(false);
    const FileResult result = saveLog();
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

FileResult SessionLogWriter::rewriteSessionLog(int questions)
{
    SessionModel& model = services_.model;
    if (questions < 1 || questions >= model.questionCounter)
        return {};

    takeCorrectAnswers();
    // A question set up for the poll now starting has not been polled: the log holds it only
    // from its stop on. The count is lowered for the write alone, which lets no event run, so
    // the bar's exit and minimise, which a running poll may have off, are left as they are.
    const qint16 counter = model.questionCounter;
    model.questionCounter = static_cast<qint16>(questions + 1);
    const FileResult result = saveLog();
    model.questionCounter = counter;
    if (!result.ok)
        (void)services_.messages.show(platform::MessageRequest{failureText(services_.state.sessionLogName),
                                                               QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                                               platform::MsgIcon::None});
    return result;
}

FileResult SessionLogWriter::writeAnswersAtHand()
{
    if (services_.model.questionCounter <= 1)
        return {};
    takeCorrectAnswers();
    const FileResult result = saveLog();
    if (!result.ok && services_.logs)
        services_.logs->debugAbove(foundation::Logs::kErrors, QStringLiteral("Unable to write ")
                                                                  + services_.state.sessionLogName
                                                                  + QStringLiteral(" before asking the web service."));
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

    // The answer points hang on the correct answer alone, so they are set first and the counts
    // and every voter's points come from one pass over the voters.
    std::vector<std::array<double, 6>> answerPoints(static_cast<std::size_t>(questions) + 1);
    for (int q = 1; q <= questions; ++q) {
        SessionQuestionRecord& question = model.question(q);
        if (!isAnonymous(question)) {
            for (int letter = 1; letter <= 5; ++letter)
                question.answerPoints[static_cast<std::size_t>(letter)] =
                    question.correctAnswer == letter ? anyPoints + correctPoints : anyPoints;
        }
        for (std::size_t letter = 1; letter <= 5; ++letter)
            answerPoints[static_cast<std::size_t>(q)][letter] = question.answerPoints[letter];
    }

    // Counts of every question (index q * 8 + answer) over the voters in use. The voters are
    // scored on every core, each range of slots with counts of its own, which add up the same.
    const auto countRoom = static_cast<std::size_t>(questions + 1) * 8;
    foundation::WorkerPool& pool = foundation::WorkerPool::shared();
    const int parts = std::min(pool.size(), kScoringParts);
    std::vector<std::vector<qint16>> partCounts(static_cast<std::size_t>(parts), std::vector<qint16>(countRoom, 0));
    pool.runInChunks(SessionModel::kVoterSlots + 1, kScoringChunk, parts, [&](int part, int begin, int end) {
        std::vector<qint16>& counts = partCounts[static_cast<std::size_t>(part)];
        for (int slot = begin; slot < end; ++slot) {
            SessionVoterRecord& voter = model.voter(slot);
            const bool counted = slot >= 1 && slot <= model.voterCount;
            const bool scored = voter.remoteId() > 0;
            const int stored = std::min(questions, voter.storedQuestions() - 1);
            const EntriesAhead ahead = slot < end - 1 ? EntriesAhead(model.sessionVoters(slot + 1)) : EntriesAhead();
            if (scored)
                voter.editQuestion(0).points =
                    scoreVoter(voter, stored, answerPoints, participation, counted ? &counts : nullptr, ahead);
            else if (counted)
                countAnswers(voter, stored, counts);
        }
    });
    std::vector<qint16> counts(countRoom, 0);
    for (const std::vector<qint16>& partial : partCounts) {
        for (std::size_t i = 0; i < countRoom; ++i)
            counts[i] = static_cast<qint16>(counts[i] + partial[i]);
    }

    for (int q = 1; q <= questions; ++q) {
        SessionQuestionRecord& question = model.question(q);
        const qint16* counted = &counts[static_cast<std::size_t>(q) * 8];
        // An anonymous question read back from a log keeps its counts: the answers behind them
        // are gone.
        if (!isAnonymous(question) || counted[AnswerCode::Anonymous] == 0) {
            for (int letter = 1; letter <= 5; ++letter)
                question.counts[static_cast<std::size_t>(letter)] = counted[letter];
        }
    }
}

FileResult SessionLogWriter::writeLog(QIODevice& device)
{
    const SessionModel& model = services_.model;
    const int questions = std::min<int>(model.questionCounter - 1, SessionModel::kQuestions);
    const QuestionCells cells(model, questions);
    // A copied short text may run past its cell.
    const qsizetype cellRoom = cells.lineRoom() + kCopySlack;
    const SessionNames names(services_.registrations);
    const std::vector<const SessionVoterRecord*> voters = votersToWrite();

    QByteArray header;
    appendHeaderLines(header, questions);
    const foundation::PieceWriter::Outcome outcome = writeLines(device, header, voters, cells, cellRoom, names);
    const auto everyVoter = static_cast<qsizetype>(voters.size());
    logVoterHeads(voters, outcome.result.ok ? everyVoter
                                            : voterLinesBegun(header.size(), voters, cells, cellRoom, names,
                                                              outcome.bytesTaken));
    return outcome.result;
}

std::vector<const SessionVoterRecord*> SessionLogWriter::votersToWrite() const
{
    std::vector<const SessionVoterRecord*> voters;
    for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
        const SessionVoterRecord& voter = services_.model.sessionVoters(slot);
        if (voter.remoteId() > 0)
            voters.push_back(&voter);
    }
    return voters;
}

foundation::PieceWriter::Outcome SessionLogWriter::writeLines(QIODevice& device, const QByteArray& header,
                                                              VoterList voters, const QuestionCells& cells,
                                                              qsizetype cellRoom, const SessionNames& names) const
{
    // Pieces of about a megabyte at the cells' usual size. The heads are built with the cells,
    // on every core; their debug-log lines are written afterwards, in order, from this thread.
    const auto voterCount = static_cast<qsizetype>(voters.size());
    const qsizetype perPiece = std::max<qsizetype>(1, kPieceCells / std::max(1, cells.questions()));
    const std::vector<qsizetype> bounds = foundation::PieceWriter::pieceBounds(voterCount, perPiece);
    const auto pieces = static_cast<qsizetype>(bounds.size()) - 1;
    return foundation::PieceWriter::write(
        device, header, pieces, [&](qsizetype index, foundation::PieceWriter::Piece& piece) {
            QByteArray head;
            const qsizetype first = bounds[static_cast<std::size_t>(index)];
            const qsizetype last = bounds[static_cast<std::size_t>(index) + 1];
            // The piece's bytes at their usual size, so that it does not grow (and copy) midway.
            piece.reserve((last - first) * (kUsualHeadSize + kUsualGroupSize * cells.questions()) + cellRoom);
            for (qsizetype v = first; v < last; ++v) {
                const SessionVoterRecord& voter = *voters[static_cast<std::size_t>(v)];
                if (hasPlainHead(voter, names)) {
                    piece.advanceTo(writePlainHead(piece.room(kPlainHeadRoom), voter, nullptr));
                } else {
                    head.resize(0); // keeps its memory for the next head
                    appendVoterHead(head, voter, names, nullptr);
                    piece.append(head);
                }
                const EntriesAhead ahead = v + 1 < last ? EntriesAhead(*voters[static_cast<std::size_t>(v) + 1])
                                                        : EntriesAhead();
                piece.advanceTo(cells.write(piece.room(cellRoom), voter, ahead));
            }
        });
}

namespace {

// How a log's bytes went to the device when it was written line by line: the lines gathered
// in a chunk of a megabyte (with room for one more line past it), each full chunk was written
// while the next one filled, and a failed write showed only when the next chunk was handed
// over. A head that did not fit went out on its own once the device was idle. The debug log
// holds the heads begun until the failure showed; these steps, replayed on the sizes alone,
// find how far that was. A write failed when it reached past the `taken` bytes.
class LineByLineChunks {
public:
    static constexpr qsizetype kChunkBytes = 1 << 20;

    LineByLineChunks(qsizetype lineRoom, qint64 taken) : capacity_(kChunkBytes + lineRoom), taken_(taken) {}

    void append(qsizetype bytes)
    {
        if (bytes <= capacity_ - used_) {
            used_ += bytes;
            return;
        }
        if (!handOver() || !waitForDevice())
            return;
        failed_ = !issue(bytes);
    }
    void ensureRoom(qsizetype bytes)
    {
        if (capacity_ - used_ < bytes)
            (void)handOver();
    }
    void fill(qsizetype bytes) { used_ += bytes; }
    // False once the failure has shown.
    bool lineDone() { return used_ >= kChunkBytes ? handOver() : !failed_; }

private:
    // A write of `bytes` after those issued so far; false when it fails.
    bool issue(qsizetype bytes)
    {
        issued_ += bytes;
        if (issued_ > taken_)
            deviceFailed_ = true;
        return !deviceFailed_;
    }
    bool handOver()
    {
        if (used_ == 0)
            return !failed_;
        failed_ = deviceFailed_;
        if (!failed_)
            (void)issue(used_);
        used_ = 0;
        return !failed_;
    }
    bool waitForDevice()
    {
        failed_ = deviceFailed_;
        return !failed_;
    }

    qsizetype capacity_;
    qint64 taken_;
    qsizetype used_ = 0;
    qint64 issued_ = 0;
    bool deviceFailed_ = false; // a write issued so far failed
    bool failed_ = false;       // ... and that has shown
};

} // namespace

qsizetype SessionLogWriter::voterLinesBegun(qsizetype headerSize, VoterList voters, const QuestionCells& cells,
                                            qsizetype cellRoom, const SessionNames& names, qint64 taken) const
{
    LineByLineChunks chunks(cellRoom, taken);
    chunks.append(headerSize);
    if (!chunks.lineDone())
        return 0;
    QByteArray head;
    const auto line = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(cellRoom));
    qsizetype begun = 0;
    for (const SessionVoterRecord* voter : voters) {
        ++begun;
        head.clear();
        appendVoterHead(head, *voter, names, nullptr);
        chunks.append(head.size());
        chunks.ensureRoom(cellRoom);
        chunks.fill(cells.write(line.get(), *voter) - line.get());
        if (!chunks.lineDone())
            break;
    }
    return begun;
}

void SessionLogWriter::logVoterHeads(VoterList voters, qsizetype begun) const
{
    // A head's only debug-log line is its remote's.
    if (services_.logs == nullptr)
        return;
    for (const SessionVoterRecord* voter : voters.first(static_cast<std::size_t>(begun))) {
        if (!voter->isWebVoter())
            (void)foundation::formatRemoteId(voter->remoteId(), services_.logs);
    }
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
                                       const SessionNames& names, foundation::Logs* logs) const
{
    if (hasPlainHead(voter, names)) {
        const qsizetype start = out.size();
        out.resize(start + kPlainHeadRoom);
        out.truncate(writePlainHead(out.data() + start, voter, logs) - out.constData());
        return;
    }
    const qsizetype lineStart = out.size() + 2;
    out += "\r\n#";
    const QString* name = nullptr;
    if (voter.isWebVoter()) {
        // Every web voter keeps its own ID, whatever its length: a resumed log holds the IDs
        // that gave no remote as web voters.
        out += foundation::toAnsi(record_text::voterIdText(voter.webVoterId()));
    } else {
        out += foundation::formatRemoteId(voter.remoteId(), logs).toLatin1();
        name = names.nameFor(voter.remoteId());
    }
    if (name)
        out += ',' + quotedText(*name) + ',';
    else
        out += ",,";
    const qsizetype tail = out.size();
    out.resize(tail + kHeadWidth + foundation::kFileNumberRoom + 1);
    char* p = out.data() + tail;
    if (!name)
        p = padHead(p, out.constData() + lineStart);
    out.truncate(writeHeadTotal(p, voter) - out.constData());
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
