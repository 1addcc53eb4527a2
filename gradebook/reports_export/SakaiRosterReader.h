#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The Sakai gradebook file, sakaigradebook.csv in the course folder. The rows are cut by the
// readings the polling program shares (foundation/RosterFiles.h), line by line first and the
// first line cut at line feeds when that took nobody. The gradebook's own part is kept here:
// the students are filed by ID once a reading has succeeded, and any row that cannot be read
// (no "Student ID" in the header, a row too short for a named column, a 4001st student)
// makes the roster missing, without the second reading when the first met it.
class SakaiRosterReader {
public:
    // The state's course folder and program folder are read at each call.
    SakaiRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // LoadSakaiRoster: the file into the roster (which the caller has emptied); returns
    // RosterFileCount, 1 + the students read, or 0 after the roster-missing step.
    int loadSakaiRoster();

    [[nodiscard]] QString path() const;
    // The box shown for a missing roster when Lectorbridge is not installed.
    static const QString kNotFoundTitle;
    [[nodiscard]] QString notFoundText() const;

private:
    int rosterMissing();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
};

} // namespace gradebook
