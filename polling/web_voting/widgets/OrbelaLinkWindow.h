#pragma once

#include "polling/web_voting/HostCourseJoin.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace polling {

// frmOrbelaLink, "Join a host course": thin over HostCourseJoin. No close button: Join and
// Cancel are the only ways out; a close request and Escape are refused.
class OrbelaLinkWindow : public QDialog {
    Q_OBJECT

public:
    // Loads the remembered entries (which may ask the service) as the window opens.
    explicit OrbelaLinkWindow(HostCourseJoin::Services services, QWidget* parent = nullptr);

    [[nodiscard]] HostCourseJoin& hostCourseJoin() { return join_; }

    // The course list's Join: the window, modal, until Join or Cancel; true after a join.
    static bool ask(HostCourseJoin::Services services, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Shows the logic's lists and selections.
    void showState();

    HostCourseJoin join_;
    QLineEdit* zip_ = nullptr;
    QComboBox* universities_ = nullptr;
    QListWidget* courses_ = nullptr;
    QCheckBox* saveSettings_ = nullptr;
    QPushButton* joinButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace polling
