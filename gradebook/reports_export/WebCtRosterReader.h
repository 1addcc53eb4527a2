#pragma once

#include <QString>

#include <optional>

namespace foundation {
struct RosterRows;
}

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The WebCT class list, class.txt in the course folder, read for all four WebCT codes. The
// rows are cut by the readings the polling program shares (foundation/RosterFiles.h); what
// is the gradebook's own is kept here: the students go into the roster straight from entry 0
// in file order (an ID met twice takes two entries), each field loses its quotes, a row that
// cannot be read ends the reading with an empty roster, and the messages.
//
// The first reading takes the file's first line cut at line feeds (a file of line feeds
// arrives whole), the line-by-line reading runs when that stored nobody. A list of more than
// 4000 students keeps the first 4000 and says how many rows were left out.
class WebCtRosterReader {
public:
    // The state's course folder and program folder are read at each call.
    WebCtRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // LoadWebCtCeRoster: the class list into the roster; returns RosterFileCount (the
    // students stored; 0 for a missing or unreadable list).
    int loadWebCtCeRoster();
    // LoadWebCtCeRosterLines: the line-by-line reading alone, with its own messages; the
    // older Campus Edition 6 exporter reads the list this way only.
    int loadWebCtCeRosterLines();
    // LoadWebCtRoster: the older reader of fixed columns (last name, first name, student ID)
    // with no header words; it keeps the roster as it stands and files each student by ID.
    // No command reaches it. Returns 1 + the students read, 0 for a missing or unreadable list.
    int loadWebCtRoster();

    [[nodiscard]] QString path() const;
    // The box of the line-by-line reading when the list holds no student.
    static const QString kUnreadableTitle;
    static const QString kUnreadableText;
    // The box of the line-by-line reading when the list is missing or a row cannot be read.
    static const QString kNotFoundTitle;
    [[nodiscard]] QString notFoundText() const;
    // The box shown by the first reading when the list is missing and Lectorbridge is not
    // installed.
    [[nodiscard]] QString fileNotFoundText() const;
    [[nodiscard]] QString oldReaderNotFoundText() const;

private:
    enum class Outcome { Stored, Nobody, Failed };

    [[nodiscard]] std::optional<QString> readText() const;
    // Stores a reading from entry 0 on; a row it could not read fails it, except rows past
    // the capacity, which are counted and named in one message.
    Outcome store(foundation::RosterRows rows);
    // The roster-missing step of the first reading: Lectorbridge's prompt or "File Not Found".
    int campusEditionMissing();
    int linesNotFound();
    int oldReaderMissing();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
};

} // namespace gradebook
