#pragma once

// The generated benchmark course with the tables of the gradebook's state object that a load
// fills, as the course-load benchmarks build it. Shared so that they measure the same thing.

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace gradebookbench {

struct BenchCourseTables {
    BenchCourseTables()
    {
        folder = dir.path() + QStringLiteral("/Classes/Bench");
        QDir().mkpath(folder + QStringLiteral("/SessionData"));
        context.courseFolder = folder;

        names = writeBenchCourse(context);
        resetTables();
    }

    // RemoteID.csv read again and the roster of S10001..S14000 stored afresh.
    void resetTables()
    {
        registrations.loadRemoteIdFile(context.remoteIdPath());
        roster.clear();
        for (int n = 1; n <= kRemotes; ++n) {
            const QString id = QStringLiteral("S%1").arg(10000 + n);
            roster.setRosterNames(id, QStringLiteral("First %1").arg(n), QStringLiteral("Last %1").arg(n % 997));
        }
    }

    QTemporaryDir dir;
    QString folder;
    QStringList names;
    SilentMessages messages;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::CourseContext context;
    gradebook::CourseParameters parameters{progress};
    gradebook::RegistrationTable registrations{messages, progress, context};
    gradebook::RosterTable roster{&messages};
    gradebook::LoadedSession session;
    gradebook::ParticipationAwardList awards;
    gradebook::CourseData data;
    gradebook::CourseServices services{context, parameters, registrations, roster, session,
                                       awards,  data,       progress,      messages, grid};
};

} // namespace gradebookbench
