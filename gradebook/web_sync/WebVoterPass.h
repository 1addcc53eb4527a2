#pragma once

#include "gradebook/web_sync/RemoteLookup.h"
#include "gradebook/web_sync/WebSyncLib.h"

#include <QString>

#include <functional>
#include <vector>

namespace gradebook {

struct CourseData;
class SyncBinder;
struct WebSyncServices;

// The web-voter sync behind frmNimbuvoSync: asks the web-voting service, one web-voter row
// at a time, whom the voter enrolled as, binds the rows whose student ID is in the roster,
// and stops at a voter the roster does not know by ID so that the user can choose among the
// students sharing a name. Every binding goes through the window's binder.
class WebVoterPass {
public:
    enum class Stage {
        Ready,    // the welcome text; Start and Cancel
        Running,  // the pass walks the rows
        Choosing, // the pass waits at a web voter for Accept, Ignore or Ignore All
        Finished, // the result texts
    };

    static const QString kReadyText;
    static const QString kCommunicatingText;
    static const QString kSelectStudentText;
    static const QString kNoRecordsText;
    static const QString kFinishedWithoutRecordsText;
    static const QString kFinishedWithRecordsText;

    WebVoterPass(WebSyncServices& services, SyncBinder& binder);

    // The students-table rows (0..4000) whose trimmed ID begins with "#".
    [[nodiscard]] static int countSyncCandidates(const CourseData& course);

    // Called whenever a text or the stage changed, right before pending events are let run,
    // so that a window shows the step it is at.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // Start: the pass from the current row.
    void start() { syncWebRemotes(); }
    // Accept with candidate `candidate` of candidates() selected (-1: none).
    void accept(int candidate);
    void ignore();
    void ignoreAll();
    // Cancel takes back this window's bindings, so that no later save stores them.
    void cancel();
    void done();

    // SyncWebRemotes: runs or resumes the pass at currentRow().
    void syncWebRemotes();
    // Binds `row` when `studentId` is in the roster; else, unless Ignore All was pressed,
    // lists the roster students sharing the voter's last or first name.
    void matchWebRemoteStudent(const QString& firstName, const QString& lastName, const QString& studentId,
                               const QString& webVoterId, int row);

    [[nodiscard]] Stage stage() const { return stage_; }
    [[nodiscard]] const QString& detailText() const { return detail_; }
    [[nodiscard]] const QString& messageText() const { return message_; }
    // The web list's single item and its tag (the voter asked about); empty outside a choice.
    [[nodiscard]] const QString& webItem() const { return webItem_; }
    [[nodiscard]] const QString& webTag() const { return webTag_; }
    [[nodiscard]] const std::vector<RosterCandidate>& candidates() const { return candidates_; }
    // The exit flag the main window reads: true after Cancel, false after Done.
    [[nodiscard]] bool exitFlag() const { return exit_; }
    [[nodiscard]] int currentRow() const { return currentRow_; }
    [[nodiscard]] int recordsUpdated() const { return recordsUpdated_; }
    [[nodiscard]] int unanswered() const { return failures_.total(); }

private:
    // Lets pending events run; false when Cancel came meanwhile and the pass must stop.
    [[nodiscard]] bool letEventsRun();
    void bind(int row, const QString& studentId, const QString& webVoterId);
    void finish();

    WebSyncServices& services_;
    SyncBinder& binder_;
    std::function<void()> changed_;

    Stage stage_ = Stage::Ready;
    QString detail_ = kReadyText;
    QString message_;
    QString webItem_;
    QString webTag_;
    std::vector<RosterCandidate> candidates_;

    bool exit_ = false;
    int currentRow_ = 0;
    bool rowBound_ = false; // the row at hand was bound
    bool ignoreAll_ = false;
    int recordsUpdated_ = 0;
    int visited_ = 0;
    LookupFailures failures_;
};

} // namespace gradebook
