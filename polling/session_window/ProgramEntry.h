#pragma once

#include "foundation/DataRoot.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {
struct SatelliteState;
}

namespace polling {

// The messages that the roster readers of the course-management systems show for a missing
// roster or gradebook file. Each reader replaces "Blackboard", "Angel", "[path]" and
// "gradebook.csv" with its own system's words and path.
namespace RosterMissingTemplates {
inline const QString Roster = QStringLiteral(
    "You do not have a Blackboard roster in your course folder. Before continuing, you should launch the Markolin "
    "application and download your course roster from Blackboard.");
inline const QString AngelRoster = QStringLiteral(
    "You do not have an ANGEL roster in your course folder. Before continuing, you should launch the Markolin "
    "application and download your course roster from ANGEL.");
inline const QString GradebookFile = QStringLiteral(
    "To integrate Zantavox with your Angel system, you must download your Angel gradebook and place a copy in "
    "[path]\\.\r\nYou may conduct sessions without this file in place; your student's information will be saved, "
    "but may not display or export in the proper format until after the \"gradebook.csv\" file has been added to "
    "your course folder.");
} // namespace RosterMissingTemplates

// What the program is started with.
struct ProgramEnvironment {
    // The command line as given, the program's own name (argv[0]) first.
    QStringList arguments;
    // The folder of the running program.
    QString programFolder;
    // The per-user data folder ($XDG_DATA_HOME), which holds the usual data root.
    QString userDataFolder;
    // An environment value by name; empty when it is not set.
    std::function<QString(const QString&)> environmentValue;
};

// What the program's entry leaves for the rest of the run.
struct ProgramStart {
    bool debugCommandLine = false;
    // The name under which the K-12 edition runs.
    QString k12ExeName;
    // The running program's name: argv[0]'s base name, so a link named zantavox_k12 works.
    QString programName;
    // The folder that holds Classes/, where the course list starts.
    QString dataRoot;

    // Tested at the moment of use; nothing stores the answer.
    [[nodiscard]] bool k12Edition() const;
    bool operator==(const ProgramStart&) const = default;
};

// The program's entry: works out the command line, the edition and the data root, makes
// Classes/ and hands over to the course list, from where the program runs on window events.
class ProgramEntry {
public:
    // The data root's override, for tests, demos and installations that keep their courses
    // elsewhere.
    static inline const QString kDataRootVariable = foundation::DataRootEnvironment::kDataRootVariable;
    // The developer data root that the command-line word DEBUG switches to is an environment
    // value, so that no developer's folder is built into the program. Without it DEBUG keeps
    // the usual data root. Both are the gradebook's as well (foundation/DataRoot.h).
    static inline const QString kDeveloperDataRootVariable =
        foundation::DataRootEnvironment::kDeveloperDataRootVariable;
    static inline const QString kK12ExeName = QStringLiteral("zantavox_k12");
    static inline const QString kDebugK12ExeName = QStringLiteral("clicker_k12");

    struct Hooks {
        // Shows the course list, not modal, on the data root.
        std::function<void(const ProgramStart&)> showCourseList;
    };

    ProgramEntry(ProgramEnvironment environment, foundation::SatelliteState& satellite, Hooks hooks);

    // Main: every step in order, ending with the course list shown. The values are returned
    // for the program's state.
    ProgramStart main();

    // The command line after the program's name, trimmed and in any letter case, is exactly the
    // word DEBUG.
    [[nodiscard]] static bool isDebugCommandLine(const QStringList& arguments);
    [[nodiscard]] static QString k12ExeName(bool debugCommandLine);
    // The base name of argv[0] without its extension.
    [[nodiscard]] static QString programName(const QStringList& arguments);
    [[nodiscard]] static bool isK12Edition(const QString& programName, bool debugCommandLine);
    // Where Classes/ lies, by the one rule of both programs (foundation::DataRootEnvironment).
    [[nodiscard]] QString dataRoot(bool debugCommandLine) const;

private:
    ProgramEnvironment environment_;
    foundation::SatelliteState& satellite_;
    Hooks hooks_;
};

} // namespace polling
