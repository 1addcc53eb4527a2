/*
 * Loads and scores session logs for a run of report pages and remembers what came out.
 * loadScoredSession fills the shared loaded session and stores its figures by index;
 * sessionFigures answers from that store and loads only when the slot is still empty. Failures are
 * gathered along the way: a page failure is shown at once but a single time, unreadable logs wait
 * for finish.
 */
#include "gradebook/reports_export/ReportRun.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString ReportRun::kProgramTitle = QStringLiteral("Markolin");
const QString ReportRun::kPageFailedText = QStringLiteral("Error opening html summary file");
const QString ReportRun::kUnreadableLogsText =
    QStringLiteral("These session logs could not be read, so their session pages were not written:");

ReportRun::ReportRun(const Services& services, int studentIdentityOption)
    : services_(services), labels_(services.roster, services.registrations, studentIdentityOption)
{
}

bool ReportRun::loadScoredSession(int index, const QString& logFileName)
{
    if (loadedIndex_ == index)
        return true;
    if (index < 1)
        return false;
    // Slots are addressed by the session index itself, so slot 0 stays unused. Index 4 on a vector
    // of 3 grows it to 5 and leaves slots 3 and 4 empty.
    if (figures_.size() <= static_cast<size_t>(index))
        figures_.resize(static_cast<size_t>(index) + 1);
    std::optional<SessionFigures>& figures = figures_[static_cast<size_t>(index)];
    // A log that failed once is not tried again. The list goes by file name, so an index that had
    // no part in the failure still needs its empty figures here, because sessionFigures
    // dereferences the slot.
    if (unreadableLogs_.contains(logFileName)) {
        if (!figures)
            figures = SessionFigures{};
        return false;
    }
    // Forgotten before the load starts: a failed load may leave the shared session changed, and
    // the old index must not vouch for it.
    loadedIndex_.reset();
    const QString path = services_.context.sessionDataPath(logFileName);
    // A log that is a link out of the course is no log of this course.
    const bool readable = mayReadCourseFile(path, services_.context.courseFolder) &&
                          loadSessionFile(services_.session, services_.registrations, path).ok;
    if (!readable) {
        unreadableLogs_.append(logFileName);
        figures = SessionFigures{};
        return false;
    }
    scoreLoadedSession(services_.session, services_.parameters, services_.awards);
    loadedIndex_ = index;
    const LoadedSession& session = services_.session;
    const QuestionRecord& sessionRow = session.question(0);
    figures = SessionFigures{session.voterCount,        session.questionCount,         sessionRow.maxPoints,
                             sessionRow.average,        session.scoringSettings.participation, sessionRow.deleted};
    return true;
}

const SessionFigures& ReportRun::sessionFigures(int index, const QString& logFileName)
{
    static const SessionFigures kNone;
    if (index < 1)
        return kNone;
    // For an index of 1 or more, loadScoredSession fills the slot whether it succeeds or fails, so
    // its result can be ignored. The returned reference points into figures_, and a later call
    // that grows the vector invalidates it.
    if (figures_.size() <= static_cast<size_t>(index) || !figures_[static_cast<size_t>(index)])
        (void)loadScoredSession(index, logFileName);
    return *figures_[static_cast<size_t>(index)];
}

void ReportRun::pageFailed()
{
    if (pageFailureShown_)
        return;
    pageFailureShown_ = true;
    services_.messages.inform(kPageFailedText, kProgramTitle);
}

void ReportRun::finish()
{
    if (unreadableLogs_.isEmpty())
        return;
    services_.messages.inform(kUnreadableLogsText + QStringLiteral("\r\n") + unreadableLogs_.join(QStringLiteral("\r\n")),
                              kProgramTitle);
    unreadableLogs_.clear();
}

} // namespace gradebook
