/*
 * Prepares a run of the gradebook: fills the shared GradebookState with its start values, picks
 * the main window's layout from the screen, and gives doubly suffixed roster files their proper
 * names. setStartValues works in dependency order, since the debug flag decides the data root and
 * the data root then serves as the first course folder. The roster repair goes through
 * renameKeepingTarget, which reports plain errno values, and rosterRenameFailure turns such a
 * value into the box to show.
 */
#include "gradebook/main_window/StartUp.h"

#include "foundation/DataRoot.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace gradebook {

namespace {

// Renames without ever replacing a file of the new name, even one that appears meanwhile: 0, or
// the system's error number.
int renameKeepingTarget(const QString& from, const QString& to)
{
    // std::rename replaces an existing target silently, so the fallback below depends on this
    // check having run first.
    if (foundation::fileExists(to))
        return EEXIST;
    const QByteArray fromPath = QFile::encodeName(from);
    const QByteArray toPath = QFile::encodeName(to);
    // The kernel tests and renames in one step here, so a target created after the check above
    // still gives EEXIST instead of being overwritten.
    int result = ::renameat2(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(), RENAME_NOREPLACE);
    // A file system without the no-replace rename: the check above stands in for it.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
        result = std::rename(fromPath.constData(), toPath.constData());
    return result == 0 ? 0 : errno;
}

} // namespace

void setStartValues(GradebookState& state, const StartUpEnvironment& environment)
{
    state.session.retryRemotePrefixes = true;
    state.context.appFolder = environment.programFolder;
    state.rosterMissingPrompt = kRosterMissingPrompt;
    // Must be set before the data root is worked out, because dataRoot() takes this flag.
    state.debugMode = foundation::isDebugCommandLine(environment.arguments);
    state.dataRoot = foundation::DataRootEnvironment{.programFolder = environment.programFolder,
                                                     .userDataFolder = environment.userDataFolder,
                                                     .environmentValue = environment.environmentValue}
                         .dataRoot(state.debugMode);
    state.context.courseFolder = state.dataRoot;
    // The developer's data folder is the developer's to keep: nothing is made in it.
    if (!state.debugMode)
        (void)foundation::ensureFolderExists(foundation::joinPath(state.dataRoot, QStringLiteral("Classes")));
}

// A 1024 by 768 screen at 120 dots per inch gets Dpi120; the same screen at 96, or a 1280 by 1024
// one at 120, gets Normal.
MainLayout selectMainWindow(const platform::Screen& screen)
{
    const QSize size = screen.size();
    return size.width() == 1024 && size.height() == 768 && screen.logicalDpi() > 96 ? MainLayout::Dpi120
                                                                                    : MainLayout::Normal;
}

void fixRosterFileNames(const QString& courseFolder, platform::MessageBoxes& messages)
{
    static const std::pair<const char*, const char*> kRenames[] = {{"Roster.txt.txt", "Roster.txt"},
                                                                  {"class.txt.txt", "class.txt"}};
    for (const auto& [wrongName, rightName] : kRenames) {
        const QString from = foundation::resolvePath(foundation::joinPath(courseFolder, QString::fromLatin1(wrongName)));
        if (!foundation::fileExists(from))
            continue;
        const QString to = foundation::resolvePath(foundation::joinPath(courseFolder, QString::fromLatin1(rightName)));
        // With both Roster.txt.txt and Roster.txt present the result is EEXIST: one box appears
        // and class.txt.txt is not tried.
        if (const int error = renameKeepingTarget(from, to); error != 0) {
            (void)messages.show(rosterRenameFailure(error));
            return;
        }
    }
}

platform::MessageRequest rosterRenameFailure(int error)
{
    switch (error) {
    // EISDIR means that the new name belongs to a folder, so it counts as taken too.
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
        return {roster_names::kAlreadyThereText, roster_names::kWarningTitle, platform::MsgButtons::Ok,
                platform::MsgIcon::Critical};
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return {roster_names::kInUseText, roster_names::kWarningTitle, platform::MsgButtons::Ok,
                platform::MsgIcon::Critical};
    default:
        // strerror answers in the locale's encoding, hence fromLocal8Bit. The number ends the
        // title, so error 28 gives "Error while renaming file : 28".
        return {QString::fromLocal8Bit(std::strerror(error)), roster_names::kOtherErrorTitle + QString::number(error),
                platform::MsgButtons::Ok, platform::MsgIcon::Critical};
    }
}

} // namespace gradebook
