// The WebCT and Sakai roster readers and grade exporters at full size.
//
//   webct_sakai_bench   each roster reader on a 4000-student file beside a plain read-and-split
//                       of the same file (goal: within 2x), and each exporter with Lectorbridge
//                       installed on the 99 sessions x 4000 students x 40 questions course
//                       beside that course's load (goal: within 1.5x)

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/SakaiGradeExporter.h"
#include "gradebook/reports_export/SakaiRosterReader.h"
#include "gradebook/reports_export/WebCtGradeExporter.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include "foundation/Ansi.h"
#include "foundation/SaveFile.h"

#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace gradebookbench;

class NoProcesses final : public platform::Processes {
public:
    bool startDetached(const QString&, const QStringList&) override
    {
        ++started;
        return true;
    }
    int started = 0;
};

// The class list and the Sakai gradebook file of the course's 4000 students.
QByteArray classList()
{
    QByteArray text = "Last Name,First Name,User ID,Email\n";
    for (int n = 1; n <= kRemotes; ++n)
        text += "Last " + QByteArray::number(n % 997) + ",First " + QByteArray::number(n) + ",S" +
                QByteArray::number(10000 + n) + ",s" + QByteArray::number(n) + "@example.edu\n";
    return text;
}

QByteArray sakaiGradebook()
{
    QByteArray text = "Student ID,Student Name,Quiz 1,Quiz 2\r\n";
    for (int n = 1; n <= kRemotes; ++n)
        text += "S" + QByteArray::number(10000 + n) + ",\"Last " + QByteArray::number(n % 997) + ", First " +
                QByteArray::number(n) + "\",8,7.5\r\n";
    return text;
}

struct Bench {
    Bench()
    {
        state.context.courseFolder = dir.path() + QStringLiteral("/Classes/Bench");
        state.context.appFolder = dir.path() + QStringLiteral("/app");
        QDir().mkpath(state.context.courseFolder + QStringLiteral("/SessionData"));
        QDir().mkpath(state.context.appFolder);
        const QString program = state.context.appFolder + QStringLiteral("/lectorbridge");
        (void)foundation::saveWholeFile(program, QByteArray());
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        (void)foundation::saveWholeFile(state.context.appFolder + QStringLiteral("/Lectorbridge.xml"), QByteArray());
        (void)foundation::saveWholeFile(state.context.courseFolder + QStringLiteral("/class.txt"), classList());
        (void)foundation::saveWholeFile(state.context.courseFolder + QStringLiteral("/sakaigradebook.csv"),
                                        sakaiGradebook());
    }

    void writeCourse()
    {
        if (courseWritten)
            return;
        (void)writeBenchCourse(state.context);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        courseWritten = true;
    }

    void loadCourse()
    {
        writeCourse();
        gradebook::CourseServices services = state.courseServices(progress, messages, grid);
        gradebook::loadCourseSessions(services);
        state.awards.clearParticipationAwards();
    }

    QTemporaryDir dir;
    SilentMessages messages;
    NoProcesses processes;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::GradebookState state{messages, progress};
    bool courseWritten = false;
};

std::unique_ptr<Bench> shared;

Bench& bench()
{
    if (!shared)
        shared = std::make_unique<Bench>();
    return *shared;
}

// The floor a roster reader is measured against: the file read and decoded, cut into lines
// and each line into its fields, as plain text lists; nothing is looked at or stored.
void plainReadAndSplit(benchmark::State& state, const QString& fileName)
{
    Bench& b = bench();
    const QString path = b.state.context.courseFolder + u'/' + fileName;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the roster");
        const QString text = foundation::fromAnsi(file.readAll());
        qint64 fields = 0;
        for (const QString& line : text.split(u'\n'))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}

void BM_ClassListReadAndSplit(benchmark::State& state)
{
    plainReadAndSplit(state, QStringLiteral("class.txt"));
}
BENCHMARK(BM_ClassListReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_WebCtRosterReader(benchmark::State& state)
{
    Bench& b = bench();
    gradebook::WebCtRosterReader reader(b.state, b.messages, b.processes);
    int count = 0;
    for (auto _ : state)
        count = reader.loadWebCtCeRoster(); // it empties the roster itself
    if (count != kRemotes)
        state.SkipWithError("the class list was not read whole");
}
BENCHMARK(BM_WebCtRosterReader)->Unit(benchmark::kMillisecond);

void BM_SakaiGradebookReadAndSplit(benchmark::State& state)
{
    plainReadAndSplit(state, QStringLiteral("sakaigradebook.csv"));
}
BENCHMARK(BM_SakaiGradebookReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_SakaiRosterReader(benchmark::State& state)
{
    Bench& b = bench();
    gradebook::SakaiRosterReader reader(b.state, b.messages, b.processes);
    int count = 0;
    for (auto _ : state) {
        b.state.roster.clear(); // as the intake and the exporter do first
        count = reader.loadSakaiRoster();
    }
    if (count != kRemotes + 1)
        state.SkipWithError("the Sakai file was not read whole");
}
BENCHMARK(BM_SakaiRosterReader)->Unit(benchmark::kMillisecond);

// The course load the exporters are measured against.
void BM_CourseLoad(benchmark::State& state)
{
    Bench& b = bench();
    b.writeCourse();
    for (auto _ : state)
        b.loadCourse();
    state.counters["rows"] = b.state.course.studentCount;
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Export All with Lectorbridge installed: the roster read again, every session scored for its
// column title, the file written and the upload started.
template <typename Export>
void exportAll(benchmark::State& state, Export run)
{
    Bench& b = bench();
    b.loadCourse();
    b.state.window.fullUpload = true;
    const QString upload = b.state.context.courseFolder + QStringLiteral("/UploadFile.csv");
    for (auto _ : state) {
        run(b);
        b.state.awards.clearParticipationAwards();
    }
    state.counters["file_KB"] = double(QFile(upload).size()) / 1024.0;
    if (b.processes.started == 0)
        state.SkipWithError("the upload was not started");
}

void BM_WebCtExportAll(benchmark::State& state)
{
    exportAll(state, [](Bench& b) {
        gradebook::WebCtGradeExporter(b.state, b.messages, b.processes).exportWebCtCeGrades();
    });
}
BENCHMARK(BM_WebCtExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SakaiExportAll(benchmark::State& state)
{
    exportAll(state, [](Bench& b) {
        gradebook::SakaiGradeExporter(b.state, b.messages, b.processes).exportSakaiGrades();
    });
}
BENCHMARK(BM_SakaiExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
