#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The Desire2Learn roster, gradesexport.csv in the course folder (LoadD2LRoster). Its
// students are those the polling program reads from the same file, so both passes call the
// shared readings (foundation/RosterFiles.h); what the gradebook adds is what the upload writes
// back: which ID column the header named ("OrgDefinedID" or "Username") and whether an ID
// field of the pass that found the students held a "#".
//
// The first pass cuts the file's first line (up to its first CR, so a file of bare line feeds
// arrives whole) at line feeds; when it finds nobody the file is read line by line. Every
// non-blank line counts as a student, also one whose ID comes out blank (the roster keeps no
// entry for it). A line too short for a column its header named, a 4001st student, a file in
// which neither pass finds a student line, or a missing file: the roster-missing prompt
// (Lectorbridge installed) or the information box, and an empty roster.
class Desire2LearnRosterReader {
public:
    Desire2LearnRosterReader(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // Reads the file into the roster through SetRosterNames (the caller empties the roster
    // where it should) and returns RosterFileCount: the students counted, or 0 after a failure.
    int loadD2LRoster();

    // What the last read left for the upload.
    [[nodiscard]] bool hasUsername() const { return hasUsername_; }     // D2LHasUsername
    [[nodiscard]] const QString& idColumnName() const { return idColumnName_; } // D2LIdColumnName
    [[nodiscard]] bool idHadHash() const { return idHadHash_; }          // D2LIdHadHash
    [[nodiscard]] int rosterFileCount() const { return rosterFileCount_; }

    [[nodiscard]] QString informationText() const;
    static const QString kFileName;
    static const QString kInformationTitle;
    static const QString kPromptTitle;
    static const QString kSystemName;

private:
    // The header words of one pass's header line (already cleaned): sets the two module
    // values and returns the student ID column, -1 when none was named.
    qsizetype searchHeader(QStringView header);
    // Whether a row of the pass, at the ID column, held a "#".
    static bool anyIdHeldHash(const QList<QStringView>& rows, qsizetype idColumn);
    int rosterMissing();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    bool hasUsername_ = false;
    QString idColumnName_;
    bool idHadHash_ = false;
    int rosterFileCount_ = 0;
};

} // namespace gradebook
