#pragma once

#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebVoterPass.h"
#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace gradebook {

struct WebSyncServices;

// frmNimbuvoSync: the web-voter sync window. A fresh window per opening, with a binder of its
// own, so that Cancel takes back exactly what this opening bound.
class WebVoterSyncWindow final : public ModalSyncWidget {
    Q_OBJECT
public:
    static const QString kTitle;

    explicit WebVoterSyncWindow(WebSyncServices& services, QWidget* parent = nullptr);
    ~WebVoterSyncWindow() override;

    [[nodiscard]] bool cancelled() const override { return pass_.exitFlag(); }
    [[nodiscard]] std::vector<RegistrationPair> newPairs() const override;

    [[nodiscard]] const WebVoterPass& pass() const { return pass_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Shows the pass's texts and stage.
    void refresh();
    void fillChoice();
    void onAcceptClicked();
    void onCancelClicked();
    void onDoneClicked();

    SyncBinder binder_;
    WebVoterPass pass_;
    WebVoterPass::Stage shownStage_ = WebVoterPass::Stage::Ready;

    QLabel* detailLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QListWidget* webList_ = nullptr;
    QListWidget* rosterList_ = nullptr;
    QPushButton* ignoreAllButton_ = nullptr;
    QPushButton* ignoreButton_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace gradebook
