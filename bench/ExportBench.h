#pragma once

// What the gradebook's export, roster and report benchmarks share: a course folder with
// Lectorbridge installed beside the program (its start counted, never run), the full-size
// course written into it on demand, the course load every export is measured against, and the
// floor every roster reader is measured against.

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/Ansi.h"
#include "foundation/SaveFile.h"

#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QStringView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace gradebookbench {

class CountedStarts final : public platform::Processes {
public:
    bool startDetached(const QString&, const QStringList&) override
    {
        ++started;
        return true;
    }
    int started = 0;
};

struct ExportBenchCourse {
    explicit ExportBenchCourse(const QString& courseName = QStringLiteral("Bench"))
    {
        state.dataRoot = dir.path();
        state.courseFolderName = courseName;
        state.context.courseFolder = dir.path() + QStringLiteral("/Classes/") + courseName;
        state.context.appFolder = dir.path() + QStringLiteral("/app");
        QDir().mkpath(state.context.courseFolder + QStringLiteral("/SessionData"));
        QDir().mkpath(state.context.appFolder);
        const QString program = state.context.appFolder + QStringLiteral("/lectorbridge");
        (void)foundation::saveWholeFile(program, QByteArray());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        (void)foundation::saveWholeFile(state.context.appFolder + QStringLiteral("/Lectorbridge.xml"), QByteArray());
    }

    [[nodiscard]] QString path(const QString& name) const { return state.context.courseFolder + u'/' + name; }

    // The 99 sessions x 4000 students x 40 questions course, every remote registered; once.
    void writeCourse()
    {
        if (courseWritten)
            return;
        (void)writeBenchCourse(state.context);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        courseWritten = true;
    }

    // A roster table of the course's 4000 students, as a reader would leave it.
    void fillRoster()
    {
        for (int n = 1; n <= kRemotes; ++n)
            state.roster.setRosterNames(QStringLiteral("S%1").arg(10000 + n), QStringLiteral("First %1").arg(n),
                                        QStringLiteral("Last %1").arg(n % 997));
    }

    void load()
    {
        writeCourse();
        gradebook::CourseServices services = state.courseServices(progress, messages, grid);
        gradebook::loadCourseSessions(services);
        state.awards.clearParticipationAwards();
    }

    QTemporaryDir dir;
    SilentMessages messages;
    CountedStarts processes;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::GradebookState state{messages, progress};
    bool courseWritten = false;
};

// The course load: every export and the report run are measured against it. Returns the mean
// seconds of one load, for a ratio counter.
inline double timeCourseLoad(benchmark::State& state, ExportBenchCourse& course)
{
    course.writeCourse();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        course.load();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["sessions"] = course.state.course.sessionCount;
    state.counters["rows"] = course.state.course.studentCount;
    return runs > 0 ? total / runs : 0;
}

// The floor of a roster reader: the file's bytes read and decoded, cut into lines at line
// feeds and each line into its fields at `separator`, as views; nothing is looked at or kept.
inline void timeReadAndSplit(benchmark::State& state, const QString& path, char16_t separator = u',')
{
    qsizetype fields = 0;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the roster");
            break;
        }
        const QString text = foundation::fromAnsi(file.readAll());
        fields = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            fields += line.split(separator).size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = static_cast<double>(fields);
}

} // namespace gradebookbench
