#pragma once

#include "foundation/OpenCourse.h"
#include "foundation/WebServiceClient.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/ProgramEntry.h"
#include "polling/session_window/SessionStartUp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace foundation {
class ContextHelp;
struct DriveSpaceInfo;
} // namespace foundation
namespace platform {
class Clock;
class DataProtection;
class Desktop;
class HidEnumerator;
class Http;
class ImageFiles;
class Keys;
class MessageBoxes;
class Processes;
class Screen;
class SlideShow;
} // namespace platform

namespace polling {

class CourseListWindow;
class HostCourseJoinRules;
struct PollingSession;

// The platform as the polling program uses it: the real seams in the program, doubles in tests.
struct ProgramPlatform {
    platform::Clock& clock;
    platform::MessageBoxes& boxes;
    platform::Screen& screen;
    platform::Desktop& desktop;
    platform::Http& http;
    platform::HidEnumerator& hid;
    platform::Keys& keys;
    platform::SlideShow& slides;
    platform::ImageFiles& images;
    // The web link (wexlink) and other companions, started without a shell.
    platform::Processes& processes;
    // Seals the instructor's stored password under the user's key.
    platform::DataProtection& protection;
    // The program's private temporary folder (the screen and chart bitmaps).
    QString tempFolder;
    // Ends the process with the code; in the program it does not return.
    std::function<void(int exitCode)> exitProcess;
    // The free space of the file system that holds a folder; empty: the file system is asked.
    std::function<void(const QString& folder, foundation::DriveSpaceInfo&)> driveSpace;
};

struct ProgramSetup {
    QStringList arguments;  // argv, the program's name first
    QString programFolder;  // where the program and its Resources/ lie
    std::function<QString(const QString&)> environmentValue;
    ProgramVersion version;
    // Timers that fire through the event loop; tests that drive the ticks themselves say false.
    bool liveTimers = true;
};

// The polling program's one state object: the course list until a course is chosen, then the
// session around the command bar, with every window and service it needs. main() builds it and
// runs the event loop; tests build it on doubles.
class ZantavoxProgram {
public:
    ZantavoxProgram(ProgramPlatform platform, ProgramSetup setup);
    ~ZantavoxProgram();
    Q_DISABLE_COPY_MOVE(ZantavoxProgram)

    // The title of every message box asked without one.
    static inline const QString kProgramTitle = QStringLiteral("Zantavox");

    // Main: the process-wide values, the data root's Classes/ folder and the course list.
    void start();

    [[nodiscard]] const ProgramStart& programStart() const { return programStart_; }
    [[nodiscard]] const foundation::OpenCourse& openCourse() const { return openCourse_; }
    [[nodiscard]] CourseListWindow* courseList() const { return courseList_.get(); }
    // The session once a course is chosen, else null.
    [[nodiscard]] PollingSession* session() const { return session_.get(); }
    [[nodiscard]] LoadedWindows& loadedWindows() { return loadedWindows_; }

private:
    void showCourseList(const ProgramStart& start);
    void courseChosen();

    // The boxes the program was given, with the program's title on every untitled box; the
    // program's windows and services hold these.
    std::unique_ptr<platform::MessageBoxes> titledBoxes_;
    ProgramPlatform platform_;
    ProgramSetup setup_;
    ProgramStart programStart_;
    foundation::OpenCourse openCourse_;
    foundation::SatelliteState satellite_;
    LoadedWindows loadedWindows_;
    std::unique_ptr<foundation::ContextHelp> help_;
    std::unique_ptr<foundation::WebServiceClient> web_;
    std::unique_ptr<HostCourseJoinRules> joinRules_;
    std::unique_ptr<CourseListWindow> courseList_;
    std::unique_ptr<PollingSession> session_;
};

} // namespace polling
