#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace polling {

class CourseConfig;
class Registrations;
class SessionModel;
class VoteGridModel;

// What the grid's cells say about the session's voters: a web voter's ID, or a remote's text
// form, shown as the registered student in the K-12 edition that shows student IDs.
class GridCaptions {
public:
    GridCaptions(const SessionModel& session, const CourseConfig& course, Registrations& registrations);

    // The K-12 edition, refusing unregistered votes and showing student IDs.
    [[nodiscard]] bool showsStudentIds() const;
    // The caption of a remote's text form: its student where student IDs show, else the text
    // padded with "0" to 8 characters.
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) const;
    // The caption of voter slot `slot`: its trimmed web voter ID when it has one.
    [[nodiscard]] QString slotCaption(int slot) const;
    // Where a grid's captions stood after its last updateValues.
    struct Sync {
        std::size_t identityChangesSeen = 0;
        int voterCount = 0;
        bool studentIds = false;
        bool done = false;
    };
    // Cells 1..voterCount take their slots' captions. A web vote asks for this before each
    // look-up, so after the first time only what may differ is written again: slots given an
    // identity since, slots new to the count, and cells captioned by others since. Where
    // student IDs show, each caption also hangs on the registrations, and all are written.
    // Returns the cells whose caption it changed.
    std::vector<int> updateValues(VoteGridModel& cells, Sync& sync) const;

private:
    const SessionModel& session_;
    const CourseConfig& course_;
    Registrations& registrations_;
};

} // namespace polling
