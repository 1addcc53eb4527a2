#pragma once

#include <QString>

#include <optional>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

// What the Save File As dialog (frmSaveAs) decides, without its window: the path its Save
// gives, with the overwrite question, and the folder its New Folder makes.
class SaveAsChoice {
public:
    static const QString kTitle;          // "Zantavox", the title of the dialog's boxes
    static const QString kDefaultName;    // "UploadFile.csv"
    static const QString kOverwriteTitle; // "Confirm Overwrite"
    static const QString kOverwriteText;
    static const QString kFolderExistsText;
    static const QString kFolderFailedText;
    static const QString kNewFolderPrompt; // "Enter new folder name"
    static const QString kNewFolderTitle;  // "New Folder"

    explicit SaveAsChoice(platform::MessageBoxes& messages) : messages_(messages) {}

    // Save: a blank name becomes "UploadFile.csv" (the box shows it); the path is the folder
    // and the trimmed name. An existing file is overwritten only when the user says Yes;
    // nothing means No, and the dialog stays open.
    [[nodiscard]] std::optional<QString> save(const QString& folder, QString& fileName);

    // New Folder with the input box's answer: a blank answer does nothing; an existing folder
    // and a folder that cannot be made are told. The folder made, to be highlighted, or nothing.
    [[nodiscard]] std::optional<QString> newFolder(const QString& selectedFolder, const QString& answer);

private:
    platform::MessageBoxes& messages_;
};

} // namespace gradebook
