#pragma once

#include "gradebook/main_window/GradebookState.h"
#include "platform/MessageBoxes.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Screen;
}

namespace gradebook {

// What the gradebook is started with.
struct StartUpEnvironment {
    // The command line as given, the program's own name (argv[0]) first.
    QStringList arguments;
    // The folder of the running program (Resources/, the help pages, Lectorbridge).
    QString programFolder;
    // The per-user data folder ($XDG_DATA_HOME), which holds the usual data root.
    QString userDataFolder;
    // An environment value by name; empty when it is not set.
    std::function<QString(const QString&)> environmentValue;
};

// The question the roster readers ask when the course's roster file is missing; each reader
// puts its own system's name in place of "Blackboard".
inline const QString kRosterMissingPrompt = QStringLiteral(
    "You do not have a Blackboard roster in your course folder. A course roster is required before you can upload "
    "your polling results to Blackboard. Would you like to download your course roster now (recommended)?");

// The start values of every run of Main, the first and each return from the main window: the
// web look-up may retry other remote prefixes, the open "course" is the data root, the roster
// question is fresh, and DEBUG picks the developer data folder. Outside DEBUG the data root's
// Classes/ folder is made (a failure is not reported here: the course list says what it
// cannot list).
void setStartValues(GradebookState& state, const StartUpEnvironment& environment);

// The main window's layout for this screen: the 120-DPI one for a screen of exactly 1024 by 768
// pixels above 96 logical dots per inch, the normal one for every other screen.
[[nodiscard]] MainLayout selectMainWindow(const platform::Screen& screen);

// Roster readers look for Roster.txt and class.txt; a roster saved as Roster.txt.txt or
// class.txt.txt gets its proper name. The first rename that fails ends the repair with one
// message; the caller goes on in every case.
void fixRosterFileNames(const QString& courseFolder, platform::MessageBoxes& messages);

// The one message of a roster rename that failed with the system's error number: the new name
// is taken, the file is held (an access or sharing failure), or else the system's own words.
[[nodiscard]] platform::MessageRequest rosterRenameFailure(int error);

namespace roster_names {
inline const QString kWarningTitle = QStringLiteral("Warning!");
inline const QString kAlreadyThereText = QStringLiteral(
    "It seems you already have a roster file in your MyCourse folder. This may have happened because you have "
    "\r\n two roster files saved with different file extensions (e.g. \"roster.txt\" and \"roster.txt.txt\").\r\n"
    " Please review your two class roster files and remote one of them and then restart Markolin.");
inline const QString kInUseText = QStringLiteral(
    "Your class roster appears to be incorrectly named (\u201Cclass.txt.txt\u201D or \u201Croster.txt.txt\u201D "
    "instead of \u201Cclass.txt\u201D \r\nor \u201Croster.txt.\u201D The software cannot rename the file properly "
    "because it is open and in use in another program. \r\n Please close the file so that we may fix the file "
    "extension and then restart Markolin.");
// Followed by the error number; the text is the system's description of the error.
inline const QString kOtherErrorTitle = QStringLiteral("Error while renaming file : ");
} // namespace roster_names

} // namespace gradebook
