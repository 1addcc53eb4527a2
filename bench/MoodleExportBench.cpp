// The Moodle roster and upload at full size, on the gradebook benchmarks' course (99 sessions
// x 4000 students x 40 questions) with Lectorbridge installed, so that every column title
// scores its session:
//
//   BM_MoodleRosterRead_*       the roster reader on a 4000-student MoodleRoster.txt (CR LF and
//                               LF line ends), beside BM_MoodleRosterReadAndSplit, a plain
//                               read of the same file cut into lines and tab fields
//                               (goal: within 2x)
//   BM_MoodleExportAll          Export All into MoodleUpload.xls, beside BM_CourseLoad, the
//                               course load of the same course (goal: within 1.5x)

#include "bench/ExportBench.h"

#include "gradebook/reports_export/MoodleGradeExporter.h"
#include "gradebook/reports_export/MoodleRosterReader.h"

#include <memory>

namespace {

using namespace gradebookbench;

// The roster of the course's 4000 students, their IDs standing as e-mail addresses.
QByteArray moodleRoster(const char* lineEnd)
{
    QByteArray text = "First name\tSurname\tID number\tInstitution\tDepartment\tEmail address\tLast downloaded from "
                      "this course";
    for (int n = 1; n <= kRemotes; ++n) {
        text += lineEnd;
        text += "First " + QByteArray::number(n) + "\tLast " + QByteArray::number(n % 997) + "\t" +
                QByteArray::number(900000 + n) + "\tState University\tPhysics\tS" + QByteArray::number(10000 + n) +
                "\t1694000000";
    }
    return text + lineEnd;
}

struct Course : ExportBenchCourse {
    void useRoster(const char* lineEnd) { (void)foundation::saveWholeFile(rosterPath(), moodleRoster(lineEnd)); }
    [[nodiscard]] QString rosterPath() const { return path(QStringLiteral("MoodleRoster.txt")); }
    gradebook::MoodleRosterReader reader() { return {state, messages, processes}; }
};

std::unique_ptr<Course> sharedCourse;

// The roster benchmarks need no session: the course is written when an export needs it.
Course& course(bool withSessions = false)
{
    if (!sharedCourse)
        sharedCourse = std::make_unique<Course>();
    if (withSessions && !sharedCourse->courseWritten) {
        sharedCourse->useRoster("\r\n");
        (void)sharedCourse->reader().importMoodleRoster();
        sharedCourse->load();
    }
    return *sharedCourse;
}

// The floor: the same file read and cut into lines and tab fields, nothing parsed.
void BM_MoodleRosterReadAndSplit(benchmark::State& state)
{
    Course& c = course();
    c.useRoster("\r\n");
    timeReadAndSplit(state, c.rosterPath(), u'\t');
}
BENCHMARK(BM_MoodleRosterReadAndSplit)->Unit(benchmark::kMillisecond);

void rosterRead(benchmark::State& state, const char* lineEnd)
{
    Course& c = course();
    c.useRoster(lineEnd);
    int students = 0;
    for (auto _ : state)
        students = c.reader().importMoodleRoster();
    if (students != kRemotes)
        state.SkipWithError("the roster did not read whole");
    state.counters["students"] = students;
}

void BM_MoodleRosterRead_CrLf(benchmark::State& state) { rosterRead(state, "\r\n"); }
void BM_MoodleRosterRead_Lf(benchmark::State& state) { rosterRead(state, "\n"); }
BENCHMARK(BM_MoodleRosterRead_CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoodleRosterRead_Lf)->Unit(benchmark::kMillisecond);

void BM_CourseLoad(benchmark::State& state)
{
    Course& c = course(true);
    c.useRoster("\r\n");
    (void)c.reader().importMoodleRoster();
    timeCourseLoad(state, c);
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MoodleExportAll(benchmark::State& state)
{
    Course& c = course(true);
    c.useRoster("\r\n");
    (void)c.reader().importMoodleRoster();
    c.load();
    c.state.window.fullUpload = true;
    for (auto _ : state)
        gradebook::MoodleGradeExporter(c.state, c.messages, c.processes).exportMoodleGrades();
    QFile upload(c.state.context.courseFolder + QStringLiteral("/MoodleUpload.xls"));
    const qint64 bytes = upload.size();
    // The header and one line per student.
    if (!upload.open(QIODevice::ReadOnly) || upload.readAll().count('\n') != kRemotes + 1)
        state.SkipWithError("the upload file is not whole");
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_MoodleExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
