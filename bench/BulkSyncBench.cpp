// The bulk web registration sync's binding stage: 4000 unregistered rows against a
// 4000-student roster, read from 400 replies of ten records each. The baseline is the least
// any binding pass must do: split the same replies into records and fields and trim the two
// fields it reads. Goal: BM_BulkBind within 3 times BM_SplitReplies.
#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/web_sync/BulkSync.h"
#include "gradebook/web_sync/RegistrationSite.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "gradebook/web_sync/WebVoterService.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <memory>

namespace {

// Two timings run over the same prepared replies, so their ratio compares like with like. For the
// binding run, small doubles stand in for message boxes, clock, registration site and web voters,
// and BulkCourse wires them with real course tables into one WebSyncServices. A SyncBinder is
// built on those services and a BulkSync on both, and the replies are handed straight to
// bindReplies. The baseline needs no course at all.
constexpr int kStudents = 4000;
// Must divide kStudents evenly: preparedReplies fills each reply completely, so a remainder would
// name students beyond the roster.
constexpr int kRecordsPerReply = 10;

class NoBoxes final : public platform::MessageBoxes {
public:
    [[nodiscard]] platform::MsgAnswer show(const platform::MessageRequest& request) override
    {
        return platform::firstAnswer(request.buttons);
    }
};

// Time stands still here: waits return at once and add nothing to the measurement, but a loop
// waiting for tickCount to advance would never end.
class IdleClock final : public platform::Clock {
public:
    [[nodiscard]] QDateTime now() const override { return {}; }
    [[nodiscard]] quint32 tickCount() const override { return 0; }
    void processEvents() override {}
    void waitUpTo(int) override {}
};

class SilentSite final : public gradebook::RegistrationSite {
public:
    [[nodiscard]] gradebook::SiteReply get(const QString&) override { return {QString(), true}; }
};

class SilentVoters final : public gradebook::WebVoterService {
public:
    [[nodiscard]] gradebook::WebVoterReply webSync(const QString&) override { return {}; }
};

// Eight upper-case hex digits, zero-padded. Student 1 gives 0A000007 and student 4000 gives
// 0A006D60 (4000 x 7 = 28000 = 0x6D60). The leading zero is the character preparedReplies cuts
// off.
QString remoteOf(int student)
{
    return QStringLiteral("%1").arg(0x0A000000 + student * 7, 8, 16, QLatin1Char('0')).toUpper();
}

QString studentIdOf(int student)
{
    return QStringLiteral("S%1").arg(100000 + student);
}

// Reply k names students 10k+1 .. 10k+10; remotes without their leading zero, as a site may
// write them.
QStringList preparedReplies()
{
    QStringList replies;
    for (int first = 1; first <= kStudents; first += kRecordsPerReply) {
        QStringList records;
        // Student 1's record is "x,A000007,f,l,S100001": the remote is field 1 and the student ID
        // field 4, the two positions BM_SplitReplies reads.
        for (int student = first; student < first + kRecordsPerReply; ++student)
            records.append(QStringLiteral("x,") + remoteOf(student).mid(1) + QStringLiteral(",f,l,") +
                           studentIdOf(student));
        replies.append(records.join(QLatin1Char('|')));
    }
    return replies;
}

// A course whose roster holds 4000 students and whose students table holds their 4000 remotes
// as unregistered rows, in the opposite order.
struct BulkCourse {
    BulkCourse()
    {
        for (int student = 1; student <= kStudents; ++student)
            roster.appendRosterEntry(studentIdOf(student), QStringLiteral("F"), QStringLiteral("L"));
        // Rows count from 1. Row 1 gets student 4000's remote and row 4000 gets student 1's, so
        // the first record of the first reply belongs to the last row.
        for (int row = 1; row <= kStudents; ++row)
            data.row(row).id = QLatin1Char('#') + remoteOf(kStudents + 1 - row);
        data.studentCount = kStudents;
    }

    // Members are initialized in declaration order, so the doubles and tables must stay above the
    // members built from them, and sync, which takes nearly all of them, stays last.
    NoBoxes boxes;
    gradebook::NullProgress progress;
    gradebook::CourseContext context;
    gradebook::CourseParameters parameters{progress};
    gradebook::RegistrationTable registrations{boxes, progress, context};
    gradebook::RosterTable roster{&boxes};
    gradebook::LoadedSession session;
    gradebook::CourseData data;
    gradebook::WebSyncMemory memory;
    SilentSite site;
    SilentVoters voters;
    IdleClock clock;
    gradebook::WebSyncServices sync{data,  roster, registrations, context, parameters, session, memory,
                                    site,  voters, boxes,         clock,   QStringLiteral("https://x"),
                                    QString(), QStringLiteral("Markolin")};
};

void BM_BulkBind(benchmark::State& state)
{
    const QStringList replies = preparedReplies();
    for (auto _ : state) {
        state.PauseTiming();
        // A new course for each iteration, since binding changes the tables; building it stays
        // outside the timed stretch.
        auto course = std::make_unique<BulkCourse>();
        auto binder = std::make_unique<gradebook::SyncBinder>(course->sync);
        auto bulk = std::make_unique<gradebook::BulkSync>(course->sync, *binder);
        state.ResumeTiming();

        bulk->bindReplies(replies);

        state.PauseTiming();
        // A pass that bound fewer rows would look fast for the wrong reason, so it is reported as
        // an error.
        if (bulk->updatedStudentCount() != kStudents)
            state.SkipWithError("not every row was bound");
        // Released users first: bulk was built on binder, and binder on the course's sync.
        // Resetting here, while the clock is paused, keeps the destruction out of the timing.
        bulk.reset();
        binder.reset();
        course.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulkBind)->Unit(benchmark::kMillisecond);

void BM_SplitReplies(benchmark::State& state)
{
    const QStringList replies = preparedReplies();
    for (auto _ : state) {
        qsizetype characters = 0;
        for (const QString& reply : replies) {
            for (const QString& record : reply.split(QLatin1Char('|'))) {
                const QStringList fields = record.split(QLatin1Char(','));
                const QString remote = fields[1].trimmed();
                const QString studentId = fields[4].trimmed();
                // The sum uses both trimmed fields, so the work cannot be optimized away. Each
                // record adds 7 + 7 characters, 56000 for all 4000.
                characters += remote.size() + studentId.size();
            }
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_SplitReplies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
