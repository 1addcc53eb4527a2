#pragma once

#include "foundation/SaveFile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class CourseGridView;
struct GradebookState;
class ProgressSink;
struct RosterRecord;

// What the main window hands the student clickers dialog for one grid row.
struct StudentClickersInput {
    int row = 0;       // the StudentTable row (lbliStudent)
    QString studentId; // TxtStudentID: the row's ID, blank for a "#" row
    QString remote;    // txtClickerId and lblClickerID: the row's Remote

    bool operator==(const StudentClickersInput&) const = default;
};

// What the dialog's controls show after activation and after each selection.
struct StudentClickersView {
    QString studentIdCaption;   // lblStudentID
    QString nameCaption;        // lblLastName
    QString listCaption;        // Label4
    QStringList remotes;        // cmbClickList
    int selected = -1;          // the list's selected entry, -1 none
    bool listShown = false;     // cmbClickList
    QString clickerId;          // lblClickerID
    bool clickerIdShown = false; // lblClickerID stands where the list would be on a "#" row
    QString saveCaption;        // cmdSave
    bool saveShown = false;
    bool saveEnabled = false;
    bool removeShown = false;   // cmdRemove ("Delete Clicker Logs")
    bool removeEnabled = false;
    bool newClickerShown = false;   // lblNewClicker and TxtNewClickerId
    bool newClickerEnabled = false; // TxtNewClickerId
    bool addEnabled = false;        // CmdAdd

    bool operator==(const StudentClickersView&) const = default;
};

// How a button of the dialog ended.
enum class ClickersOutcome {
    Ignored,        // a long operation was running: nothing happened
    StaysOpen,      // nothing changed, the dialog stays
    RetypeClicker,  // a refused new clicker ID: the dialog stays, the focus goes back to it
    Closed,         // the dialog is done
};

// The student clickers dialog without its window: one grid row's registered remotes, and the
// commands that add or unregister one of the student's remotes or delete the votes of an
// unregistered remote. Each change stores the registrations, rewrites every session log
// through the course engine and reloads the course.
class StudentClickers {
public:
    struct Hooks {
        // Hides the dialog before a change runs behind the progress window.
        std::function<void()> hideDialog;
        // Writes the session logs; the engine's own saver when empty (tests give a failing one).
        foundation::WholeFileSaver saver;
    };

    StudentClickers(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress,
                    CourseGridView& grid, StudentClickersInput input, Hooks hooks = {});

    // Fills the view from the row and the registrations, every time the dialog shows.
    const StudentClickersView& activate();
    [[nodiscard]] const StudentClickersView& view() const { return view_; }
    [[nodiscard]] const StudentClickersInput& input() const { return input_; }
    // A "#" row: the main window gave no student ID.
    [[nodiscard]] bool isUnregisteredRow() const;

    // A selection in cmbClickList (-1: none).
    void selectRemote(int index);
    // CmdAdd with the typed new clicker ID.
    ClickersOutcome addClicker(const QString& typed);
    // cmdSave: unregisters the selected remote after a Yes.
    ClickersOutcome unregisterClicker();
    // cmdRemove: deletes every vote of the row's remote after a Yes.
    ClickersOutcome deleteClickerLogs();
    // cmdCancel.
    ClickersOutcome cancel();

private:
    // Every session log rewritten for one remote change, then the course reloaded; the logs
    // that kept their old content.
    QStringList rewriteLogs(const QString& remote, const QString& newOwner, bool deleteFlag);

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    ProgressSink& progress_;
    CourseGridView& grid_;
    StudentClickersInput input_;
    Hooks hooks_;
    StudentClickersView view_;
};

// The list's entries from GetStudentRemotes' comma-terminated text: at most 100, the remotes
// beyond the hundredth joined to the last entry with ":".
[[nodiscard]] QStringList clickerListEntries(const QString& studentRemotes);
// lblLastName: "last, first" cut to 20 characters; blank without a last name.
[[nodiscard]] QString clickerNameCaption(const RosterRecord& record);
// TxtNewClickerId's key filter: A to F in either case, 0 to 9, Backspace and Enter pass;
// any other typed key gives 0 (dropped).
[[nodiscard]] int filterClickerIdKey(int key);
// Whether a typed new clicker ID is a remote's text form, its leading zeros aside.
[[nodiscard]] bool isValidNewClickerId(const QString& typed);
// The refusal of a remote that is registered already.
[[nodiscard]] QString alreadyRegisteredText(const QString& remote, const QString& owner);
// The question before Delete Clicker Logs, four lines.
[[nodiscard]] QString deleteClickerLogsQuestion();

} // namespace gradebook
