#pragma once

#include "foundation/ContextHelp.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/widgets/ProgressWindow.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/StartUp.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace foundation {
class InstanceLock;
}
namespace platform {
class Clock;
class Desktop;
class Http;
class MessageBoxes;
class Processes;
class Screen;
} // namespace platform

namespace gradebook {

class CourseChooserWindow;
class GradebookProgram;

// The seams the gradebook runs on: the system's in the program, doubles in tests.
struct GradebookPlatform {
    platform::Clock& clock;
    platform::MessageBoxes& messages;
    platform::Desktop& desktop;
    platform::Processes& processes;
    const platform::Screen& screen;
    // Ends the process with the code; in the program it does not return.
    std::function<void(int exitCode)> exitProcess;
    // The web registration sync's requests; none: the program makes its own on libcurl.
    platform::Http* http = nullptr;
};

// Makes the main window in the given layout, on the program's state and services, with the
// course already opened (its load), not yet shown. The program shows it; the window is the
// program's until the return button or the end of the run. A factory that wants the progress
// window to take the main window's icon during the load hands the window to
// program.progress().setMainWindow() before opening the course.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(GradebookProgram& program, MainLayout layout)>;

struct GradebookSetup {
    StartUpEnvironment environment;
    MainWindowFactory makeMainWindow;
};

// The gradebook's one program object: builds the state, the services, the progress window and
// the course chooser, and opens the main window in the layout that suits the screen. main()
// runs launch() and the event loop; tests run launch() with doubles of the message boxes and
// the desktop, or build it on doubles of every seam.
class GradebookProgram {
public:
    GradebookProgram(GradebookPlatform platform, GradebookSetup setup);
    ~GradebookProgram();
    Q_DISABLE_COPY_MOVE(GradebookProgram)

    // What main() runs: the program on the system's clock, screen and processes with the given
    // message boxes and desktop, started (Main).
    [[nodiscard]] static std::unique_ptr<GradebookProgram> launch(platform::MessageBoxes& messages,
                                                                  platform::Desktop& desktop, GradebookSetup setup,
                                                                  std::function<void(int exitCode)> exitProcess);

    // Main: the start values, then the course chooser: loaded and filled the first time, shown
    // again as it was filled on every later run. A main window still open goes first.
    void start();
    // The main window's return button (DEBUG): the main window goes and Main runs again.
    void returnToChooser();
    // Exit, and the close box of the chooser or the main window: the program ends at once.
    void exitProgram();

    [[nodiscard]] GradebookState& state() { return *state_; }
    [[nodiscard]] GradebookServices& services() { return *services_; }
    [[nodiscard]] ProgressWindowHost& progress() { return *progress_; }
    [[nodiscard]] foundation::ContextHelp& help() { return *help_; }
    [[nodiscard]] platform::Http& http();
    // The chooser once loaded, else null.
    [[nodiscard]] CourseChooserWindow* chooser() const { return chooser_.get(); }
    // The open main window, else null.
    [[nodiscard]] QWidget* mainWindow() const { return mainWindow_.get(); }

    // The title of every message box asked without one.
    static inline const QString kProgramTitle = QStringLiteral("Markolin");
    // A second copy of the gradebook is found by this lock in the data root.
    static inline const QString kLockFileName = QStringLiteral("markolin.lock");
    static inline const QString kAlreadyRunningText = QStringLiteral("Markolin already running");
    static inline const QString kAlreadyRunningTitle = QStringLiteral("Markolin");

private:
    struct SystemSeams;

    void openMainWindow(MainLayout layout);
    // Takes the lock once per run; true when another living copy holds it.
    bool anotherCopyRunning();
    void dropMainWindow();

    // Declared first, so that the seams the program was launched on outlive everything else.
    std::unique_ptr<SystemSeams> ownSeams_;
    // The boxes the program was given, with the program's title on every untitled box; the
    // program's services hold these.
    std::unique_ptr<platform::MessageBoxes> titledMessages_;
    GradebookPlatform platform_;
    GradebookSetup setup_;
    std::unique_ptr<ProgressBarState> progressState_;
    std::unique_ptr<ProgressWindowHost> progress_;
    std::unique_ptr<foundation::ContextHelp> help_;
    std::unique_ptr<GradebookState> state_;
    std::unique_ptr<GradebookServices> services_;
    std::unique_ptr<platform::Http> ownHttp_;
    std::unique_ptr<foundation::InstanceLock> lock_;
    std::unique_ptr<CourseChooserWindow> chooser_;
    std::unique_ptr<QWidget> mainWindow_;
};

} // namespace gradebook
