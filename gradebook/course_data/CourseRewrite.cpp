// The rewrite of every session log of the course (declared in SessionRewrite.h beside the
// rewrite of one log).

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogWorkers.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "platform/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gradebook {

QStringList updateAllSessionFiles(CourseServices& services, const QString& remote, const QString& newOwner,
                                  bool deleteFlag, bool skipReload)
{
    return updateAllSessionFiles(services, RemoteChange{{remote}, newOwner, deleteFlag}, skipReload);
}

QStringList updateAllSessionFiles(CourseServices& services, const RemoteChange& change, bool skipReload)
{
    ProgressSink& progress = services.progress;
    QStringList failed;
    {
        WaitCursorScope cursor(progress);
        progress.show();
        progress.showProgressMessage(QStringLiteral("Updating Lectures"));

        const CourseData& course = services.course;
        const int n = course.sessionCount;
        // A log that has become a link out of the course since the load is not followed.
        std::vector<int> jobOf(static_cast<size_t>(std::max(n, 0)) + 1, -1);
        std::vector<SessionLogJob> jobs;
        for (int i = 1; i <= n; ++i) {
            const QString path = services.context.sessionDataPath(course.sessionFileNames[static_cast<size_t>(i)]);
            if (!mayReadCourseFile(path, services.context.courseFolder))
                continue;
            jobOf[static_cast<size_t>(i)] = static_cast<int>(jobs.size());
            jobs.push_back(SessionLogJob{path, false});
        }
        // The session the last log read leaves behind is the one the reload starts from.
        if (!jobs.empty())
            jobs.back().keepSession = true;

        // Each log is read, scored and written on its own core; the awards, the failures and the
        // progress are taken here in the logs' order. A saver handed in (a test's) is called on
        // this thread only, as nothing says it may run on several at once.
        const int workerCount = services.saver ? 1 : SessionLogWorkers::machineWorkers();
        SessionLogWorkers workers(std::move(jobs), services.registrations, services.parameters, workerCount,
                                  LogRewrite{&change, services.saver});
        const bool initialRetry = services.session.retryRemotePrefixes;
        size_t voterSlots = services.session.voterTable.size();
        bool prefixRetriesEnded = false;
        std::unique_ptr<LoadedSession> lastRead;
        HeldLogs held;

        for (int i = 1; i <= n; ++i) {
            QString message = QStringLiteral("Updating Lectures - %1 Of %2").arg(i).arg(n);
            if (change.deleteFlag)
                message += QStringLiteral("   Deleting clicker log(s) for '") + change.remotes.join(QStringLiteral(", ")) +
                           u'\'';
            progress.showProgressMessage(message);
            (void)progress.drawProgressBar(i, n);

            const QString& name = course.sessionFileNames[static_cast<size_t>(i)];
            const int job = jobOf[static_cast<size_t>(i)];
            if (job < 0) {
                failed.append(name + QStringLiteral(" (") + kNotACourseFile + u')');
                continue;
            }
            ScoredLog log = workers.take(job);
            voterSlots = std::max(voterSlots, log.voterSlots);
            prefixRetriesEnded = prefixRetriesEnded || log.endsPrefixRetries;
            if (log.session)
                lastRead = std::move(log.session);
            for (const ScoredLogAward& award : log.awards)
                services.awards.record(award.voterId, award.points, log.awardLog);
            if (!log.failure.isEmpty()) {
                failed.append(name + QStringLiteral(" (") + log.failure + u')');
                continue;
            }
            // The written log as the reload would read it: the reload takes it from here.
            if (log.rewritten)
                held.insert_or_assign(name, std::move(*log.rewritten));
        }
        // The session as reading the logs one after another into it leaves it.
        if (lastRead)
            services.session = std::move(*lastRead);
        services.session.retryRemotePrefixes = initialRetry && !prefixRetriesEnded;
        if (services.session.voterTable.size() < voterSlots)
            services.session.voterTable.resize(voterSlots);

        if (failed.isEmpty()) {
            progress.showProgressMessage(QStringLiteral("Lectures Updated Sucessfully"));
        } else {
            services.messages.inform(QStringLiteral("These session logs could not be updated and keep their "
                                                    "earlier content:\r\n") +
                                         failed.join(QStringLiteral("\r\n")),
                                     QString(), platform::MsgIcon::Exclamation);
        }
        loadCourseSessions(services, SessionLogWorkers::machineWorkers(), held);
        scoreLoadedSession(services.session, services.parameters, services.awards);
        progress.showProgressMessage(QStringLiteral("Refreshing Data....!"));
        progress.unload();
    }
    if (!skipReload)
        loadCourseSessions(services);
    return failed;
}

} // namespace gradebook
