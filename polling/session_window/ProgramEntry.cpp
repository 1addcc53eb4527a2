/*
 * Turns the command line and the environment into the values a run starts with and hands them to
 * the course list. main() settles the DEBUG answer first, because the K-12 name and the data root
 * both depend on it. The edition is not worked out there: ProgramStart applies the static rule to
 * its stored values whenever it is asked.
 */
#include "polling/session_window/ProgramEntry.h"

#include "foundation/FileHelpers.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/WebServiceClient.h"

#include <QFileInfo>

namespace polling {

bool ProgramStart::k12Edition() const
{
    return ProgramEntry::isK12Edition(programName, debugCommandLine);
}

ProgramEntry::ProgramEntry(ProgramEnvironment environment, foundation::SatelliteState& satellite, Hooks hooks)
    : environment_(std::move(environment)), satellite_(satellite), hooks_(std::move(hooks))
{
}

ProgramStart ProgramEntry::main()
{
    // The roster templates are constants (RosterMissingTemplates); the help pages are found by
    // the help code beside the program.
    ProgramStart start;
    start.debugCommandLine = isDebugCommandLine(environment_.arguments);
    start.k12ExeName = k12ExeName(start.debugCommandLine);
    start.programName = programName(environment_.arguments);
    // Cleared before the hook below runs, so the course list starts with satellite mode off.
    satellite_.satelliteMode = false;
    start.dataRoot = dataRoot(start.debugCommandLine);
    // The developer's data root is the developer's to keep; nothing is made in it.
    if (!start.debugCommandLine)
        (void)foundation::ensureFolderExists(foundation::joinPath(start.dataRoot, QStringLiteral("Classes")));
    // Last, because the hook reads the finished values. It gets a reference to a local of main(),
    // so it must copy what it wants to keep.
    if (hooks_.showCourseList)
        hooks_.showCourseList(start);
    return start;
}

bool ProgramEntry::isDebugCommandLine(const QStringList& arguments)
{
    return foundation::isDebugCommandLine(arguments);
}

QString ProgramEntry::k12ExeName(bool debugCommandLine)
{
    return debugCommandLine ? kDebugK12ExeName : kK12ExeName;
}

QString ProgramEntry::programName(const QStringList& arguments)
{
    // Only the last suffix is cut: "/opt/zantavox.v2.exe" gives "zantavox.v2". The empty test
    // guards first(), which needs a non-empty list.
    return arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).completeBaseName();
}

bool ProgramEntry::isK12Edition(const QString& programName, bool debugCommandLine)
{
    // The name to match changes with DEBUG: a program run as zantavox_k12 counts as K-12 without
    // the word, but not with it.
    return foundation::sameName(programName, k12ExeName(debugCommandLine));
}

QString ProgramEntry::dataRoot(bool debugCommandLine) const
{
    return foundation::DataRootEnvironment{.programFolder = environment_.programFolder,
                                           .userDataFolder = environment_.userDataFolder,
                                           .environmentValue = environment_.environmentValue}
        .dataRoot(debugCommandLine);
}

} // namespace polling
