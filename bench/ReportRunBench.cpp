// The report run on the gradebook's full-size course (99 sessions x 4000 students x 40
// questions, every remote registered, a 4000-student roster), beside its baseline: the course
// load and one plain write of the bytes the run writes. The goal: the run (every session page
// and the three term pages, labels "last name, first name, ID") takes at most twice the
// baseline. The safe save of the same bytes is measured too: every page is synced to disk
// before it replaces the old one, and the plain write does not wait for the disk.
//
//   report_run_bench

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/HtmlReportPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace gradebookbench;

struct Course {
    Course()
    {
        folder = dir.path() + QStringLiteral("/Classes/Bench Course");
        QDir().mkpath(folder + QStringLiteral("/SessionData"));
        QDir().mkpath(folder + QStringLiteral("/Reports"));
        state.context.courseFolder = folder;
        state.courseFolderName = QStringLiteral("Bench Course");
        (void)writeBenchCourse(state.context);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        for (int n = 1; n <= kRemotes; ++n) {
            const QString id = QStringLiteral("S%1").arg(10000 + n);
            state.roster.setRosterNames(id, QStringLiteral("First %1").arg(n), QStringLiteral("Last %1").arg(n % 997));
        }
        load();
    }

    void load()
    {
        gradebook::CourseServices services = state.courseServices(progress, messages, grid);
        gradebook::loadCourseSessions(services);
        state.awards.clearParticipationAwards();
    }

    void runReports()
    {
        pages.beginRun();
        for (int s = 1; s <= state.course.sessionCount; ++s) {
            pages.writeSessionSummary(s);
            pages.writeSessionDetail(s);
        }
        pages.writeTermSummary();
        pages.writeStudentTermReport();
        state.awards.clearParticipationAwards();
    }

    // Every page of the last run: its path below the course folder and its bytes.
    [[nodiscard]] std::vector<std::pair<QString, QByteArray>> pagesWritten() const
    {
        std::vector<std::pair<QString, QByteArray>> written;
        QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                written.emplace_back(QDir(folder).relativeFilePath(path), file.readAll());
        }
        return written;
    }

    QTemporaryDir dir;
    QString folder;
    SilentMessages messages;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::GradebookState state{messages, progress};
    gradebook::HtmlReportPages pages{state, messages, progress, nullptr};
};

std::unique_ptr<Course> sharedCourse;

Course& course()
{
    if (!sharedCourse)
        sharedCourse = std::make_unique<Course>();
    return *sharedCourse;
}

void BM_CourseLoad(benchmark::State& state)
{
    Course& c = course();
    for (auto _ : state)
        c.load();
    state.counters["rows"] = c.state.course.studentCount;
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bytes of one report run written once more, each page by a plain open, write and close
// into a folder of its own.
void BM_PlainWriteOfTheRunsBytes(benchmark::State& state)
{
    Course& c = course();
    c.runReports();
    const auto written = c.pagesWritten();
    const QString target = c.dir.path() + QStringLiteral("/PlainWrite");
    QDir().mkpath(target + QStringLiteral("/Reports"));
    double bytes = 0;
    for (const auto& page : written)
        bytes += static_cast<double>(page.second.size());
    for (auto _ : state) {
        for (const auto& [name, content] : written) {
            QFile file(target + u'/' + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                state.SkipWithError("a page could not be written");
        }
    }
    state.counters["pages"] = static_cast<double>(written.size());
    state.counters["MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlainWriteOfTheRunsBytes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same bytes through the safe save every page takes: a temporary file, synced to disk and
// renamed over the page. What this costs beyond the plain write is the disk's, not the run's.
void BM_SafeSaveOfTheRunsBytes(benchmark::State& state)
{
    Course& c = course();
    const auto written = c.pagesWritten();
    const QString target = c.dir.path() + QStringLiteral("/SafeSave");
    QDir().mkpath(target + QStringLiteral("/Reports"));
    for (auto _ : state) {
        for (const auto& [name, content] : written) {
            if (!foundation::saveWholeFile(target + u'/' + name, content).ok)
                state.SkipWithError("a page could not be saved");
        }
    }
    state.counters["pages"] = static_cast<double>(written.size());
}
BENCHMARK(BM_SafeSaveOfTheRunsBytes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReportRun(benchmark::State& state)
{
    Course& c = course();
    c.state.window.studentIdentityOption = 0;
    for (auto _ : state)
        c.runReports();
    if (c.messages.shown != 0)
        state.SkipWithError("the run showed a message");
    state.counters["sessions"] = c.state.course.sessionCount;
}
BENCHMARK(BM_ReportRun)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
