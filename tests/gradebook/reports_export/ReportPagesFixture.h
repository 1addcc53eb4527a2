#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/reports_export/HtmlReportPages.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/main_window/GradebookHarness.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace gradebooktest {

// The display-preference dialog as the report command finds it: nothing to show; `ticked`
// is the chosen option (none: the dialog's own choice, 2).
class SilentPreferences final : public gradebook::ExportFilterDialog {
public:
    explicit SilentPreferences(int tickedOption = -1) : ticked(tickedOption) {}
    void setHeaderText(const QString&) override {}
    void setFooterText(const QString&) override {}
    void setWindowCaption(const QString&) override {}
    void setExportCaption(const QString&) override {}
    void exec() override {}
    [[nodiscard]] bool isOptionTicked(int index) const override { return index == ticked; }
    [[nodiscard]] bool cancelled() const override { return false; }

    int ticked;
};

// One small course for the report pages, loaded as the main window loads it:
// - session 1 (L0809151030.csv, "Week 1 & <intro>"): four questions, A correct on the first,
//   the second answered anonymously by everyone, the third excluded, the fourth without a
//   correct answer; five voters: S1 and S3 registered, S2 named in the log without a
//   registration, S9 registered but missing from the roster, and a remote of nobody's;
// - session 2 (L0809171030.csv, "Review", excluded, no participation points): one question
//   answered by S1 and the ghost remote.
// The roster also holds S4, who never voted.
struct ReportCourse {
    static constexpr const char* kFirstLog = "L0809151030.csv";
    static constexpr const char* kSecondLog = "L0809171030.csv";

    ReportCourse() : harness(QStringLiteral("Physics 101"))
    {
        const QByteArray header2 = "Question, ,,\"Newton's law\",Score   ,  Final Answer Time, Number of Attempts, "
                                   "First Response,  Time ,\"Opinion poll\",Score   ,  Final Answer Time, Number of "
                                   "Attempts, First Response,  Time ,\"Dropped|Y\",Score   ,  Final Answer Time, Number "
                                   "of Attempts, First Response,  Time ,\"Energy\",Score   ,  Final Answer Time, Number "
                                   "of Attempts, First Response,  Time ";
        const QList<QByteArray> first{
            "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 1,\"Week 1 & <intro>\"",
            header2,
            "Start Time,,,09:00:00,,,,,,09:05:00,,,,,,09:10:00,,,,,,09:15:00,,,,,",
            "Stop Time,,,09:01:00,,,,,,09:06:00,,,,,,09:11:00,,,,,,09:16:00,,,,,",
            "Correct Answer,,,A,,,,,,,,,,,,B,,,,,,,,,,,",
            "Response A,,, 2 ,2 ,,,,, 0 ,1 ,,,,, 1 ,0 ,,,,, 2 ,1 ,,,,",
            "Response B,,, 1 ,0 ,,,,, 0 ,1 ,,,,, 2 ,1 ,,,,, 1 ,1 ,,,,",
            "Response C,,, 1 ,0 ,,,,, 0 ,1 ,,,,, 0 ,0 ,,,,, 1 ,0 ,,,,",
            "Response D,,, 0 ,0 ,,,,, 0 ,1 ,,,,, 0 ,0 ,,,,, 0 ,0 ,,,,",
            "Response E,,, 0 ,0 ,,,,, 0 ,1 ,,,,, 0 ,0 ,,,,, 0 ,0 ,,,,",
            voterLine("1A2B3C0D", "", "AXBB"),
            voterLine("44556677", "S2", "BX-A"),
            voterLine("77889966", "", "AXB-"),
            voterLine("ABCDEF89", "", "-XAC"),
            voterLine("F0E0D0C", "", "CX-A"),
        };
        harness.write(QStringLiteral("SessionData/") + kFirstLog, joinCrLf(first));
        const QList<QByteArray> second{
            "Scoring,  Performance = -1, Participation = 0, Min Reply = 1, Min Correct = 1,\"Review|Y\"",
            "Question, ,,\"Momentum\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ",
            "Start Time,,,10:00:00,,,,,",
            "Stop Time,,,10:02:30,,,,,",
            "Correct Answer,,,C,,,,,",
            "Response A,,, 1 ,0 ,,,,",
            "Response B,,, 0 ,0 ,,,,",
            "Response C,,, 1 ,1 ,,,,",
            "Response D,,, 0 ,0 ,,,,",
            "Response E,,, 0 ,0 ,,,,",
            voterLine("1A2B3C0D", "", "C"),
            voterLine("F0E0D0C", "", "A"),
        };
        harness.write(QStringLiteral("SessionData/") + kSecondLog, joinCrLf(second));
        harness.write(QStringLiteral("SessionData/RemoteID.csv"),
                      "#1A2B3C0D,\"S1\"\r\n#77889966,\"S3\"\r\n#ABCDEF89,\"S9\"\r\n");

        gradebook::GradebookState& state = harness.state;
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Adams"));
        state.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Bob"), QStringLiteral("Brown"));
        state.roster.setRosterNames(QStringLiteral("S3"), QStringLiteral("Zo\u00EB"), QStringLiteral("O'Neil"));
        state.roster.setRosterNames(QStringLiteral("S4"), QStringLiteral("Dan"), QStringLiteral("Dee"));
        gradebook::NullCourseGrid grid;
        gradebook::CourseServices services = state.courseServices(harness.progress, harness.boxes, grid);
        gradebook::loadCourseSessions(services);
        state.course.courseDisplayName = QStringLiteral("Physics & Chem");
        state.courseFolderName = QDir(harness.course.folder()).dirName();
        QDir(harness.course.folder()).mkpath(QStringLiteral("Reports"));
    }

    // A whole run under `option` as the report command drives it.
    void runSessionPages(int option)
    {
        harness.state.window.studentIdentityOption = option;
        (void)pages.loadExportFilter();
        for (int s = 1; s <= harness.state.course.sessionCount; ++s) {
            pages.writeSessionSummary(s);
            pages.writeSessionDetail(s);
        }
        pages.writeTermSummary();
        pages.writeStudentTermReport();
    }

    [[nodiscard]] QByteArray page(const QString& name) const { return harness.course.read(QStringLiteral("Reports/") + name); }
    // A page of the course folder itself (the term summary and the student voting data).
    [[nodiscard]] QByteArray coursePage(const QString& name) const { return harness.course.read(name); }
    [[nodiscard]] bool pageExists(const QString& name) const
    {
        return QFile::exists(harness.course.path(QStringLiteral("Reports/") + name));
    }

    GradebookHarness harness;
    int preferredOption = -1; // what the dialog's user ticks
    gradebook::HtmlReportPages pages{harness.state, harness.boxes, harness.progress,
                                     [this] { return std::make_unique<SilentPreferences>(preferredOption); }};
};

} // namespace gradebooktest
