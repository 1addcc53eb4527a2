#pragma once

#include <QString>
#include <QStringView>

#include "foundation/RosterKeyIndex.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The two layouts of gb_export.csv, told apart by its header line, never by the course code:
// Version 8 has last name, first name and user name in columns 1 to 3; Version 6 - 7.3 has
// the last name in column 1 and "First (username)" in column 2.
enum class BlackboardLayout { Version6To73, Version8 };

// Where a text of a reading stands in one of its buffers.
struct BlackboardTextSpan {
    qsizetype start = 0;
    qsizetype size = 0;
    bool operator==(const BlackboardTextSpan&) const = default;
};

// One student line of gb_export.csv as the gradebook reads it. Its texts stand in the
// reading's buffers, so that a reading of 4000 lines fills two strings, not 12000.
struct BlackboardRosterStudent {
    BlackboardTextSpan studentId; // the user name, trimmed; may be blank (in the reading's text)
    BlackboardTextSpan firstName; // in the reading's text
    BlackboardTextSpan lastName;  // in the reading's text
    // Version 6 - 7.3: columns 1 and 2 as the file wrote them, quotes out, in the reading's
    // nameText; empty for Version 8.
    BlackboardTextSpan nameColumns;
    // The user name's compare key: the user name itself when it is its own key, else in the
    // reading's keys.
    bool ownKey = true;
    size_t keyStart = 0;
    size_t keySize = 0;

    bool operator==(const BlackboardRosterStudent&) const = default;
};

// What one reading of the file gave. A reader reads into the same one again, so that its
// buffers are reused.
struct BlackboardRosterRead {
    enum class Outcome { Students, Nobody, Failed };
    Outcome outcome = Outcome::Nobody;
    BlackboardLayout layout = BlackboardLayout::Version6To73;
    QString headerNameColumns; // header columns 1 and 2 joined by a comma, when read
    std::vector<BlackboardRosterStudent> students;
    QString text;     // every student's user name, first and last name, one after the other
    QString nameText; // every student's name columns, one after the other
    std::u16string keys;
    std::string cleaned; // the text or line being read, without its quotes and marks: a prefix

    // Back to an empty reading (no students), the buffers kept.
    void restart();
    [[nodiscard]] QStringView textOf(BlackboardTextSpan span) const
    {
        return QStringView(text).sliced(span.start, span.size);
    }
    [[nodiscard]] QStringView keyOf(const BlackboardRosterStudent& student) const
    {
        if (student.ownKey)
            return textOf(student.studentId);
        return QStringView(keys.data() + student.keyStart, qsizetype(student.keySize));
    }
};

// The Blackboard roster, gb_export.csv in the course folder (LoadBlackboardRoster), with the
// name columns the Version 6 - 7.3 upload writes back (BlackboardNameList).
//
// The polling program reads the same file with foundation's Blackboard readings, and both
// give the same student IDs. The gradebook keeps its own reading because it needs more than
// the students: the layout, the header's and each line's first two columns exactly as the
// file wrote them, a header that is not blank but holds no comma counted as a broken file, and
// only the exact bytes FF FE taken out as the UTF-16 mark (the polling program takes them out
// in any letter case).
//
// A read that fails anywhere stores nobody: the students reach the roster only once the whole
// file has been read. The name list is emptied at every read and filled only by one that
// succeeds. More than 4000 student lines make the file a broken one.
class BlackboardRosterReader {
public:
    static constexpr int kCapacity = 4000;

    BlackboardRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // Reads the file into the roster (which the caller has emptied); returns RosterFileCount:
    // the students stored + 1, or 0 when the file is missing or broken, after the missing-roster
    // prompt.
    int loadBlackboardRoster();
    [[nodiscard]] int rosterFileCount() const { return rosterFileCount_; }
    [[nodiscard]] BlackboardLayout layout() const { return layout_; }

    // The name columns of a student as the file wrote them (compared trimmed, without case);
    // the user name itself when no Version 6 - 7.3 line carried it.
    [[nodiscard]] QString getBlackboardNameColumns(const QString& userName) const;
    // Entry 0 of the name list: the header's first two columns.
    [[nodiscard]] const QString& headerNameColumns() const { return headerNameColumns_; }

    // The two readings of the file's bytes (Windows-1252) into `read`. The whole-text reading
    // joins the lines (each ended at CR, an LF right after it dropped) and cuts the result at
    // line feeds, so it reads a line-feed file; the line reading reads a carriage-return file.
    static void readJoinedText(std::string_view bytes, BlackboardRosterRead& read);
    static void readLines(std::string_view bytes, BlackboardRosterRead& read);

    // "Exporting in Blackboard format requires ..." shown when Lectorbridge is not installed.
    [[nodiscard]] QString rosterMissingText() const;

    // The older reader no command reaches (LoadBlackboardRosterOld): "Last, First (user)" in
    // each record's first field, kept sorted by last name; the first record kept never
    // reaches the roster. Returns RosterFileCount.
    int loadBlackboardRosterOld();
    [[nodiscard]] QString oldRosterMissingText() const;
    [[nodiscard]] static QString textInParentheses(const QString& text);
    [[nodiscard]] static QString firstCsvField(const QString& text);
    [[nodiscard]] static QString firstNameBeforeParen(const QString& text);

    static const QString kFileName;

private:
    [[nodiscard]] QString filePath() const;
    void clearNameList();
    void showRosterMissing();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    int rosterFileCount_ = 0;
    BlackboardLayout layout_ = BlackboardLayout::Version6To73;
    QString headerNameColumns_;
    // Entry k - 1 of the list: where its name columns stand in nameText_.
    std::vector<BlackboardTextSpan> nameColumns_;
    QString nameText_;
    // Kept from read to read: the file's bytes and the reading of them.
    std::vector<char> bytes_;
    BlackboardRosterRead read_;
    foundation::RosterKeyIndex nameIndex_; // user name key -> lowest entry
};

} // namespace gradebook
