#pragma once

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/main_window/BusyGuard.h"
#include "gradebook/web_sync/WebSyncMemory.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class Desktop;
class MessageBoxes;
class Processes;
class Screen;
} // namespace platform

namespace foundation {
class ContextHelp;
}

namespace gradebook {

class ProgressSink;

// The main window's two layouts: the normal one (frmSubject) and the one for 1024 by 768
// screens above 96 dots per inch (FrmS_120DPI). They differ only in geometry, fonts, the
// grid's display formats and the course label.
enum class MainLayout { Normal, Dpi120 };

// A student the gradebook counts as unregistered: a roster student without votes, or a
// student with votes and no registered remote. Blank studentId means an empty entry.
struct UnregisteredStudentRecord {
    QString lastName;
    QString firstName;
    QString studentId;
    int position = 0; // the entry's own index
    QString remoteId; // left empty in this list
    int flag = 0;     // left 0 in this list

    bool operator==(const UnregisteredStudentRecord&) const = default;
};

// Entries 0..4000, filled from 0 without gaps by the "$" command just before the unregistered
// remotes window opens.
struct UnregisteredStudentList {
    static constexpr int kEntries = 4001;

    std::vector<UnregisteredStudentRecord> entries = std::vector<UnregisteredStudentRecord>(kEntries);

    // True when an entry's student ID is not blank after trimming.
    [[nodiscard]] bool holdsStudent() const;
};

// What the main window shows and the commands, dialogs and exporters read of it. Kept in the
// state object rather than the window, so that reading it never opens a window.
struct MainWindowState {
    int pageNumber = 0;           // session columns scrolled past (nPageNo)
    std::optional<int> maxPages;  // the session count when the course has more than four
    bool fullUpload = false;      // Export All (true) or Export Selected (false)
    std::array<int, CourseData::kSessions + 1> sessionExportFlags{}; // 0..99, non-zero = ticked
    int currentSessionIndex = 0;  // the session of the Set Scores dialog (1..99)
    QString currentSessionFile;   // its log's file name, L<yyMMddHHmm>.csv
    // How reports and exports label students: 0 last name, first name, student ID; 1 last
    // name, student ID; 2 student ID; 3 last name, first name; 4 registered remote ID.
    int studentIdentityOption = 0;
    QString cmsCaption;           // lblCMS's caption: the course-management system's name
    QString cmsTag;               // lblCMS's tag: GENERAL, BB80, D2L, ...
};

// The platform services every gradebook window and command is handed; built in main().
struct GradebookServices {
    platform::MessageBoxes& messages;
    platform::Desktop& desktop;
    platform::Processes& processes;
    const platform::Screen& screen;
    platform::Clock& clock;
    foundation::ContextHelp& help;
    ProgressSink& progress;
};

// The gradebook's one state object: the open course's tables, the loaded session and the
// main window's public state. Built once in main() and handed to the windows.
struct GradebookState {
    GradebookState(platform::MessageBoxes& messages, ProgressSink& progress)
        : parameters(progress), registrations(messages, progress, context), roster(&messages) {}

    CourseContext context;        // courseFolder: the data root, then the open course
    QString dataRoot;             // the folder that holds Classes/
    bool debugMode = false;       // the command line was DEBUG
    QString rosterMissingPrompt;  // set at every start; the roster readers adapt it
    QString courseFolderName;     // the last part of the course folder, for the reports

    CourseParameters parameters;
    RegistrationTable registrations;
    RosterTable roster;
    LoadedSession session;        // retryRemotePrefixes lives here: the log reader clears it
    ParticipationAwardList awards;
    CourseData course;
    UnregisteredStudentList unregisteredStudents;
    MainWindowState window;
    WebSyncMemory webSync;        // kept between the web registration syncs of the run
    BusyGuard busy;

    // The engine's view of this state for one call; grid is the open main window.
    [[nodiscard]] CourseServices courseServices(ProgressSink& progress, platform::MessageBoxes& messages,
                                                CourseGridView& grid);
};

} // namespace gradebook
