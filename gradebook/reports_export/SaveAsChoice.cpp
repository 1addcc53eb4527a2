/*
 * Turns what the user enters in a save dialog into a path to write to or a folder just made. Both
 * methods trim their input first and hand back an empty optional whenever the caller should not go
 * on, after asking or telling the user through messages_ where there is something to say. save
 * only decides on a path and writes no file, while newFolder does create the folder on disk.
 */
#include "gradebook/reports_export/SaveAsChoice.h"

#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

const QString SaveAsChoice::kTitle = QStringLiteral("Zantavox");
const QString SaveAsChoice::kDefaultName = QStringLiteral("UploadFile.csv");
const QString SaveAsChoice::kOverwriteTitle = QStringLiteral("Confirm Overwrite");
const QString SaveAsChoice::kOverwriteText = QStringLiteral("File already exists, do you want to overwrite?");
const QString SaveAsChoice::kFolderExistsText = QStringLiteral("Folder already exists");
const QString SaveAsChoice::kFolderFailedText =
    QStringLiteral("There was an error creating the folder please check the folder for read \\ write access or "
                   "contact support.");
const QString SaveAsChoice::kNewFolderPrompt = QStringLiteral("Enter new folder name");
const QString SaveAsChoice::kNewFolderTitle = QStringLiteral("New Folder");

std::optional<QString> SaveAsChoice::save(const QString& folder, QString& fileName)
{
    if (foundation::trimBlanks(fileName).isEmpty())
        fileName = kDefaultName;
    // Only the path is built from trimmed parts; a name that is not blank keeps its outer blanks
    // in the caller's fileName.
    const QString path = foundation::joinPath(foundation::trimBlanks(folder), foundation::trimBlanks(fileName));
    if (foundation::fileExists(path)) {
        // The file may be the teacher's own: Enter keeps it, and replacing it takes a choice.
        const MsgAnswer answer = messages_.show(
            {kOverwriteText, kOverwriteTitle, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No});
        // Whatever answer is not Yes counts as a refusal.
        if (answer != MsgAnswer::Yes)
            return std::nullopt;
    }
    return path;
}

std::optional<QString> SaveAsChoice::newFolder(const QString& selectedFolder, const QString& answer)
{
    const QString name = foundation::trimBlanks(answer);
    if (name.isEmpty())
        return std::nullopt;
    const QString folder = foundation::joinPath(foundation::trimBlanks(selectedFolder), name);
    // Tested before ensureFolderExists, so that a folder already there is reported instead of
    // being returned as newly made.
    if (foundation::isDirectory(folder)) {
        messages_.inform(kFolderExistsText, kTitle, MsgIcon::Exclamation);
        return std::nullopt;
    }
    if (!foundation::ensureFolderExists(folder)) {
        messages_.inform(kFolderFailedText, kTitle, MsgIcon::Information);
        return std::nullopt;
    }
    return folder;
}

} // namespace gradebook
