// LoadRoster of each roster format on a 4000-student file, beside a plain read of the same file
// that only splits it into lines and fields. The goal: each load within three times its
// baseline.
#include "polling/courses/RosterLoader.h"
#include "polling/courses/RosterReaders.h"

#include "foundation/OpenCourse.h"
#include "platform/MessageBoxes.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace {

class SilentBoxes final : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(const platform::MessageRequest& request) override
    {
        return platform::firstAnswer(request.buttons);
    }
};

struct Format {
    const char* cms;
    const char* header;
    const char* row; // %1 is the student's number
    char separator;
};

const Format kFormats[] = {
    {"GENERAL", "! Lastname, Firstname, StudentID", "Last%1, First%1, id%1", ','},
    {"WEB CT V", "Last Name,First Name,Student ID", "Last%1,First%1,id%1", ','},
    {"ANGEL", "Name,User ID,Login Name,Overall", "\"Last%1, First%1\",u%1,id%1,95", ','},
    {"SAKAI", "Student ID,Student Name,Quiz 1", "id%1,\"Last%1, First%1\",8", ','},
    {"WEB CT CE 4.1", "Last Name,First Name,User ID", "Last%1,First%1,id%1", ','},
    {"D2L", "OrgDefinedID,Username,Last Name,First Name,End-of-Line Indicator", "#%1,id%1,Last%1,First%1,#", ','},
    {"BB80", "\"Last Name\",\"First Name\",\"Username\",\"Student ID\"", "\"Last%1\",\"First%1\",\"id%1\",\"%1\"", ','},
    {"MOODLE", "First name\tSurname\tID number\tEmail address", "First%1\tLast%1\t%1\tid%1@example.edu", '\t'},
};

// The file as each system writes it: line feeds for the readers whose first read takes the
// file in one piece, CR LF for Sakai, whose first read goes line by line.
QByteArray rosterFile(const Format& format)
{
    const QByteArray end = QByteArray(format.cms) == "SAKAI" ? "\r\n" : "\n";
    QByteArray bytes = QByteArray(format.header) + end;
    for (int i = 4000; i > 0; --i)
        bytes += QString::fromLatin1(format.row).arg(i).toLatin1() + end;
    return bytes;
}

struct Course {
    explicit Course(const Format& chosen) : format(chosen)
    {
        folder = dir.path() + QStringLiteral("/Course");
        QDir().mkpath(folder + QStringLiteral("/SessionData"));
        config.settings().registrationAndExport.cms = QString::fromLatin1(chosen.cms);
        config.settings().registrationAndExport.classRegistration = QStringLiteral("2");
        path = folder + u'/' + polling::rosterFileName(polling::rosterFormatFor(config.settings().registrationAndExport.cms));
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        file.write(rosterFile(chosen));
    }
    const Format& format;
    QTemporaryDir dir;
    QString folder;
    QString path;
    foundation::OpenCourse openCourse{};
    SilentBoxes boxes;
    polling::SessionPaths paths;
    polling::Registrations registrations{boxes, openCourse};
    polling::CourseConfig config{{}, openCourse};
};

void loadRoster(benchmark::State& state)
{
    Course course(kFormats[state.range(0)]);
    course.openCourse.folder = course.folder;
    course.paths.remoteIdFilePath = course.folder + QStringLiteral("/SessionData/RemoteID.csv");
    polling::RosterLoader loader(course.boxes, course.openCourse, course.paths, course.registrations, &course.config);
    loader.loadRoster(); // the course's system is now remembered, as after the first load of a run
    for (auto _ : state) {
        loader.loadRoster();
        benchmark::DoNotOptimize(loader.classRoster().count);
    }
    if (loader.classRoster().count != 4000)
        state.SkipWithError("the roster did not load 4000 students");
    state.SetLabel(course.format.cms);
}

void readAndSplit(benchmark::State& state)
{
    Course course(kFormats[state.range(0)]);
    for (auto _ : state) {
        QFile file(course.path);
        (void)file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        qsizetype fields = 0;
        for (const QByteArray& line : bytes.split('\n'))
            fields += line.split(course.format.separator).size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetLabel(course.format.cms);
}

} // namespace

BENCHMARK(loadRoster)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(readAndSplit)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
