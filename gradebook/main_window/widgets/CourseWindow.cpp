/*
 * Binds the main window to its commands and to the dialogs those commands open. CourseWindowParts
 * builds the dialog hosts, then the two command classes over them, then the actions object through
 * which the window's buttons reach the commands. The hosts start without a window, and the
 * CourseWindow constructor attaches them once its MainWindow base exists. From then on a click
 * runs from the window through the actions to a command, and from there to a host that opens its
 * dialog over that window. The destructor unhooks the commands before the window goes.
 */
#include "gradebook/main_window/widgets/CourseWindow.h"

#include "foundation/FileHelpers.h"
#include "foundation/WebVotingConfig.h"
#include "gradebook/course_data/widgets/ReportSummaryWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "gradebook/main_window/widgets/SessionEditDialog.h"
#include "gradebook/reports_export/widgets/DuplicateIdsDialog.h"
#include "gradebook/windows/widgets/GhostRemoteWindow.h"
#include "gradebook/windows/widgets/SetScoresDialog.h"
#include "gradebook/windows/widgets/StudentClickersOpener.h"

#include <QScrollBar>

namespace gradebook {

// The busy test comes first, so the user is not asked about Set Scores edits while a long step
// runs. A false from leaveSetScores drops the sync without a message here.
void CourseActions::syncWebRegistrations()
{
    // The sync saves the registrations and reloads the course.
    if (state_.busy.isBusy() || !commands_.leaveSetScores())
        return;
    exports_.syncWebRegistrations();
}

SetScoresHost::~SetScoresHost()
{
    // The QPointer reads null once the dialog has been destroyed elsewhere, for example by a
    // parent widget, and deleting null does nothing, so the dialog is not deleted twice.
    delete dialog_.data();
}

SetScoresDialog* SetScoresHost::dialog() const
{
    // The cast holds because openSetScores is the one place that fills dialog_, and it stores a
    // SetScoresDialog. The result is null before the first opening.
    return static_cast<SetScoresDialog*>(dialog_.data());
}

void SetScoresHost::openSetScores(SetScoresSession session)
{
    if (window_ == nullptr)
        return;
    // Closing only hides the dialog, so a later opening reuses the same object and openSession has
    // to replace the session it shows.
    if (!dialog_)
        dialog_ = new SetScoresDialog(state_, services_, *window_, layout_, window_->windowIcon(), window_);
    // The dialog reads and scores its own copy of the log.
    (void)dialog()->openSession(session.sessionIndex, session.logFile);
}

bool SetScoresHost::confirmLeaveSetScores()
{
    // Only a visible dialog can refuse. With none made yet, or one that is hidden, the answer is
    // true and confirmLeave is not called.
    return !dialog_ || !dialog_->isVisible() || dialog()->confirmLeave();
}

void SetScoresHost::closeSetScores()
{
    if (dialog_)
        dialog_->hide();
}

void StudentClickersHost::openStudentClickers(const StudentClickersFields& fields)
{
    if (window_ == nullptr)
        return;
    StudentClickersOpener opener(state_, services_, *window_, window_->windowIcon(), window_);
    // The row number arrives as text: "12" becomes 12, and text that is not a number becomes 0.
    opener.showStudentClickers(fields.rowNumber.toInt(), fields.studentId, fields.clickerIdCaption);
}

void UnregisteredRemotesHost::openUnregisteredRemotes()
{
    if (window_ != nullptr)
        (void)showGhostRemotes(state_, services_, *window_, window_->windowIcon(), window_);
}

// hscrlSession as the commands put it back after a rewrite or a reload.
class CourseWindow::ScrollBar final : public SessionScrollBar {
public:
    explicit ScrollBar(QScrollBar& bar) : bar_(bar) {}
    [[nodiscard]] int value() const override { return bar_.value(); }
    [[nodiscard]] int minimum() const override { return bar_.minimum(); }
    [[nodiscard]] int maximum() const override { return bar_.maximum(); }
    void setValue(int value) override { bar_.setValue(value); }

private:
    QScrollBar& bar_;
};

// Members are built in the order the header declares them, not the order written here, and later
// ones take references to earlier ones: commands needs the three hosts, exports needs
// reportsExport and webSync, and actions needs both command objects. Moving a declaration can hand
// out a reference to a part not yet built. The lambdas capture this and read window when they run,
// because it is still null during this constructor.
CourseWindowParts::CourseWindowParts(GradebookProgram& program, MainLayout layout)
    : rosterIntake(program.state(), program.services().messages,
                   {.showDuplicateIds =
                        [this, &program](const QStringList& ids) {
                            // Its OK ends the program, as the gradebook's Exit does.
                            DuplicateIdsDialog(ids, [&program] { program.exitProgram(); }, window).exec();
                        }}),
      reportsExport(program.state(), program.services(), rosterIntake, [this]() -> QWidget* { return window; }),
      webSync(program.state(), program.services(), program.http(), [this]() -> QWidget* { return window; }),
      studentClickers(program.state(), program.services()),
      unregisteredRemotes(program.state(), program.services()),
      setScores(program.state(), program.services(), layout),
      commands(program.state(), program.services(), {setScores, studentClickers, unregisteredRemotes},
               {.runSessionEdit =
                    [this, layout](SessionEditor& editor) { SessionEditDialog::runModal(editor, layout, window); },
                .exitProgram = [&program] { program.exitProgram(); },
                .returnToChooser = [&program] { program.returnToChooser(); }}),
      exports(program.state(), program.services(), {reportsExport, reportsExport.reports(), webSync},
              {.showReportSummary =
                   [this, &program] {
                       ReportSummaryWindow summary(program.state().context, program.services().desktop, window);
                       summary.exec();
                   },
               .webVotingConfigExists =
                   [&program] {
                       return foundation::fileExists(foundation::webVotingConfigPath(
                           program.state().context.appFolder, foundation::userConfigHome()));
                   }}),
      actions(program.state(), commands, exports)
{
}

// The parts are the first base, so actions already exists when the MainWindow base takes a
// reference to it.
CourseWindow::CourseWindow(GradebookProgram& program, MainLayout layout)
    : CourseWindowParts(program, layout),
      MainWindow(program.state(), program.services(), CourseWindowParts::actions, layout)
{
    CourseWindowParts::window = this;
    setRosterLoader(rosterIntake);
    CourseWindowParts::setScores.attach(*this);
    CourseWindowParts::studentClickers.attach(*this);
    CourseWindowParts::unregisteredRemotes.attach(*this);
    // MainWindow's constructor has already built its controls, so the bar can be found by the
    // object name given there. Renaming it in MainWindow breaks this lookup.
    auto* bar = findChild<QScrollBar*>(QStringLiteral("hscrlSession"));
    Q_ASSERT(bar != nullptr);
    scrollBar_ = std::make_unique<ScrollBar>(*bar);
    CourseWindowParts::commands.attachWindow(*this, *scrollBar_);
    CourseWindowParts::exports.setGridView(this);
}

std::unique_ptr<QWidget> CourseWindow::openCourseWindow(GradebookProgram& program, MainLayout layout)
{
    auto window = std::make_unique<CourseWindow>(program, layout);
    program.progress().setMainWindow(window.get());
    window->openCourse();
    return window;
}

CourseWindow::~CourseWindow()
{
    // This body runs before scrollBar_ and the MainWindow base are destroyed, while the commands
    // and exports live on in the other base until later. Clearing their links here keeps them from
    // holding a window or scroll bar that is gone.
    CourseWindowParts::exports.setGridView(nullptr);
    CourseWindowParts::commands.detachWindow();
}

} // namespace gradebook
