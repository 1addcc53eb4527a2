// Resuming a session reads its log back into the session model. With 4000 voters at 100 and at
// 1000 questions, the read is set against the floor of the work:
//
//   BM_ReadWhole          the log read whole into one buffer: the I/O floor
//   BM_ConversionFloor    the same, every line split in place and every number and answer cell of
//                         a voter line converted from its bytes into a flat table: the best a
//                         reader of this file can do (no Qt strings, no model, no registrations)
//   BM_LoadSessionLog     SessionLogReader::loadSessionLog of the same file into a session model
//
// The log is written by the session-log writer from a generated session. Compare ratios
// measured in one run: the machine may be busy.
#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_records/SessionLogWriter.h"

#include "bench/BenchDoubles.h"
#include "bench/GeneratedPollingSession.h"
#include "bench/ByteFloor.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bytefloor::plainDecimal;
using bytefloor::readWholeFile;
using bytefloor::trimSpaces;

const QString kLogName = QStringLiteral("SessionData\\L2609140930.csv");

// The generated session written as its log.
struct WrittenLog : bench::GeneratedSession {
    explicit WrittenLog(int questions) : GeneratedSession(questions)
    {
        state.sessionLogName = kLogName;
        written = writer.writeSessionLog().ok;
        path = writer.sessionLogPath().toStdString();
    }

    bool written = false;
    std::string path;
};

WrittenLog& writtenLog(int questions)
{
    static std::map<int, std::unique_ptr<WrittenLog>> logs;
    std::unique_ptr<WrittenLog>& log = logs[questions];
    if (!log)
        log = std::make_unique<WrittenLog>(questions);
    return *log;
}

// ---- The floor's conversions: plain bytes to values, nothing else ----

inline void readNumber(std::string_view field, double& element)
{
    double value = 0.0;
    if (plainDecimal(trimSpaces(field), value))
        element = value;
}

inline qint16 answerCode(std::string_view text)
{
    qint16 code = 6;
    for (const char c : text) {
        const unsigned char upper = static_cast<unsigned char>(c) & ~0x20u;
        if (upper == 'X')
            return 7;
        if (upper >= 'A' && upper <= 'E' && upper - 'A' + 1 > (code == 6 ? 0 : code))
            code = static_cast<qint16>(upper - 'A' + 1);
    }
    return code;
}

struct Cell {
    qint16 answer = 0;
    qint16 firstResponse = 0;
    qint16 attempts = 0;
    double finalAnswerTime = 0;
    double firstResponseTime = 0;
    double points = 0;
};

// The floor: every voter line's total and cells converted into `cells` (questions per voter).
// Returns the number of voter lines.
int convertLog(std::vector<char>& bytes, std::vector<std::string_view>& fields, std::vector<Cell>& cells,
               std::vector<double>& totals, int questions)
{
    char* p = bytes.data();
    char* const end = p + bytes.size();
    int line = 0;
    int voter = 0;
    while (p < end) {
        char* lineEnd = static_cast<char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        if (lineEnd == nullptr)
            lineEnd = end;
        ++line;
        const int lastIndex = bytefloor::splitLine(p, lineEnd, fields);
        if (line > 10 && lastIndex >= 2 && voter < polling::SessionModel::kVoterSlots) {
            readNumber(fields[2], totals[static_cast<size_t>(voter)]);
            Cell* row = cells.data() + static_cast<size_t>(voter) * static_cast<size_t>(questions);
            int q = 0;
            for (int f = 3; f < lastIndex && q < questions; f += 6, ++q) {
                Cell& cell = row[q];
                cell.answer = answerCode(fields[static_cast<size_t>(f)]);
                readNumber(fields[static_cast<size_t>(f) + 1], cell.points);
                readNumber(fields[static_cast<size_t>(f) + 2], cell.finalAnswerTime);
                double attempts = 0;
                if (plainDecimal(trimSpaces(fields[static_cast<size_t>(f) + 3]), attempts))
                    cell.attempts = static_cast<qint16>(std::nearbyint(attempts));
                cell.firstResponse = answerCode(fields[static_cast<size_t>(f) + 4]);
                readNumber(fields[static_cast<size_t>(f) + 5], cell.firstResponseTime);
            }
            ++voter;
        }
        p = lineEnd + 1;
        if (p < end && *p == '\n')
            ++p;
    }
    return voter;
}

void BM_ReadWhole(benchmark::State& state)
{
    WrittenLog& log = writtenLog(static_cast<int>(state.range(0)));
    if (!log.written) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    std::vector<char> bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWholeFile(log.path, bytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ConversionFloor(benchmark::State& state)
{
    const int questions = static_cast<int>(state.range(0));
    WrittenLog& log = writtenLog(questions);
    if (!log.written) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    std::vector<char> bytes;
    std::vector<std::string_view> fields;
    std::vector<Cell> cells(static_cast<size_t>(polling::SessionModel::kVoterSlots) * static_cast<size_t>(questions));
    std::vector<double> totals(polling::SessionModel::kVoterSlots);
    int voters = 0;
    for (auto _ : state) {
        if (!readWholeFile(log.path, bytes)) {
            state.SkipWithError("the session log could not be read");
            return;
        }
        voters = convertLog(bytes, fields, cells, totals, questions);
        benchmark::DoNotOptimize(cells.data());
        benchmark::ClobberMemory();
    }
    if (voters != polling::SessionModel::kVoterSlots)
        state.SkipWithError("the floor did not read every voter");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_LoadSessionLog(benchmark::State& state)
{
    const int questions = static_cast<int>(state.range(0));
    WrittenLog& log = writtenLog(questions);
    if (!log.written) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    // A session resumes into the program's fresh model: each read gets a new one, built and
    // destroyed outside the timing.
    std::unique_ptr<polling::SessionModel> model;
    std::unique_ptr<polling::Registrations> registrations;
    polling::CorrectAnswerTable correctAnswers;
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        registrations.reset();
        model = std::make_unique<polling::SessionModel>();
        registrations = std::make_unique<polling::Registrations>(log.boxes, log.openCourse);
        polling::SessionLogReader reader{{*model, *registrations, correctAnswers, log.openCourse, nullptr}};
        state.ResumeTiming();
        reader.loadSessionLog(kLogName);
        benchmark::DoNotOptimize(model->voterCount);
        whole = whole && model->voterCount == polling::SessionModel::kVoterSlots && model->questionCounter == questions;
    }
    if (!whole)
        state.SkipWithError("the reader did not read the whole log");
    const qint64 size = QFileInfo(QString::fromStdString(log.path)).size();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

} // namespace

BENCHMARK(BM_ReadWhole)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSessionLog)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
