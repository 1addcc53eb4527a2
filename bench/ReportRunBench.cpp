// The report run on the gradebook's full-size course (99 sessions x 4000 students x 40
// questions, every remote registered, a 4000-student roster), beside its baseline: the course
// load and one plain write of the bytes the run writes. The goal: the run (every session page
// and the three term pages, labels "last name, first name, ID") takes at most twice the
// baseline.
//
// A disk flush is timed apart from the work: BM_ReportRun's pages take the program's save
// (a temporary file renamed over the page) without waiting for the disk, and BM_DiskFlushOfThePages
// times that wait alone, for the same pages. BM_ReportRunAsSaved is the run as the program
// does it, the flushes inside.
//
//   report_run_bench

#include "bench/ExportBench.h"

#include "gradebook/reports_export/HtmlReportPages.h"

#include <QDirIterator>

#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace gradebookbench;

// The program's page save less its waits for the disk: a temporary file in the page's folder,
// renamed over the page.
foundation::FileResult saveWithoutFlush(const QString& path, const foundation::DeviceWriter& writer)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return foundation::FileResult::failure(file.errorString());
    foundation::FileResult written = writer(file);
    file.close();
    if (!written)
        return written;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return foundation::FileResult::failure(QStringLiteral("rename failed"));
    return foundation::FileResult::success();
}

// Waits until the file's bytes and the folder's entries are on the disk.
bool flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

struct Course : ExportBenchCourse {
    Course() : ExportBenchCourse(QStringLiteral("Bench Course"))
    {
        folder = state.context.courseFolder;
        QDir().mkpath(folder + QStringLiteral("/Reports"));
        fillRoster();
        load();
    }

    void runReports(gradebook::HtmlReportPages& run)
    {
        run.beginRun();
        for (int s = 1; s <= state.course.sessionCount; ++s) {
            run.writeSessionSummary(s);
            run.writeSessionDetail(s);
        }
        run.writeTermSummary();
        run.writeStudentTermReport();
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

    QString folder;
    gradebook::HtmlReportPages pages{state, messages, progress, nullptr, saveWithoutFlush};
    gradebook::HtmlReportPages savedPages{state, messages, progress, nullptr};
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
    timeCourseLoad(state, course());
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bytes of one report run written once more, each page by a plain open, write and close
// into a folder of its own.
void BM_PlainWriteOfTheRunsBytes(benchmark::State& state)
{
    Course& c = course();
    c.runReports(c.pages);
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

// The run's goal figure: every page built and saved, the disk not waited for.
void BM_ReportRun(benchmark::State& state)
{
    Course& c = course();
    c.state.window.studentIdentityOption = 0;
    for (auto _ : state)
        c.runReports(c.pages);
    if (c.messages.shown != 0)
        state.SkipWithError("the run showed a message");
    state.counters["sessions"] = c.state.course.sessionCount;
}
BENCHMARK(BM_ReportRun)->Unit(benchmark::kMillisecond)->Iterations(2);

// The wait for the disk the program's save adds to each page, alone: the pages of a run are
// written untimed, then each page and the report folder are flushed.
void BM_DiskFlushOfThePages(benchmark::State& state)
{
    Course& c = course();
    c.runReports(c.pages);
    QStringList paths;
    for (const auto& page : c.pagesWritten())
        paths.append(c.folder + u'/' + page.first);
    for (auto _ : state) {
        state.PauseTiming();
        c.runReports(c.pages);
        state.ResumeTiming();
        for (const QString& path : paths) {
            if (!flushToDisk(path))
                state.SkipWithError("a page could not be flushed");
        }
        if (!foundation::syncFolder(c.folder + QStringLiteral("/Reports")))
            state.SkipWithError("the report folder could not be flushed");
    }
    state.counters["pages"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_DiskFlushOfThePages)->Unit(benchmark::kMillisecond)->Iterations(2);

// For reference, the run as the program saves it: each page flushed before it replaces the
// old one.
void BM_ReportRunAsSaved(benchmark::State& state)
{
    Course& c = course();
    c.state.window.studentIdentityOption = 0;
    for (auto _ : state)
        c.runReports(c.savedPages);
    if (c.messages.shown != 0)
        state.SkipWithError("the run showed a message");
}
BENCHMARK(BM_ReportRunAsSaved)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
