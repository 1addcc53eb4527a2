/*
 * Brings one course from its folder into the shared state and shows it through the view. The order
 * matters: the parameters come first because the course name, the version stamp and the CMS code
 * are read from them, then the roster, then the registrations, then the session logs. Paging, the
 * final course label and the empty-course state follow last, since they depend on the number of
 * sessions loaded. The free functions do single steps of this and can be called without the class.
 */
#include "gradebook/main_window/CourseOpen.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/FileMoves.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/RegistrationUpkeep.h"
#include "gradebook/main_window/CmsRosterLoader.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/MainWindowLayout.h"

#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QDir>

namespace gradebook {

namespace {

const QString kRevisionKey = QStringLiteral("markolin.exe.rev");
const QString kMinorKey = QStringLiteral("markolin.exe.minor");
const QString kMajorKey = QStringLiteral("markolin.exe.major");
const QString kCourseNameKey = QStringLiteral("COURSENAME");
const QString kCmsKey = QStringLiteral("CMS");

QString coursePath(const QString& courseFolder, const QString& relative)
{
    return foundation::joinPath(courseFolder, relative);
}

} // namespace

CourseOpen::CourseOpen(GradebookState& state, GradebookServices& services, CmsRosterLoader& roster,
                       ProgramVersion version)
    : state_(state), services_(services), roster_(roster), version_(version)
{
}

void CourseOpen::run(CourseOpenView& view, const MainWindowLayout& layout)
{
    // This is a reference into the state, so the state's course folder must not change while the
    // open runs.
    const QString& folder = state_.context.courseFolder;
    // The chooser makes the folders itself once Options.csv exists; before that, the open does.
    if (!foundation::fileExists(foundation::joinPath(state_.dataRoot, QStringLiteral("Classes/Options.csv")))) {
        for (const QString& sub : {QStringLiteral("Images"), QStringLiteral("SessionData"), QStringLiteral("Reports")})
            (void)foundation::ensureFolderExists(coursePath(folder, sub));
    }
    view.colourControls();
    // The page goes back to the start before any session is loaded; the scroll bar is given this
    // value at the end.
    state_.window.pageNumber = 0;
    state_.parameters.loadParameters(folder);
    // Pictures are moved before the session logs are loaded, so they are already in Images by
    // then.
    moveSessionImages(folder);
    (void)stampProgramVersion(state_.parameters, folder, version_);

    getCourseName(state_.course, state_.parameters, state_.context);
    view.showCaption(QStringLiteral("Markolin-") + state_.course.courseDisplayName);
    view.showCourseLabel(state_.course.courseDisplayName);
    view.fillDisplayChoices();

    // The old caption is blanked and events are run, so that the label is empty on screen while
    // the roster loads. The loader then sets the new caption, which the second showCmsLabel call
    // displays.
    state_.window.cmsCaption.clear();
    view.showCmsLabel();
    view.letEventsRun();
    roster_.loadCmsRoster(foundation::trimBlanks(state_.parameters.getParameter(kCmsKey, QStringLiteral("General"))),
                          state_.window);
    view.showCmsLabel();

    const QString remoteIds = state_.context.remoteIdPath();
    // The upkeep object gets the roster, so it must come after the roster load. Both of its steps
    // work on the remote ID path before loadRemoteIdFile reads the same path into the
    // registrations.
    RegistrationUpkeep upkeep(services_.messages, services_.clock, state_.roster, state_.context);
    upkeep.pruneRemovedStudents(remoteIds);
    upkeep.addAliasRegistrations(remoteIds);
    state_.registrations.loadRemoteIdFile(remoteIds);
    view.letEventsRun();

    // The table is emptied before the load, which draws its sessions through the same view.
    view.clearTable();
    CourseServices course = state_.courseServices(services_.progress, services_.messages, view);
    loadCourseSessions(course);

    const int sessionCount = state_.course.sessionCount;
    // Index 0 is cleared along with the sessions, so 3 sessions reset flags 0 to 3. The second
    // test keeps the index within the session limit.
    for (int k = 0; k <= sessionCount && k <= CourseData::kSessions; ++k)
        state_.window.sessionExportFlags[static_cast<size_t>(k)] = 0;
    view.lowerUpdatingFlag();

    // The bar appears from the fifth session on. With 7 sessions the maximum is 3, and page 3 puts
    // session 4 in the first column and session 7 in the fourth.
    view.setSessionScroll(sessionCount > 4, sessionCount - 4, state_.window.pageNumber);
    services_.progress.unload();

    // This replaces the label text set before the load with the one cut for the layout, and
    // records the folder name in the state.
    view.showCourseLabel(showCourseName(state_, layout));
    if (sessionCount < 1)
        view.showEmptyCourse();
    view.setReturnVisible(state_.debugMode);
}

void moveSessionImages(const QString& courseFolder)
{
    const QString sessionData = foundation::resolvePath(coursePath(courseFolder, QStringLiteral("SessionData")));
    const QString images = coursePath(courseFolder, QStringLiteral("Images"));
    // The names are collected before the first move, so moving files does not disturb the loop.
    const QStringList names = QDir(sessionData).entryList(QDir::Files);
    (void)foundation::ensureFolderExists(images);
    for (const QString& name : names) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // Only the part after the last dot counts, so "a.b.jpg" is a JPEG. A name without a dot is
        // taken whole, so a file called "jpg" moves as well.
        const QString extension = dot < 0 ? name : name.mid(dot + 1);
        if (foundation::compareKey(extension) != QStringLiteral("JPG"))
            continue;
        const QString source = foundation::joinPath(sessionData, name);
        // A link out of the course is not the course's picture to move.
        if (!mayReadCourseFile(source, courseFolder))
            continue;
        (void)moveFileReplace(source, foundation::resolvePath(foundation::joinPath(images, name)));
    }
}

bool stampProgramVersion(CourseParameters& parameters, const QString& courseFolder, const ProgramVersion& version)
{
    const QString revision = QString::number(version.revision);
    const QString minor = QString::number(version.minor);
    const QString major = QString::number(version.major);
    const QString zero = QStringLiteral("0");
    // A missing part counts as "0". A course without any stamp therefore matches program version
    // 0.0.0 and is left alone.
    if (parameters.getParameter(kRevisionKey, zero) == revision && parameters.getParameter(kMinorKey, zero) == minor &&
        parameters.getParameter(kMajorKey, zero) == major)
        return false;
    parameters.setParameter(kRevisionKey, revision);
    parameters.setParameter(kMinorKey, minor);
    parameters.setParameter(kMajorKey, major);
    // Without the configuration file the new stamp stays in memory only, yet the result is still
    // true. A failed save does not change the result either.
    if (foundation::fileExists(CourseParameters::configPath(courseFolder)))
        (void)parameters.saveParameters(courseFolder);
    return true;
}

QString showCourseName(GradebookState& state, const MainWindowLayout& layout)
{
    const QString folderName = foundation::lastPathElement(state.context.courseFolder);
    QString name = state.parameters.getParameter(kCourseNameKey, QString());
    // A name of blanks alone counts as missing, but a name that is used keeps its own blanks.
    if (foundation::trimBlanks(name).isEmpty())
        name = folderName;
    state.courseFolderName = folderName;
    return layout.courseLabelText(name);
}

bool staysEnabledInEmptyCourse(const QString& objectName)
{
    // The names are compared exactly, including letter case: "CmdExit" is kept, "cmdExit" is not.
    // Renaming one of these controls means changing this list too.
    static const QStringList kKept{QStringLiteral("CmdExitApp"), QStringLiteral("CmdSyncWebRegn"),
                                   QStringLiteral("cmdHelp"),    QStringLiteral("cmdReturn"),
                                   QStringLiteral("CmdExit"),    QStringLiteral("lblCMS"),
                                   QStringLiteral("lblSubject")};
    return kKept.contains(objectName);
}

} // namespace gradebook
