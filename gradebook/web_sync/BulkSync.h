#pragma once

#include "foundation/Text.h"
#include "gradebook/web_sync/WebSyncLib.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace gradebook {

class SyncBinder;
struct WebSyncServices;

// The bulk web registration sync: the remotes of every unregistered row go to the
// registration site in packets of ten, and each remote whose registered student ID is in the
// roster is bound to that student without a question.
//
// A run has two stages: the look-up stage asks the site about each packet, the binding stage
// reads the replies. Every binding goes through the window's binder, so that an Exit takes
// them all back.
class BulkSync {
public:
    // Shows a step: the large detail text and the small packet counter ("2 Of 7").
    using Progress = std::function<void(const QString& detail, const QString& counter)>;

    static constexpr int kPacketSize = 10;

    static const QString kGeneratingText;
    static const QString kUploadingPacketsText;
    static const QString kUploadingDataText;
    static const QString kSynchronizingText;
    static const QString kNoMatchText;
    // Follows the count of rows bound.
    static const QString kUpdatedText;
    static const QString kRequestPath;

    BulkSync(WebSyncServices& services, SyncBinder& binder, Progress progress = {});
    Q_DISABLE_COPY_MOVE(BulkSync)

    // Every "#" removed; a text of 7 characters or fewer gets leading "0" characters up to 8,
    // a longer one (a web-voter ID) keeps its length.
    [[nodiscard]] static QString padPacketRemote(const QString& text);
    // The form in which packets carry remotes and replies are compared with rows: "#" removed,
    // trimmed, upper-cased, then padded.
    [[nodiscard]] static QString normalizedRemote(QStringView text);

    // The packets of the unregistered rows in row order: up to ten normalized remotes joined
    // by ",". A row whose remote may not be sent (isQueryableRemote) is left out.
    void buildUploadPackets();
    [[nodiscard]] const QStringList& packets() const { return packets_; }

    // The look-up stage and then the binding stage on whatever replies came.
    void syncRegistrationPackets();
    // One request per packet. Three unanswered requests in a row end the stage; a blank
    // RegistrationServiceHost sends nothing. Stops before the next request once stop() ran.
    void lookUpPackets();
    [[nodiscard]] const QStringList& replies() const { return replies_; }
    // Reads each reply's records ("|" between records, "," between fields; field 1 the
    // remote, field 4 the student ID) and binds the first unregistered row of each remote
    // whose student is in the roster. The row and its pair take the row's own remote.
    void bindReplies(const QStringList& replies);

    // Ends the run before its next request or packet; the caller undoes the binder.
    void stop() { stopped_ = true; }
    [[nodiscard]] bool stopped() const { return stopped_; }

    [[nodiscard]] int updatedStudentCount() const { return updatedStudentCount_; }
    [[nodiscard]] const LookupFailures& failures() const { return failures_; }
    // The no-match text or "<n> students were successfully updated. ...", with the notes of
    // a site not set up, unanswered look-ups, conflicts and a full table.
    [[nodiscard]] QString resultText() const;

private:
    void show(const QString& detail, const QString& counter) const;
    [[nodiscard]] QString counterText(int packet) const;
    // Normalized remote -> the unregistered rows holding it, in row order.
    void indexUnregisteredRows();
    void bindRecord(QStringView record);

    WebSyncServices& services_;
    SyncBinder& binder_;
    Progress progress_;
    QStringList packets_;
    QStringList replies_;
    // Normalized remote -> its first row not yet bound (0: none left), and row -> the next row
    // holding the same remote (0: none): the row scan's first match without a scan.
    std::unordered_map<QString, int, foundation::TextKeyHash, foundation::TextKeyEqual> firstRowOf_;
    std::vector<int> nextRowOf_;
    LookupFailures failures_;
    bool siteNotSetUp_ = false;
    bool stopped_ = false;
    int updatedStudentCount_ = 0;
};

} // namespace gradebook
