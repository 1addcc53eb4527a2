/*
 * Supplies the test setup for the export commands: fakes that write what is done to them into one
 * shared list, and a fixture that wires them to a real ExportCommands. Exporters, report pages,
 * dialogs, progress window and grid append to that same list, so a test can check the order of
 * events across them. The answers the fakes give, such as a cancelled dialog or a ticked option,
 * are plain fields that a test sets before it runs a command.
 */
#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/ExportCommands.h"
#include "gradebook/main_window/GradeExporters.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/main_window/WebSyncWindows.h"

#include "foundation/ContextHelp.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

// Failures print texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace gradebooktest {

// Everything the commands did of the subsystems, the progress window, the grid and the
// windows, in the order they did it.
using CallLog = QStringList;

// Logs "load preferences" when created and "unload preferences" when destroyed, so the log shows
// how long the command kept the dialog. exec() returns at once; what the user would have chosen is
// fixed at construction.
class RecordingPreferences final : public gradebook::ExportFilterDialog {
public:
    RecordingPreferences(CallLog& log, int tickedOption, bool cancel)
        : log_(log), ticked_(tickedOption), cancel_(cancel)
    {
        log_.append(QStringLiteral("load preferences"));
    }
    ~RecordingPreferences() override { log_.append(QStringLiteral("unload preferences")); }

    void setHeaderText(const QString& text) override { log_.append(QStringLiteral("lblHdr: ") + text); }
    void setFooterText(const QString& text) override { log_.append(QStringLiteral("lblFtr: ") + text); }
    void setWindowCaption(const QString& text) override { log_.append(QStringLiteral("caption: ") + text); }
    void setExportCaption(const QString& text) override { log_.append(QStringLiteral("CmdExport: ") + text); }
    void exec() override { log_.append(QStringLiteral("show preferences")); }
    [[nodiscard]] bool isOptionTicked(int index) const override { return index == ticked_; }
    [[nodiscard]] bool cancelled() const override { return cancel_; }

private:
    CallLog& log_;
    int ticked_;
    bool cancel_;
};

class RecordingSyncWindow final : public gradebook::SyncWindow {
public:
    // The callback and the pairs are taken by value, so changing the subsystem's fields after
    // loading does not reach a window already loaded.
    RecordingSyncWindow(CallLog& log, QString name, bool cancel, std::function<void()> onShow,
                        std::vector<gradebook::RegistrationPair> pairs)
        : log_(log), name_(std::move(name)), cancel_(cancel), onShow_(std::move(onShow)), pairs_(std::move(pairs))
    {
        log_.append(QStringLiteral("load ") + name_);
    }
    ~RecordingSyncWindow() override { log_.append(QStringLiteral("unload ") + name_); }

    void exec() override
    {
        log_.append(QStringLiteral("show ") + name_);
        // The callback runs after "show" is logged and before exec() returns, so what it logs
        // falls inside the time the window is up.
        if (onShow_)
            onShow_();
    }
    [[nodiscard]] bool cancelled() const override { return cancel_; }
    // Hands over the pairs even when cancelled() is true, so a test can see whether the caller
    // dropped them.
    [[nodiscard]] std::vector<gradebook::RegistrationPair> newPairs() const override { return pairs_; }

private:
    CallLog& log_;
    QString name_;
    bool cancel_;
    std::function<void()> onShow_;
    std::vector<gradebook::RegistrationPair> pairs_;
};

// The grade exporters, report pages and sync windows, recording each call.
class RecordingSubsystems final : public gradebook::GradeExporters,
                                  public gradebook::ReportPages,
                                  public gradebook::WebSyncWindows {
public:
    explicit RecordingSubsystems(CallLog& log) : log_(log) {}

    void exportScores(const QString& path) override { record(QStringLiteral("ExportScores ") + path); }
    void exportWebCtCeGrades() override { record(QStringLiteral("ExportWebCtCeGrades")); }
    void exportAngelGrades() override { record(QStringLiteral("ExportAngelGrades")); }
    void exportD2LGrades() override { record(QStringLiteral("ExportD2LGrades")); }
    void exportBlackboardGrades() override { record(QStringLiteral("ExportBlackboardGrades")); }
    void exportBlackboard8Grades() override { record(QStringLiteral("ExportBlackboard8Grades")); }
    void exportSakaiGrades() override { record(QStringLiteral("ExportSakaiGrades")); }
    void exportMoodleGrades() override { record(QStringLiteral("ExportMoodleGrades")); }

    // tickedOption and cancelPreferences are read at this moment, so they have to be set before
    // the command loads the dialog.
    [[nodiscard]] std::unique_ptr<gradebook::ExportFilterDialog> loadExportFilter() override
    {
        return std::make_unique<RecordingPreferences>(log_, tickedOption, cancelPreferences);
    }
    void writeSessionSummary(int session) override { record(QStringLiteral("WriteSessionSummary %1").arg(session)); }
    void writeSessionDetail(int session) override { record(QStringLiteral("WriteSessionDetail %1").arg(session)); }
    void writeTermSummary() override { record(QStringLiteral("WriteTermSummary")); }
    void writeStudentTermReport() override { record(QStringLiteral("WriteStudentTermReport")); }

    // The three loaders differ in the logged name and the cancel flag; the callback and the pairs
    // are shared, so a test that lets several windows open gets the same ones in each. Loading
    // does not go through record(), so it does not trigger duringCall.
    [[nodiscard]] std::unique_ptr<gradebook::SyncWindow> loadBulkSync() override
    {
        return std::make_unique<RecordingSyncWindow>(log_, QStringLiteral("frmNewWebSync"), bulkCancelled, onSyncShow,
                                                     syncPairs);
    }
    [[nodiscard]] std::unique_ptr<gradebook::SyncWindow> loadRemoteSync() override
    {
        return std::make_unique<RecordingSyncWindow>(log_, QStringLiteral("frmWebSync"), remoteCancelled, onSyncShow,
                                                     syncPairs);
    }
    [[nodiscard]] std::unique_ptr<gradebook::SyncWindow> loadWebVoterSync() override
    {
        return std::make_unique<RecordingSyncWindow>(log_, QStringLiteral("frmNimbuvoSync"), webVotersCancelled,
                                                     onSyncShow, syncPairs);
    }

    int tickedOption = 2; // the option the user leaves ticked in the preference dialog
    bool cancelPreferences = false;
    bool bulkCancelled = false;
    bool remoteCancelled = false;
    bool webVotersCancelled = false;
    std::function<void()> onSyncShow; // what a sync window does while it is shown
    std::vector<gradebook::RegistrationPair> syncPairs; // the new pairs every sync window hands over
    std::function<void()> duringCall; // what happens while an exporter or page writer runs

private:
    // The call is logged before duringCall runs, so anything logged from inside it appears after
    // the call that caused it. An empty duringCall is skipped, as calling an empty std::function
    // throws.
    void record(const QString& call)
    {
        log_.append(call);
        if (duringCall)
            duringCall();
    }

    CallLog& log_;
};

class LoggingProgress final : public gradebook::ProgressSink {
public:
    explicit LoggingProgress(CallLog& log) : log_(log) {}
    void show() override { log_.append(QStringLiteral("progress shown")); }
    void unload() override { log_.append(QStringLiteral("progress unloaded")); }
    void showProgressMessage(const QString& text) override { log_.append(QStringLiteral("message: ") + text); }
    // Returns true at each step, so the result never steers a command differently here.
    bool drawProgressBar(qint32 value, qint32 maximum) override
    {
        log_.append(QStringLiteral("bar %1 of %2").arg(value).arg(maximum));
        return true;
    }
    void beginWaitCursor() override {}
    void endWaitCursor() override {}

private:
    CallLog& log_;
};

class LoggingGrid final : public gradebook::CourseGridView {
public:
    explicit LoggingGrid(CallLog& log) : log_(log) {}
    void clearTable() override
    {
        // Looks at the disk at the moment of clearing, which lets a test tell whether a file was
        // removed before or after the grid was emptied. Without a watchedFile the entry is the
        // plain "ClearTable".
        log_.append(watchedFile.isEmpty() || !QFile::exists(watchedFile) ? QStringLiteral("ClearTable")
                                                                          : QStringLiteral("ClearTable, file there"));
    }
    void updateTable() override { log_.append(QStringLiteral("UpdateTable")); }
    [[nodiscard]] int displayNameIndex() const override { return 0; }
    void setPaging(const gradebook::GridPaging&) override {}

    QString watchedFile; // the clearing of the grid notes whether this file exists then

private:
    CallLog& log_;
};

// One open course, its program folder and the export commands over recording subsystems,
// built afresh per test.
struct ExportFixture {
    ExportFixture()
    {
        // QFile does not create missing folders, so Resources has to exist before writeAppFile()
        // can put a file there.
        QDir(app.path()).mkpath(QStringLiteral("Resources"));
        state.context.courseFolder = course.folder();
        state.context.appFolder = app.path();
        // A known key by default, so tests that do not care about the format reach the general
        // export without a question.
        state.window.cmsTag = QStringLiteral("GENERAL");
        commands.setGridView(&grid);
    }

    // A file of the program folder, e.g. "Resources/helpmaster.ini".
    void writeAppFile(const QString& relative, const QByteArray& bytes, bool executable = false) const
    {
        QFile file(QDir(app.path()).filePath(relative));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    [[nodiscard]] QString appPath(const QString& relative) const { return QDir(app.path()).filePath(relative); }

    // `count` sessions; `unregistered` rows of remotes that belong to nobody.
    void setCourse(int count, int unregistered = 0)
    {
        state.course.sessionCount = count;
        // Rows count from 1. The ids are "#" and the row number added to 0x100000 in hexadecimal:
        // row 1 gets "#100001" and row 10 gets "#10000a", so no two rows share one.
        for (int r = 1; r <= unregistered; ++r)
            state.course.row(r).id = QStringLiteral("#%1").arg(0x100000 + r, 0, 16);
        // Becomes 0 when the second argument is left out, so such a course has sessions but no
        // students.
        state.course.studentCount = unregistered;
    }

    // Declared first because the fakes below keep references to it; it is built before them and
    // outlives them.
    CallLog log;
    testsupport::TempCourse course;
    QTemporaryDir app;
    testsupport::ScriptedMessageBoxes boxes;
    LoggingProgress progress{log};
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{app.path(), QString()}};
    gradebook::GradebookState state{boxes, progress};
    gradebook::GradebookServices services{boxes, desktop, processes, screen, clock, help, progress};
    RecordingSubsystems subsystems{log};
    LoggingGrid grid{log};
    // Read through the callback when the commands ask, so a test can change it after the fixture
    // is built.
    bool webVotingConfig = false;
    // One object serves as exporters, report pages and sync windows, hence subsystems three times.
    // The commands come last, since they are built from the members above, and so they are
    // destroyed before them.
    gradebook::ExportCommands commands{state, services, {subsystems, subsystems, subsystems},
                                       {[this] { log.append(QStringLiteral("show FrmReportSummay")); },
                                        [this] { return webVotingConfig; }}};
};

} // namespace gradebooktest
