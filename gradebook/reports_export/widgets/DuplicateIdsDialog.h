#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace gradebook {

// frmDupes: tells that the course roster holds duplicate student IDs and lists them. Its only
// button ends the program: `endProgram` is called (the program's normal quit) and the dialog
// closes. It has no close box, so OK is the only way out.
class DuplicateIdsDialog final : public QDialog {
    Q_OBJECT
public:
    DuplicateIdsDialog(const QStringList& duplicateIds, std::function<void()> endProgram, QWidget* parent = nullptr);

    static const QString kCaption;
    static const QString kHeadline;
    static const QString kExplanation;
    static const QString kListCaption;

    [[nodiscard]] QStringList listedIds() const;

public:
    // Escape and the window manager's close would leave without ending the program: ignored.
    void reject() override {}

private:
    void onOkClicked();

    QListWidget* idList_ = nullptr;
    QPushButton* okButton_ = nullptr;
    std::function<void()> endProgram_;
};

} // namespace gradebook
