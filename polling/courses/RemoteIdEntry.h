#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {
struct OpenCourse;
}

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class Registrations;
class RollCallWindow;
struct ClassRoster;
struct ClassRosterRecord;
struct PollState;

// What the remote-ID dialog (frmNewRemoteID) does, without its window: which students it
// offers, which keys its boxes take, and how Set and Close and Roll Call bind a remote or start
// the roll call.
class RemoteIdEntry {
public:
    // The register choices, in the order the drop-down list shows them.
    static inline const QString kLoanChoice = QStringLiteral("For One Session (Loan)");
    static inline const QString kTermChoice = QStringLiteral("For the Term (Permanent)");
    // The remote ID box takes at most this many characters.
    static constexpr int kRemoteIdLength = 8;

    struct Services {
        platform::MessageBoxes& boxes;
        const platform::Screen& screen;
        Registrations& registrations;
        // registering and baseStartRequested, which Roll Call sets.
        PollState& state;
        RollCallWindow& rollCall;
        const ClassRoster& roster;
        // SCREENMASTER.INI's scrolling speeds are read from the open course.
        const foundation::OpenCourse& course;
    };
    struct Hooks {
        // The roll-call rows' step in twips per scroll tick, read as the roll call starts.
        std::function<void(int)> setScrollStep;
    };

    enum class SetResult {
        Closed,        // bound, or nothing to bind: the window hides
        InvalidRemote, // the ID failed its check: the window stays open with the ID selected
        Refused,       // the registrations refused the pair and said why: the window stays open
    };

    RemoteIdEntry(Services services, Hooks hooks = {});

    // One list item: "js123 (Smith, John)".
    [[nodiscard]] static QString studentItem(const ClassRosterRecord& record);
    // One item for every roster entry with a student ID, in the list's own order: sorted
    // without regard to letter case, so the roster's display order does not matter.
    [[nodiscard]] static QStringList studentItems(const ClassRoster& roster);
    // The student ID of a list item or of a typed student line.
    [[nodiscard]] static QString studentOfChoice(const QString& studentText);

    // Whether the ID box keeps a typed character (its code; Backspace 8, Enter 13).
    [[nodiscard]] static bool acceptsRemoteIdKey(int code);
    // The student line without the characters it may never hold: a double quote, which would
    // end the student's field in RemoteID.csv, and line breaks and other control characters,
    // which would break its line. Applied to typed and pasted text alike.
    [[nodiscard]] static QString filterStudentText(const QString& text);

    [[nodiscard]] QStringList studentItems() const { return studentItems(s_.roster); }

    // The register choice: 0 a loan for this class meeting, 1 for the term. The choice lasts
    // as long as the dialog stays loaded.
    void chooseRegister(int index);
    [[nodiscard]] bool loan() const { return loan_; }

    // Set and Close, with the texts of the two boxes and the register list's visible choice.
    [[nodiscard]] SetResult setAndClose(const QString& remoteText, const QString& studentText, int registerIndex);

    // Roll Call: false, after the screen-resolution box, when the screen is too small; the
    // dialog then stays open. Otherwise the dialog hides and then calls startRollCall().
    [[nodiscard]] bool rollCallAllowed();
    // Opens a fresh roll-call window and has the receiver start voting into it.
    void startRollCall();

private:
    Services s_;
    Hooks hooks_;
    bool loan_ = true;
};

} // namespace polling
