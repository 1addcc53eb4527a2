#pragma once

#include "gradebook/windows/GhostRemoteList.h"
#include "gradebook/windows/ListRows.h"

#include "foundation/SaveFile.h"

#include <QString>

namespace platform {
class Clock;
class MessageBoxes;
} // namespace platform

namespace gradebook {

class CourseGridView;
struct GradebookState;
class ProgressSink;

// What the unregistered remotes window (frmGhostRemote) does, without the window: its list,
// ticks, export and deletion, and the hand-over to the unregistered students page. Every
// command does nothing while the busy guard is raised.
class GhostRemotesPage {
public:
    static const QString kProgramTitle;
    static const QString kExportFileName;         // Unregistered_remotes.csv
    static const QString kNothingTickedText;
    static const QString kConfirmTitle;
    static const QString kConfirmText;            // the four lines joined by CR LF
    static const QString kProcessingCaption;      // the progress window's caption while deleting
    static const QString kReloadCaption;          // ... and while the course reloads

    struct Services {
        GradebookState& state;
        platform::MessageBoxes& messages;
        platform::Clock& clock;
        ProgressSink& progress;
        CourseGridView& grid;     // the main window, redrawn by the reload
        foundation::WholeFileSaver saver = {}; // foundation::saveWholeFile unless a test gives one
    };

    explicit GhostRemotesPage(Services services);

    // Loading the window: LoadGhostRemotes and the state of the students tab.
    void load();

    [[nodiscard]] GhostRemoteList& list() { return list_; }
    [[nodiscard]] const GhostRemoteList& list() const { return list_; }
    [[nodiscard]] ListRows rows() const { return ListRows::forEntries(list_.count()); }
    // "Unregistered Student(s)" is enabled when the unregistered students list holds a student.
    [[nodiscard]] bool studentsTabEnabled() const { return studentsTabEnabled_; }
    [[nodiscard]] bool isBusy() const;

    // A row's check box clicked; false when the row's entry is blank (the box is unticked
    // again) or the gradebook is busy.
    bool setRemoteSelected(int serial, bool ticked);
    // "Select All" / "Unselect All".
    void selectAllRemotes(bool selected);
    // "Export to CSV": writes the course's Unregistered_remotes.csv and says how it went.
    // True when the file was written.
    bool exportList();

    // "Confirm And Delete Clicker Log(s)", in the window's three steps: whether anything is
    // ticked (else the information box has been shown) ...
    [[nodiscard]] bool checkTicked();
    // ... the question, asked while the window is hidden (true for OK) ...
    [[nodiscard]] bool confirmDelete();
    // ... and the deletion of the ticked remotes: their registrations (RemoteID.csv saved
    // once), every session log rewritten once without their lines, and the course reloaded.
    // Returns the number of remotes deleted.
    int deleteTickedRemotes();
    // The remotes deleted since the page was made.
    [[nodiscard]] int deletedRemotes() const { return deleted_; }

    // The unregistered students window was closed from its close box.
    bool studentsWindowClosed = false;
    // After the unregistered students window: true when this window shows again (its tab was
    // used), false when both windows close. Clears the flag.
    [[nodiscard]] bool returnFromStudents();

private:
    Services services_;
    GhostRemoteList list_;
    bool studentsTabEnabled_ = false;
    int deleted_ = 0;
};

// "The following error occured while writing to file: '<why>'", the export failure of both
// unregistered lists.
[[nodiscard]] QString exportFailureText(const QString& why);

} // namespace gradebook
