#pragma once

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QString>

#include <functional>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class CourseGridView;
struct CourseContext;
struct GradebookState;
class ProgressSink;
class SessionScrollBar;

// The session rename and remove dialog's work (frmEditSession), kept apart from the window so
// that tests drive it directly. The window shows it modally once: Save stores a title of the
// session's own in its log, Remove backs the log up as SessionData/x<log>, deletes it and
// loads the course again without it. Every button ends the modal show, except a refused Save.
class SessionEditor {
public:
    struct Services {
        GradebookState& state;
        platform::MessageBoxes& messages;
        ProgressSink& progress;
        CourseGridView& grid;
        SessionScrollBar& scrollBar;
        // Asked before the log is rewritten or the course reloaded, while the Set Scores
        // dialog may hold unsaved edits; false cancels. Empty: always go on.
        std::function<bool()> mayRewrite;
        foundation::WholeFileSaver saver = {}; // saveWholeFile unless a test gives one
    };

    // What the window does after Save or Remove was pressed.
    enum class Next {
        Stay,   // the dialog stays open (a refused or cancelled Save, a cancelled Remove, busy)
        Close,  // hide the dialog; nothing more to do
        Finish, // hide the dialog, then run finishSave or finishRemove
    };

    struct SaveStart {
        Next next = Next::Stay;
        // A refused title: the part of the text to select (start, length); none otherwise.
        int selectionStart = -1;
        int selectionLength = 0;
        bool operator==(const SaveStart&) const = default;
    };

    // The at most 15 characters of the title box.
    static constexpr int kMaxTitleLength = 15;

    // fileName: the log's name in SessionData (lblFileName); title: the session's own title,
    // empty when it has none (txtSessionName).
    SessionEditor(Services services, QString fileName, QString title);

    // The 16 characters the title box drops as they are typed: ' & ! ~ ` | \ ^ % # @ ? * < > ".
    // A comma may be typed; Save refuses it.
    [[nodiscard]] static bool isRefusedTitleKey(int typedKey);

    [[nodiscard]] const QString& fileName() const { return fileName_; }
    // The title the dialog opens with; after a successful Save, the text saved.
    [[nodiscard]] const QString& title() const { return title_; }
    // True after a successful Save; False after Cancel, Remove and a refused Save.
    [[nodiscard]] bool newNameAdded() const { return newNameAdded_; }

    // ValidateSessionName: a comma, a double quote or a single quote (in that order), or in a
    // D2L course a title that another custom title has already, is refused with its message.
    // The selection to show, or none when valid.
    [[nodiscard]] SaveStart validateSessionName(const QString& text);

    // Save, up to the point where the dialog hides: the checks, the Set Scores rule.
    [[nodiscard]] SaveStart beginSave(const QString& text);
    // Save after the dialog hid: the log is read, scored and written again with the title; the
    // session scroll bar then runs from its minimum to its maximum and back to where it was.
    void finishSave();

    // Remove up to the point where the dialog hides: the question, the Set Scores rule.
    [[nodiscard]] Next beginRemove();
    // Remove after the dialog hid: backup, delete, course reload, scroll bar put back.
    void finishRemove();

    // Cancel.
    void cancel() { newNameAdded_ = false; }

private:
    Services services_;
    QString fileName_;
    QString title_;
    bool newNameAdded_ = false;
    int rememberedPage_ = 0;
};

// BackupSessionFile: SessionData/<log> copied line by line, every line followed by CR LF, to
// SessionData/x<log> (replacing an earlier backup of that name) through a temporary file, so
// a failed copy leaves no half backup.
foundation::FileResult backupSessionFile(const CourseContext& context, const QString& fileName,
                                         const foundation::WholeFileSaver& saver = {});

} // namespace gradebook
