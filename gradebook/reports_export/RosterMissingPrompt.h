#pragma once

#include <QString>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The texts a system's roster reader gives the roster-missing prompt.
struct RosterMissingTexts {
    QString systemName;  // put in place of "Blackboard" in the prompt
    QString promptTitle; // the Yes/No prompt's title ("<system> roster not found")
    QString absentTitle; // the OK box shown when Lectorbridge is not installed
    QString absentText;
};

// What a roster reader shows when its roster file is missing: with Lectorbridge's program
// installed, the course's prompt (the start-up's template with the system's name put in,
// stored back) asking whether to download the roster, Yes starting Lectorbridge with
// "download"; without it, the system's own information box.
class RosterMissingPrompt {
public:
    RosterMissingPrompt(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    void show(const RosterMissingTexts& texts);

    // "Please see manual for more information or go to <help web address> for help."
    [[nodiscard]] QString helpLine() const;

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
};

} // namespace gradebook
