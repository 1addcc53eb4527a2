/*
 * Supplies a ready gradebook course and a general exporter whose dialogs answer from plain script
 * structs instead of opening windows. A test fills the scripts, calls writeCourse and perhaps
 * tick, then runs the exporter; its factories build a dialog on demand and count each request. The
 * scripts, the service doubles and the state all live in the fixture and are shared by reference,
 * so the test can change an answer beforehand and read the counters afterwards.
 */
#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/ExportColumnsDialog.h"
#include "gradebook/reports_export/GeneralGradeExporter.h"

#include "foundation/ContextHelp.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QTemporaryDir>

#include <memory>

namespace generalexport {

// The options dialog as a test answers it: the choice and boxes it leaves, and how often it
// was shown.
struct ColumnsScript {
    gradebook::ExportColumnsChoice choice = gradebook::ExportColumnsChoice::Export;
    gradebook::ExportColumnOptions columns;
    // Counts how often the exporter asked for a dialog, while shows counts exec calls; the two
    // differ if a dialog is built but never shown.
    int loads = 0;
    int shows = 0;
    // Goes up in the dialog's constructor and down in its destructor, so 0 after an export means
    // that no dialog was left behind.
    int alive = 0;
};

class ScriptedColumnsDialog final : public gradebook::ExportColumnsDialog {
public:
    explicit ScriptedColumnsDialog(ColumnsScript& script) : script_(script) { ++script_.alive; }
    ~ScriptedColumnsDialog() override { --script_.alive; }
    // A copy would not raise the alive count but its destructor would still lower it, so copying
    // is ruled out.
    ScriptedColumnsDialog(const ScriptedColumnsDialog&) = delete;
    ScriptedColumnsDialog& operator=(const ScriptedColumnsDialog&) = delete;
    void exec() override { ++script_.shows; }
    [[nodiscard]] gradebook::ExportColumnsChoice choice() const override { return script_.choice; }
    [[nodiscard]] gradebook::ExportColumnOptions columns() const override { return script_.columns; }

private:
    // Refers to the test's script, which must outlive the dialog: the destructor still writes to
    // it.
    ColumnsScript& script_;
};

// frmGeneralExportFilter as a test answers it.
struct FilterScript {
    // Index of the single ticked option. An index the exporter does not ask about leaves every
    // option unticked.
    int ticked = 2;
    bool cancel = false;
    int loads = 0;
};

// The texts set by the exporter are dropped and exec returns at once; only the ticked option and
// the cancel flag reach the exporter.
class ScriptedFilterDialog final : public gradebook::ExportFilterDialog {
public:
    explicit ScriptedFilterDialog(const FilterScript& script) : script_(script) {}
    void setHeaderText(const QString&) override {}
    void setFooterText(const QString&) override {}
    void setWindowCaption(const QString&) override {}
    void setExportCaption(const QString&) override {}
    void exec() override {}
    [[nodiscard]] bool isOptionTicked(int index) const override { return index == script_.ticked; }
    [[nodiscard]] bool cancelled() const override { return script_.cancel; }

private:
    const FilterScript& script_;
};

// Every box ticked.
inline gradebook::ExportColumnOptions allBoxes()
{
    return gradebook::ExportColumnOptions::all(true);
}

// The boxes of the column-choice example: last name, student ID, session performance and
// total, aggregate total.
inline gradebook::ExportColumnOptions exampleBoxes()
{
    // Only two boxes are set here. The others keep the defaults of ExportColumnOptions, so a
    // change to those defaults changes the example too.
    gradebook::ExportColumnOptions columns;
    columns.lastName = true;
    columns.performancePoints = true;
    return columns;
}

// A course in the gradebook's state with the doubles of every service and the general
// exporter over scripted windows.
struct GeneralExportFixture {
    GeneralExportFixture()
    {
        state.context.courseFolder = course.folder();
        state.context.appFolder = app.path();
    }

    // Three sessions of three questions (A earns 1; one answer earns participation 1):
    // "Quiz 1", "Quiz 2" and an untitled one of 10/09/2009. Roster: Smith Ann S1, Jones Bob S2
    // (never voted), "Doe, Jr" "=Max" S3; remote 7A8B9C belongs to nobody.
    void writeCourse()
    {
        using gradebooktest::voterLine;
        // Builds one session log in which answer A is worth 1 and the other four 0, so a voter's
        // points equal the number of A's: "AAA" gives 3, "AB-" gives 1 and "BBB" gives 0.
        const auto log = [](const QByteArray& title, const QList<QByteArray>& voters) {
            const std::array<double, 5> aWorthOne = {1, 0, 0, 0, 0};
            return gradebooktest::makeLog(
                "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0,\"" + title + "\"",
                {{"Q1", aWorthOne}, {"Q2", aWorthOne}, {"Q3", aWorthOne}}, voters);
        };
        // Over the three sessions S1 earns 3 + 1 = 4 points and S3 earns 0 + 2 = 2. The
        // unregistered remote earns 1 + 3 = 4, which makes it easy to notice if it is credited to
        // someone.
        course.write(QStringLiteral("SessionData/L0910020900.csv"),
                     log("Quiz 1", {voterLine("1A2B3C", "", "AAA"), voterLine("7A8B9C", "", "AB-"),
                                    voterLine("4D5E6F", "", "BBB")}));
        course.write(QStringLiteral("SessionData/L0910050900.csv"), log("Quiz 2", {voterLine("4D5E6F", "", "AAB")}));
        course.write(QStringLiteral("SessionData/L0910090900.csv"),
                     log("", {voterLine("1A2B3C", "", "A--"), voterLine("7A8B9C", "", "AAA")}));
        // Links two remotes to students. S2 gets none, and 7A8B9C is left out on purpose so that
        // its votes have no owner.
        course.write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C,\"S1\"\r\n#4D5E6F,\"S3\"\r\n");
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Smith"));
        state.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Bob"), QStringLiteral("Jones"));
        state.roster.setRosterNames(QStringLiteral("S3"), QStringLiteral("=Max"), QStringLiteral("Doe, Jr"));
        gradebook::NullCourseGrid grid;
        gradebook::CourseServices load = state.courseServices(progress, boxes, grid);
        gradebook::loadCourseSessions(load);
        // Wipes what loading the course recorded, so a test sees only the progress and boxes of
        // the export. The objects are reset in place because the state and services hold
        // references to them.
        progress = {};
        boxes.clear();
    }

    // Selects sessions by index from 0 and turns off the full upload, so that the flags decide.
    // Flags from an earlier call stay set, so repeated calls add up.
    void tick(std::initializer_list<int> sessions)
    {
        state.window.fullUpload = false;
        for (const int k : sessions)
            state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    }

    [[nodiscard]] QString uploadPath() const { return course.path(QStringLiteral("UploadFile.csv")); }

    // Order matters from here on, since members are built from top to bottom: the course must
    // exist before saveAsAnswer takes a path from it, the doubles before state and services, and
    // those before the exporter.
    testsupport::TempCourse course;
    QTemporaryDir app;
    testsupport::ScriptedMessageBoxes boxes;
    gradebooktest::RecordingProgress progress;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{app.path(), QString()}};
    gradebook::GradebookState state{boxes, progress};
    gradebook::GradebookServices services{boxes, desktop, processes, screen, clock, help, progress};

    ColumnsScript columns;
    FilterScript filter;
    QStringList saveAsAsked; // folder|name of each Save File As
    // The same path as uploadPath until a test replaces it; it is read at each call, so it can be
    // changed after the exporter is built.
    QString saveAsAnswer = course.path(QStringLiteral("UploadFile.csv"));
    // The lambdas capture this fixture by pointer, so the exporter is valid only while the fixture
    // stays at its address.
    gradebook::GeneralGradeExporter exporter{
        state, services,
        {{[this] {
              ++columns.loads;
              return std::make_unique<ScriptedColumnsDialog>(columns);
          },
          [this](const QString& folder, const QString& name) {
              saveAsAsked.append(folder + u'|' + name);
              return saveAsAnswer;
          }},
         [this] {
             ++filter.loads;
             return std::make_unique<ScriptedFilterDialog>(filter);
         }}};
};

} // namespace generalexport
