#pragma once

#include "gradebook/main_window/GradebookState.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gradebook {

class SessionEditor;

// frmEditSession: the small window without a title bar that renames or removes a session,
// shown modally by a click on a session header. Its work is the SessionEditor's; every button
// hides the window, which ends the modal show, except a refused Save.
class SessionEditDialog final : public QDialog {
public:
    SessionEditDialog(SessionEditor& editor, MainLayout layout, QWidget* parent = nullptr);

    // Shows the dialog modally over `parent` and returns when it has hidden.
    static void runModal(SessionEditor& editor, MainLayout layout, QWidget* parent);

    // The Save, Cancel and Remove Session buttons and Enter in the title box.
    void pressSave();
    void pressCancel();
    void pressRemove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    SessionEditor& editor_;
    QLineEdit* titleBox_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* fileNameLabel_ = nullptr;
    QWidget* shape_ = nullptr;
};

} // namespace gradebook
