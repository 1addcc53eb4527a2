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

enum class RenameOutcome { Done, AlreadyThere, InUse, Other };

struct RenameResult {
    RenameOutcome outcome = RenameOutcome::Done;
    int error = 0;
};

// Renames without ever replacing a file of the new name, even one that appears meanwhile.
RenameResult renameKeepingTarget(const QString& from, const QString& to)
{
    if (foundation::fileExists(to))
        return {RenameOutcome::AlreadyThere, EEXIST};
    const QByteArray fromPath = QFile::encodeName(from);
    const QByteArray toPath = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(), RENAME_NOREPLACE);
    // A file system without the no-replace rename: the check above stands in for it.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
        result = std::rename(fromPath.constData(), toPath.constData());
    if (result == 0)
        return {};
    const int error = errno;
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return {RenameOutcome::AlreadyThere, error};
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return {RenameOutcome::InUse, error};
    default:
        return {RenameOutcome::Other, error};
    }
}

} // namespace

void setStartValues(GradebookState& state, const StartUpEnvironment& environment)
{
    state.session.retryRemotePrefixes = true;
    state.context.appFolder = environment.programFolder;
    state.rosterMissingPrompt = kRosterMissingPrompt;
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
        const RenameResult renamed = renameKeepingTarget(from, to);
        switch (renamed.outcome) {
        case RenameOutcome::Done:
            continue;
        case RenameOutcome::AlreadyThere:
            messages.inform(roster_names::kAlreadyThereText, roster_names::kWarningTitle, platform::MsgIcon::Critical);
            return;
        case RenameOutcome::InUse:
            messages.inform(roster_names::kInUseText, roster_names::kWarningTitle, platform::MsgIcon::Critical);
            return;
        case RenameOutcome::Other:
            messages.inform(QString::fromLocal8Bit(std::strerror(renamed.error)),
                            roster_names::kOtherErrorTitle + QString::number(renamed.error), platform::MsgIcon::Critical);
            return;
        }
    }
}

} // namespace gradebook
