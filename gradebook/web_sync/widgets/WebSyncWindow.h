#pragma once

#include "gradebook/web_sync/RemoteLookup.h"
#include "gradebook/web_sync/RemoteSync.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace gradebook {

struct WebSyncServices;

// frmWebSync: the one-by-one web registration sync. A borderless dialog over its owner (the
// main window, so it stays out of the task bar) that walks the unregistered remotes one per
// step of a 5 ms single-shot timer and shows what RemoteSync decides. It owns the binder of
// its opening; the look-up it drives is made for that binder by the caller's factory.
class WebSyncWindow final : public ModalSyncWidget {
    Q_OBJECT
public:
    using LookupFactory = std::function<std::unique_ptr<RemoteLookup>(SyncBinder&)>;

    WebSyncWindow(WebSyncServices& services, const LookupFactory& makeLookup, QWidget* owner = nullptr);
    ~WebSyncWindow() override;

    [[nodiscard]] bool cancelled() const override { return sync_.cancelled(); }
    [[nodiscard]] std::vector<RegistrationPair> newPairs() const override { return binder_.newPairs(); }

    // One step of the timer, for callers that drive the sync without waiting for it.
    void syncNextRemote();

    [[nodiscard]] const RemoteSync& sync() const { return sync_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showView();
    void fillLists(const RemoteSyncView& view);
    void place(QWidget* control, int left, int top, int width, int height);

    SyncBinder binder_;
    std::unique_ptr<RemoteLookup> lookup_;
    RemoteSync sync_;
    QTimer stepTimer_;

    QLabel* note_ = nullptr;
    QLabel* webListLabel_ = nullptr;
    QListWidget* webList_ = nullptr;
    QLabel* candidateLabel_ = nullptr;
    QListWidget* candidateList_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* ignoreAllButton_ = nullptr;
    QPushButton* ignoreButton_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    // What the lists hold, so that showing the same view again does not refill them.
    QStringList shownWebEntries_;
    std::vector<RosterCandidate> shownCandidates_;
};

} // namespace gradebook
