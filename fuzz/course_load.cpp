// The gradebook's whole course load on a folder: the input becomes the files of a temporary
// course (Config.csv, RemoteID.csv and a few session logs), and the course loads within the
// tables' bounds.

#include "fuzz/GradebookCourse.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::Scratch scratch;
    // The parts between 0xFF bytes: Config.csv, RemoteID.csv, then session logs.
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\xff');
    const QString folder = scratch.freshFolder(QStringLiteral("Classes/Course"));
    QDir(folder).mkpath(QStringLiteral("SessionData"));
    const QString sessionData = folder + QStringLiteral("/SessionData/");
    const char* const fixed[] = {"Config.csv", "RemoteID.csv"};
    int logs = 0;
    for (qsizetype i = 0; i < parts.size() && i < 8; ++i) {
        const QString name = i < 2 ? QString::fromLatin1(fixed[i])
                                   : QStringLiteral("L26091409%1.csv").arg(10 + i, 2, 10, QChar(u'0'));
        fuzz::Scratch::writeFile(sessionData + name, parts.at(i));
        logs += i >= 2 ? 1 : 0;
    }

    fuzz::GradebookCourse course(folder);
    course.parameters.loadParameters(folder);
    course.registrations.loadRemoteIdFile(course.context.remoteIdPath());
    gradebook::loadCourseSessions(course.services);

    fuzz::check(course.data.sessionCount >= 0 && course.data.sessionCount <= logs, "more sessions than logs");
    fuzz::check(course.data.studentCount >= 0 && course.data.studentCount <= gradebook::CourseData::kRows,
                "more students than rows");
    return 0;
}
