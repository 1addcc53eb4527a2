/*
 * Checks two byte-level parsers against text-level counterparts that serve as the yardstick. The
 * splitter tests compare the fields and last index of a byte split with those of a split of the
 * decoded line. The log tests load the same bytes into two separate temporary courses, one through
 * the reader under test and one through the reference reader, then compare models, registrations,
 * correct answers, next title, boxes and debug logs. The reference reads a ten-line header first
 * and goes on to voter lines when that gave at least one question. Expected values are not written
 * out: a row passes when both sides agree.
 */
#include "tests/polling/session_records/SessionLogFixture.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "polling/session_records/CsvByteSplitter.h"
#include "polling/session_records/RecordText.h"

#include <QFileInfo>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

// The reader parses the log from its bytes. It must read every log exactly as the reader that
// parsed the decoded text of each line did; that reader is kept here as the reference, and
// tricky logs are read by both into sessions that must come out equal in every record.

namespace polling {

// The session-log reader as it was when it split decoded lines: the reference.
class ReferenceSessionLogReader {
public:
    // The highest field index, not a number of fields: the constructor makes one slot more than
    // this so that index kFields itself is usable.
    static constexpr int kFields = SessionLogReader::kFields;
    using Services = SessionLogReader::Services;
    using Hooks = SessionLogReader::Hooks;

    explicit ReferenceSessionLogReader(Services services);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void loadSessionLog(const QString& fileName);
    void readSessionLogHeader(foundation::WindowsLineReader& file, qint16& questionCount);
    void readSessionLogRemote(const QString& line, int& slot, int& questionsRead);
    [[nodiscard]] static qint16 answerCodeFromText(const QString& text);

private:
    [[nodiscard]] bool readHeader(foundation::WindowsLineReader& file, qint16& questionCount);
    [[nodiscard]] QString field(int index, int lastIndex) const;
    void debug(const QString& text) const;

    Services services_;
    // The title hook may be unset, so loadSessionLog tests it before the call.
    Hooks hooks_;
    // One buffer shared by the header and voter reads. Each split writes into it again, so cells
    // have to be used before the next line is split, and the last index returned by that split
    // tells how far it may be read.
    QStringList fields_;
};

using foundation::isNumeric;
using foundation::roundHalfEven;
using foundation::val;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

// Field index of question q's first column.
constexpr int groupStart(int q)
{
    // Three leading columns, then six per question: question 1 starts at 3, question 2 at 9 and
    // question 1000 at 5997. The formula is for q from 1 up; question 0 has no group of its own.
    return 3 + 6 * (q - 1);
}

// A whole number that fits a 16-bit field, or none.
std::optional<qint16> toInt16(double value)
{
    // Rounding comes before the range test, so the test sees the number that will be stored.
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 32767.5 becomes 32768
    // and is refused and -32768.5 becomes -32768 and fits. The test must precede the cast, because
    // converting an out-of-range double to an integer is undefined.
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
    // A text can pass as numeric and still have a value that is not finite; that gives none too,
    // so infinity does not reach a voter's record through this function.
    const double value = val(cell);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Thrown inside the header read for a value that does not fit its field or a question beyond
// the model's last record; the read then gives up as a whole.
struct HeaderError {};

} // namespace

ReferenceSessionLogReader::ReferenceSessionLogReader(Services services) : services_(std::move(services)), fields_(kFields + 1) {}

// Looks for letters anywhere in the text, in either case, and lets one win by a fixed order: X
// before all others, then E down to A. So "BX" is Anonymous, "ab" is B and "dcb" is D. A text with
// none of these letters, the empty one included, gives SixthKey. The character arithmetic relies
// on code 1 standing for A and 5 for E.
qint16 ReferenceSessionLogReader::answerCodeFromText(const QString& text)
{
    if (text.contains(u'X', Qt::CaseInsensitive))
        return AnswerCode::Anonymous;
    for (qint16 code = AnswerCode::E; code >= AnswerCode::A; --code) {
        if (text.contains(QChar(u'A' + code - 1), Qt::CaseInsensitive))
            return code;
    }
    return AnswerCode::SixthKey;
}

// Gives an empty text for a column the current line does not have, so callers need not care what
// the buffer holds past lastIndex. Lines that stop in the middle of a group are read through this.
QString ReferenceSessionLogReader::field(int index, int lastIndex) const
{
    return index <= lastIndex ? fields_[index] : QString();
}

void ReferenceSessionLogReader::debug(const QString& text) const
{
    // The logs pointer is optional; without it the message is dropped and reading goes on the same
    // way.
    if (services_.logs)
        services_.logs->debugAbove(foundation::Logs::kErrors, text);
}

// Resets the counters, reads header and voters, then settles the correct answers and announces the
// next title. With an empty file name just the voter count is reset: the question counter keeps
// its value and goes into the title. When the file is missing, outside the course or cannot be
// opened, the counter stays 0 and the steps after the read still run.
void ReferenceSessionLogReader::loadSessionLog(const QString& fileName)
{
    SessionModel& model = services_.model;
    model.voterCount = 0;

    if (!fileName.isEmpty()) {
        model.questionCounter = 0;
        // The flags are cleared before any voter line is read, since a single X answer sets one
        // and the loop at the end acts on it. A flag left from an earlier load would wipe that
        // question's correct answer.
        for (int q = 0; q <= SessionModel::kQuestions; ++q)
            model.question(q).anonymous = 0;

        const QString path = foundation::resolvePath(foundation::joinPath(services_.openCourse.folder, fileName));
        // Being a course file is a condition for opening. A file that exists elsewhere is named in
        // the debug log and left unread; a path where nothing exists gives no message.
        const bool courseFile = foundation::isCourseFile(path, services_.openCourse.folder);
        if (!courseFile && QFileInfo::exists(path))
            debug(record_text::notACourseFileText(path));
        QFile file(path);
        if (courseFile && file.open(QIODevice::ReadOnly)) {
            foundation::WindowsLineReader reader(file);
            qint16 questionCount = 0;
            readSessionLogHeader(reader, questionCount);
            model.questionCounter = questionCount;
            // A header that failed has set the count to 0, so its voter lines are not read at all.
            if (model.questionCounter > 0) {
                int slot = 1;
                QString line;
                while (reader.readLine(line)) {
                    // Blank lines after the last slot are passed over in silence; the first line
                    // with text there logs the message and ends the read. The test comes before
                    // the line is parsed, so no slot beyond the model's range is handed on.
                    if (slot > SessionModel::kVoterSlots) {
                        if (trimBlanks(line).isEmpty())
                            continue;
                        debug(QStringLiteral("More than 4000 voters in the session log; the lines after voter "
                                             "4000 are not read"));
                        break;
                    }
                    int questionsRead = 0;
                    const int lineSlot = slot;
                    // May lower slot by one to say the line held no voter. The increment at the
                    // end of the loop then brings it back: at slot 5 a skipped line returns 4, and
                    // the next line is read into 5 again.
                    readSessionLogRemote(line, slot, questionsRead);
                    // A line that keeps its slot holds a voter, also one without answer cells:
                    // the count covers every slot written back, and a new voter goes after it.
                    if (slot == lineSlot)
                        ++model.voterCount;
                    ++slot;
                }
            }
        }

        // Runs after the voters because any of their lines may have marked a question anonymous.
        // It covers all question records, also those the header did not name and question 0.
        for (int q = 0; q <= SessionModel::kQuestions; ++q) {
            SessionQuestionRecord& question = model.question(q);
            if (question.anonymous != 0)
                question.correctAnswer = 0;
            else
                services_.correctAnswers.setCorrectAnswer(question.title, question.correctAnswer);
        }
    }

    // Outside the file name test, so the title is announced after a failed read as well. After a
    // log with two questions it is "Question 3"; after a failed header it is "Question 1".
    if (hooks_.setNextQuestionTitle)
        hooks_.setNextQuestionTitle(QStringLiteral("Question ") + QString::number(model.questionCounter + 1));
}

// Turns both ways of failing, a missing line and a HeaderError, into a question count of 0.
// Titles, times and counts stored before the failure stay in the model; the zero count is what
// tells the caller to ignore the rest.
void ReferenceSessionLogReader::readSessionLogHeader(foundation::WindowsLineReader& file, qint16& questionCount)
{
    try {
        if (!readHeader(file, questionCount))
            questionCount = 0;
    } catch (const HeaderError&) {
        questionCount = 0;
    }
}

// Reads ten lines in fixed order: session title, question titles, start times, stop times, correct
// answers, then one line of counts and points for each letter A to E. The two lambdas share line
// and lastIndex, so eachGroup works on whatever nextLine split last.
bool ReferenceSessionLogReader::readHeader(foundation::WindowsLineReader& file, qint16& questionCount)
{
    SessionModel& model = services_.model;
    QString line;
    // An empty file ends here without a debug message, unlike a header that breaks off later.
    if (!file.readLine(line))
        return false;
    int lastIndex = foundation::splitCsvLine(line, fields_);
    model.question(0).title = field(5, lastIndex);

    // Runs `apply` for the question groups of the line just split, up to its last field.
    const auto eachGroup = [&](const auto& apply) {
        // A group counts as present once its first column exists: with a last index of 14 the
        // groups at 3 and 9 are visited, and 15 would add a third. One group too many abandons the
        // whole header rather than being cut off.
        for (int q = 1; groupStart(q) <= lastIndex; ++q) {
            if (q > SessionModel::kQuestions)
                throw HeaderError{};
            apply(q, groupStart(q));
        }
    };
    // The argument is just text for the debug message, not a position: all five response lines
    // pass "4-9". On failure lastIndex still belongs to the previous line, so callers return at
    // once.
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
    // Holds the last group number on the title line. That line alone decides the question count;
    // the later lines may have more or fewer groups without changing it. An empty title cell still
    // counts.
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
    // The cell may be a number or an answer letter. A number is rounded and has to fit 16 bits, so
    // 40000 throws and the header counts as failed; other text goes through the letter conversion.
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

    // The line order gives the letter: the first of the five lines fills index 1, the last index
    // 5. Index 0 collects the sum over the letters and is set to zero on the first line, before
    // anything is added.
    for (int letter = 1; letter <= 5; ++letter) {
        if (!nextLine("4-9"))
            return false;
        eachGroup([&](int q, int f) {
            SessionQuestionRecord& question = model.question(q);
            if (letter == 1)
                question.counts[0] = 0;
            const std::optional<qint16> count = toInt16(val(trimBlanks(fields_[f])));
            // Points are the second column of the group. The line may end right after the count,
            // hence field() with its empty text instead of direct access.
            const double points = val(trimBlanks(field(f + 1, lastIndex)));
            if (!count || !std::isfinite(points))
                throw HeaderError{};
            // The sum is formed as a double and checked, because counts that fit one by one may
            // not fit together: with 20000 for each letter, A gives 20000 and B would give 40000,
            // which throws.
            const std::optional<qint16> sum = toInt16(static_cast<double>(question.counts[0]) + *count);
            if (!sum)
                throw HeaderError{};
            question.counts[static_cast<std::size_t>(letter)] = *count;
            question.answerPoints[static_cast<std::size_t>(letter)] = points;
            question.counts[0] = *sum;
            // No header line supplies index 6, so it is set to zero here for each question that
            // has a group.
            question.answerPoints[6] = 0;
        });
    }
    return true;
}

// Parses one voter line into the given slot. The slot is passed in and out: it comes back
// unchanged when the line held a voter and one lower when it was skipped, and the caller's
// increment depends on that. The first character of the ID cell is dropped whatever it is, so a
// cell with just "X" carries no ID.
void ReferenceSessionLogReader::readSessionLogRemote(const QString& line, int& slot, int& questionsRead)
{
    SessionModel& model = services_.model;
    questionsRead = 0;
    const int lastIndex = foundation::splitCsvLine(line, fields_);
    // A line on which the splitter finds no field gives its slot back without a debug message; the
    // two later skips do log the line.
    if (lastIndex < 0) {
        --slot;
        return;
    }

    // A remote's ID text has at most 8 characters (its check digits are not verified). Any
    // other ID, also a short one that gives no remote, is a web voter's and is kept as such:
    // a slot without a remote would be counted in the header but never written back.
    const QString id = record_text::voterIdText(trimBlanks(fields_[0]).mid(1));
    const std::optional<qint32> remote = id.size() <= 8 ? foundation::parseRemoteId(id) : std::nullopt;
    // Remote number 1 stands in for web voters, who are told apart by the ID text. Both values are
    // defaults that a parsed remote above 0 replaces; a parsed 0 or less keeps them and is treated
    // as a web voter.
    qint32 remoteId = 1;
    QString webVoterId = id;
    if (remote && *remote > 0) {
        remoteId = *remote;
        // A real remote does not bring a web ID, so the slot's present one is passed back to
        // setVoterIdentity unchanged.
        webVoterId = model.sessionVoters(slot).webVoterId();
    } else if (id.isEmpty()) {
        // A line without an ID names no voter.
        debug(QStringLiteral("Skipped ") + line);
        --slot;
        return;
    }

    // The name is registered before the test for a third column, so "#12322,Kim" still makes the
    // registration call although the line is then skipped. Moving this below the test would change
    // the registrations. A refused registration does not stop the line, hence the ignored result.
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
    // Entry 0 holds the voter's total. A cell that is not a number leaves the points already
    // there.
    if (const std::optional<double> total = cellNumber(fields_[2]))
        voter.editQuestion(0).points = *total;

    int q = 0;
    // The bound is strict, unlike the header's: a group needs at least one column after its
    // answer. After one full group, an empty cell behind the final comma would be index 9 with
    // lastIndex 9, and starts no question. Groups beyond kQuestions are ignored here instead of
    // failing the read.
    for (int f = 3; f < lastIndex && q < SessionModel::kQuestions; f += 6) {
        ++q;
        SessionQuestionRecord& question = model.question(q);
        VoterQuestionEntry& entry = voter.editQuestion(q);
        const QString answer = fields_[f];
        // The whole cell has to compare equal to X to make the question anonymous for all voters.
        // A cell that merely contains an X goes to the other branch, where this voter gets the
        // Anonymous code but the question keeps its correct answer.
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
        // Two conditions guard the attempts: the cell is a number, and it fits 16 bits after
        // rounding. With 40000 the old value stays and the rest of the line is read as usual.
        if (const std::optional<double> attempts = cellNumber(field(f + 3, lastIndex))) {
            if (const std::optional<qint16> whole = toInt16(*attempts))
                entry.attempts = *whole;
        }
        // Written in every case, unlike the numbers around it: a missing or empty cell stores
        // SixthKey over the earlier value.
        entry.firstResponse = answerCodeFromText(field(f + 4, lastIndex));
        if (const std::optional<double> time = cellNumber(field(f + 5, lastIndex)))
            entry.firstResponseTime = *time;
    }
    questionsRead = q;
}


} // namespace polling

namespace {

using namespace sessionlogtest;
using polling::CsvByteSplitter;
using polling::ReferenceSessionLogReader;
using polling::SessionModel;

// ---- The splitter against the text splitter ----

struct SplitRow {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters and digits.
    const char* name;
    QByteArray line;
    // The highest index to fill, so the splitters have upper + 1 slots; 0 means a single slot.
    int upper;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name for a failing row
// instead of thousands of raw bytes.
void PrintTo(const SplitRow& row, std::ostream* out)
{
    *out << row.name;
}

class CsvByteSplitterTest : public ::testing::TestWithParam<SplitRow> {};

// Every field and the last index are those of the text splitter on the decoded line.
TEST_P(CsvByteSplitterTest, SplitsAsTheTextSplitter)
{
    const SplitRow& row = GetParam();
    // The text splitter writes into a list sized beforehand, as the reference reader does with its
    // own buffer.
    QStringList expected(row.upper + 1);
    const int expectedLast = foundation::splitCsvLine(foundation::fromAnsi(row.line), expected);
    CsvByteSplitter splitter(row.upper);
    // Asserted, not just expected: the loop below indexes both results up to this value and would
    // mean nothing if they disagreed.
    ASSERT_EQ(splitter.split(row.line), expectedLast);
    for (int i = 0; i <= expectedLast; ++i) {
        const QByteArrayView field = splitter.field(i);
        EXPECT_EQ(foundation::fromAnsi(field.data(), field.size()), expected[i]) << "field " << i;
    }
    // Asking for the field after the last one must give an empty view, also when the line filled
    // all slots and that index lies beyond them.
    EXPECT_TRUE(splitter.field(expectedLast + 1).isEmpty());
}

// Gives " 0 , 1 , 2 " and so on, with blanks around each number so that trimming is tested along
// the whole line. 500 fields end at index 499; 6010 are six more than the 6004 slots of upper
// 6003.
QByteArray manyFields(int count)
{
    QList<QByteArray> fields;
    for (int i = 0; i < count; ++i)
        fields << " " + QByteArray::number(i) + " ";
    return fields.join(',');
}

// Some literals are split, as in "\xA0" "a": a hex escape takes in all hex digits that follow, so
// the letter would otherwise become part of the escape. The rows cover blanks, quotes, control and
// high bytes, and lines with more fields than slots.
INSTANTIATE_TEST_SUITE_P(
    Lines, CsvByteSplitterTest,
    ::testing::Values(
        SplitRow{"Empty", "", 4}, SplitRow{"OnlyQuotes", "\"\"", 4}, SplitRow{"OnlyBlanks", "   ", 4},
        SplitRow{"BlanksAroundFields", " a , b ,c , d ", 8}, SplitRow{"EmptyFields", ",,,", 8},
        SplitRow{"EmptyLastField", "a,b,", 8}, SplitRow{"BlankLastField", "a,b, ", 8},
        SplitRow{"QuotedComma", "\"a, b\" , c", 8}, SplitRow{"QuoteInsideAField", "a\"b,c\"d,e", 8},
        SplitRow{"QuotedBlanksAreTrimmed", "\" a \",\"  \",x", 8}, SplitRow{"UnclosedQuote", "a,\"b,c,d", 8},
        SplitRow{"LineFeedAndTab", "a\nb,\tc\t, d\r", 8},
        SplitRow{"HighBytes", "\xA0" "a\xA0,\x85,\x80\x9F \xFF, \xE9 ", 8},
        SplitRow{"MoreFieldsThanSlots", "a , b , c , d , e , f ", 2},
        SplitRow{"MoreFieldsThanSlotsQuoted", "a,\"b,c\",d , e,\"\"", 2},
        SplitRow{"OneSlot", "a, b ,c", 0}, SplitRow{"LongLineWithinTheSlots", manyFields(500), 6003},
        SplitRow{"LongLineBeyondTheSlots", manyFields(6010), 6003},
        SplitRow{"LongQuotedLineBeyondTheSlots", "\"x,y\"," + manyFields(6010), 6003},
        SplitRow{"QuoteAfterSixteenBytes", "0123456789,abcdefghij,\"k,l\",m", 8}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Whole logs: the byte reader against the reference ----

// The header of a log in the writer's layout: every question's title ("%1" its number), correct
// answer, response counts and points are these texts.
struct LogHeader {
    // With the defaults a log has two questions, and each question's five counts of 1 add up to 5
    // in counts[0].
    int questions = 2;
    QByteArray sessionTitle = "\"\"";
    QByteArray title = "\"Question %1\"";
    QByteArray correct = "2";
    QByteArray count = " 1 ";
    QByteArray points = " .5 ";
};

// Builds the ten header lines in the order readHeader expects, then the voters, joined by CR LF
// with no line end after the last. Each question adds exactly six columns per line; a column more
// or less would shift all later questions.
QByteArray logText(const LogHeader& header, const QList<QByteArray>& voters)
{
    // Five cells stand before the session title, which puts it at index 5 where the header read
    // looks for it.
    QByteArray first = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,";
    first += header.sessionTitle;
    QByteArray titles = "Question, ,";
    QByteArray starts = "Start Time,,";
    QByteArray stops = "Stop Time,,";
    QByteArray answers = "Correct Answer,,";
    QList<QByteArray> responses;
    for (char letter = 'A'; letter <= 'E'; ++letter)
        responses << QByteArray("Response ") + letter + ",,";
    for (int q = 1; q <= header.questions; ++q) {
        // Copied because replace changes the array in place; working on the header's own text
        // would leave no "%1" for the next question.
        QByteArray title = header.title;
        titles += "," + title.replace("%1", QByteArray::number(q));
        titles += ",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
        // The remainder keeps the minute to one digit, so question 12 gets 9:02:00. Times
        // therefore repeat every ten questions.
        starts += ",9:0" + QByteArray::number(q % 10) + ":00,,,,,";
        stops += ",9:1" + QByteArray::number(q % 10) + ":00,,,,,";
        answers += "," + header.correct + ",,,,,";
        for (QByteArray& line : responses)
            line += "," + header.count + "," + header.points + ",,,,";
    }
    QList<QByteArray> lines{first, titles, starts, stops, answers};
    lines += responses;
    lines += voters;
    return lines.join("\r\n");
}

QByteArray logText(const QList<QByteArray>& voters)
{
    return logText(LogHeader{}, voters);
}

// A voter line whose every question group is `cells` (six cells, each ended by a comma).
QByteArray voterLine(const QByteArray& id, const QByteArray& name, int groups,
                     const QByteArray& cells = "B, 1 ,2.500, 2 ,A,1.250,", const QByteArray& total = "  1 ")
{
    // Three cells come before the groups, so the first group lands at index 3. With the default
    // cells and one group, ID 11110 gives "#11110,,  1 ,B, 1 ,2.500, 2 ,A,1.250,".
    QByteArray line = "#" + id + "," + name + "," + total + ",";
    for (int q = 0; q < groups; ++q)
        line += cells;
    return line;
}

// One group of six cells per row of values, each in every voter line's first question.
QList<QByteArray> oneVoterPerGroup(const QList<QByteArray>& groups)
{
    QList<QByteArray> voters;
    // Raised before use, so the first voter is 1200, the next 1300, and no two share an ID. The
    // well-formed second group added to each line shows whether an odd first group disturbs what
    // is read after it.
    int remote = 0x11;
    for (const QByteArray& group : groups)
        voters << voterLine(QByteArray::number(++remote, 16).toUpper() + "00", "", 1, group) + "B,1,1,1,B,1,";
    return voters;
}

struct LogRow {
    const char* name;
    QByteArray log;
};

void PrintTo(const LogRow& row, std::ostream* out)
{
    *out << row.name;
}

// Both sessions, record by record: the model, the registrations, the correct answers, the
// debug log, the next question's title and the message boxes.
void expectSameSession(SessionParts& read, testsupport::TempCourse& readCourse, SessionParts& reference,
                       testsupport::TempCourse& referenceCourse)
{
    EXPECT_EQ(read.model.questionCounter, reference.model.questionCounter);
    EXPECT_EQ(read.model.voterCount, reference.model.voterCount);
    for (int q = 0; q <= SessionModel::kQuestions; ++q)
        EXPECT_EQ(read.model.sessionQuestions(q), reference.model.sessionQuestions(q)) << "question " << q;
    // Visits all slots, not just the counted ones, so an identity or entry left behind by a
    // skipped line is found as well. The checks inside assert, which stops at the first difference
    // instead of reporting thousands.
    for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
        const polling::SessionVoterRecord& a = read.model.sessionVoters(slot);
        const polling::SessionVoterRecord& b = reference.model.sessionVoters(slot);
        ASSERT_EQ(a.remoteId(), b.remoteId()) << "slot " << slot;
        ASSERT_EQ(a.webVoterId(), b.webVoterId()) << "slot " << slot;
        ASSERT_EQ(a.name, b.name) << "slot " << slot;
        ASSERT_EQ(a.storedQuestions(), b.storedQuestions()) << "slot " << slot;
        for (int q = 0; q < a.storedQuestions(); ++q) {
            const polling::VoterQuestionEntry& x = a.question(q);
            const polling::VoterQuestionEntry& y = b.question(q);
            // Bit for bit: -0 and NaN included.
            ASSERT_EQ(x.answer, y.answer) << "slot " << slot << " question " << q;
            ASSERT_EQ(x.firstResponse, y.firstResponse) << "slot " << slot << " question " << q;
            ASSERT_EQ(x.attempts, y.attempts) << "slot " << slot << " question " << q;
            // An ordinary comparison would take -0.0 and 0.0 as equal and would fail on two
            // identical NaNs, so the 64 bits are compared.
            for (const auto member : {&polling::VoterQuestionEntry::finalAnswerTime,
                                      &polling::VoterQuestionEntry::firstResponseTime,
                                      &polling::VoterQuestionEntry::points})
                ASSERT_EQ(std::bit_cast<quint64>(x.*member), std::bit_cast<quint64>(y.*member))
                    << "slot " << slot << " question " << q << ": " << x.*member << " vs " << y.*member;
        }
    }
    EXPECT_EQ(read.model.identityChanges(), reference.model.identityChanges());
    EXPECT_EQ(read.registrations.registrationPairs(), reference.registrations.registrationPairs());
    EXPECT_EQ(read.registrations.sessionRegistrationPairs(), reference.registrations.sessionRegistrationPairs());
    EXPECT_EQ(read.registrations.sessionRegistrationCount(), reference.registrations.sessionRegistrationCount());
    EXPECT_EQ(read.registrations.sessionPairFound(), reference.registrations.sessionPairFound());
    EXPECT_EQ(read.correctAnswers.slots(), reference.correctAnswers.slots());
    EXPECT_EQ(read.nextTitle, reference.nextTitle);
    EXPECT_EQ(read.boxes.texts(), reference.boxes.texts());
    // The debug logs have to match too: skipped lines, the header line where reading failed and
    // the message about too many voters, in the same order.
    const QString debugLog = QStringLiteral("SessionData/L2609140930.log");
    EXPECT_EQ(readCourse.read(debugLog), referenceCourse.read(debugLog));
}

class ByteReadTest : public ::testing::TestWithParam<LogRow> {};

// The log read from its bytes gives the session the text reader gave, in every record.
TEST_P(ByteReadTest, GivesTheSessionTheTextReaderGave)
{
    // Each side has its own course, so registrations and debug text of one read cannot reach the
    // other. The courses are declared before the sessions built on them and are therefore
    // destroyed after them.
    testsupport::TempCourse readCourse;
    testsupport::TempCourse referenceCourse;
    SessionParts read{readCourse};
    SessionParts reference{referenceCourse};
    // A registered remote, so that a name for it is refused in both.
    ASSERT_TRUE(read.registrations.assignRemote(QStringLiteral("1A2B3C0D"), QStringLiteral("S1")));
    ASSERT_TRUE(reference.registrations.assignRemote(QStringLiteral("1A2B3C0D"), QStringLiteral("S1")));
    readCourse.write(kLogFile, GetParam().log);
    referenceCourse.write(kLogFile, GetParam().log);

    read.reader.loadSessionLog(kLogName);
    ReferenceSessionLogReader referenceReader{
        {reference.model, reference.registrations, reference.correctAnswers, reference.openCourse, &reference.logs}};
    // The hook stores the title in the reference session, where the comparison looks for it. It
    // captures that session by reference, which is fine as both live until the end of the test.
    referenceReader.setHooks({[&reference](const QString& title) { reference.nextTitle = title; }});
    referenceReader.loadSessionLog(kLogName);

    expectSameSession(read, readCourse, reference, referenceCourse);
}

// IDs are the running number in hex with "00" behind it, from 100 for voter 1 to FA100 for voter
// 4001, so all differ. The last element may hold several lines; the rows use it for blank lines
// after the final voter.
QList<QByteArray> manyVoters(int count, const QByteArray& after)
{
    QList<QByteArray> voters;
    for (int i = 1; i <= count; ++i)
        voters << "#" + QByteArray::number(i, 16).toUpper() + "00,,1,A,1,1.000,1,A,1.000,";
    voters << after;
    return voters;
}

LogHeader header(int questions)
{
    LogHeader result;
    result.questions = questions;
    return result;
}

// Takes a pointer to member, so a row changes a single header text and keeps the other defaults; a
// difference then points to that cell.
LogHeader headerWith(QByteArray LogHeader::*member, const QByteArray& value)
{
    LogHeader result;
    result.*member = value;
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ByteReadTest,
    ::testing::Values(
        LogRow{"Quotes", logText({"#\"111\"10,\"Kim, \"\"Jr\"\"\",\" 2 \",\"B\",\" 1\" ,2.5\", 2 ,A,1.25,",
                                  "\"#12322\",\"\",1,\"X\",1,1,1,\"x\",1,", "#ABCDE68,\"Lee\"\"\",\"\",\"\",\"\""})},
        LogRow{"EmptyFields", logText({"#11110,,,,,,,,,,,,,,,", "#12322,,,", "#ABCDE68,,,,"})},
        LogRow{"LineFeedsAndCarriageReturns",
               logText({"#11110,,1\n,B\n, 1\n ,2.5,\n2,A\r,1.25,", "#12322,\"Kim\rLee\",1,A,1,1,1,A,1,",
                        "#ABCDE68,,\t1\t,\tC\t,\t1\t,\t2.5\t,\t2\t,\tA\t,\t1.25\t,"})},
        LogRow{"BlanksAroundNumbers", logText(oneVoterPerGroup({"B,   1   ,  2.500  ,  2  , A ,   1.250 ,",
                                                                 "B,1 2,2 .5,2 ,A, 1 . 25,"}))},
        LogRow{"SignsAndPoints",
               logText(oneVoterPerGroup({"B,+1,-0,+2,A,.5,", "B,-.5,1.,-1,A,+.25,", "B,-,.,+,A,-+1,",
                                         "B,--1,1..5,++2,A,.5.,", "B,-0.0,0.000,0,A,00.50,"}))},
        LogRow{"Exponents", logText(oneVoterPerGroup({"B,1e3,1E+3,2d2,A,1D-2,", "B,1e400,1e-400,1e,A,1e+,",
                                                      "B,-1e400,.5e1,2e0,A,1.5E,", "B,1e3x,1e 3,3e4,A,7e-1,"}))},
        LogRow{"HexAndOtherText", logText(oneVoterPerGroup({"B,&H10,&h1F,&O7,A,0x10,", "B,12abc,abc,1.5.5,A,$5,",
                                                            "B,Inf,NaN,infinity,A,nan,"}))},
        LogRow{"LongNumbers",
               logText(oneVoterPerGroup({"B,1234567890123456,12345678901234567890.5,0.1234567890123456789,A,"
                                         "000000000000000001,",
                                         "B,123456789012345,-12345678901234.5,99999999999999999999,A,"
                                         "0.000000000000001,",
                                         "B,9007199254740993,0.30000000000000004,1.7976931348623157e308,A,"
                                         "2.2250738585072014e-308,"}))},
        LogRow{"HighBytesInIdsNamesAndTitles",
               logText(headerWith(&LogHeader::title, "\"Qu\x80stion \xE9%1\""),
                       {voterLine("\xE9t\xE9", "\"Jos\xE9\"", 1), voterLine("WEB\x9F\x81", "\x8A\xA0", 1),
                        voterLine("1A2B3C0D", "\"\xD8ystein\"", 1), voterLine("\xA0\xA0", "", 1)})},
        LogRow{"HighBytesInAnswers",
               logText(oneVoterPerGroup({"\xE0,1,1,1,\xC0,1,", "\x8A,1,1,1,\x9A,1,", "\xA0X\xA0,1,1,1,x\xE9,1,",
                                         "\xE9\xC9\xC1,1,1,1,\xFF\xDF,1,", "\xD7,1,1,1,\xF7,1,"}))},
        LogRow{"HighBytesAroundNumbers",
               logText(oneVoterPerGroup({"B,\xA0" "5\xA0,5\xA0,\xA0" "5,A,\x85" "5,",
                                         "B,\x80" "1,1\x80,\x96" "1,A,1\xB2,", "B,\xA0,\xA0\xA0,\x81,A,\xAD" "2,"}))},
        LogRow{"AnswerLetters", logText(oneVoterPerGroup({"ab,1,1,1,Ea,1,", "xX,1,1,1, x ,1,", "X ,1,1,1,BX,1,",
                                                          "?,1,1,1, ,1,", "e,1,1,1,dcb,1,", " X,1,1,1,x y,1,"}))},
        LogRow{"Attempts", logText(oneVoterPerGroup({"B,1,1,2.5,A,1,", "B,1,1,3.5,A,1,", "B,1,1,40000,A,1,",
                                                     "B,1,1,-1,A,1,", "B,1,1,1e3,A,1,", "B,1,1,-32768.5,A,1,",
                                                     "B,1,1,32767.5,A,1,", "B,1,1,-0.5,A,1,"}))},
        LogRow{"ShortLines", logText({"#11110", "#12322,Kim", "#", "", "   ", ",", "#ABCDE68,\"Lee\",",
                                      "#55550,,2", "#66660,,2,"})},
        LogRow{"EmptyIds", logText({"#,Kim,1,A,1,1,1,A,1,", ",,1,A,1,1,1,A,1,", "  #  ,,1,B,1,1,1,B,1,",
                                    "X,,1,C,1,1,1,C,1,"})},
        LogRow{"RegisteredRemoteWithAName", logText({voterLine("1A2B3C0D", "\"Kim\"", 2)})},
        LogRow{"BeyondAThousandQuestions", logText({voterLine("11110", "", 1002), voterLine("12322", "", 1000) + "X",
                                                     voterLine("ABCDE68", "", 1001, "C,\"1,5\",2,3,D,4,")})},
        LogRow{"AThousandQuestions",
               logText(header(1000), {voterLine("11110", "", 1000), voterLine("12322", "", 999)})},
        LogRow{"TitlesBeyondAThousandQuestions", logText(header(1001), {voterLine("11110", "", 2)})},
        LogRow{"MoreThanFourThousandVoters", logText(manyVoters(4001, "   "))},
        LogRow{"FourThousandVotersAndBlankLines", logText(manyVoters(4000, "   \r\n \r\n\t"))},
        LogRow{"CorrectAnswerCells", logText(headerWith(&LogHeader::correct, " c "), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerSigned", logText(headerWith(&LogHeader::correct, "+2.5"), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerExponent", logText(headerWith(&LogHeader::correct, "2e0"), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerHex", logText(headerWith(&LogHeader::correct, "&H2"), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerHighByte", logText(headerWith(&LogHeader::correct, "\xC1"), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerBlankAround",
               logText(headerWith(&LogHeader::correct, "\xA0" "3"), {voterLine("11110", "", 2)})},
        LogRow{"CorrectAnswerTooLarge", logText(headerWith(&LogHeader::correct, "40000"), {voterLine("11110", "", 2)})},
        LogRow{"CountsAsText", logText(headerWith(&LogHeader::count, "3abc"), {voterLine("11110", "", 2)})},
        LogRow{"CountsWithExponent", logText(headerWith(&LogHeader::count, "1e1"), {voterLine("11110", "", 2)})},
        LogRow{"CountsBlank", logText(headerWith(&LogHeader::count, ""), {voterLine("11110", "", 2)})},
        LogRow{"CountsTooLarge", logText(headerWith(&LogHeader::count, "20000"), {voterLine("11110", "", 2)})},
        LogRow{"PointsInfinite", logText(headerWith(&LogHeader::points, "1e400"), {voterLine("11110", "", 2)})},
        LogRow{"PointsAsText", logText(headerWith(&LogHeader::points, " 1 2x"), {voterLine("11110", "", 2)})},
        LogRow{"SessionTitle", logText(headerWith(&LogHeader::sessionTitle, "\"Lab, \xE9week 2\" "),
                                       {voterLine("11110", "", 2)})},
        LogRow{"HeaderEndsEarly", logText({}).left(300)}, LogRow{"EmptyFile", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A decoded line is read as its Windows-1252 bytes: as the reference read the same text.
TEST(ByteReadDecodedLine, ReadsAsTheReference)
{
    const QString lines[] = {QStringLiteral("#11110,\"Kim\", 1 ,B, 1 ,2.5, 2 ,A,1.25,"),
                             QString::fromUtf8("#\u00E9t\u00E9,\"Jos\u00E9\",1,\u0160,1,1,1,\u20AC,1,"),
                             QStringLiteral("#12322,\"Kim\rLee\",1,A\r,1\r,2.5,1,\rB,1"),
                             QStringLiteral("#,,1,A"), QStringLiteral("#12322")};
    for (const QString& line : lines) {
        // Built anew for each line, so a name registered by one cannot affect the next.
        testsupport::TempCourse readCourse;
        testsupport::TempCourse referenceCourse;
        SessionParts read{readCourse};
        SessionParts reference{referenceCourse};
        ReferenceSessionLogReader referenceReader{{reference.model, reference.registrations,
                                                   reference.correctAnswers, reference.openCourse, &reference.logs}};
        int readSlot = 1;
        // Starts at -1, a value the parser does not return, so a skipped line shows that the count
        // was really set to 0. The slot starts at 1 and comes back as 0 for such a line.
        int readQuestions = -1;
        read.reader.readSessionLogRemote(line, readSlot, readQuestions);
        int referenceSlot = 1;
        int referenceQuestions = -1;
        referenceReader.readSessionLogRemote(line, referenceSlot, referenceQuestions);
        EXPECT_EQ(readSlot, referenceSlot) << line.toStdString();
        EXPECT_EQ(readQuestions, referenceQuestions) << line.toStdString();
        expectSameSession(read, readCourse, reference, referenceCourse);
    }
}

} // namespace
