#pragma once

#include "gradebook/reports_export/StudentLabels.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class CourseParameters;
struct CourseContext;
class ParticipationAwardList;
class RegistrationTable;
struct LoadedSession;
class RosterTable;

// What the term pages read of a session once it is loaded and scored: its log's counts, the
// session record's figures and its participation points. A log that could not be read reads
// as an empty session: every figure 0, and it counts.
struct SessionFigures {
    int voterCount = 0;
    int questionCount = 0;
    double maxPoints = 0;     // QuestionTable(0).MaxPoints
    double average = 0;       // QuestionTable(0).Average
    double participation = 0;
    bool deleted = false;     // the session's exclusion mark

    // Participation + MaxPoints: what the session is worth.
    [[nodiscard]] double pointsAvailable() const { return participation + maxPoints; }
    bool operator==(const SessionFigures&) const = default;
};

// What the page writers of one report run share: the student labels chosen for the run, the
// session they loaded and scored last, the logs that could not be read, and whether a page
// failure was already shown. The run's pages come one after another, so a session's summary
// and detail pages use one load and one scoring of its log, and the term pages read the
// figures that load left instead of loading every log four times more.
class ReportRun {
public:
    struct Services {
        const CourseContext& context;
        const CourseParameters& parameters;
        const RegistrationTable& registrations;
        const RosterTable& roster;
        LoadedSession& session; // the gradebook's loaded session: a page replaces it
        ParticipationAwardList& awards;
        platform::MessageBoxes& messages;
    };

    static const QString kProgramTitle;   // "Markolin"
    static const QString kPageFailedText; // "Error opening html summary file"
    static const QString kUnreadableLogsText;

    ReportRun(const Services& services, int studentIdentityOption);

    [[nodiscard]] const StudentLabels& labels() const { return labels_; }

    // Loads and scores log `logFileName` of session `index` into the loaded session, unless it
    // holds that session already from this run. False when the log could not be read; the
    // log is then named at the end of the run and its pages are skipped.
    [[nodiscard]] bool loadScoredSession(int index, const QString& logFileName);

    // The figures of session `index`, from this run's load of its log; a session no page
    // loaded yet is loaded and scored now. An unreadable log gives an empty session's figures.
    [[nodiscard]] const SessionFigures& sessionFigures(int index, const QString& logFileName);

    // A page could not be written: says so once per run; the run goes on.
    void pageFailed();

    // The end of the run: one message naming every log that could not be read.
    void finish();

    [[nodiscard]] const QStringList& unreadableLogs() const { return unreadableLogs_; }

private:
    Services services_;
    StudentLabels labels_;
    std::optional<int> loadedIndex_; // the session the loaded session holds, scored
    // By session index; nothing until the session was loaded (or found unreadable) in this run.
    std::vector<std::optional<SessionFigures>> figures_;
    QStringList unreadableLogs_;
    bool pageFailureShown_ = false;
};

} // namespace gradebook
