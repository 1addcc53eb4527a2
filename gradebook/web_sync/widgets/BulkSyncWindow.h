#pragma once

#include "gradebook/web_sync/BulkSync.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/widgets/ModalSyncWidget.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace gradebook {

struct WebSyncServices;

// frmNewWebSync: looks the unregistered remotes up on the registration site in packets of ten
// and binds every one whose student is in the roster, without a question. Start runs the
// whole sync; Done is then the only way out. Exit, before or during a run, stops the run
// before its next request and takes back every binding it made.
//
// A dialog without a close box: a window-manager close is ignored.
class BulkSyncWindow final : public ModalSyncWidget {
public:
    static const QString kTitle;

    explicit BulkSyncWindow(WebSyncServices& services, QWidget* owner = nullptr);
    ~BulkSyncWindow() override;

    // Shows the window modally, centred on the screen, until Exit or Done hides it.
    void exec() override;
    [[nodiscard]] bool cancelled() const override { return cancelProcess_; }
    [[nodiscard]] std::vector<RegistrationPair> newPairs() const override;

    [[nodiscard]] QString detailText() const;
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] QPushButton* startButton() const { return startButton_; }
    [[nodiscard]] QPushButton* exitButton() const { return exitButton_; }
    [[nodiscard]] QPushButton* doneButton() const { return doneButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showBulkSyncProgress(const QString& detail, const QString& counter);
    void onStartClicked();
    void onExitClicked();
    void onDoneClicked();

    WebSyncServices& services_;
    SyncBinder binder_;
    BulkSync bulk_;
    bool cancelProcess_ = false;

    QLabel* detailLabel_ = nullptr;
    QLabel* counterLabel_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};

} // namespace gradebook
