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
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace gradebook {

namespace {

// The gradebook's number form: the runtime's text with a blank before a value that is not
// negative and one after it (" 2 ", "-1 ", " .25 "). Values beyond 15 digits or below 1E-04
// take the runtime's exponent form (" 1E-10 "), which both programs' readers accept.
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

QString cleanTitle(const QString& title)
{
    QString out = foundation::trimBlanks(title).toUpper();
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

// The six cells per question of the voter lines, written straight into the file's buffer.
// With 4000 voters and 1000 questions these are millions of cells, so the texts that most
// cells repeat (each question's points per letter, a zero, the small attempt counts, a first
// response time equal to the final one) are made once.
class VoterCells {
public:
    explicit VoterCells(const LoadedSession& session)
        : questionCount_(session.questionCount), questions_(static_cast<size_t>(session.questionCount) + 1)
    {
        for (int q = 1; q <= questionCount_; ++q) {
            const QuestionRecord& row = session.question(q);
            QuestionTexts& texts = questions_[static_cast<size_t>(q)];
            texts.anonymous = row.anonymous;
            for (size_t code = 0; code < texts.points.size(); ++code) {
                texts.points[code] = isLetterAnswer(static_cast<int>(code)) ? row.points[code] : 0.0;
                texts.pointTexts[code] = CachedNumber(texts.points[code]);
            }
        }
        for (size_t n = 0; n < smallNumbers_.size(); ++n)
            smallNumbers_[n] = CachedNumber(static_cast<double>(n));
    }

    // Room enough for one voter's cells of every question.
    [[nodiscard]] qsizetype room() const { return static_cast<qsizetype>(questionCount_) * kGroupRoom; }

    // Writes the voter's cells of questions 1..questionCount at p; returns their end. A
    // question beyond the voter's columns reads as an empty cell.
    char* write(char* p, const VoterRecord& voter) const
    {
        const VoterQuestion empty;
        const int held = static_cast<int>(voter.questions.size());
        for (int q = 1; q <= questionCount_; ++q) {
            const VoterQuestion& cell = q < held ? voter.questions[static_cast<size_t>(q)] : empty;
            p = writeQuestion(p, questions_[static_cast<size_t>(q)], cell);
        }
        return p;
    }

private:
    static constexpr qsizetype kGroupRoom = 4 * foundation::kFileNumberRoom + 8;

    // Per answer code 0..7: the points a voter with that code has after rescoring (a letter's
    // points; 0 for the others) and their text.
    struct QuestionTexts {
        bool anonymous = false;
        std::array<double, 8> points{};
        std::array<CachedNumber, 8> pointTexts;
    };

    char* writeQuestion(char* p, const QuestionTexts& texts, const VoterQuestion& cell) const
    {
        // An "X" on a question that also has letter votes keeps its cells, so that the next load
        // still scores the vote; only a voter without an "X" on an anonymous question has none.
        if (texts.anonymous && cell.answer != kAnonymous) {
            std::memcpy(p, ",,,,,,", 6);
            return p + 6;
        }
        *p++ = texts.anonymous ? 'X' : letterOf(cell.answer);
        *p++ = ',';
        p = writePoints(p, texts, cell);
        *p++ = ',';
        char* const finalTime = p;
        p = foundation::writeFileNumber(p, cell.finalAnswerTime);
        const qsizetype finalTimeSize = p - finalTime;
        *p++ = ',';
        p = writeWhole(p, cell.attempts);
        *p++ = ',';
        *p++ = texts.anonymous ? 'X' : letterOf(cell.firstResponse);
        *p++ = ',';
        // A voter who answered once has the same time twice.
        if (cell.firstResponseTime == cell.finalAnswerTime) {
            // Byte by byte: the text was just written that way, and a wider read of it would
            // wait for those writes to land.
            for (qsizetype i = 0; i < finalTimeSize; ++i)
                p[i] = finalTime[i];
            p += finalTimeSize;
        } else {
            p = foundation::writeFileNumber(p, cell.firstResponseTime);
        }
        *p++ = ',';
        return p;
    }

    char* writePoints(char* p, const QuestionTexts& texts, const VoterQuestion& cell) const
    {
        const auto code = static_cast<size_t>(static_cast<quint8>(cell.answer));
        if (code < texts.points.size() && cell.points == texts.points[code] && texts.pointTexts[code].fits)
            return texts.pointTexts[code].write(p);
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
        out += foundation::toAnsi(session.question(q).startTime.left(15));
        out += ",, , , ,";
    }
    out += "\r\nStop Time, ,";
    for (int q = 1; q <= questionCount; ++q) {
        out += " ,";
        out += foundation::toAnsi(session.question(q).stopTime.left(15));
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
            !foundation::trimBlanks(voter.remote).isEmpty() && !foundation::sameName(voter.remote, kDeleteMark);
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

// The voter's points per question from the question's points for the chosen letter, an
// anonymous vote earning the participation points; the total lands in points(0).
void rescoreVoter(VoterRecord& voter, const LoadedSession& session, const CodeTotals& totals)
{
    double total = 0;
    // Only the voter's own columns can hold an answer. Adding a 0 for the codes that earn
    // nothing leaves the sum as it was: it starts at +0 and so never is -0.
    const int held = std::min(session.questionCount, static_cast<int>(voter.questions.size()) - 1);
    for (int q = 1; q <= held; ++q) {
        VoterQuestion& cell = voter.questions[static_cast<size_t>(q)];
        const auto code = static_cast<size_t>(static_cast<quint8>(cell.answer));
        if (code >= 8)
            continue;
        const double added = totals[static_cast<size_t>(q)][code];
        cell.points = isLetterAnswer(static_cast<int>(code)) ? added : cell.points;
        total += added;
    }
    voter.question(0).points = total;
}

// One pass over the written voters' lines (they are the bulk of the session's memory):
// each voter is rescored, and every answer code 0..7 is counted per question without a
// branch on the unpredictable answers.
// A question whose counts cannot be told from the lines (an anonymous one with an "X"
// among them) keeps its loaded counts; every other question is counted afresh from the
// lines that are written.
void rescoreAndRecount(LoadedSession& session, const WrittenVoters& written)
{
    const int questionCount = session.questionCount;
    const CodeTotals totals = codeTotals(session);
    std::vector<std::array<qint32, 8>> counts(static_cast<size_t>(questionCount) + 1);
    for (int v = 1; v <= session.voterCount; ++v) {
        if (!written[static_cast<size_t>(v)])
            continue;
        VoterRecord& voter = session.voter(v);
        rescoreVoter(voter, session, totals);
        const int held = std::min(questionCount, static_cast<int>(voter.questions.size()) - 1);
        for (int q = 1; q <= held; ++q) {
            const auto code = static_cast<size_t>(static_cast<quint8>(voter.questions[static_cast<size_t>(q)].answer));
            if (code < 8)
                ++counts[static_cast<size_t>(q)][code];
        }
    }
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        const std::array<qint32, 8>& counted = counts[static_cast<size_t>(q)];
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

// A voter line's head: the remote, the name only where the registrations would not give that
// student back, and the total.
void appendVoterHead(QByteArray& out, const RegistrationTable& registrations, const VoterRecord& voter)
{
    out += "\r\n#";
    QString bare = voter.remote;
    bare.remove(u'#');
    bare = foundation::trimBlanks(bare);
    if (bare.size() == 12) {
        out += foundation::toAnsi(bare);
        out += ", ,";
    } else if (voter.id.startsWith(u'#') ||
               foundation::sameName(voter.id, registrations.getStudentOfRemote(voter.remote))) {
        out += foundation::toAnsi(voter.remote);
        out += ", ,";
    } else {
        out += foundation::toAnsi(voter.remote);
        out += ",\"";
        out += foundation::toAnsi(voter.id);
        out += "\",";
    }
    appendNumber(out, voter.points(0));
    out += ',';
}

// The voter lines that are written, the cells straight into `out`. After each line
// `lineDone(out)` may pass the bytes on; it returns false to stop.
template <typename LineDone>
bool appendVoterLines(QByteArray& out, const LoadedSession& session, const RegistrationTable& registrations,
                      const WrittenVoters& written, LineDone lineDone)
{
    const VoterCells cells(session);
    for (int v = 1; v <= session.voterCount; ++v) {
        if (!written[static_cast<size_t>(v)])
            continue;
        const VoterRecord& voter = session.voter(v);
        appendVoterHead(out, registrations, voter);
        const qsizetype used = out.size();
        out.resize(used + cells.room());
        char* const start = out.data() + used;
        out.resize(used + (cells.write(start, voter) - start));
        if (!lineDone(out))
            return false;
    }
    return true;
}

// The file's bytes go to a device in chunks: a usual log fits in one, and a wide one is not
// built whole before the device takes it (its buffer alone would cost as much as the write).
constexpr qsizetype kChunkBytes = qsizetype{1} << 24;

foundation::FileResult writePreparedSession(QIODevice& device, const LoadedSession& session,
                                            const RegistrationTable& registrations, const WrittenVoters& written)
{
    QByteArray out;
    out.reserve(kChunkBytes + static_cast<qsizetype>(session.questionCount) * 400 + 4096);
    foundation::FileResult result;
    const auto passOn = [&device, &result](QByteArray& bytes) {
        result = foundation::writeAll(device, bytes);
        bytes.clear();
        return result.ok;
    };
    appendHeaderLines(out, session);
    const bool whole = appendVoterLines(out, session, registrations, written,
                                        [&passOn](QByteArray& bytes) { return bytes.size() < kChunkBytes || passOn(bytes); });
    if (whole && !out.isEmpty())
        (void)passOn(out);
    return result;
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
                (32 + 48 * static_cast<qsizetype>(session.questionCount)));
    appendHeaderLines(out, session);
    (void)appendVoterLines(out, session, registrations, written, [](const QByteArray&) { return true; });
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
