/*
 * Owns everything one run of the gradebook needs and moves it between the course chooser and the
 * main window. start() resets the state and shows the chooser, whose hooks call back to open the
 * main window or to end the program. Opening takes the instance lock first and then lets the
 * factory build the window and load the course. Returning to the chooser drops that window and
 * runs start() again on the same state, services and chooser.
 */
#include "gradebook/main_window/widgets/GradebookProgram.h"

#include "foundation/InstanceLock.h"
#include "foundation/Paths.h"
#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"
#include "platform/Processes.h"
#include "platform/widgets/QtScreen.h"

#include <QWidget>

namespace gradebook {

// GradebookPlatform refers to these objects without owning them, so they must stay alive as long
// as the program does.
struct GradebookProgram::SystemSeams {
    platform::SystemClock clock;
    platform::QtScreen screen;
    platform::QtProcesses processes;
    platform::CurlHttp http;
};

namespace {

// The struct's reference members cannot be pointed elsewhere after construction, so swapping the
// message boxes means building a new struct. A field added to GradebookPlatform has to be copied
// here too.
GradebookPlatform withMessages(GradebookPlatform platform, platform::MessageBoxes& messages)
{
    return GradebookPlatform{.clock = platform.clock,
                             .messages = messages,
                             .desktop = platform.desktop,
                             .processes = platform.processes,
                             .screen = platform.screen,
                             .exitProcess = std::move(platform.exitProcess),
                             .http = platform.http};
}

} // namespace

// The initialisers depend on the declaration order in the header: titledMessages_ is made from the
// given boxes before platform is moved on, platform_ then refers to it, and the progress window,
// help and state exist before the services that refer to them.
GradebookProgram::GradebookProgram(GradebookPlatform platform, GradebookSetup setup)
    : titledMessages_(std::make_unique<platform::TitledMessageBoxes>(platform.messages, kProgramTitle)),
      platform_(withMessages(std::move(platform), *titledMessages_)), setup_(std::move(setup)),
      progressState_(std::make_unique<ProgressBarState>()),
      progress_(std::make_unique<ProgressWindowHost>(platform_.clock, *progressState_, platform_.screen)),
      help_(std::make_unique<foundation::ContextHelp>(platform_.desktop,
                                                      foundation::helpFoldersFor(setup_.environment.programFolder))),
      state_(std::make_unique<GradebookState>(platform_.messages, *progress_)),
      services_(std::make_unique<GradebookServices>(GradebookServices{.messages = platform_.messages,
                                                                      .desktop = platform_.desktop,
                                                                      .processes = platform_.processes,
                                                                      .screen = platform_.screen,
                                                                      .clock = platform_.clock,
                                                                      .help = *help_,
                                                                      .progress = *progress_}))
{
}

// The windows go before the state and services they hold references to.
GradebookProgram::~GradebookProgram()
{
    mainWindow_.reset();
    chooser_.reset();
    progress_->setMainWindow(nullptr);
}

std::unique_ptr<GradebookProgram> GradebookProgram::launch(platform::MessageBoxes& messages,
                                                           platform::Desktop& desktop, GradebookSetup setup,
                                                           std::function<void(int exitCode)> exitProcess)
{
    auto seams = std::make_unique<SystemSeams>();
    auto program = std::make_unique<GradebookProgram>(GradebookPlatform{.clock = seams->clock,
                                                                        .messages = messages,
                                                                        .desktop = desktop,
                                                                        .processes = seams->processes,
                                                                        .screen = seams->screen,
                                                                        .exitProcess = std::move(exitProcess),
                                                                        .http = &seams->http},
                                                      std::move(setup));
    // Moving the pointer does not move the seams themselves, so the references the program already
    // holds stay valid.
    program->ownSeams_ = std::move(seams);
    program->start();
    return program;
}

platform::Http& GradebookProgram::http()
{
    // A given client wins. Otherwise one is made at the first call and kept, so the reference
    // returned stays good for later callers.
    if (platform_.http != nullptr)
        return *platform_.http;
    if (!ownHttp_)
        ownHttp_ = std::make_unique<platform::CurlHttp>();
    return *ownHttp_;
}

void GradebookProgram::start()
{
    setStartValues(*state_, setup_.environment);
    dropMainWindow();
    // The chooser is made once, and later runs show the same object. Its hooks read chooser_ when
    // called, as it is still null while the chooser is being constructed.
    if (!chooser_) {
        chooser_ = std::make_unique<CourseChooserWindow>(
            *state_, platform_.messages, platform_.screen, *help_,
            CourseChooser::Hooks{.hideChooser = [this] { chooser_->hide(); },
                                 .openMainWindow = [this](MainLayout layout) { openMainWindow(layout); },
                                 .exitProgram = [this] { exitProgram(); }});
    }
    chooser_->show();
    chooser_->activateWindow();
}

void GradebookProgram::returnToChooser()
{
    start();
}

void GradebookProgram::exitProgram()
{
    // The lock is let go first because exitProcess need not return, and then no destructor would
    // release it. With no exitProcess set, this is all that happens and the caller carries on.
    lock_.reset();
    if (platform_.exitProcess)
        platform_.exitProcess(0);
}

void GradebookProgram::dropMainWindow()
{
    if (!mainWindow_)
        return;
    progress_->setMainWindow(nullptr);
    // The return button's own click is still running inside the window: it goes once that ends.
    mainWindow_->hide();
    // release() empties mainWindow_ at once, so a new window can be stored there, while Qt's event
    // loop deletes the old one later.
    mainWindow_.release()->deleteLater();
}

bool GradebookProgram::anotherCopyRunning()
{
    // The lock object is kept for the rest of the run, so a second course opened after a return to
    // the chooser asks the same lock again. Its path is fixed by the data root at the first call.
    if (!lock_)
        lock_ = std::make_unique<foundation::InstanceLock>(foundation::joinPath(state_->dataRoot, kLockFileName));
    // Just this one outcome counts as another copy; with any other outcome the opening goes on.
    return lock_->take() == foundation::InstanceLock::Outcome::HeldByLivingCopy;
}

void GradebookProgram::openMainWindow(MainLayout layout)
{
    // Before the course is read: a second copy ends here.
    if (anotherCopyRunning()) {
        platform_.messages.inform(kAlreadyRunningText, kAlreadyRunningTitle, platform::MsgIcon::Information);
        exitProgram();
        // Needed where exitProcess is empty or returns, as a test double may; without it the
        // course would still be loaded.
        return;
    }
    if (!setup_.makeMainWindow)
        return;
    // The factory loads the course before it returns, so mainWindow() does not give the new window
    // during the load. A null result leaves nothing to show.
    mainWindow_ = setup_.makeMainWindow(*this, layout);
    if (!mainWindow_)
        return;
    progress_->setMainWindow(mainWindow_.get());
    mainWindow_->show();
}

} // namespace gradebook
