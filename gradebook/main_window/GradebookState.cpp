/*
 * Tells whether the unregistered list holds a student, and gathers the state's tables with the
 * caller's progress, message and grid objects for one engine call.
 */
#include "gradebook/main_window/GradebookState.h"

namespace gradebook {

bool UnregisteredStudentList::holdsStudent() const {
    for (const auto& entry : entries) {
        // An ID of spaces only counts as blank.
        if (!entry.studentId.trimmed().isEmpty())
            return true;
    }
    return false;
}

CourseServices GradebookState::courseServices(ProgressSink& progress, platform::MessageBoxes& messages,
                                              CourseGridView& grid) {
    return CourseServices{context, parameters, registrations, roster, session, awards, course,
                          progress, messages, grid};
}

} // namespace gradebook
