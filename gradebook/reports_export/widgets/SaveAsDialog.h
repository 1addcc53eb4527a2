#pragma once

#include "gradebook/reports_export/SaveAsChoice.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace platform {
class MessageBoxes;
}

namespace gradebook {

// frmSaveAs, "Save File As": a folder tree opened at the course folder, a file name box, New
// Folder, Save and Cancel. Save asks before it overwrites a file. The selected folder is the
// highlighted folder of the tree, the starting folder while none is highlighted.
class SaveAsDialog final : public QDialog {
    Q_OBJECT
public:
    // The input box of New Folder: the answer, or nothing when it was cancelled.
    using AskText = std::function<std::optional<QString>(const QString& prompt, const QString& title)>;

    SaveAsDialog(platform::MessageBoxes& messages, const QString& folder, const QString& fileName,
                 QWidget* parent = nullptr);

    static const QString kCaption;

    // AskSaveAsPath: the dialog shown modally in `folder` with `fileName` in its box; the chosen
    // full path, or "" after Cancel or the close box.
    [[nodiscard]] static QString askSaveAsPath(platform::MessageBoxes& messages, const QString& folder,
                                               const QString& fileName, QWidget* parent = nullptr);

    // The chosen full path, and whether the dialog was left by Cancel or its close box.
    [[nodiscard]] QString absolutePath() const { return absolutePath_; }
    [[nodiscard]] bool cancelled() const { return cancelled_; }
    [[nodiscard]] QString selectedFolder() const;

    // A test's input box in place of the real one.
    void setAskText(AskText ask) { askText_ = std::move(ask); }

    void reject() override;

private:
    void onNewFolderClicked();
    void onSaveClicked();
    void selectFolder(const QString& folder);
    void showSelectedFolder();

    SaveAsChoice choice_;
    QString startFolder_;
    QFileSystemModel* model_ = nullptr;
    QSortFilterProxyModel* shown_ = nullptr; // model_ without the hidden folders off the chosen path
    QTreeView* folders_ = nullptr;
    QLabel* folderPath_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QPushButton* newFolderButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    AskText askText_;
    QString absolutePath_;
    bool cancelled_ = false;
};

} // namespace gradebook
