// The ANGEL and Desire2Learn roster readers and grade uploads at full size, on the gradebook
// benchmarks' course (99 sessions x 4000 students x 40 questions), with Lectorbridge installed
// (its program and settings file in the program folder, started through a process double).
//
//   BM_CourseLoad                    the course load the exports are measured against
//   BM_AngelExport, BM_D2LExport     Export All: goal within 1.5x the course load
//   BM_ReadAndSplit/<file>/<lf>      a plain read of the roster file, cut into lines and fields
//   BM_AngelRoster/<lf>, BM_D2LRoster/<lf>
//                                    the reader on the same 4000 students: goal within 2x that
//                                    read (lf 1: lines end in bare line feeds, 0: in CR LF)

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/AngelGradeExporter.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/Desire2LearnGradeExporter.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"

#include "foundation/Ansi.h"
#include "foundation/LineReader.h"
#include "foundation/RosterFiles.h"
#include "foundation/SaveFile.h"

#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace gradebookbench;

class NoStarts final : public platform::Processes {
public:
    bool startDetached(const QString&, const QStringList&) override
    {
        ++started;
        return true;
    }
    int started = 0;
};

QByteArray angelRoster(const char* lineEnd)
{
    QByteArray file = QByteArray("\"Name\",\"User ID\",\"Login Name\",\"Overall\",\"Quiz 1\"") + lineEnd;
    for (int n = 1; n <= kRemotes; ++n) {
        file += "\"Last " + QByteArray::number(n % 997) + ", First " + QByteArray::number(n) + "\",u" +
                QByteArray::number(n) + ",S" + QByteArray::number(10000 + n) + ",88,8" + lineEnd;
    }
    return file;
}

QByteArray d2lRoster(const char* lineEnd)
{
    QByteArray file = QByteArray("OrgDefinedID,Username,Last Name,First Name,Quiz 1 Points Grade,End-of-Line Indicator") +
                      lineEnd;
    for (int n = 1; n <= kRemotes; ++n) {
        file += "#" + QByteArray::number(n) + ",S" + QByteArray::number(10000 + n) + ",Last " +
                QByteArray::number(n % 997) + ",First " + QByteArray::number(n) + ",8,#" + lineEnd;
    }
    return file;
}

struct Course {
    Course()
    {
        context().courseFolder = dir.path() + QStringLiteral("/Classes/Bench");
        context().appFolder = dir.path() + QStringLiteral("/app");
        QDir().mkpath(context().courseFolder + QStringLiteral("/SessionData"));
        QDir().mkpath(context().appFolder);
        (void)foundation::saveWholeFile(context().appFolder + QStringLiteral("/Lectorbridge.xml"), QByteArray());
        (void)foundation::saveWholeFile(context().appFolder + QStringLiteral("/lectorbridge"), QByteArray());
        QFile::setPermissions(context().appFolder + QStringLiteral("/lectorbridge"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeBenchCourse(context());
        state.registrations.loadRemoteIdFile(context().remoteIdPath());
        load();
        state.window.fullUpload = true;
    }

    gradebook::CourseContext& context() { return state.context; }
    QString path(const QString& name) { return context().courseFolder + u'/' + name; }
    void load()
    {
        gradebook::CourseServices services = state.courseServices(progress, messages, grid);
        gradebook::loadCourseSessions(services);
        state.awards.clearParticipationAwards();
    }

    QTemporaryDir dir;
    SilentMessages messages;
    NoStarts processes;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::GradebookState state{messages, progress};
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
    if (c.state.course.row(1).id.startsWith(u'#'))
        state.SkipWithError("the remotes are not registered to the students");
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AngelExport(benchmark::State& state)
{
    Course& c = course();
    (void)foundation::saveWholeFile(c.path(QStringLiteral("gradebook.csv")), angelRoster("\r\n"));
    gradebook::AngelRosterReader reader(c.state, c.messages, c.processes);
    gradebook::AngelGradeExporter exporter(c.state, c.messages, c.processes, reader);
    for (auto _ : state)
        exporter.exportAngelGrades();
    state.counters["upload_KB"] = double(QFile(c.path(QStringLiteral("UploadFile.csv"))).size()) / 1024.0;
    if (c.processes.started == 0)
        state.SkipWithError("the upload was not started");
}
BENCHMARK(BM_AngelExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_D2LExport(benchmark::State& state)
{
    Course& c = course();
    (void)foundation::saveWholeFile(c.path(QStringLiteral("gradesexport.csv")), d2lRoster("\r\n"));
    gradebook::Desire2LearnRosterReader reader(c.state, c.messages, c.processes);
    gradebook::Desire2LearnGradeExporter exporter(c.state, c.messages, c.processes, reader);
    for (auto _ : state)
        exporter.exportD2LGrades();
    if (c.processes.started == 0)
        state.SkipWithError("the upload was not started");
    state.counters["upload_KB"] = double(QFile(c.path(QStringLiteral("UploadFile.csv"))).size()) / 1024.0;
}
BENCHMARK(BM_D2LExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The roster files live in a course of their own: the readers need no session.
struct RosterFiles {
    RosterFiles()
    {
        state.context.courseFolder = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("lf"));
        QDir(dir.path()).mkpath(QStringLiteral("crlf"));
        for (const bool lf : {false, true}) {
            (void)foundation::saveWholeFile(angelPath(lf), angelRoster(lf ? "\n" : "\r\n"));
            (void)foundation::saveWholeFile(d2lPath(lf), d2lRoster(lf ? "\n" : "\r\n"));
        }
    }
    [[nodiscard]] QString angelPath(bool lf) const { return dir.path() + (lf ? "/lf/gradebook.csv" : "/crlf/gradebook.csv"); }
    [[nodiscard]] QString d2lPath(bool lf) const
    {
        return dir.path() + (lf ? "/lf/gradesexport.csv" : "/crlf/gradesexport.csv");
    }
    void enter(bool lf) { state.context.courseFolder = dir.path() + (lf ? "/lf" : "/crlf"); }

    QTemporaryDir dir;
    SilentMessages messages;
    NoStarts processes;
    gradebook::NullProgress progress;
    gradebook::GradebookState state{messages, progress};
};

RosterFiles& rosterFiles()
{
    static RosterFiles files;
    return files;
}

// The floor: the file read, decoded, cut into lines and each line cut at commas.
void BM_ReadAndSplit(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(1) != 0;
    const QString path = state.range(0) == 0 ? files.angelPath(lf) : files.d2lPath(lf);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the roster");
        const QString text = foundation::fromAnsi(file.readAll());
        qsizetype fields = 0;
        for (const QStringView line : QStringView(text).split(lf ? u'\n' : u'\r'))
            fields += line.split(u',').size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_ReadAndSplit)->ArgNames({"d2l", "lf"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The same floor as the course load's (gradebook_bench's BM_ReadAndSplitOnly): the file read
// line by line and each line split into fields.
void BM_ReadAndSplitFields(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(1) != 0;
    const QString path = state.range(0) == 0 ? files.angelPath(lf) : files.d2lPath(lf);
    QStringList fields;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the roster");
        foundation::WindowsLineReader reader(file);
        QString line;
        qint64 total = 0;
        while (reader.readLine(line))
            total += gradebook::splitCsvLine(line, fields);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadAndSplitFields)->ArgNames({"d2l", "lf"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_AngelRoster(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    files.enter(state.range(0) != 0);
    gradebook::AngelRosterReader reader(files.state, files.messages, files.processes);
    int count = 0;
    for (auto _ : state)
        count = reader.loadAngelRoster();
    if (count != kRemotes + 1)
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_AngelRoster)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_D2LRoster(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    files.enter(state.range(0) != 0);
    gradebook::Desire2LearnRosterReader reader(files.state, files.messages, files.processes);
    int count = 0;
    for (auto _ : state) {
        files.state.roster.clear();
        count = reader.loadD2LRoster();
    }
    if (count != kRemotes)
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_D2LRoster)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Where a reader's time goes: the shared Desire2Learn reading of the same text alone, and the
// roster table's own storing of 4000 students (SetRosterNames after ClearRoster).
void BM_D2LRowsOnly(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(0) != 0;
    QFile file(files.d2lPath(lf));
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot open the roster");
    const QString text = foundation::fromAnsi(file.readAll());
    for (auto _ : state) {
        const foundation::RosterRows rows =
            lf ? foundation::readDesire2LearnFirstLine(text) : foundation::readDesire2LearnLines(text);
        benchmark::DoNotOptimize(rows.students.data());
    }
}
BENCHMARK(BM_D2LRowsOnly)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RosterTableStore(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    QStringList ids;
    for (int n = 1; n <= kRemotes; ++n)
        ids.append(QStringLiteral("S%1").arg(10000 + n));
    const QString first = QStringLiteral("First");
    const QString last = QStringLiteral("Last");
    for (auto _ : state) {
        files.state.roster.clear();
        for (const QString& id : ids)
            files.state.roster.setRosterNames(id, first, last);
    }
}
BENCHMARK(BM_RosterTableStore)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the generated course (about half a gigabyte).
    sharedCourse.reset();
    return 0;
}
