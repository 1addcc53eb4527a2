#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <string>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct CourseContext;
class RosterTable;

// One line of the general roster file as the gradebook reads it.
struct GeneralRosterLine {
    enum class Kind { Ignored, Student, Short }; // Ignored: blank or a "!" comment
    Kind kind = Kind::Ignored;
    QString lastName;
    QString firstName;
    QString studentId; // the last name when the file gives none

    bool operator==(const GeneralRosterLine&) const = default;
};

// The general roster, Roster.txt in the course folder (LoadGeneralRoster): "last name, first
// name, student ID" per line, "!" comments. The polling program reads the same file with its
// own rules (quotes protect commas there, one to three fields make a student), so the two
// programs' readers stay apart: here every quote goes before a line is cut and commas always
// separate, a student needs three fields, a missing ID becomes the last name, and a later line
// with an equal ID overwrites the earlier one.
//
// A lone line feed ends a line too, as it does for the polling program: a file saved with
// line feeds would otherwise be one line, read as one student whose ID runs over the next
// lines.
//
// Before reading, the file is checked for duplicate IDs, with the lines parsed as the reader
// parses them (CheckRosterDuplicateIds): a file that holds any is refused through frmDupes,
// whose OK ends the program. A line of one or two fields is skipped, and one message names
// the skipped lines. At most 4000 students are kept; one message says how many lines were
// left out.
class GeneralRosterReader {
public:
    struct Hooks {
        // frmDupes, shown modally over the loading course with the duplicated IDs (sorted);
        // its OK ends the program through its normal quit.
        std::function<void(const QStringList& duplicateIds)> showDuplicateIds;
    };

    // The context's course folder is read at each call.
    GeneralRosterReader(RosterTable& roster, const CourseContext& context, platform::MessageBoxes& messages,
                        Hooks hooks);

    // Reads the file into the roster; returns RosterFileCount, the students stored with a
    // non-empty ID (0 when the file is missing or holds duplicate IDs). A missing file shows
    // nothing.
    int loadGeneralRoster(const QString& path);

    // The parse of one line; the second form takes the quotes out in `scratch`, whose buffer
    // is reused from line to line.
    [[nodiscard]] static GeneralRosterLine parseLine(QStringView line);
    [[nodiscard]] static GeneralRosterLine parseLine(QStringView line, QString& scratch);
    // The IDs that more than one student line carries (trimmed, without regard to case),
    // each listed once in the spelling met first, sorted without regard to case.
    [[nodiscard]] static QStringList duplicateIds(const std::vector<GeneralRosterLine>& lines);

    // The message naming the skipped lines (1-based numbers and their text), and the one
    // about students left out above the capacity.
    [[nodiscard]] static QString shortLinesText(const QString& path, const QList<int>& lineNumbers,
                                                const QStringList& lines);
    [[nodiscard]] static QString studentsLeftOutText(const QString& path, int lines);
    static const QString kMessageTitle;
    static constexpr int kListedShortLines = 20;

private:
    // A student line read, waiting for the duplicate check: where its texts stand in text_,
    // and its ID's compare key: the ID itself when it is its own key, else in keys_.
    struct Span {
        size_t start = 0;
        size_t size = 0;
    };
    struct PendingStudent {
        Span lastName;
        Span firstName;
        Span studentId;
        bool ownKey = true;
        Span key;
        size_t hash = 0;
        int times = 1; // how many students carry the key, counted at its first
    };
    [[nodiscard]] QStringView textOf(Span span) const
    {
        return QStringView(text_.data() + span.start, qsizetype(span.size));
    }
    [[nodiscard]] QStringView keyOf(const PendingStudent& student) const;
    // The duplicated IDs among students_, as duplicateIds gives them.
    [[nodiscard]] QStringList pendingDuplicates();

    RosterTable& roster_;
    const CourseContext& context_;
    platform::MessageBoxes& messages_;
    Hooks hooks_;
    // Kept from read to read, so that reading a roster again allocates no buffer of its size.
    std::vector<char> bytes_;
    std::string unquoted_;
    std::u16string keys_;
    std::u16string text_; // every student's texts, one after the other
    std::vector<PendingStudent> students_;
    std::vector<int> keyTable_;
};

} // namespace gradebook
