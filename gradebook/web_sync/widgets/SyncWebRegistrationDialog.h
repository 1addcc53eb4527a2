#pragma once

#include "gradebook/web_sync/RegistrationConflict.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace gradebook {

class RosterTable;

// frmSyncWebRegistration ("Assign Clicker"): settles one remote. Accept registers the offered
// remote to the offered student, Reset registers the lower remote to the student typed or
// chosen in the list, Ignore records nothing; a registration that goes through hides the
// dialog, a refused one leaves it open. Borderless and centred; dragged by its background.
class SyncWebRegistrationDialog final : public QDialog {
public:
    SyncWebRegistrationDialog(RegistrationTable& registrations, const RosterTable& roster,
                              platform::MessageBoxes& messages, bool& needToUpdate, QWidget* parent = nullptr);

    // What the dialog offers; each stays at its design text until set.
    void setExplanation(const QString& text);
    void setTopPair(const QString& remote, const QString& student);
    void setOfferedPair(const QString& remote, const QString& student);
    void setResetRemote(const QString& remote);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addLabel(const QString& name, const QString& text, int left, int top, int width, int height);
    QPushButton* addButton(const QString& name, const QString& text, int top);
    void place(QWidget& widget, int left, int top, int width, int height) const;

    RegistrationConflict conflict_;
    QLabel* explanation_ = nullptr;
    QLabel* topRemote_ = nullptr;
    QLabel* topStudent_ = nullptr;
    QLabel* offeredRemote_ = nullptr;
    QLabel* offeredStudent_ = nullptr;
    QLabel* resetRemote_ = nullptr;
    QComboBox* students_ = nullptr;
    QFrame* corner_ = nullptr;
};

} // namespace gradebook
