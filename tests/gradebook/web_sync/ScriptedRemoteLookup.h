#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/RemoteLookup.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncLib.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace gradebooktest {

// What the scripted look-up finds for one students-table row.
struct ScriptedRemote {
    gradebook::LookupOutcome outcome;
    QStringList webEntries;
    std::vector<gradebook::RosterCandidate> candidates;
    qint16 highestMatchScore = 0;
};

// A look-up that answers each row from a script (a row without one: one answered request that
// found nobody) and binds through the window's binder with the row's query remote, as the
// real one does. Every call is recorded.
class ScriptedRemoteLookup final : public gradebook::RemoteLookup {
public:
    ScriptedRemoteLookup(gradebook::WebSyncServices& services, gradebook::SyncBinder& binder)
        : services_(services), binder_(binder)
    {
    }

    // A row that one registration matched, with the candidates and best score given.
    void matched(int row, QStringList webEntries, std::vector<gradebook::RosterCandidate> candidates, qint16 best)
    {
        ScriptedRemote remote;
        remote.outcome.matchedCount = 1;
        remote.outcome.requests = 1;
        remote.webEntries = std::move(webEntries);
        remote.candidates = std::move(candidates);
        remote.highestMatchScore = best;
        script.insert(row, remote);
    }
    void outcome(int row, gradebook::LookupOutcome value) { script[row].outcome = value; }

    void startSync() override { ++starts; }
    [[nodiscard]] bool perRemoteMode() const override { return true; }
    [[nodiscard]] QString welcomeAddress() const override { return address; }

    gradebook::LookupOutcome lookupWebRegistration(int row) override
    {
        lookedUp.append(row);
        if (duringLookup)
            duringLookup(row);
        last_ = script.value(row, ScriptedRemote{{0, false, false, 1, 0}, {}, {}, 0});
        if (!last_.outcome.passedOver)
            ++services_.memory.registrationLookupCount;
        return last_.outcome;
    }
    [[nodiscard]] QStringList webRegistrationEntries() const override { return last_.webEntries; }
    [[nodiscard]] std::vector<gradebook::RosterCandidate> fillRosterCandidates(qint16& highestMatchScore) override
    {
        highestMatchScore = last_.highestMatchScore;
        return last_.candidates;
    }
    gradebook::BindResult acceptWebRegistration(int rosterIndex, int row) override
    {
        accepted.append({rosterIndex, row});
        return binder_.bindRow(row, services_.roster.at(rosterIndex).studentId,
                               gradebook::queryRemoteOfRow(services_.course.row(row).id));
    }
    [[nodiscard]] int lookupCount() const override { return services_.memory.registrationLookupCount; }
    void resetLookupCount() override { services_.memory.registrationLookupCount = 0; }

    QHash<int, ScriptedRemote> script;
    QString address = QStringLiteral("registration.example.org");
    int starts = 0;
    QList<int> lookedUp;
    QList<std::pair<int, int>> accepted; // (roster index, row)
    std::function<void(int)> duringLookup; // runs while a row is being looked up

private:
    gradebook::WebSyncServices& services_;
    gradebook::SyncBinder& binder_;
    ScriptedRemote last_;
};

} // namespace gradebooktest
