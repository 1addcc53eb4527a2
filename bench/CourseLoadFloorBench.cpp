// The floors under the gradebook's course load, on the benchmark course (99 logs x 4000 remotes
// x 40 questions), beside the load itself:
//
//   BM_ReadWhole           every log read whole into one buffer: the I/O floor
//   BM_ByteSplit           the same, and every line split into its fields in place
//   BM_ConversionFloor     the same, and every field converted byte by byte to what the load
//                          keeps: the best a parser of these files can do
//   BM_CourseLoadOneCore   loadCourseSessions on the same files, every log read on the calling
//                          thread
//   BM_CourseLoadAllCores  the same with one worker per core
//
// With --table-digest the program loads the course once on one worker and prints a SHA-1 of
// everything the load leaves behind (the course table, the last session loaded, the awards),
// so that a change to the load can be shown to leave its results alone.
//
// None of the floors builds a Qt string. Before the runs, the conversion floor's values are
// checked against the session-log reader's on the first log. Compare ratios measured in one
// run: the machine may be busy.

#include "bench/ByteFloor.h"
#include "bench/GradebookBenchTables.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionLogWorkers.h"
#include "gradebook/course_data/SessionModel.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace gradebookbench;
using bytefloor::plainDecimal;
using bytefloor::readWholeFile;
using bytefloor::splitLines;
using bytefloor::trimSpaces;

// The gradebook benchmark's course, with each log's path for the byte-level passes.
struct Course : BenchCourseTables {
    Course()
    {
        for (const QString& name : names)
            paths.push_back(context.sessionDataPath(name).toStdString());
    }

    std::vector<std::string> paths;
};

std::unique_ptr<Course> sharedCourse;

Course& course()
{
    if (!sharedCourse)
        sharedCourse = std::make_unique<Course>();
    return *sharedCourse;
}

// ---- Conversions from bytes, the same values the session-log reader gives ----

std::string_view trimLeftSpaces(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && text[first] == ' ')
        ++first;
    return text.substr(first);
}

// Numbers beyond the plain decimals (exponents, long mantissas) are rare in a log; they go to
// the standard library's reader, which is not val in every corner, and are
// counted (slow_numbers), so that a run shows the benchmark course needs none of them.
long slowNumbers = 0;

inline bool numberOf(std::string_view field, double& value)
{
    const std::string_view trimmed = trimSpaces(field);
    if (plainDecimal(trimmed, value))
        return true;
    ++slowNumbers;
    const char* first = trimmed.data();
    if (!trimmed.empty() && trimmed[0] == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, trimmed.data() + trimmed.size(), value);
    return error == std::errc() && end == trimmed.data() + trimmed.size();
}

double leadingNumber(std::string_view field)
{
    double value = 0.0;
    return numberOf(field, value) ? value : 0.0;
}

// An empty column reads as 0; one that is not a number keeps the element.
inline void readColumn(std::string_view field, double& element)
{
    const std::string_view trimmed = trimSpaces(field);
    if (trimmed.empty()) {
        element = 0.0;
        return;
    }
    double value = 0.0;
    if (numberOf(trimmed, value) && std::isfinite(value))
        element = value;
}

bool toInt16(double value, std::int16_t& out)
{
    double rounded = value;
    if (value != std::floor(value)) {
        rounded = std::nearbyint(value); // halves to even in the default rounding mode
    }
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return false;
    out = static_cast<std::int16_t>(rounded);
    return true;
}

void readAttempts(std::string_view field, std::int16_t& element)
{
    const std::string_view trimmed = trimSpaces(field);
    if (trimmed.empty()) {
        element = 0;
        return;
    }
    double value = 0.0;
    std::int16_t whole = 0;
    if (numberOf(trimmed, value) && toInt16(value, whole))
        element = whole;
}

gradebook::AnswerCode answerCode(std::string_view text)
{
    if (text.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(text[0]) & ~0x20u;
        if (c >= 'A' && c <= 'E')
            return static_cast<gradebook::AnswerCode>(c - 'A' + 1);
        if (c == 'X')
            return gradebook::kAnonymous;
        if (static_cast<unsigned char>(text[0]) < 0x80)
            return gradebook::kNoAnswer;
    }
    bool seen[6] = {};
    for (const char c : text) {
        switch (c) {
        case 'A': case 'a': seen[0] = true; break;
        case 'B': case 'b': seen[1] = true; break;
        case 'C': case 'c': seen[2] = true; break;
        case 'D': case 'd': seen[3] = true; break;
        case 'E': case 'e': seen[4] = true; break;
        case 'X': case 'x': seen[5] = true; break;
        default: break;
        }
    }
    if (seen[5])
        return gradebook::kAnonymous;
    for (int letter = 4; letter >= 0; --letter) {
        if (seen[letter])
            return static_cast<gradebook::AnswerCode>(letter + 1);
    }
    return gradebook::kNoAnswer;
}

bool hasExclusionMark(std::string_view title)
{
    for (size_t i = 0; i + 1 < title.size(); ++i) {
        if (title[i] == '|' && (title[i + 1] == 'Y' || title[i + 1] == 'y'))
            return true;
    }
    return false;
}

std::string_view fieldAt(const std::vector<std::string_view>& fields, int lastIndex, int i)
{
    return i < 0 || i > lastIndex ? std::string_view() : fields[static_cast<size_t>(i)];
}

// What the load keeps of one log, with the texts as views into the read buffer.
struct FloorQuestion {
    std::string_view title;
    std::string_view startTime;
    std::string_view stopTime;
    bool deleted = false;
    std::int16_t correctAnswer = 0;
    std::int16_t count[7] = {};
    double points[7] = {};
};

struct FloorVoter {
    std::string_view remote;
    std::string_view id;
    double total = 0.0;
    std::vector<gradebook::VoterQuestion> questions;
};

struct FloorSession {
    double performance = -1;
    double participation = 1;
    std::int16_t minReply = 1;
    std::int16_t minCorrect = 1;
    std::string_view title;
    bool deleted = false;
    bool retryRemotePrefixes = true;
    int questionCount = 0;
    int voterCount = 0;
    std::vector<FloorQuestion> questions;
    std::vector<FloorVoter> voters;
};

bool scoringValue(const std::vector<std::string_view>& fields, int lastIndex, int i, double& value)
{
    std::string_view text = fieldAt(fields, lastIndex, i);
    if (const size_t equals = text.find('='); equals != std::string_view::npos)
        text = text.substr(equals + 1);
    return numberOf(text, value);
}

// False when the answer is a number beyond a 16-bit field, which fails the header.
bool readCorrectAnswer(FloorQuestion& row, std::string_view field)
{
    // Upper-cased ASCII is enough: no other character upper-cases into "A".."E" or the mark.
    std::string upper(trimSpaces(field));
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper.compare(0, 7, "DELETED") == 0)
        row.deleted = true;
    double value = 0.0;
    if (numberOf(field, value))
        return toInt16(value, row.correctAnswer);
    for (size_t mark = upper.find("DELETED_"); mark != std::string::npos; mark = upper.find("DELETED_", mark))
        upper.erase(mark, 8);
    const size_t at = upper.empty() ? std::string::npos : std::string_view("ABCDE").find(upper);
    row.correctAnswer = upper.empty() ? 0 : static_cast<std::int16_t>(at == std::string::npos ? 0 : at + 1);
    return true;
}

// One log converted as the session-log reader converts it:
//   line 1: performance, participation (numbers after "="), min reply, min correct (16-bit
//           whole numbers), the session title (trimmed, exclusion mark sought);
//   line 2: the question titles (trimmed, exclusion mark sought);
//   lines 3, 4: the start and stop times (left-trimmed views);
//   line 5: each correct answer (a number, a letter or a DELETED mark);
//   lines 6-10: each response count (16-bit) and its points;
//   each further line, a voter: the remote (trimmed, leading "#" and "0" off, the retry-prefix
//           test), the student ID (trimmed), the total, and per question the answer code,
//           points, final answer time, attempts (16-bit), first response code and its time.
// The student of a voter line without an ID, the scoring and the merge into the course table
// are the load's own work beyond parsing and are left out.
void convertLog(char* data, size_t size, FloorSession& session, std::vector<std::string_view>& fields)
{
    session.questionCount = 0;
    session.voterCount = 0;
    session.retryRemotePrefixes = true;
    int lineNumber = 0;
    bool headerFailed = false;
    splitLines(data, size, fields, [&](const std::vector<std::string_view>&, int lastIndex) {
        ++lineNumber;
        if (headerFailed)
            return;
        const int titles = session.questionCount;
        const auto eachQuestion = [&](auto&& read) {
            for (int q = 1; q <= titles && 3 + 6 * (q - 1) <= lastIndex; ++q)
                read(session.questions[static_cast<size_t>(q)], 3 + 6 * (q - 1));
        };
        if (lineNumber == 1) {
            double value = 0.0;
            session.performance = scoringValue(fields, lastIndex, 1, value) ? value : -1;
            session.participation = scoringValue(fields, lastIndex, 2, value) ? value : 1;
            session.minReply = 1;
            if (scoringValue(fields, lastIndex, 3, value))
                headerFailed |= !toInt16(value, session.minReply);
            session.minCorrect = 1;
            if (scoringValue(fields, lastIndex, 4, value))
                headerFailed |= !toInt16(value, session.minCorrect);
            session.title = lastIndex >= 5 ? trimSpaces(fields[5]) : std::string_view();
            session.deleted = hasExclusionMark(session.title);
        } else if (lineNumber == 2) {
            const int count = lastIndex >= 3 ? (lastIndex - 3) / 6 + 1 : 0;
            if (count > gradebook::LoadedSession::kMaxQuestions) {
                headerFailed = true;
                return;
            }
            if (session.questions.size() < static_cast<size_t>(count) + 1)
                session.questions.resize(static_cast<size_t>(count) + 1);
            for (int q = 1; q <= count; ++q) {
                FloorQuestion& row = session.questions[static_cast<size_t>(q)];
                row = FloorQuestion{};
                row.title = trimSpaces(fields[static_cast<size_t>(3 + 6 * (q - 1))]);
                row.deleted = hasExclusionMark(row.title);
            }
            session.questionCount = count;
        } else if (lineNumber == 3) {
            eachQuestion([&](FloorQuestion& row, int f) { row.startTime = trimLeftSpaces(fields[static_cast<size_t>(f)]); });
        } else if (lineNumber == 4) {
            eachQuestion([&](FloorQuestion& row, int f) { row.stopTime = trimLeftSpaces(fields[static_cast<size_t>(f)]); });
        } else if (lineNumber == 5) {
            eachQuestion([&](FloorQuestion& row, int f) {
                headerFailed |= !readCorrectAnswer(row, fields[static_cast<size_t>(f)]);
            });
        } else if (lineNumber <= 10) {
            const int letter = lineNumber - 5;
            eachQuestion([&](FloorQuestion& row, int f) {
                if (letter == 1)
                    row.count[0] = 0;
                headerFailed |= !toInt16(leadingNumber(fieldAt(fields, lastIndex, f)), row.count[letter]);
                row.points[letter] = leadingNumber(fieldAt(fields, lastIndex, f + 1));
                row.count[0] = static_cast<std::int16_t>(row.count[0] + row.count[letter]);
            });
        } else if (titles > 0 && lastIndex >= 0) {
            const int slot = session.voterCount + 1;
            if (session.voters.size() < static_cast<size_t>(slot) + 1)
                session.voters.resize(static_cast<size_t>(slot) + 1);
            FloorVoter& voter = session.voters[static_cast<size_t>(slot)];
            const std::string_view remoteField = trimSpaces(fields[0]);
            std::string_view remote = remoteField;
            while (remote.size() > 1 && remote[0] == '#')
                remote.remove_prefix(1);
            while (remote.size() > 1 && remote[0] == '0')
                remote.remove_prefix(1);
            voter.remote = remote;
            size_t bareSize = 0;
            char first = 0;
            for (const char c : remoteField) {
                if (c != '#') {
                    if (bareSize++ == 0)
                        first = c;
                }
            }
            if (bareSize != 12 && bareSize != 0 &&
                (first == '2' || first == '3' || first == '4' || first == '8' || first == '9'))
                session.retryRemotePrefixes = false;
            voter.id = lastIndex >= 1 ? trimSpaces(fields[1]) : std::string_view();
            if (lastIndex < 2)
                return;
            const int groups = lastIndex > 3 ? (lastIndex - 3 + 5) / 6 : 0;
            voter.questions.resize(static_cast<size_t>(std::min(groups, titles)) + 1);
            voter.total = leadingNumber(fields[2]);
            int k = 1;
            for (int r = 3; r < lastIndex; r += 6, ++k) {
                if (k > titles)
                    continue;
                gradebook::VoterQuestion& cell = voter.questions[static_cast<size_t>(k)];
                cell.answer = answerCode(fieldAt(fields, lastIndex, r));
                readColumn(fieldAt(fields, lastIndex, r + 1), cell.points);
                readColumn(fieldAt(fields, lastIndex, r + 2), cell.finalAnswerTime);
                readAttempts(fieldAt(fields, lastIndex, r + 3), cell.attempts);
                cell.firstResponse = answerCode(fieldAt(fields, lastIndex, r + 4));
                readColumn(fieldAt(fields, lastIndex, r + 5), cell.firstResponseTime);
            }
            if (k > 1)
                session.voterCount = slot;
        }
    });
    if (headerFailed)
        session.questionCount = 0;
}

void BM_ReadWhole(benchmark::State& state)
{
    Course& c = course();
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& path : c.paths) {
            if (!readWholeFile(path, buffer))
                state.SkipWithError("cannot read a log");
            bytes += buffer.size();
        }
        benchmark::DoNotOptimize(bytes);
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    }
}

void BM_ByteSplit(benchmark::State& state)
{
    Course& c = course();
    std::vector<char> buffer;
    std::vector<std::string_view> fields;
    for (auto _ : state) {
        long total = 0;
        for (const std::string& path : c.paths) {
            if (!readWholeFile(path, buffer))
                state.SkipWithError("cannot read a log");
            splitLines(buffer.data(), buffer.size(), fields,
                       [&](const std::vector<std::string_view>&, int lastIndex) { total += lastIndex; });
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_ConversionFloor(benchmark::State& state)
{
    Course& c = course();
    std::vector<char> buffer;
    std::vector<std::string_view> fields;
    FloorSession session;
    slowNumbers = 0;
    for (auto _ : state) {
        long voters = 0;
        for (const std::string& path : c.paths) {
            if (!readWholeFile(path, buffer))
                state.SkipWithError("cannot read a log");
            convertLog(buffer.data(), buffer.size(), session, fields);
            voters += session.voterCount;
            benchmark::DoNotOptimize(session.voters.data());
        }
        if (voters != static_cast<long>(kSessions) * kRemotes)
            state.SkipWithError("the floor did not read every voter");
    }
    state.counters["slow_numbers"] = static_cast<double>(slowNumbers);
}

// The floor's values against the reader's on the first log, so that the floor is known to do
// the reader's work and not less.
bool floorMatchesReader()
{
    Course& c = course();
    std::vector<char> buffer;
    std::vector<std::string_view> fields;
    FloorSession floor;
    if (!readWholeFile(c.paths.front(), buffer))
        return false;
    convertLog(buffer.data(), buffer.size(), floor, fields);
    auto session = std::make_unique<gradebook::LoadedSession>();
    if (!gradebook::loadSessionFile(*session, c.registrations, QString::fromStdString(c.paths.front())).ok)
        return false;
    if (floor.questionCount != session->questionCount || floor.voterCount != session->voterCount)
        return false;
    for (int q = 1; q <= floor.questionCount; ++q) {
        const FloorQuestion& mine = floor.questions[static_cast<size_t>(q)];
        const gradebook::QuestionRecord& theirs = session->question(q);
        if (mine.correctAnswer != theirs.correctAnswer || mine.count[0] != theirs.count[0] ||
            mine.points[1] != theirs.points[1] ||
            QString::fromLatin1(mine.startTime.data(), static_cast<qsizetype>(mine.startTime.size())) != theirs.startTime)
            return false;
    }
    for (int v = 1; v <= floor.voterCount; ++v) {
        const FloorVoter& mine = floor.voters[static_cast<size_t>(v)];
        const gradebook::VoterRecord& theirs = session->voter(v);
        if (QString::fromLatin1(mine.remote.data(), static_cast<qsizetype>(mine.remote.size())) != theirs.remote ||
            mine.questions.size() != theirs.questions.size())
            return false;
        for (size_t k = 1; k < mine.questions.size(); ++k) {
            const gradebook::VoterQuestion& a = mine.questions[k];
            const gradebook::VoterQuestion& b = theirs.questions[k];
            if (a.answer != b.answer || a.points != b.points || a.finalAnswerTime != b.finalAnswerTime ||
                a.attempts != b.attempts || a.firstResponse != b.firstResponse ||
                a.firstResponseTime != b.firstResponseTime)
                return false;
        }
    }
    return true;
}

void courseLoad(benchmark::State& state, int workers)
{
    Course& c = course();
    for (auto _ : state) {
        gradebook::loadCourseSessions(c.services, workers);
        c.awards.clearParticipationAwards();
    }
    state.counters["sessions"] = c.data.sessionCount;
    state.counters["rows"] = c.data.studentCount;
    state.counters["workers"] = workers;
}

void BM_CourseLoadOneCore(benchmark::State& state)
{
    courseLoad(state, 1);
}

void BM_CourseLoadAllCores(benchmark::State& state)
{
    courseLoad(state, gradebook::SessionLogWorkers::machineWorkers());
}

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ByteSplit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConversionFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CourseLoadOneCore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CourseLoadAllCores)->Unit(benchmark::kMillisecond)->Iterations(3);

// Feeds every value as its exact bytes, texts with their lengths so that no two tables run
// together into the same stream.
class TableHash {
public:
    void add(const QString& text)
    {
        add(static_cast<qint64>(text.size()));
        hash_.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    }
    template <typename T>
    void add(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        hash_.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    }
    [[nodiscard]] QByteArray hex() const { return hash_.result().toHex(); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha1};
};

void hashCourse(TableHash& h, const Course& c)
{
    const gradebook::CourseData& data = c.data;
    h.add(data.studentCount);
    h.add(data.sessionCount);
    for (int r = 1; r <= data.studentCount; ++r) {
        const gradebook::StudentRecord& row = data.row(r);
        h.add(row.id);
        h.add(row.remote);
        for (const double score : row.score)
            h.add(std::bit_cast<std::uint64_t>(score));
        for (const bool voted : row.voted)
            h.add(voted);
    }
    for (int k = 1; k <= data.sessionCount; ++k) {
        h.add(data.sessionFileNames[static_cast<size_t>(k)]);
        h.add(data.sessionTitles[static_cast<size_t>(k)]);
    }
    for (const gradebook::DuplicateRegistrationRecord& entry : data.duplicateRegistrations.entries()) {
        h.add(entry.studentId);
        h.add(entry.remotes);
        h.add(entry.sessions);
    }
    h.add(data.courseDisplayName);

    const gradebook::LoadedSession& session = c.session;
    h.add(session.questionCount);
    h.add(session.voterCount);
    h.add(std::bit_cast<std::uint64_t>(session.scoringSettings.performance));
    h.add(std::bit_cast<std::uint64_t>(session.scoringSettings.participation));
    h.add(session.scoringSettings.minReply);
    h.add(session.scoringSettings.minCorrect);
    h.add(session.retryRemotePrefixes);
    for (int q = 0; q <= session.questionCount; ++q) {
        const gradebook::QuestionRecord& row = session.question(q);
        h.add(row.title);
        h.add(row.startTime);
        h.add(row.stopTime);
        h.add(row.correctAnswer);
        for (const qint32 count : row.count)
            h.add(count);
        for (const double points : row.points)
            h.add(std::bit_cast<std::uint64_t>(points));
        h.add(std::bit_cast<std::uint64_t>(row.maxPoints));
        h.add(std::bit_cast<std::uint64_t>(row.average));
        h.add(row.deleted);
        h.add(row.anonymous);
        h.add(row.logFileName);
    }
    for (int v = 1; v <= session.voterCount; ++v) {
        const gradebook::VoterRecord& voter = session.voter(v);
        h.add(voter.id);
        h.add(voter.remote);
        h.add(static_cast<qint64>(voter.questions.size()));
        for (const gradebook::VoterQuestion& cell : voter.questions) {
            h.add(std::bit_cast<std::uint64_t>(cell.points));
            h.add(std::bit_cast<std::uint64_t>(cell.finalAnswerTime));
            h.add(std::bit_cast<std::uint64_t>(cell.firstResponseTime));
            h.add(cell.attempts);
            h.add(cell.answer);
            h.add(cell.firstResponse);
        }
    }

    // The list keeps its entries in hash order, which differs from process to process.
    std::vector<gradebook::ParticipationAwardRecord> awards = c.awards.entries();
    std::sort(awards.begin(), awards.end(), [](const auto& a, const auto& b) {
        return std::tie(a.logFileName, a.voterId, a.points) < std::tie(b.logFileName, b.voterId, b.points);
    });
    h.add(static_cast<qint64>(awards.size()));
    for (const gradebook::ParticipationAwardRecord& award : awards) {
        h.add(award.voterId);
        h.add(std::bit_cast<std::uint64_t>(award.points));
        h.add(award.logFileName);
    }
}

// The digest of the whole table after one load on one worker.
int printTableDigest()
{
    Course& c = course();
    gradebook::loadCourseSessions(c.services, 1);
    TableHash h;
    hashCourse(h, c);
    std::printf("table digest %s (%d rows, %d sessions, %d awards)\n", h.hex().constData(), c.data.studentCount,
                c.data.sessionCount, c.awards.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table-digest") == 0) {
            const int result = printTableDigest();
            sharedCourse.reset();
            return result;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!floorMatchesReader()) {
        std::fprintf(stderr, "the conversion floor does not give the session-log reader's values\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedCourse.reset(); // removes the generated course (about half a gigabyte)
    return 0;
}
