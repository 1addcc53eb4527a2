#pragma once

#include "gradebook/web_sync/RemoteLookup.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace gradebook {

struct CourseContext;
class RosterTable;

// One registration the site or the school's list gave for the remote being looked up.
struct WebRegistrationRecord {
    QString studentId;
    QString remoteId;
    QString firstName;
    QString lastName;

    bool operator==(const WebRegistrationRecord&) const = default;
};

// The registrations of one look-up, weighed against the course roster: every roster student
// gets the best match score any registration gives it (4 for the student ID, 2 for a non-empty
// last name, 1 for the first name), and the verify screen's candidates are drawn from them.
class StudentInfo {
public:
    // A look-up keeps at most this many registrations, and matches at most the first kMatched.
    static constexpr int kListSize = 4001;
    static constexpr int kMatched = 99;

    explicit StudentInfo(RosterTable& roster);

    // A new look-up: no registrations, none matched.
    void clearWebRegistrations();
    // AddWebRegistration: one TAB-separated reply line (x, remote, first, last, student ID;
    // missing fields stay empty). False for a blank line or a full list, which keep nothing.
    bool addWebRegistration(const QString& line);

    // MatchWebRegistrations: scores the roster against the first kMatched registrations (the
    // rest are dropped) and, when two registrations matched and two students scored, writes the
    // case to ClickerCheck.txt.
    void matchWebRegistrations(const CourseContext& context, bool& openedConflictFile);
    [[nodiscard]] static qint16 higherScore(qint16 newScore, qint16 kept);

    // FillRosterCandidates: the students that scored (every student when none did), those that
    // reached the running best at their place first, the latest on top, then the others in
    // roster order. Each item names the lowest slot holding its ID. `highestMatchScore` becomes
    // the best score, lowered to 4 when more than one student scored above 4.
    [[nodiscard]] std::vector<RosterCandidate> fillRosterCandidates(qint16& highestMatchScore);
    // FillWebRegistrationList's texts: the registrations that matched (all when none did).
    [[nodiscard]] QStringList webRegistrationEntries() const;

    // "Last_Name,First (ID) #remote": blanks in the names become "_", parentheses leave the
    // names (the ID keeps its own, so the text still names the roster's student).
    [[nodiscard]] static QString formatRosterEntry(const QString& lastName, const QString& firstName,
                                                   const QString& studentId, const QString& remoteId);

    [[nodiscard]] const std::vector<WebRegistrationRecord>& webRegistrations() const { return list_; }
    [[nodiscard]] int matchedRegistrationCount() const { return matchedCount_; }
    [[nodiscard]] bool registrationMatched(int index) const;

private:
    struct Keys {
        QString studentId;
        QString firstName;
        QString lastName;
    };

    void keyRoster();
    bool scoreRosterMatches(int index);
    [[nodiscard]] QString conflictEntry() const;

    RosterTable& roster_;
    std::vector<WebRegistrationRecord> list_;
    std::vector<bool> matched_;
    int matchedCount_ = 0;
    // The compare keys of the slots whose student ID is not blank, built once per matching.
    std::vector<int> keyedSlots_;
    std::vector<Keys> rosterKeys_;
};

} // namespace gradebook
