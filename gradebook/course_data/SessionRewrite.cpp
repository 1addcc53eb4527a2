#include "gradebook/course_data/SessionRewrite.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/PieceWriter.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"
#include "foundation/WorkerPool.h"

#include "platform/MessageBoxes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

namespace gradebook {

namespace {

// The gradebook's number form: the course files' number text with a blank before a value that
// is not negative and one after it (" 2 ", "-1 ", " .25 "). Values beyond 15 digits or below
// 1E-04 take the files' exponent form (" 1E-10 "), which both programs' readers accept.
void appendNumber(QByteArray& out, double value)
{
    foundation::appendFileNumber(out, value);
}

// The letters of answer codes 0..7 as the voter lines write them; an "X" first response on a
// question that is not anonymous stays an "X".
constexpr std::array<char, 8> kCodeLetters{' ', 'A', 'B', 'C', 'D', 'E', ' ', 'X'};

char letterOf(AnswerCode code)
{
    const auto index = static_cast<size_t>(static_cast<quint8>(code));
    return index < kCodeLetters.size() ? kCodeLetters[index] : ' ';
}

// A question title may be typed (Set Scores): it stands in its quoted field by the one rule for
// free text before it is cleaned, so the quote it loses goes with the apostrophes.
QString cleanTitle(const QString& title)
{
    QString out = foundation::trimBlanks(foundation::fieldText(title)).toUpper();
    out.remove(QStringLiteral("|Y"), Qt::CaseInsensitive);
    out.remove(QStringLiteral("DELETED :- '"), Qt::CaseInsensitive);
    out.remove(u'\'');
    return out;
}

const QString kDeleteMark = QStringLiteral("Delete");

// A number's file text kept in a fixed slot, so that copying it is one fixed-size move.
struct CachedNumber {
    static constexpr qsizetype kSlot = 32;

    explicit CachedNumber(double value = 0)
    {
        char text[foundation::kFileNumberRoom];
        const qsizetype length = foundation::writeFileNumber(text, value) - text;
        fits = length <= kSlot;
        size = fits ? length : 0;
        std::memcpy(slot.data(), text, static_cast<size_t>(size));
    }

    // Writes the text at p, which must have room for kSlot characters; returns its end.
    char* write(char* p) const
    {
        std::memcpy(p, slot.data(), kSlot);
        return p + size;
    }

    std::array<char, kSlot> slot{};
    qsizetype size = 0;
    bool fits = false;
};

// Text compare in foundation::sameName's form (trimmed, upper-cased) without a copy for the
// plain ASCII remotes and names that fill the voter lines.
bool sameKey(QStringView a, QStringView b)
{
    QVarLengthArray<char16_t, 32> aBuffer;
    QVarLengthArray<char16_t, 32> bBuffer;
    QString aFallback;
    QString bFallback;
    return foundation::compareKeyView(a, aBuffer, aFallback) == foundation::compareKeyView(b, bBuffer, bFallback);
}

// Writes the text's Windows-1252 bytes at p, which must have room for text.size() bytes.
char* writeAnsi(char* p, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            const QByteArray bytes = foundation::toAnsi(text.sliced(i).toString());
            std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
            return p + bytes.size();
        }
        *p++ = static_cast<char>(c);
    }
    return p;
}

// A short text held in one machine word, so that storing it is one move, and storing it twice
// reads nothing back from memory. Bytes beyond `size` are scratch: the next text overwrites
// them.
struct WordText {
    quint64 word = 0;
    int size = 0;

    [[nodiscard]] char* write(char* p) const
    {
        std::memcpy(p, &word, sizeof word);
        return p + size;
    }
};

// A read text bound for one field of a voter line, by the one rule for free text (the remote's
// field is not quoted, so a comma the reader took from inside quotes goes too), at p, which must
// have room for text.size() bytes. The plain characters of remotes and names need no copy.
char* writeFieldAnsi(char* p, QStringView text, QChar separator = QChar())
{
    // The control characters are those below a blank and from 0x7F to 0x9F.
    const auto plain = [separator](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && (u < 0x7F || u >= 0xA0) && u != u'"' && c != separator;
    };
    if (std::all_of(text.begin(), text.end(), plain))
        return writeAnsi(p, text);
    return writeAnsi(p, foundation::fieldText(text.toString(), separator));
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

constexpr WordText wordOf(std::string_view text)
{
    WordText out;
    for (size_t i = 0; i < text.size() && i < 8; ++i)
        out.word |= quint64{static_cast<unsigned char>(text[i])} << (8 * i);
    out.size = static_cast<int>(text.size());
    return out;
}

// " 1" .. " 99": the blank and the whole part of a time below 100 seconds (only the blank for 0).
const std::array<WordText, 100> kTimeWholes = [] {
    std::array<WordText, 100> table{};
    for (size_t n = 0; n < table.size(); ++n) {
        std::array<char, 3> text{' ', 0, 0};
        size_t size = 1;
        if (n >= 10)
            text[size++] = static_cast<char>('0' + n / 10);
        if (n > 0)
            text[size++] = static_cast<char>('0' + n % 10);
        table[n] = wordOf(std::string_view(text.data(), size));
    }
    return table;
}();

// ".001" .. ".999" with their trailing zeros dropped (".5", ".25"); nothing for 0.
const std::array<WordText, 1000> kTimeFractions = [] {
    std::array<WordText, 1000> table{};
    for (size_t n = 1; n < table.size(); ++n) {
        std::array<char, 4> text{'.', static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                                 static_cast<char>('0' + n % 10)};
        size_t size = 4;
        while (text[size - 1] == '0')
            --size;
        table[n] = wordOf(std::string_view(text.data(), size));
    }
    return table;
}();

// The file text of a response time in one word when it is a whole number of milliseconds
// below 100 s, as the receiver times votes; anything else reports no size.
WordText timeWord(double value)
{
    WordText out;
    if constexpr (kLittleEndian) {
        if (value >= 0.001 && value < 100.0) {
            const auto millis = static_cast<quint64>(value * 1000.0 + 0.5);
            if (static_cast<double>(millis) / 1000.0 == value) {
                const WordText& whole = kTimeWholes[millis / 1000];
                const WordText& fraction = kTimeFractions[millis % 1000];
                out.word = whole.word | (fraction.word << (8 * whole.size)) |
                           (quint64{' '} << (8 * (whole.size + fraction.size)));
                out.size = whole.size + fraction.size + 1;
            }
        }
    }
    return out;
}

// Writes a time's file text at p (room for kFileNumberRoom characters); returns its end.
char* writeTime(char* p, double value)
{
    const WordText word = timeWord(value);
    return word.size != 0 ? word.write(p) : foundation::writeFileNumber(p, value);
}

// The six cells per question of the voter lines, written straight into the file's buffer.
// With 4000 voters and 1000 questions these are millions of cells, so the texts that most
// cells repeat are made once: per question and answer code the letter with its points, and
// per attempt count the cells between the two times; the times themselves are built in a word.
class VoterCells {
public:
    explicit VoterCells(const LoadedSession& session)
        : questionCount_(session.questionCount), questions_(static_cast<size_t>(session.questionCount) + 1)
    {
        for (int q = 1; q <= questionCount_; ++q) {
            const QuestionRecord& row = session.question(q);
            QuestionTexts& texts = questions_[static_cast<size_t>(q)];
            texts.anonymous = row.anonymous;
            for (size_t code = 0; code < texts.leads.size(); ++code)
                texts.leads[code] = LeadText(letterOf(static_cast<AnswerCode>(code)),
                                             isLetterAnswer(static_cast<int>(code)) ? row.points[code] : 0.0);
        }
        for (size_t n = 0; n < smallNumbers_.size(); ++n)
            smallNumbers_[n] = CachedNumber(static_cast<double>(n));
        for (size_t n = 0; n < attemptTexts_.size(); ++n) {
            const CachedNumber& number = smallNumbers_[n];
            std::array<char, CachedNumber::kSlot + 2> text{','};
            std::memcpy(text.data() + 1, number.slot.data(), static_cast<size_t>(number.size));
            text[static_cast<size_t>(number.size) + 1] = ',';
            attemptTexts_[n] = wordOf(std::string_view(text.data(), static_cast<size_t>(number.size) + 2));
        }
    }

    // Room enough for one voter's cells of every question.
    [[nodiscard]] qsizetype room() const { return static_cast<qsizetype>(questionCount_) * kGroupRoom; }

    // Writes the voter's cells of questions 1..questionCount at p; returns their end. A
    // question beyond the voter's columns reads as an empty cell.
    char* write(char* p, const VoterRecord& voter) const
    {
        const int held = std::max(0, std::min(questionCount_, static_cast<int>(voter.questions.size()) - 1));
        if (held > 0) {
            const QuestionTexts* texts = questions_.data() + 1;
            const VoterQuestion* cell = voter.questions.data() + 1;
            for (int q = 1; q <= held; ++q)
                p = writeQuestion(p, *texts++, *cell++);
        }
        const VoterQuestion empty;
        for (int q = held + 1; q <= questionCount_; ++q)
            p = writeQuestion(p, questions_[static_cast<size_t>(q)], empty);
        return p;
    }

private:
    static constexpr qsizetype kGroupRoom = 4 * foundation::kFileNumberRoom + 8;

    // Per answer code: the points a voter with that code has after rescoring (a letter's
    // points; 0 for the others) and, when it fits a fixed slot, the text up to the final
    // answer time: the letter, its points and the commas around them. Both sit side by side,
    // so that a cell reads one place.
    struct LeadText {
        static constexpr qsizetype kSlot = 16;

        LeadText() = default;
        LeadText(char letter, double value) : points(value)
        {
            char text[foundation::kFileNumberRoom + 3];
            text[0] = letter;
            text[1] = ',';
            char* end = foundation::writeFileNumber(text + 2, value);
            *end++ = ',';
            const qsizetype length = end - text;
            size = length > kSlot ? 0 : static_cast<quint8>(length);
            std::memcpy(slot.data(), text, static_cast<size_t>(size));
        }

        double points = 0;
        std::array<char, kSlot> slot{};
        quint8 size = 0;
    };

    struct QuestionTexts {
        std::array<LeadText, 8> leads{};
        bool anonymous = false;
    };

    char* writeQuestion(char* p, const QuestionTexts& texts, const VoterQuestion& cell) const
    {
        if (texts.anonymous) [[unlikely]]
            return writeAnonymousQuestion(p, cell);
        const auto code = static_cast<size_t>(static_cast<quint8>(cell.answer));
        if (code < texts.leads.size() && cell.points == texts.leads[code].points && texts.leads[code].size != 0)
            [[likely]] {
            const LeadText& lead = texts.leads[code];
            std::memcpy(p, lead.slot.data(), LeadText::kSlot);
            p += lead.size;
        } else {
            *p++ = letterOf(cell.answer);
            *p++ = ',';
            p = writePoints(p, cell);
            *p++ = ',';
        }
        const WordText finalTime = timeWord(cell.finalAnswerTime);
        p = finalTime.size != 0 ? finalTime.write(p) : foundation::writeFileNumber(p, cell.finalAnswerTime);
        if (cell.attempts >= 0 && static_cast<size_t>(cell.attempts) < attemptTexts_.size()) [[likely]] {
            p = attemptTexts_[static_cast<size_t>(cell.attempts)].write(p);
        } else {
            *p++ = ',';
            p = writeWhole(p, cell.attempts);
            *p++ = ',';
        }
        *p++ = letterOf(cell.firstResponse);
        *p++ = ',';
        // A voter who answered once has the same time twice.
        if (finalTime.size != 0 && cell.firstResponseTime == cell.finalAnswerTime)
            p = finalTime.write(p);
        else
            p = writeTime(p, cell.firstResponseTime);
        *p++ = ',';
        return p;
    }

    // An "X" on a question that also has letter votes keeps its cells, so that the next load
    // still scores the vote; only a voter without an "X" on an anonymous question has none.
    [[gnu::noinline]] char* writeAnonymousQuestion(char* p, const VoterQuestion& cell) const
    {
        if (cell.answer != kAnonymous) {
            std::memcpy(p, ",,,,,,", 6);
            return p + 6;
        }
        *p++ = 'X';
        *p++ = ',';
        p = writePoints(p, cell);
        *p++ = ',';
        p = writeTime(p, cell.finalAnswerTime);
        *p++ = ',';
        p = writeWhole(p, cell.attempts);
        *p++ = ',';
        *p++ = 'X';
        *p++ = ',';
        p = writeTime(p, cell.firstResponseTime);
        *p++ = ',';
        return p;
    }

    char* writePoints(char* p, const VoterQuestion& cell) const
    {
        if (cell.points == 0)
            return smallNumbers_[0].write(p);
        return foundation::writeFileNumber(p, cell.points);
    }

    char* writeWhole(char* p, qint16 value) const
    {
        if (value >= 0 && static_cast<size_t>(value) < smallNumbers_.size())
            return smallNumbers_[static_cast<size_t>(value)].write(p);
        return foundation::writeFileNumber(p, value);
    }

    int questionCount_;
    std::vector<QuestionTexts> questions_;
    std::array<CachedNumber, 100> smallNumbers_;
    // ", 1 ," for attempt counts 0..9: the cells between the final answer time and the first
    // response.
    std::array<WordText, 10> attemptTexts_{};
};

// The rules as the rewritten file states them: a session always asks for one reply at least,
// and point-earning answers are no longer asked for.
void normaliseScoringRules(SessionScoringSettings& rules)
{
    if (rules.minReply == 0)
        rules.minReply = 1;
    rules.minCorrect = 0;
}

// Line 1: the scoring rules and the session's own title.
void appendScoringLine(QByteArray& out, const LoadedSession& session)
{
    const SessionScoringSettings& rules = session.scoringSettings;
    out += "Scoring,  Performance = ";
    appendNumber(out, rules.performance);
    out += ", Participation = ";
    appendNumber(out, rules.participation);
    out += ", Min Reply = ";
    appendNumber(out, rules.minReply);
    out += ", Min Correct = ";
    appendNumber(out, rules.minCorrect);
    // The title may be typed (a session rename sets it): it goes into its field by the one rule
    // for free text. Everything else this writer puts in quotes was read from the log.
    out += ",\"";
    out += foundation::toAnsi(foundation::fieldText(session.question(0).title));
    out += '"';
}

// The titles as the rewritten file states them.
void cleanQuestionTitles(LoadedSession& session)
{
    for (int q = 1; q <= session.questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        row.title = cleanTitle(row.title);
    }
}

// Line 2: the question titles.
void appendQuestionLine(QByteArray& out, const LoadedSession& session)
{
    out += "\r\nQuestion, ,";
    for (int q = 1; q <= session.questionCount; ++q) {
        const QuestionRecord& row = session.question(q);
        out += " ,\"";
        out += foundation::toAnsi(row.title);
        if (row.deleted)
            out += "|Y";
        out += "\" ,Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
    }
}

// Lines 3 to 5: the questions' start and stop times and their correct answers.
void appendTimeAndAnswerLines(QByteArray& out, const LoadedSession& session)
{
    const int questionCount = session.questionCount;
    out += "\r\nStart Time, , ";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += foundation::toAnsi(foundation::fieldText(session.question(q).startTime.left(15), u','));
        out += ",, , , ,";
    }
    out += "\r\nStop Time, ,";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += foundation::toAnsi(foundation::fieldText(session.question(q).stopTime.left(15), u','));
        out += ",, , , ,";
    }
    out += "\r\nCorrect Answer, ,";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += QByteArray::number(session.question(q).correctAnswer);
        out += ",, , , ,";
    }
}

// Element v is 1 when voter v's line is written, 0 when the remote change drops it.
using WrittenVoters = std::vector<char>;

// Applies the remote change to the voters (a deleted remote is marked, a remote given to a
// new owner loses its name) and tells which voter lines are written.
WrittenVoters applyRemoteChange(LoadedSession& session, const RemoteChange& change)
{
    const int voterCount = session.voterCount;
    WrittenVoters written(static_cast<size_t>(voterCount) + 1, 0);
    const bool ownerChange = !change.newOwner.isEmpty();
    for (int v = 1; v <= voterCount; ++v) {
        VoterRecord& voter = session.voter(v);
        if (change.deleteFlag) {
            if (change.concerns(voter.remote))
                voter.remote = kDeleteMark;
        } else if (ownerChange && change.concerns(voter.remote)) {
            voter.id.clear();
        }
        written[static_cast<size_t>(v)] =
            !foundation::trimBlanks(QStringView(voter.remote)).isEmpty() && !sameKey(voter.remote, kDeleteMark);
    }
    return written;
}

// Lines 6 to 10: per letter, each question's count and points.
void appendResponseLines(QByteArray& out, const LoadedSession& session)
{
    for (int letter = 1; letter <= 5; ++letter) {
        out += "\r\nResponse ";
        out += static_cast<char>('A' + letter - 1);
        out += ",    ,   ,";
        for (int q = 1; q <= session.questionCount; ++q) {
            const QuestionRecord& row = session.question(q);
            appendNumber(out, row.count[static_cast<size_t>(letter)]);
            out += ',';
            appendNumber(out, row.points[static_cast<size_t>(letter)]);
            out += ",,,,,";
        }
    }
}

// Per question and answer code 0..7, what the code adds to a voter's total: a letter's
// points, the participation points for an "X", nothing for the others.
using CodeTotals = std::vector<std::array<double, 8>>;

CodeTotals codeTotals(const LoadedSession& session)
{
    CodeTotals totals(static_cast<size_t>(session.questionCount) + 1);
    for (int q = 1; q <= session.questionCount; ++q) {
        std::array<double, 8>& added = totals[static_cast<size_t>(q)];
        for (size_t letter = 1; letter <= 5; ++letter)
            added[letter] = session.question(q).points[letter];
        added[static_cast<size_t>(kAnonymous)] = session.scoringSettings.participation;
    }
    return totals;
}

using CodeCounts = std::vector<std::array<qint32, 8>>;

// The voter's points per question from the question's points for the chosen letter, an
// anonymous vote earning the participation points; the total lands in points(0). Each answer
// code 0..7 is counted per question on the way.
void rescoreAndCountVoter(VoterRecord& voter, int questionCount, const CodeTotals& totals, CodeCounts& counts)
{
    double total = 0;
    // Only the voter's own columns can hold an answer. Adding a 0 for the codes that earn
    // nothing leaves the sum as it was: it starts at +0 and so never is -0.
    const int held = std::min(questionCount, static_cast<int>(voter.questions.size()) - 1);
    if (held <= 0) {
        voter.question(0).points = total;
        return;
    }
    VoterQuestion* cell = voter.questions.data() + 1;
    const std::array<double, 8>* added = totals.data() + 1;
    std::array<qint32, 8>* counted = counts.data() + 1;
    for (int q = 1; q <= held; ++q, ++cell, ++added, ++counted) {
        const auto code = static_cast<size_t>(static_cast<quint8>(cell->answer));
        if (code >= 8)
            continue;
        const double points = (*added)[code];
        // Stored only when it changes: a cell that already holds its points stays clean, and a
        // wide session's cells are not written back to memory for nothing.
        if (isLetterAnswer(static_cast<int>(code)) && std::bit_cast<quint64>(cell->points) != std::bit_cast<quint64>(points))
            cell->points = points;
        total += points;
        ++(*counted)[code];
    }
    voter.question(0).points = total;
}

// The rescoring is bound by memory: a few cores take all it has. It is handed out in small
// ranges, so that the cores that wake late still take a share instead of leaving it all to
// the calling thread.
constexpr int kScoringParts = 8;
constexpr int kScoringChunk = 64;

// One pass over the written voters' lines (they are the bulk of the session's memory): each
// voter is rescored and its answers counted. The voters are taken in ranges on several
// cores: a voter's total is summed by one thread in the columns' order, and each core counts
// on its own, the counts adding up the same in any order.
// A question whose counts cannot be told from the lines (an anonymous one with an "X"
// among them) keeps its loaded counts; every other question is counted afresh from the
// lines that are written.
void rescoreAndRecount(LoadedSession& session, const WrittenVoters& written)
{
    const int questionCount = session.questionCount;
    const CodeTotals totals = codeTotals(session);
    foundation::WorkerPool& pool = foundation::WorkerPool::shared();
    const int parts = std::min(pool.size(), kScoringParts);
    std::vector<CodeCounts> partCounts(static_cast<size_t>(parts), CodeCounts(static_cast<size_t>(questionCount) + 1));
    pool.runInChunks(session.voterCount, kScoringChunk, parts, [&](int part, int begin, int end) {
        CodeCounts& counts = partCounts[static_cast<size_t>(part)];
        for (int v = begin + 1; v <= end; ++v) {
            if (written[static_cast<size_t>(v)])
                rescoreAndCountVoter(session.voter(v), questionCount, totals, counts);
        }
    });
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        std::array<qint32, 8> counted{};
        for (const CodeCounts& counts : partCounts) {
            for (size_t code = 0; code < counted.size(); ++code)
                counted[code] += counts[static_cast<size_t>(q)][code];
        }
        if (row.anonymous && counted[static_cast<size_t>(kAnonymous)] > 0)
            continue;
        for (size_t letter = 1; letter <= 5; ++letter)
            row.count[letter] = counted[letter];
    }
}

// Changes the loaded session as the rewritten file states it, before any byte is written;
// returns which voter lines are written.
WrittenVoters prepareSession(LoadedSession& session, const RemoteChange& change)
{
    normaliseScoringRules(session.scoringSettings);
    cleanQuestionTitles(session);
    // The remote change comes first, so that the counts are those of the lines written.
    WrittenVoters written = applyRemoteChange(session, change);
    rescoreAndRecount(session, written);
    return written;
}

// Lines 1 to 10.
void appendHeaderLines(QByteArray& out, const LoadedSession& session)
{
    appendScoringLine(out, session);
    appendQuestionLine(out, session);
    appendTimeAndAnswerLines(out, session);
    appendResponseLines(out, session);
}

// The voter lines' bytes as they are built, whole, in `bytes`: each line is written through a
// raw pointer into room made for it beforehand.
class LineBuffer {
public:
    explicit LineBuffer(QByteArray& bytes) : bytes_(bytes), used_(bytes.size()) {}

    // Where the next line starts, with room for `needed` bytes.
    [[nodiscard]] char* room(qsizetype needed)
    {
        if (used_ + needed > bytes_.size())
            bytes_.resize(std::max(used_ + needed, bytes_.size() + bytes_.size() / 2));
        return bytes_.data() + used_;
    }

    void lineDone(const char* end) { used_ = end - bytes_.constData(); }

    // `bytes` keeps just what was written.
    void finish() { bytes_.resize(used_); }

private:
    QByteArray& bytes_;
    qsizetype used_;
};

// The voter lines of a piece of the file: about a megabyte at the cells' usual size.
constexpr qsizetype kPieceCells = 40000;

// Room for a voter line's head.
qsizetype headRoom(const VoterRecord& voter)
{
    return voter.remote.size() + voter.id.size() + 16 + foundation::kFileNumberRoom;
}

// A voter line's head: the remote, the name only where the registrations would not give that
// student back, and the total.
char* writeVoterHead(char* p, const RegistrationTable& registrations, const VoterRecord& voter)
{
    std::memcpy(p, "\r\n#", 3);
    p += 3;
    QVarLengthArray<char16_t, 32> withoutHash;
    for (const QChar c : voter.remote) {
        if (c != u'#')
            withoutHash.append(c.unicode());
    }
    const QStringView bare = foundation::trimBlanks(QStringView(withoutHash.constData(), withoutHash.size()));
    if (bare.size() == 12) {
        p = writeFieldAnsi(p, bare, u',');
        std::memcpy(p, ", ,", 3);
        p += 3;
    } else if (voter.id.startsWith(u'#') || sameKey(voter.id, registrations.getStudentOfRemote(voter.remote))) {
        p = writeFieldAnsi(p, voter.remote, u',');
        std::memcpy(p, ", ,", 3);
        p += 3;
    } else {
        p = writeFieldAnsi(p, voter.remote, u',');
        *p++ = ',';
        *p++ = '"';
        p = writeFieldAnsi(p, voter.id);
        *p++ = '"';
        *p++ = ',';
    }
    p = foundation::writeFileNumber(p, voter.points(0));
    *p++ = ',';
    return p;
}

// A voter's line: its head and its cells, at p, which has room for them.
char* writeVoterLine(char* p, const RegistrationTable& registrations, const VoterCells& cells, const VoterRecord& voter)
{
    return cells.write(writeVoterHead(p, registrations, voter), voter);
}

// Lines 11 on, the voter lines that are written, into memory.
void appendVoterLines(LineBuffer& buffer, const LoadedSession& session, const RegistrationTable& registrations,
                      const WrittenVoters& written)
{
    const VoterCells cells(session);
    for (int v = 1; v <= session.voterCount; ++v) {
        if (!written[static_cast<size_t>(v)])
            continue;
        const VoterRecord& voter = session.voter(v);
        buffer.lineDone(writeVoterLine(buffer.room(headRoom(voter) + cells.room()), registrations, cells, voter));
    }
}

// The voters whose lines are written, in their order.
std::vector<const VoterRecord*> writtenVoterList(const LoadedSession& session, const WrittenVoters& written)
{
    std::vector<const VoterRecord*> voters;
    voters.reserve(static_cast<size_t>(session.voterCount));
    for (int v = 1; v <= session.voterCount; ++v) {
        if (written[static_cast<size_t>(v)])
            voters.push_back(&session.voter(v));
    }
    return voters;
}

// The header, then the voter lines, built in pieces on every core, to the device.
foundation::FileResult writePreparedSession(QIODevice& device, const LoadedSession& session,
                                            const RegistrationTable& registrations, const WrittenVoters& written)
{
    QByteArray header;
    header.reserve(static_cast<qsizetype>(session.questionCount) * 400 + 4096);
    appendHeaderLines(header, session);

    const VoterCells cells(session);
    const std::vector<const VoterRecord*> voters = writtenVoterList(session, written);
    const auto voterCount = static_cast<qsizetype>(voters.size());
    const qsizetype perPiece = std::max<qsizetype>(1, kPieceCells / std::max(1, session.questionCount));
    const std::vector<qsizetype> bounds = foundation::PieceWriter::pieceBounds(voterCount, perPiece);
    const auto pieces = static_cast<qsizetype>(bounds.size()) - 1;
    return foundation::PieceWriter::write(
               device, header, pieces,
               [&](qsizetype index, foundation::PieceWriter::Piece& piece) {
                   const qsizetype last = bounds[static_cast<size_t>(index) + 1];
                   for (qsizetype v = bounds[static_cast<size_t>(index)]; v < last; ++v) {
                       const VoterRecord& voter = *voters[static_cast<size_t>(v)];
                       piece.advanceTo(writeVoterLine(piece.room(headRoom(voter) + cells.room()), registrations,
                                                      cells, voter));
                   }
               })
        .result;
}

} // namespace

RemoteChange::RemoteChange(QStringList remotesChanged, QString owner, bool deleting)
    : remotes(std::move(remotesChanged)), newOwner(std::move(owner)), deleteFlag(deleting)
{
    for (const QString& remote : std::as_const(remotes))
        keys_.insert(foundation::compareKey(remote));
}

bool RemoteChange::concerns(const QString& voterRemote) const
{
    return keys_.contains(foundation::compareKey(voterRemote));
}

QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations, const QString& remote,
                            const QString& newOwner, bool deleteFlag)
{
    return sessionFileBytes(session, registrations, RemoteChange{{remote}, newOwner, deleteFlag});
}

QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations, const RemoteChange& change)
{
    const WrittenVoters written = prepareSession(session, change);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(session.voterCount + 10) *
                    (32 + 48 * static_cast<qsizetype>(session.questionCount)) +
                static_cast<qsizetype>(session.questionCount) * 400);
    appendHeaderLines(out, session);
    LineBuffer buffer(out);
    appendVoterLines(buffer, session, registrations, written);
    buffer.finish();
    return out;
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        QIODevice& device, const QString& remote, const QString& newOwner,
                                        bool deleteFlag)
{
    const WrittenVoters written = prepareSession(session, RemoteChange{{remote}, newOwner, deleteFlag});
    return writePreparedSession(device, session, registrations, written);
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const QString& remote, const QString& newOwner,
                                        bool deleteFlag, const foundation::WholeFileSaver& saver)
{
    return writeSessionFile(session, registrations, path, RemoteChange{{remote}, newOwner, deleteFlag}, saver);
}

foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const RemoteChange& change,
                                        const foundation::WholeFileSaver& saver)
{
    if (session.questionCount <= 0)
        return foundation::FileResult::failure(QStringLiteral("the session holds no questions"));
    // The session is changed as the file says whether or not the file can be written.
    const WrittenVoters written = prepareSession(session, change);
    const foundation::DeviceWriter writer = [&](QIODevice& device) {
        return writePreparedSession(device, session, registrations, written);
    };
    if (saver)
        return saver(path, writer);
    return foundation::saveWholeFile(path, writer);
}

} // namespace gradebook
