#pragma once

#include <QString>
#include <QStringView>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// What the header words of gradebook.csv chose. A header field at position k stands for data
// field k + 1: the quoted "last, first" name cell fills two data fields once its quotes are
// gone, while the header's "Name" fills one.
struct AngelHeader {
    qsizetype studentIdField = 3;
    bool idIsUserId = false; // the student ID column is "User ID" (AngelIdIsUserId)
    bool userIdSeen = false; // a "User ID" field stood before "Overall" (AngelUserIdSeen)

    bool operator==(const AngelHeader&) const = default;
};

// The ANGEL roster, gradebook.csv in the course folder (LoadAngelRoster). The polling program
// reads the same file for the same IDs, but its reader cannot stand in here: with a header
// that names neither "User ID" nor "Login Name" this reader's first pass takes the ID from
// data field 3 and its line pass from field 2; the line pass takes the quotes out before it
// trims and tests the ID; and the gradebook keeps each student's ANGEL user ID (the field
// before the ID unless the ID is the "User ID" column) and what the header named, which the
// upload's head follows.
//
// Two passes, as the file's line ends dictate. The first reads the file line by line (a line
// ends at CR) running the header-word search over every line, then cuts the last line read at
// line feeds: a file of bare line feeds is read whole there, one of CR LF gives nobody. The
// line pass then reads the file line by line with the first line as header. Students go to
// roster entries 1, 2, 3 ... in file order; every double quote goes before a line is cut and
// commas always separate. A line too short for the ID field, or a 4001st student, fails the
// read: the roster is left empty.
class AngelRosterReader {
public:
    AngelRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // Reads the file into the roster (which it empties first) and returns RosterFileCount:
    // 1 + the students stored, or 0 after a failure. A missing or unreadable file shows the
    // roster-missing prompt (Lectorbridge installed) or the information box; a file in which
    // the line pass finds nobody, or that fails it, shows the information box.
    int loadAngelRoster();

    // The outcome of the last read, which the upload's head follows.
    [[nodiscard]] const AngelHeader& header() const { return header_; }
    [[nodiscard]] bool angelIdIsUserId() const { return header_.idIsUserId; }
    [[nodiscard]] bool angelUserIdSeen() const { return header_.userIdSeen; }
    [[nodiscard]] int rosterFileCount() const { return rosterFileCount_; }

    // The header-word search over one line's fields (cut at every comma), left to right until
    // "Overall".
    static void searchHeaderWords(QStringView line, AngelHeader& header);

    // The information box shown when the roster cannot be had.
    [[nodiscard]] QString informationText() const;
    static const QString kFileName;
    static const QString kInformationTitle;
    static const QString kPromptTitle;
    static const QString kSystemName;

private:
    enum class LineOutcome { Stored, Skipped, Failed };

    // The text's lines, as the first pass cut them.
    int parseAngelRosterLines(const QList<QStringView>& lines);
    // One student line, its quotes already gone.
    LineOutcome takeStudent(QStringView line);
    int rosterMissing();
    int informationBox();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    AngelHeader header_;
    int rosterFileCount_ = 0;
};

} // namespace gradebook
