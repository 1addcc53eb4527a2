#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace foundation {
struct RosterRows;
}

namespace gradebook {

struct GradebookState;

// The Moodle roster, MoodleRoster.txt in the course folder: the grade book Moodle exports as
// tab-separated text, one student per line, the e-mail address standing as the student ID.
//
// The rows come from the polling program's reading of the same file (the line ends choose
// between the first line cut at line feeds and the file read line by line), so both programs
// take the same students from it. What is the gradebook's own: the students go straight into
// the roster from entry 0 on, in file order, with equal or blank IDs kept as entries of their
// own; a row too short for a column the header named, or a student past the 4000 both
// programs keep, fails the whole read, which then counts as a missing roster and leaves the
// roster empty. Quotes and byte-order marks stay in the texts: the intake takes the quotes out
// afterwards, an export's own read keeps them.
class MoodleRosterReader {
public:
    MoodleRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // ImportMoodleRoster: empties the roster and reads the file into it. Returns
    // RosterFileCount, the students stored (0 after the roster-missing step, which asks to
    // download the roster with Lectorbridge present, and shows the "File Not Found" box
    // without it).
    int importMoodleRoster();

    // Stores a reading's students into the emptied roster; false (storing nothing) when the
    // reading left a row out or held nobody.
    bool storeRows(foundation::RosterRows rows);

    // The "File Not Found" box's text for the course folder.
    [[nodiscard]] QString fileNotFoundText() const;

    static const QString kRosterFileName;

private:
    void rosterMissing();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
};

} // namespace gradebook
