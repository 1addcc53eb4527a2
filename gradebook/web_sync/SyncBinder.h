#pragma once

#include "gradebook/course_data/Registrations.h"
#include "gradebook/web_sync/WebSyncLib.h"

#include <QString>

#include <vector>

namespace gradebook {

struct WebSyncServices;

enum class BindOutcome {
    Bound,
    OwnedByOther,  // a pair already gives the remote another student; logged to ClickerCheck.txt
    TableFull,     // the registration table holds 4000 pairs
    InvalidRemote, // isQueryableRemote refuses the remote, or the row is out of the table
};

struct BindResult {
    BindOutcome outcome = BindOutcome::InvalidRemote;
    QString owner; // the other student, for OwnedByOther

    [[nodiscard]] bool bound() const { return outcome == BindOutcome::Bound; }
};

// Every binding one sync window makes goes through its binder, which keeps them so that a
// cancelled window takes them back and a finished one hands them to the save.
//
// A binding is checked whole before anything changes: the row is bound only when its pair is
// stored, and a remote that a pair already gives another student is never bound to a second
// one.
class SyncBinder {
public:
    explicit SyncBinder(WebSyncServices& services);

    // Row `row` of the students table (0..4000) gets the ID `student` and the Remote
    // `remote`, and the pair (student, remote) is appended to the registration table, both
    // texts as given. The pair may repeat one already held for the same student.
    BindResult bindRow(int row, const QString& student, const QString& remote);

    // Takes back every binding of this binder, newest first: the rows get their former ID
    // and Remote, and the registration table its former pairs.
    void undo();

    // The pairs this binder appended, in order.
    [[nodiscard]] std::vector<RegistrationPair> newPairs() const;

    [[nodiscard]] int boundCount() const { return static_cast<int>(journal_.size()); }
    [[nodiscard]] int conflictCount() const { return conflicts_; }
    [[nodiscard]] int tableFullCount() const { return tableFull_; }
    // The conflict and full-table counts, for the end text.
    void addCountsTo(SyncEndCounts& counts) const;

private:
    struct Change {
        int row;
        QString formerId;
        QString formerRemote;
    };

    WebSyncServices& services_;
    int firstNewSlot_;
    std::vector<Change> journal_;
    int conflicts_ = 0;
    int tableFull_ = 0;
};

} // namespace gradebook
