/*
 * Decides what the user sees when a roster file is missing. The installation check comes first,
 * because the question offers a download that needs the program; without it, show ends after the
 * information box. A Yes goes on to GradeExportFrame, any other answer ends quietly.
 */
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "foundation/Companions.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

RosterMissingPrompt::RosterMissingPrompt(GradebookState& state, platform::MessageBoxes& messages,
                                         platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

void RosterMissingPrompt::show(const RosterMissingTexts& texts)
{
    if (!foundation::isLectorbridgeInstalled(state_.context.appFolder, foundation::LectorbridgeFiles::Program)) {
        messages_.inform(texts.absentText, texts.absentTitle, platform::MsgIcon::Information);
        return;
    }
    // Edits the state's own string, replacing the word wherever it occurs and in any letter case;
    // a prompt without it is shown unchanged.
    state_.rosterMissingPrompt.replace(QStringLiteral("Blackboard"), texts.systemName, Qt::CaseInsensitive);
    const platform::MsgAnswer answer = messages_.show({state_.rosterMissingPrompt, texts.promptTitle,
                                                       platform::MsgButtons::YesNo, platform::MsgIcon::Question});
    if (answer == platform::MsgAnswer::Yes)
        GradeExportFrame(state_, messages_, processes_).startRosterDownload();
}

QString RosterMissingPrompt::helpLine() const
{
    return QStringLiteral("Please see manual for more information or go to ") + state_.context.helpWebAddress +
           QStringLiteral(" for help.");
}

} // namespace gradebook
