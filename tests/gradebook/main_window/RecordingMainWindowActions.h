/*
 * Stands in for the main window's commands in tests: each command appends one line of text to a
 * shared list, so a test can compare names, arguments and order in a single check. The two edit
 * commands can also run a hook, which lets a test act while the command is still open.
 */
#pragma once

#include "gradebook/main_window/MainWindowActions.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace gradebooktest {

// Records which command each control ran, with its argument.
class RecordingMainWindowActions final : public gradebook::MainWindowActions {
public:
    void setScores(int column) override { calls.append(QStringLiteral("setScores %1").arg(column)); }
    void editStudent(int row) override
    {
        calls.append(QStringLiteral("editStudent %1").arg(row));
        // The call is recorded before the hook runs, so commands that the hook sets off come after
        // it in the list.
        if (onEditStudent)
            onEditStudent();
    }
    void viewUnregistered() override { calls.append(QStringLiteral("viewUnregistered")); }
    std::optional<QString> editSession(int column) override
    {
        calls.append(QStringLiteral("editSession %1").arg(column));
        if (onEditSession)
            onEditSession();
        // Read after the hook, so the hook may still set the answer; left unset, it is nullopt.
        return newTitle;
    }
    void exportFlagClicked(int column, bool ticked) override
    {
        // Ticking column 2 gives "exportFlagClicked 2 1", clearing it "exportFlagClicked 2 0".
        calls.append(QStringLiteral("exportFlagClicked %1 %2").arg(column).arg(ticked ? 1 : 0));
    }
    void exportAll() override { calls.append(QStringLiteral("exportAll")); }
    void exportSelected() override { calls.append(QStringLiteral("exportSelected")); }
    void runReports() override { calls.append(QStringLiteral("runReports")); }
    void syncWebRegistrations() override { calls.append(QStringLiteral("syncWebRegistrations")); }
    void help(const QString& windowName) override { calls.append(QStringLiteral("help ") + windowName); }
    void exitProgram() override { calls.append(QStringLiteral("exitProgram")); }
    void returnToChooser() override { calls.append(QStringLiteral("returnToChooser")); }

    std::optional<QString> newTitle; // what editSession answers
    // Run inside the command, as the window it opens would run.
    std::function<void()> onEditStudent;
    std::function<void()> onEditSession;
    QStringList calls;
};

} // namespace gradebooktest
